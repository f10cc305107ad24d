#pragma once
// Inside the render piece: text layout and drawing on SDL2_ttf. Exposed for the render tests.
#include "engine/render/draw.hpp"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace sky {

/// The fonts text is set in: Latin first; a character it lacks comes from the next that has it.
inline constexpr const char* kLatinFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kChineseFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

struct TextPiece {
    std::string text; // UTF-8, one font and one colour
    int font = 0;     // 0 Latin, 1 Chinese
    Color color;
    float x = 0;      // from the line's left edge, pixels
    float width = 0;
};
struct TextLine {
    std::vector<TextPiece> pieces;
    float width = 0;  // without trailing spaces
    float y = 0;      // top of the line from the top of the block
    int lineSkip = 0; // line height, pixels
    int ascent = 0;
};
struct TextLayout {
    std::vector<TextLine> lines;
    float width = 0;  // widest line
    float height = 0; // sum of line heights
    int pixelSize = 0;
};

class TtfTextRenderer final : public TextRenderer {
public:
    static TtfTextRenderer& Get();
    ~TtfTextRenderer() override;

    Vec2 Measure(const std::string& utf8, const TextStyle& style) override;
    void Draw(ScreenDrawList& out, const std::string& utf8, float x, float y, const TextStyle& style) override;
    TexturePtr Bake(const std::string& utf8, const TextStyle& style) override;

    TextLayout Layout(const std::string& utf8, const TextStyle& style);
    /// The font for `which` (0 Latin, 1 Chinese) at `px` pixels; nullptr if it cannot be opened.
    TTF_Font* FontAt(int which, int px);
    /// How many text runs were rendered to pictures so far (a cached run is not rendered again).
    int RunsRendered() const { return runsRendered_; }

private:
    struct FontFile {
        const char* path;
        std::map<int, TTF_Font*> sizes;
        bool failed = false;
    };
    TexturePtr Run(int font, int px, const std::string& text);
    float Width(int font, int px, const std::string& text);
    void Trim();

    FontFile fonts_[2] = {{kLatinFont, {}}, {kChineseFont, {}}};
    struct CachedRun {
        TexturePtr texture;
        std::uint64_t lastUse = 0;
    };
    std::unordered_map<std::string, CachedRun> runs_;
    std::unordered_map<std::string, float> widths_;
    std::unordered_map<std::string, CachedRun> baked_;
    std::uint64_t uses_ = 0;
    int runsRendered_ = 0;
    bool ttfReady_ = false;
};

/// Parses "<color=#RRGGBB[AA]>" / "<color=name>" ... "</color>" (nested) into colour-tagged
/// characters; a malformed or unknown tag stays as text. Exposed for tests.
struct TaggedChar {
    std::uint32_t cp;
    Color color;
};
std::vector<TaggedChar> ParseRichText(const std::string& utf8, const Color& base, bool rich);

} // namespace sky
