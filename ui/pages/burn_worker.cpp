#include "ui/pages/burn_worker.h"

#include "interfaces/discwright.h"

#include <memory>

namespace {

// The project, made on the window's thread: the pages and the document are
// only read there. E_FAIL when the window has gone.
HRESULT MakeProject(const BurnJob& job, CProject* project, IBurnEventSink* sink)
{
    if (!job.fillProject || !job.prepareDisc || !job.startOutput)
        return E_FAIL;
    HRESULT hr = E_FAIL;
    RunOnWindowThread(job.window, [&]() -> LRESULT {
        hr = job.fillProject(project, sink);
        return 0;
    });
    return hr;
}

} // namespace

HRESULT RunBuild(const BurnJob& job, IBurnEventSink* sink)
{
    if (!sink)
        return E_POINTER;
    auto project = std::make_unique<CProject>();
    sink->ResetCancel();
    auto finish = [sink](HRESULT hr) {
        sink->OnFinished(hr);
        return hr;
    };
    if (!job.builder)
        return finish(E_FAIL);
    job.builder->SetSink(sink);

    HRESULT hr = MakeProject(job, project.get(), sink);
    if (FAILED(hr))
        return finish(hr);

    if (project->m_burnToDisc && !job.prepareDisc(project->m_eraseDisc ? TRUE : FALSE)) {
        if (sink->IsCancelled()) {
            sink->ResetCancel();
            return finish(E_ABORT);
        }
        return finish(E_FAIL);
    }

    hr = job.builder->Build(project.get());
    if (FAILED(hr))
        return finish(hr);
    // The disc job owns the project from here and gives the one result.
    job.startOutput(project.release());
    return S_OK;
}
