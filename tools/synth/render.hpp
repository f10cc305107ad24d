#pragma once
// Turns one recipe into samples: layers and notes, speech, the echo, the loop seam, and the level.
#include "tools/synth/recipe.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace sky::synth {

/// Where spoken words come from. An empty `espeak` means the synthesiser's own babbling voice.
struct SpeechSetup {
    std::string espeak;
    std::filesystem::path scratch; // folder for espeak's temporary files
};

struct Rendered {
    std::vector<float> samples; // mono, exactly seconds × rate long
    double peakDb = 0;
    double rmsDb = 0;
    std::vector<std::string> notes; // things worth telling the person building (speech fallbacks)
};

/// Renders a clip. Throws RecipeError when it comes out silent.
Rendered RenderClip(const Clip& clip, int rate, const SpeechSetup& speech);

} // namespace sky::synth
