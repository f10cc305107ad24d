/*
 * Turns locale tags and language names into Language values by way of one table of names and
 * codes. ParseLanguage and DeviceLanguage both lean on LanguageFromLocale, which lowers the tag,
 * cuts it into subtags and looks up the first; Chinese is decided apart, from the subtags that
 * follow. Nothing is remembered between calls, and Unknown stands for whatever finds no match.
 */
#include "engine/host/language.hpp"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <vector>

namespace sky {

namespace {

struct Entry {
    Language language;
    std::string_view name;
    std::string_view codes; // ISO 639 codes, space separated (old codes too: "iw" is Hebrew)
};

// A row with empty codes can't be found by code: the two written forms of Chinese come from the
// "zh" branch of LanguageFromLocale, or from their names in ParseLanguage. Lookups stop at the
// first matching row.
constexpr Entry kLanguages[] = {
    {Language::Unknown, "Unknown", ""},
    {Language::Arabic, "Arabic", "ar"},
    {Language::Chinese, "Chinese", "zh"},
    {Language::ChineseSimplified, "ChineseSimplified", ""},
    {Language::ChineseTraditional, "ChineseTraditional", ""},
    {Language::Czech, "Czech", "cs"},
    {Language::Danish, "Danish", "da"},
    {Language::Dutch, "Dutch", "nl"},
    {Language::English, "English", "en"},
    {Language::Finnish, "Finnish", "fi"},
    {Language::French, "French", "fr"},
    {Language::German, "German", "de"},
    {Language::Greek, "Greek", "el"},
    {Language::Hebrew, "Hebrew", "he iw"},
    {Language::Hindi, "Hindi", "hi"},
    {Language::Hungarian, "Hungarian", "hu"},
    {Language::Indonesian, "Indonesian", "id in"},
    {Language::Italian, "Italian", "it"},
    {Language::Japanese, "Japanese", "ja"},
    {Language::Korean, "Korean", "ko"},
    {Language::Norwegian, "Norwegian", "no nb nn"},
    {Language::Polish, "Polish", "pl"},
    {Language::Portuguese, "Portuguese", "pt"},
    {Language::Romanian, "Romanian", "ro"},
    {Language::Russian, "Russian", "ru"},
    {Language::Spanish, "Spanish", "es"},
    {Language::Swedish, "Swedish", "sv"},
    {Language::Thai, "Thai", "th"},
    {Language::Turkish, "Turkish", "tr"},
    {Language::Ukrainian, "Ukrainian", "uk"},
    {Language::Vietnamese, "Vietnamese", "vi"},
};

std::string Lower(std::string_view s) {
    std::string out(s);
    // The lambda takes unsigned char because tolower is undefined for negative values, which bytes
    // above 127 can be as plain char.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// Compares whole words, so a code can't match part of another. With codes "no nb nn" and code
// "nb", "no" differs, its three characters with the space are dropped, and "nb" then matches.
bool HasCode(std::string_view codes, std::string_view code) {
    while (!codes.empty()) {
        auto sp = codes.find(' ');
        if (codes.substr(0, sp) == code) return true;
        if (sp == std::string_view::npos) break;
        codes.remove_prefix(sp + 1);
    }
    return false;
}

} // namespace

Language LanguageFromLocale(std::string_view tag) {
    std::string t = Lower(tag);
    // POSIX locales carry an encoding and a modifier: "zh_tw.utf-8@stroke".
    t = t.substr(0, std::min(t.find('.'), t.find('@')));
    std::replace(t.begin(), t.end(), '_', '-');
    std::vector<std::string> parts;
    // "zh_TW.UTF-8" has become "zh-tw" here and splits into "zh" and "tw". An empty tag still
    // yields one empty part, which the check below turns into Unknown.
    for (std::size_t start = 0; start <= t.size();) {
        auto end = t.find('-', start);
        if (end == std::string::npos) end = t.size();
        parts.push_back(t.substr(start, end - start));
        start = end + 1;
    }
    if (parts.empty() || parts[0].empty()) return Language::Unknown;
    const std::string& lang = parts[0];
    if (lang == "zh") {
        // A script subtag says it outright; otherwise the region tells which writing is used there.
        for (std::size_t i = 1; i < parts.size(); ++i) {
            if (parts[i] == "hans") return Language::ChineseSimplified;
            if (parts[i] == "hant") return Language::ChineseTraditional;
        }
        // Regions get a pass of their own after the scripts, so "zh-Hant-CN" has already returned
        // Traditional before its "cn" is looked at.
        for (std::size_t i = 1; i < parts.size(); ++i) {
            const std::string& r = parts[i];
            if (r == "cn" || r == "sg") return Language::ChineseSimplified;
            if (r == "tw" || r == "hk" || r == "mo") return Language::ChineseTraditional;
        }
        return Language::Chinese;
    }
    for (auto& e : kLanguages)
        if (HasCode(e.codes, lang)) return e.language;
    return Language::Unknown;
}

std::string_view LanguageName(Language language) {
    for (auto& e : kLanguages)
        if (e.language == language) return e.name;
    return "Unknown";
}

// Names are tried before locale tags. "Unknown" is skipped as a name and matches no code either,
// so it ends in the error like other stray text. On success error is left as it was.
std::optional<Language> ParseLanguage(std::string_view text, std::string& error) {
    std::string lower = Lower(text);
    for (auto& e : kLanguages)
        if (Lower(e.name) == lower && e.language != Language::Unknown) return e.language;
    Language l = LanguageFromLocale(text);
    if (l != Language::Unknown) return l;
    error = "unknown language \"" + std::string(text) +
            "\": give a locale (en, zh-Hans, zh-TW ...) or a language name (English, ChineseTraditional ...)";
    return std::nullopt;
}

Language DeviceLanguage() {
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (!locales) return Language::Unknown;
    Language found = Language::Unknown;
    // SDL ends the list with an entry whose language is null; country may be null in a real entry,
    // and the tag is then the language alone.
    for (SDL_Locale* l = locales; l->language; ++l) {
        std::string tag = l->language;
        if (l->country) tag += std::string("-") + l->country;
        found = LanguageFromLocale(tag);
        if (found != Language::Unknown) break;
    }
    // The list is one allocation, strings included, so a single free on both ways out of the loop
    // is enough.
    SDL_free(locales);
    return found;
}

} // namespace sky
