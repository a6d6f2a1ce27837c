// The updater's own texts by id, passed through the language translator when
// one is bound (section "MiscStrings"); without one they stay as written.
#pragma once

#include "platform/system/types.h"

#include <string>

struct ILanguageTranslater;

constexpr UINT IDS_UPDATE_USAGE = 102;
constexpr UINT IDS_NO_UPDATE_FOUND = 103;
constexpr UINT IDS_NEW_VERSION_FOUND = 1009;
constexpr UINT IDS_DOWNLOADING = 1010;
constexpr UINT IDS_INSTALL_FINISHED = 1013;
constexpr UINT IDS_PROGRAM_EXITS = 1014;

// The text of `id` as written; empty for an unknown id.
std::wstring UpdateStringText(UINT id);
// The text of `id` translated.
std::wstring LoadUpdateString(UINT id);
// Any text of the updater translated in "MiscStrings".
std::wstring TranslateUpdateText(const std::wstring& text);

// The translator the texts go through; null: none. Not owned.
void SetUpdateTranslator(ILanguageTranslater* translator);
