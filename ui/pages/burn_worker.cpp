#include "ui/pages/burn_worker.h"

#include "core/discwright.h"
#include "core/project.h"
#include "ui/pages/pages.h"

#include <memory>

namespace {

HRESULT FillProject(const BurnJobPages& pages, CProject* project, IBurnEventSink* sink)
{
    if (!pages.source || !pages.menu || !pages.setting || !pages.burning)
        return E_FAIL;
    HRESULT hr = pages.source->FillProject(project, sink);
    if (FAILED(hr))
        return hr;
    if (FAILED(hr = pages.setting->CopySettingsToProject(project)))
        return hr;
    if (FAILED(hr = pages.burning->FillProject(project, sink)))
        return hr;
    return CDlgMenu::SetMenuWriter(pages.menu, project);
}

} // namespace

HRESULT RunBuild(const BurnJobPages& pages, IBurnEventSink* sink)
{
    if (!sink)
        return E_POINTER;
    auto project = std::make_unique<CProject>();
    sink->ResetCancel();
    auto finish = [sink](HRESULT hr) {
        sink->OnFinished(hr);
        return hr;
    };
    if (!pages.builder)
        return finish(E_FAIL);
    pages.builder->SetSink(sink);

    HRESULT hr = FillProject(pages, project.get(), sink);
    if (FAILED(hr))
        return finish(hr);

    if (project->m_burnToDisc && !pages.burning->PrepareDisc(project->m_eraseDisc ? TRUE : FALSE)) {
        if (sink->IsCancelled()) {
            sink->ResetCancel();
            return finish(E_ABORT);
        }
        return finish(E_FAIL);
    }

    hr = pages.builder->Build(project.get());
    if (FAILED(hr))
        return finish(hr);
    // The disc job owns the project from here and gives the one result.
    pages.burning->StartOutputJob(project.release());
    return S_OK;
}
