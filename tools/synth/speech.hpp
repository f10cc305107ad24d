#pragma once
// Spoken words for the voice clips: espeak-ng when the build machine has it, otherwise (or when it
// fails) a babbling voice of our own with the same syllables, so the build never stops for a
// missing speech program.
#include "tools/synth/recipe.hpp"
#include "tools/synth/render.hpp"

#include <string>
#include <vector>

namespace sky::synth {

/// The words of `s` at `rate`, trimmed of silence, at most `room` seconds long (longer speech is
/// sped up to fit, with a note). Anything worth telling the builder is added to `notes`.
std::vector<float> Speak(const Speech& s, int rate, double room, const SpeechSetup& setup, const std::string& clipName,
                         std::vector<std::string>& notes);

/// The synthesiser's own voice: vowel sounds shaped from the text's syllables.
std::vector<float> Babble(const Speech& s, int rate, std::uint64_t seed);

} // namespace sky::synth
