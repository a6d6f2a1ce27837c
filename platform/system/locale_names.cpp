/*
 * Answers language names and ids from two fixed tables: kLocales gives each listed id its language
 * and region text, and kCodes maps locale codes to those ids. LanguageIdOfLocaleName cuts a locale
 * string down to its code and looks it up, first with the region and then without it, and
 * GetLocaleInfoW formats a kLocales entry into the caller's buffer, answering the size needed when
 * asked with count 0.
 */
#include "platform/system/locale_names.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

struct LocaleName {
    DWORD lcid;
    std::wstring_view language;
    std::wstring_view region;
};

constexpr LocaleName kLocales[] = {
    {1025, L"Arabic", L"Saudi Arabia"},        {1026, L"Bulgarian", L"Bulgaria"},
    {1027, L"Catalan", L"Spain"},              {1028, L"Chinese", L"Traditional, Taiwan"},
    {1029, L"Czech", L"Czech Republic"},       {1030, L"Danish", L"Denmark"},
    {1031, L"German", L"Germany"},             {1032, L"Greek", L"Greece"},
    {1033, L"English", L"United States"},      {1034, L"Spanish", L"Spain, Traditional Sort"},
    {1035, L"Finnish", L"Finland"},            {1036, L"French", L"France"},
    {1037, L"Hebrew", L"Israel"},              {1038, L"Hungarian", L"Hungary"},
    {1039, L"Icelandic", L"Iceland"},          {1040, L"Italian", L"Italy"},
    {1041, L"Japanese", L"Japan"},             {1042, L"Korean", L"Korea"},
    {1043, L"Dutch", L"Netherlands"},          {1044, L"Norwegian", L"Bokm\u00e5l, Norway"},
    {1045, L"Polish", L"Poland"},              {1046, L"Portuguese", L"Brazil"},
    {1048, L"Romanian", L"Romania"},           {1049, L"Russian", L"Russia"},
    {1050, L"Croatian", L"Croatia"},           {1051, L"Slovak", L"Slovakia"},
    {1053, L"Swedish", L"Sweden"},             {1054, L"Thai", L"Thailand"},
    {1055, L"Turkish", L"Turkey"},             {1057, L"Indonesian", L"Indonesia"},
    {1058, L"Ukrainian", L"Ukraine"},          {1060, L"Slovenian", L"Slovenia"},
    {1061, L"Estonian", L"Estonia"},           {1062, L"Latvian", L"Latvia"},
    {1063, L"Lithuanian", L"Lithuania"},       {1066, L"Vietnamese", L"Vietnam"},
    {1081, L"Hindi", L"India"},                {2052, L"Chinese", L"Simplified, PRC"},
    {2057, L"English", L"United Kingdom"},     {2070, L"Portuguese", L"Portugal"},
    {3076, L"Chinese", L"Traditional, Hong Kong SAR"},
    {3082, L"Spanish", L"Spain"},              {3084, L"French", L"Canada"},
};

// ISO 639 language codes, with the region where the language has several ids.
struct LocaleCode {
    std::string_view code;
    DWORD lcid;
};

// Lookup is a linear scan for an exact, case-sensitive match, so "es" maps to 3082 and not to the
// traditional-sort 1034, and "DE" or "de_de" find nothing.
constexpr LocaleCode kCodes[] = {
    {"ar", 1025}, {"bg", 1026}, {"ca", 1027}, {"zh_TW", 1028}, {"cs", 1029}, {"da", 1030}, {"de", 1031},
    {"el", 1032}, {"en", 1033}, {"en_US", 1033}, {"es", 3082}, {"fi", 1035}, {"fr", 1036}, {"he", 1037},
    {"hu", 1038}, {"is", 1039}, {"it", 1040}, {"ja", 1041}, {"ko", 1042}, {"nl", 1043}, {"nb", 1044},
    {"no", 1044}, {"pl", 1045}, {"pt", 1046}, {"pt_BR", 1046}, {"ro", 1048}, {"ru", 1049}, {"hr", 1050},
    {"sk", 1051}, {"sv", 1053}, {"th", 1054}, {"tr", 1055}, {"id", 1057}, {"uk", 1058}, {"sl", 1060},
    {"et", 1061}, {"lv", 1062}, {"lt", 1063}, {"vi", 1066}, {"hi", 1081}, {"zh", 2052}, {"zh_CN", 2052},
    {"en_GB", 2057}, {"pt_PT", 2070}, {"zh_HK", 3076}, {"fr_CA", 3084},
};

DWORD LanguageIdOfCode(std::string_view code)
{
    for (const LocaleCode& c : kCodes)
        if (c.code == code)
            return c.lcid;
    // No listed code maps to 0, so 0 can serve as "not found" and callers may test the result as a
    // truth value.
    return 0;
}

} // namespace

DWORD LanguageIdOfLocaleName(std::string_view name)
{
    // "ll_CC.charset@modifier": the charset and modifier say nothing of the language.
    name = name.substr(0, name.find_first_of(".@"));
    // With the charset and modifier cut off, "de_DE.UTF-8" is "de_DE", which is not listed, so the
    // second lookup tries "de" and answers 1031; "en_GB" is listed and answers 2057 at once; "C"
    // and "" find nothing in either lookup.
    if (DWORD region = LanguageIdOfCode(name))
        return region;
    // For a name without '_', find gives npos and the whole name is looked up a second time.
    return LanguageIdOfCode(name.substr(0, name.find('_')));
}

std::string UserMessagesLocale()
{
    // An empty variable counts as unset and the next one is tried.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(variable); value && *value)
            return value;
    return {};
}

int GetLocaleInfoW(DWORD lcid, LCTYPE type, wchar_t* buffer, int count)
{
    // A buffer is required only when it is to be filled; count 0 with a null buffer is the size
    // query.
    if (count < 0 || (count > 0 && !buffer))
        return 0;
    const LocaleName* found = std::find_if(std::begin(kLocales), std::end(kLocales),
                                           [lcid](const LocaleName& l) { return l.lcid == lcid; });
    if (found == std::end(kLocales))
        return 0;
    std::wstring text;
    if (type == LOCALE_SLANGUAGE)
        text = std::wstring(found->language) + L" (" + std::wstring(found->region) + L")";
    else if (type == LOCALE_SENGLANGUAGE)
        text = found->language;
    else
        return 0;
    // The size counts the terminator: for 1031 with LOCALE_SLANGUAGE the text "German (Germany)"
    // has 16 characters, so 17 is answered both for the query and after the copy.
    int needed = static_cast<int>(text.size()) + 1;
    if (count == 0)
        return needed;
    // Nothing is copied into a buffer too small for the whole text and terminator; the text is
    // never cut short.
    if (count < needed)
        return 0;
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = 0;
    return needed;
}
