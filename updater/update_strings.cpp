/*
 * Keeps the updater's fixed texts by id and runs them through a translator the host may bind,
 * which rewrites a copy in place under the section MiscStrings.
 */
#include "updater/update_strings.h"

#include "interfaces/app_config.h"

#include <atomic>

namespace {

std::atomic<ILanguageTranslater*> g_translator{nullptr};

} // namespace

std::wstring UpdateStringText(UINT id)
{
    switch (id) {
    case IDS_UPDATE_USAGE:
        return L"Usage: \nupdate.exe <url> [/pid pid] [/s]";
    case IDS_NO_UPDATE_FOUND:
        return L"检查完毕, 没有找到可用更新.";
    case IDS_NEW_VERSION_FOUND:
        return L"发现新的版本{Version}, 是否更新?";
    case IDS_DOWNLOADING:
        return L"正在下载";
    case IDS_INSTALL_FINISHED:
        return L"安装完成";
    case IDS_PROGRAM_EXITS:
        return L"%s 自动退出.";
    default:
        return {};
    }
}

std::wstring TranslateUpdateText(const std::wstring& text)
{
    std::wstring translated = text;
    // With no translator the text comes back unchanged; an unknown id yields an empty string that
    // is still passed through.
    if (ILanguageTranslater* translator = g_translator)
        translator->TranslateText(translated, L"MiscStrings");
    return translated;
}

std::wstring LoadUpdateString(UINT id)
{
    return TranslateUpdateText(UpdateStringText(id));
}

void SetUpdateTranslator(ILanguageTranslater* translator)
{
    g_translator = translator;
}
