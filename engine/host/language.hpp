#pragma once
// The device language, as the game's texts need it.
//
// Chinese comes in three values because the screens treat them differently: Chinese and
// ChineseSimplified pick the Chinese texts, ChineseTraditional has its own variant on some screens,
// and a locale that says only "zh" is plain Chinese. Every other language is told by its ISO 639
// code alone; one the game has no value for is Unknown (and gets the English texts).
#include <optional>
#include <string>
#include <string_view>

namespace sky {

enum class Language {
    Unknown,
    Arabic,
    Chinese,            ///< "zh" with no script or region that tells which
    ChineseSimplified,  ///< "zh-Hans", "zh-CN", "zh-SG"
    ChineseTraditional, ///< "zh-Hant", "zh-TW", "zh-HK", "zh-MO"
    Czech,
    Danish,
    Dutch,
    English,
    Finnish,
    French,
    German,
    Greek,
    Hebrew,
    Hindi,
    Hungarian,
    Indonesian,
    Italian,
    Japanese,
    Korean,
    Norwegian,
    Polish,
    Portuguese,
    Romanian,
    Russian,
    Spanish,
    Swedish,
    Thai,
    Turkish,
    Ukrainian,
    Vietnamese,
};

/// The language of a locale tag: BCP 47 ("zh-Hant-HK", "en-GB") or POSIX ("zh_TW.UTF-8",
/// "de_DE@euro"), any case. For Chinese a script subtag wins over the region ("zh-Hant-CN" is
/// Traditional). Empty, "C", "POSIX" and unknown languages are Unknown.
Language LanguageFromLocale(std::string_view tag);

/// "English", "ChineseSimplified" ...: the enum's own name.
std::string_view LanguageName(Language language);

/// A language given by a person (the app's --lang): a locale tag ("en", "zh-Hans", "zh_TW") or a
/// language name in any case ("ChineseTraditional", "french"). Nothing, with `error` naming the
/// text, when it names no language the game knows.
std::optional<Language> ParseLanguage(std::string_view text, std::string& error);

/// The first of the user's preferred locales (SDL_GetPreferredLocales) that names a known language;
/// Unknown when the system says nothing usable. Asks the system each time.
Language DeviceLanguage();

} // namespace sky
