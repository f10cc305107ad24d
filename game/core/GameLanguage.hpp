#pragma once
// The language a child sees and hears, asked in one place. Pictures with words come in English and
// in simplified Chinese (a few screens also in traditional Chinese); spoken words in English and in
// Mandarin.
#include "engine/host/language.hpp"

/// The run's language: the host's (the --lang override, else the device's), or the machine's own
/// when no host runs.
sky::Language GameLanguage();
/// Texts in simplified characters: for Chinese and Simplified Chinese. A Traditional Chinese reader
/// gets English where a screen has no traditional variant.
bool ShowsSimplifiedChinese();
/// Spoken words in Mandarin: for every Chinese variant.
bool SpeaksChinese();
