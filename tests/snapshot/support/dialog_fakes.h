// Stand-ins for what a dialog of the snapshot module is bound to: the settings
// and language interfaces, the module's command table and a view host.
#pragma once

#include "interfaces/appmodule.h"
#include "interfaces/command_executive.h"
#include "interfaces/app_config.h"
#include "snapshot/snapshot_executive.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace snapshot_test {

// Keeps strings in a map keyed by exact name. A name never set reads as an empty string with S_OK.
class FakeSettings : public IAppSettings {
public:
    HRESULT QueryInterface(const IID&, void**) override { return E_NOINTERFACE; }
    // AddRef and Release only return 1 and never delete, so these fakes can live on the stack or
    // as members.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT Unused3() override { return E_NOTIMPL; }
    HRESULT Unused4() override { return E_NOTIMPL; }
    HRESULT GetString(const wchar_t* name, std::wstring& value, INT_PTR) override
    {
        auto it = values.find(name);
        value = it == values.end() ? std::wstring() : it->second;
        return S_OK;
    }
    HRESULT SetString(const wchar_t* name, const wchar_t* value, INT_PTR) override
    {
        // Each SetString overwrites any earlier value for the same name.
        values[name] = value;
        return S_OK;
    }
    std::map<std::wstring, std::wstring> values;
};

// Translates "text" in section S to translations[S + L"|" + text] when there is one.
class FakeLanguage : public ILanguageTranslater {
public:
    HRESULT QueryInterface(const IID&, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT Unused3() override { return E_NOTIMPL; }
    HRESULT Unused4() override { return E_NOTIMPL; }
    HRESULT Unused5() override { return E_NOTIMPL; }
    HRESULT Unused6() override { return E_NOTIMPL; }
    HRESULT TranslateWindow(HWND, const wchar_t* section) override
    {
        // Each section asked for is recorded in order, with a null section kept as an empty
        // string.
        windowSections.push_back(section ? section : L"");
        return S_OK;
    }
    HRESULT TranslateMenu(HMENU, const wchar_t*) override { return S_OK; }
    HRESULT TranslateText(std::wstring& text, const wchar_t* section) override
    {
        // With section "Dlg" and text "Save", the key is "Dlg|Save". Text with no entry is left as
        // it was.
        const std::wstring key = std::wstring(section ? section : L"") + L"|" + text;
        if (auto it = translations.find(key); it != translations.end())
            text = it->second;
        return S_OK;
    }
    HRESULT Unused10() override { return E_NOTIMPL; }
    HRESULT Unused11() override { return E_NOTIMPL; }
    HRESULT SetLanguage(LCID) override { return S_OK; }
    HRESULT GetLanguageFile(std::wstring& file, LCID) override
    {
        // No language file, an empty language list, and English (US) as the current language.
        file.clear();
        return S_OK;
    }
    HRESULT GetLanguageList(LCID*, int* count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT GetCurrentLanguage(LCID* language, INT_PTR) override
    {
        *language = LANGUAGE_ENGLISH_US;
        return S_OK;
    }
    std::map<std::wstring, std::wstring> translations;
    std::vector<std::wstring> windowSections;
};

// A control table: rows by name (exact), every Execute and GetState recorded.
class FakeExecutive : public Stillgrab::ICommandExecutive {
public:
    // A new row has state 1, value and limit 0, and no text, so a text read returns 0 until
    // SetText runs.
    struct Row {
        int state = 1;
        INT_PTR value = 0;
        INT_PTR limit = 0;
        std::wstring text;
        bool hasText = false;
    };
    // Holds a copy of the params and of the extra text, so a caller may reuse its params struct
    // after Execute returns.
    struct Call {
        std::wstring name;
        int kind;
        bool hasParams;
        ControlEventParams params;
        std::wstring extraText;
    };

    HRESULT QueryInterface(const IID&, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    int GetState(const wchar_t* name) override
    {
        // Every name read is recorded, including names with no row.
        stateReads.push_back(name);
        auto it = rows.find(name);
        return it == rows.end() ? 0 : it->second.state;
    }
    INT_PTR GetValue(const wchar_t* name, int kind) override
    {
        auto it = rows.find(name);
        if (it == rows.end())
            return -1;
        // Kind 2 returns the text pointer, which stays valid until that row's text is changed.
        // Kind 1 returns the limit, and any other kind returns the value.
        if (kind == 2)
            return it->second.hasText ? reinterpret_cast<INT_PTR>(it->second.text.c_str()) : 0;
        return kind == 1 ? it->second.limit : it->second.value;
    }
    HRESULT Execute(const wchar_t* name, WPARAM kind, LPARAM params) override
    {
        // Every Execute is recorded and returns S_OK. A null name is recorded as empty, and a zero
        // params leaves hasParams false.
        Call call{name ? name : L"", static_cast<int>(kind), params != 0, {}, {}};
        if (params) {
            call.params = *reinterpret_cast<const ControlEventParams*>(params);
            if (call.params.extra)
                call.extraText = reinterpret_cast<const wchar_t*>(call.params.extra);
        }
        calls.push_back(call);
        return S_OK;
    }
    HRESULT Unused(void*, void*, void*) override { return E_NOTIMPL; }

    // The module's own setters (reached by the dialog glue).
    void SetState(const wchar_t* name, int state) { rows[name].state = state; }
    // Makes the row if it is missing; the BOOL argument is ignored.
    BOOL SetValue(const wchar_t* name, int value, BOOL) { return (rows[name].value = value), TRUE; }
    BOOL SetText(const wchar_t* name, const wchar_t* text, BOOL)
    {
        // Each text set is also logged as "name=text", in call order.
        textsSet.push_back(std::wstring(name) + L"=" + text);
        rows[name].text = text;
        rows[name].hasText = true;
        return TRUE;
    }

    std::map<std::wstring, Row> rows;
    std::vector<Call> calls;
    std::vector<std::wstring> stateReads;
    std::vector<std::wstring> textsSet;
};

// A view that only records what its host tells it.
class FakeView : public IZintarAppModuleView {
public:
    explicit FakeView(std::wstring name) : m_name(std::move(name)) {}
    LRESULT OnHostMessage(HWND, UINT message, WPARAM, LPARAM) override
    {
        messages.push_back(message);
        return 0;
    }
    void Notify(IZintarAppModuleView*, UINT_PTR what) override { notices.push_back(what); }
    HWND GetHwnd() override { return nullptr; }
    HRESULT GetName(wchar_t* buffer, int count) override
    {
        // A null buffer or a count of zero or less gives E_POINTER.
        if (!buffer || count <= 0)
            return E_POINTER;
        // The name is cut to count - 1 characters so the terminator fits; "SnapshotDialog" with a
        // count of 5 gives "Snap".
        std::wstring cut = m_name.substr(0, static_cast<size_t>(count - 1));
        std::copy(cut.begin(), cut.end(), buffer);
        buffer[cut.size()] = 0;
        return S_OK;
    }
    int Destroy() override { return 0; }
    std::vector<UINT> messages;
    std::vector<UINT_PTR> notices;

private:
    std::wstring m_name;
};

// Makes a FakeView for every name asked for, keeps them, records the rectangles.
class FakeViewHost : public IZintarAppModuleUICtrl {
public:
    HRESULT QueryInterface(const IID&, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    // Records the name and the rectangle, a zeroed one when rect is null. The new FakeView is
    // owned by `views` and stays valid as long as the host does.
    HRESULT CreateView(const wchar_t* name, HWND, const RECT* rect, UINT, IZintarAppModuleView** out) override
    {
        made.push_back(name);
        rects.push_back(rect ? *rect : RECT{});
        views.push_back(std::make_unique<FakeView>(name));
        *out = views.back().get();
        return S_OK;
    }
    // DestroyView and DetachView only count their calls; the views stay owned by `views`.
    HRESULT DestroyView(IZintarAppModuleView*) override
    {
        ++destroyed;
        return S_OK;
    }
    void NotifyViews(IZintarAppModuleView*, UINT) override {}
    HRESULT AttachView(IZintarAppModuleView*) override { return S_OK; }
    HRESULT DetachView(IZintarAppModuleView*) override
    {
        ++detached;
        return S_OK;
    }
    std::vector<std::wstring> made;
    std::vector<RECT> rects;
    std::vector<std::unique_ptr<FakeView>> views;
    int destroyed = 0;
    int detached = 0;
};

}  // namespace snapshot_test
