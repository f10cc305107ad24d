// Text on SDL2_ttf: rich-text colour runs, per-character font fallback, word wrap, alignment and a
// cache of rendered runs (text changes far less often than it is drawn).
#include "engine/render/text_renderer_impl.hpp"

#include "engine/core/log.hpp"
#include "engine/render/gpu_texture.hpp"
#include "engine/render/texture_cache_impl.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sky {

namespace {

// The lead byte holds the length mark and the top bits, and each following byte holds six more
// bits under 10xxxxxx. U+00E9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9. Decode reads the
// same scheme back.
void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) out += static_cast<char>(cp);
    else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes UTF-8; a broken sequence becomes U+FFFD so bad bytes show instead of vanishing.
std::vector<std::uint32_t> Decode(const std::string& s) {
    std::vector<std::uint32_t> out;
    // A code point takes at least one byte, so the byte count is an upper bound and the vector
    // does not grow again.
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        // n is how many continuation bytes must follow the lead byte; cp starts with the lead
        // byte's own payload bits.
        int n;
        std::uint32_t cp;
        if (c < 0x80) { n = 0; cp = c; }
        else if ((c >> 5) == 6) { n = 1; cp = c & 0x1Fu; }
        else if ((c >> 4) == 14) { n = 2; cp = c & 0x0Fu; }
        else if ((c >> 3) == 30) { n = 3; cp = c & 0x07u; }
        else { out.push_back(0xFFFD); ++i; continue; }
        bool ok = true;
        for (int k = 1; k <= n && ok; ++k) {
            std::size_t at = i + static_cast<std::size_t>(k);
            if (at >= s.size() || (static_cast<unsigned char>(s[at]) & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (static_cast<unsigned char>(s[at]) & 0x3Fu);
        }
        // Only the lead byte is skipped, so a good character after a cut-off sequence survives:
        // 0xE4 followed by 'A' gives U+FFFD and then 'A'.
        if (!ok) { out.push_back(0xFFFD); ++i; continue; }
        out.push_back(cp);
        i += static_cast<std::size_t>(n) + 1;
    }
    return out;
}

// Decides where a line may break, not which font is used: Layout makes each of these characters a
// unit of its own. The ranges also take in kana, Hangul syllables and full-width forms.
bool IsCjk(std::uint32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x2FA1F);
}

// Takes "#RRGGBB" or "#RRGGBBAA" in either letter case. `out` is written only on success, so the
// caller can try NamedColor next with the same variable.
bool HexColor(const std::string& v, Color& out) {
    if (v.size() != 7 && v.size() != 9) return false;
    if (v[0] != '#') return false;
    // Alpha starts at 255, so the six-digit form comes out opaque.
    unsigned vals[4] = {0, 0, 0, 255};
    // k steps over digit pairs after the '#'. In "#FF8000" the pass with k = 2 reads v[3] and
    // v[4], "80", and stores 128 as green.
    for (std::size_t k = 0; k + 1 < v.size(); k += 2) {
        unsigned x = 0;
        for (int d = 0; d < 2; ++d) {
            char ch = v[1 + k + static_cast<std::size_t>(d)];
            x <<= 4;
            if (ch >= '0' && ch <= '9') x |= static_cast<unsigned>(ch - '0');
            else if (ch >= 'a' && ch <= 'f') x |= static_cast<unsigned>(ch - 'a' + 10);
            else if (ch >= 'A' && ch <= 'F') x |= static_cast<unsigned>(ch - 'A' + 10);
            else return false;
        }
        vals[k / 2] = x;
    }
    out = Color{vals[0] / 255.0f, vals[1] / 255.0f, vals[2] / 255.0f, vals[3] / 255.0f};
    return true;
}

// The match is exact and lower case only. A miss leaves `out` alone, and ParseRichText then keeps
// the tag as visible text.
bool NamedColor(const std::string& v, Color& out) {
    static const std::pair<const char*, Color> names[] = {
        {"black", {0, 0, 0, 1}},       {"white", {1, 1, 1, 1}},   {"red", {1, 0, 0, 1}},
        {"green", {0, 0.5f, 0, 1}},    {"lime", {0, 1, 0, 1}},    {"blue", {0, 0, 1, 1}},
        {"yellow", {1, 0.92f, 0.016f, 1}}, {"cyan", {0, 1, 1, 1}}, {"magenta", {1, 0, 1, 1}},
        {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}}, {"orange", {1, 0.65f, 0, 1}},
    };
    for (auto& [n, c] : names)
        if (v == n) {
            out = c;
            return true;
        }
    return false;
}

// First part of Bake's cache key; the text is appended after the last '|', so a '|' inside the
// text cannot be mistaken for a field. The pixel size is rounded as Layout rounds it: 31.6 and
// 32.4 both become 32 and share a picture.
std::string StyleKey(const TextStyle& s) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "%d|%.3f,%.3f,%.3f,%.3f|%.1f|%d|%d|", static_cast<int>(std::lround(s.pixelSize)),
                  s.color.r, s.color.g, s.color.b, s.color.a, s.wrapWidth, s.align, s.richText ? 1 : 0);
    return buf;
}

} // namespace

// Walks the code points once with a stack of colours. An accepted tag changes the stack and emits
// nothing; every other character, including the '<' of a rejected tag, is emitted in the colour on
// top. With `rich` off nothing is treated as a tag.
std::vector<TaggedChar> ParseRichText(const std::string& utf8, const Color& base, bool rich) {
    std::vector<std::uint32_t> cps = Decode(utf8);
    std::vector<TaggedChar> out;
    out.reserve(cps.size());
    // The base colour is never popped, because a closing tag is accepted only above it. So
    // stack.back() is always valid, and a stray "</color>" shows as text.
    std::vector<Color> stack{base};
    std::size_t i = 0;
    auto matchAt = [&](std::size_t at, const char* lit) {
        std::size_t n = std::strlen(lit);
        if (at + n > cps.size()) return false;
        for (std::size_t k = 0; k < n; ++k)
            if (cps[at + k] != static_cast<unsigned char>(lit[k])) return false;
        return true;
    };
    while (i < cps.size()) {
        if (rich && cps[i] == '<') {
            if (matchAt(i, "</color>") && stack.size() > 1) {
                stack.pop_back();
                i += 8;
                continue;
            }
            if (matchAt(i, "<color=")) {
                // The scan for '>' gives up at another '<' or 40 characters after the tag's start,
                // so an unclosed tag cannot swallow the text behind it. 7 is the length of
                // "<color=".
                std::size_t end = i + 7;
                while (end < cps.size() && cps[end] != '>' && cps[end] != '<' && end - i < 40) ++end;
                if (end < cps.size() && cps[end] == '>') {
                    std::string value;
                    for (std::size_t k = i + 7; k < end; ++k) AppendUtf8(value, cps[k]);
                    // The length test keeps a lone quote mark from counting as both the opening
                    // and the closing one.
                    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
                        value = value.substr(1, value.size() - 2);
                    Color c;
                    if (HexColor(value, c) || NamedColor(value, c)) {
                        // The tag sets the colour; the style's alpha still fades the whole text.
                        c.a *= base.a;
                        // An inner tag replaces the outer colour whole, alpha included; only the
                        // base alpha is multiplied in. With a base alpha of 0.5, "#FF000080" is
                        // pushed with 128/255 * 0.5, about 0.25. Closing the tag brings the outer
                        // colour back.
                        stack.push_back(c);
                        i = end + 1;
                        continue;
                    }
                }
            }
        }
        out.push_back(TaggedChar{cps[i], stack.back()});
        ++i;
    }
    return out;
}

TextRenderer& TextRenderer::Instance() { return TtfTextRenderer::Get(); }

TtfTextRenderer& TtfTextRenderer::Get() {
    static TtfTextRenderer r;
    return r;
}

// Fonts must be closed while SDL_ttf is still running, so TTF_Quit comes last, and only if
// TTF_Init succeeded here.
TtfTextRenderer::~TtfTextRenderer() {
    runs_.clear();
    baked_.clear();
    for (auto& f : fonts_)
        for (auto& [px, font] : f.sizes)
            if (font) TTF_CloseFont(font);
    if (ttfReady_) TTF_Quit();
}

// Starts SDL_ttf on first use and opens each size once. The returned font stays owned by fonts_,
// so callers must not close it. If SDL_ttf does not start, later calls try again but the error is
// logged only once.
TTF_Font* TtfTextRenderer::FontAt(int which, int px) {
    if (!ttfReady_) {
        if (TTF_Init() != 0) {
            static bool warned = false;
            if (!warned) Log::Error(std::string("text cannot be drawn: SDL_ttf did not start: ") + TTF_GetError());
            warned = true;
            return nullptr;
        }
        ttfReady_ = true;
    }
    FontFile& f = fonts_[which];
    // One failed open marks the file as failed for every size, so a missing font costs one log
    // line and not one per size asked for.
    if (f.failed) return nullptr;
    px = std::clamp(px, 1, 512);
    auto it = f.sizes.find(px);
    if (it != f.sizes.end()) return it->second;
    // A .ttc file holds several faces; index 0 takes the first.
    TTF_Font* font = TTF_OpenFontIndex(f.path, px, 0);
    if (!font) {
        f.failed = true;
        Log::Error(std::string("font \"") + f.path + "\" cannot be opened: " + TTF_GetError());
        return nullptr;
    }
    f.sizes[px] = font;
    return font;
}

// Remembers widths by font, size and text, since Layout asks for the same words again and again.
// Without a font the width is 0.
float TtfTextRenderer::Width(int font, int px, const std::string& text) {
    std::string key = std::to_string(font) + ':' + std::to_string(px) + ':' + text;
    auto it = widths_.find(key);
    if (it != widths_.end()) return it->second;
    int w = 0, h = 0;
    if (TTF_Font* f = FontAt(font, px)) TTF_SizeUTF8(f, text.c_str(), &w, &h);
    // Emptied whole rather than trimmed, because a width is cheap to measure again. It happens
    // before the insert, so the new entry stays.
    if (widths_.size() > 8192) widths_.clear();
    widths_[key] = static_cast<float>(w);
    return static_cast<float>(w);
}

// Returns a view into the argument, which must outlive it. The cut falls only where a character
// starts, so no sequence is split: with a limit of 2, "aéb" (four bytes) would be cut to its first
// three.
std::string_view LimitText(std::string_view utf8) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        // A character starts at every byte that is not a continuation byte (10xxxxxx).
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80 && chars++ == kMaxTextCharacters) return utf8.substr(0, i);
    }
    return utf8;
}

// Works in stages: cut the text to the limit, tag characters with colours, group them into
// breakable units, measure those, place them on lines, then stack the lines. Without the Latin
// font the result has no lines and zero size; the Chinese one is optional.
TextLayout TtfTextRenderer::Layout(const std::string& whole, const TextStyle& style) {
    std::string_view limited = LimitText(whole);
    // The text is copied only when it was really cut; otherwise utf8 refers straight to the
    // caller's string.
    std::string cut;
    if (limited.size() != whole.size()) cut.assign(limited);
    const std::string& utf8 = cut.empty() ? whole : cut;
    TextLayout L;
    // The same limits as in FontAt, so L.pixelSize is the size the fonts are really opened at.
    // Draw and Bake must use it, not style.pixelSize.
    int px = std::clamp(static_cast<int>(std::lround(style.pixelSize)), 1, 512);
    L.pixelSize = px;
    TTF_Font* latin = FontAt(0, px);
    if (!latin) return L;
    TTF_Font* chinese = FontAt(1, px);
    std::vector<TaggedChar> chars = ParseRichText(utf8, style.color, style.richText);

    // Breakable units: a word, a run of spaces, one Chinese character, or a line break. Each unit is
    // split into pieces of one font and one colour.
    struct Unit {
        enum Kind { Word, Space, Break } kind;
        std::vector<TextPiece> pieces;
        float width = 0;
    };
    std::vector<Unit> units;
    // ASCII goes to the Latin font without a lookup. The Chinese font is used only for characters
    // the Latin one lacks.
    auto fontOf = [&](std::uint32_t cp) {
        if (cp < 0x80 || TTF_GlyphIsProvided32(latin, cp)) return 0;
        if (chinese && TTF_GlyphIsProvided32(chinese, cp)) return 1;
        return 0; // neither has it: the Latin font's missing-glyph box shows something is there
    };
    // A change of font or colour starts a new piece but not a new unit, so a word that is coloured
    // halfway through still cannot be broken there.
    auto addChar = [&](Unit& u, const TaggedChar& c, int font) {
        if (u.pieces.empty() || u.pieces.back().font != font || !(u.pieces.back().color == c.color))
            u.pieces.push_back(TextPiece{{}, font, c.color, 0, 0});
        AppendUtf8(u.pieces.back().text, c.cp);
    };
    for (const TaggedChar& c : chars) {
        // Dropping '\r' makes "\r\n" a single line break.
        if (c.cp == '\r') continue;
        if (c.cp == '\n') {
            units.push_back(Unit{Unit::Break, {}, 0});
            continue;
        }
        // U+3000, the ideographic space, also lies in IsCjk's range, so spaces have to be tested
        // first or it would be placed as a word.
        bool space = c.cp == ' ' || c.cp == '\t' || c.cp == 0x3000;
        int font = fontOf(c.cp);
        if (space) {
            if (units.empty() || units.back().kind != Unit::Space) units.push_back(Unit{Unit::Space, {}, 0});
            addChar(units.back(), TaggedChar{c.cp == '\t' ? static_cast<std::uint32_t>(' ') : c.cp, c.color}, font);
        } else if (IsCjk(c.cp)) {
            units.push_back(Unit{Unit::Word, {}, 0});
            addChar(units.back(), c, font);
        } else {
            // A word also ends after a CJK character, so "世界abc" becomes three units and may wrap
            // before "abc". The back() calls need non-empty text, which addChar ensures by
            // appending to each piece it starts.
            if (units.empty() || units.back().kind != Unit::Word || (!units.back().pieces.empty() &&
                                                                     IsCjk(Decode(units.back().pieces.back().text).back())))
                units.push_back(Unit{Unit::Word, {}, 0});
            addChar(units.back(), c, font);
        }
    }
    for (Unit& u : units)
        for (TextPiece& p : u.pieces) {
            p.width = Width(p.font, px, p.text);
            u.width += p.width;
        }

    float wrap = style.wrapWidth;
    // There is at least one line from here on, so L.lines.back() is valid even when there are no
    // units.
    L.lines.emplace_back();
    float x = 0;
    // True from an automatic wrap until the next word. A typed '\n' sets it to false, so spaces
    // that indent the following line are kept.
    bool afterWrap = false;
    auto newLine = [&](bool wrapped) {
        L.lines.emplace_back();
        x = 0;
        afterWrap = wrapped;
    };
    // Joins a piece to the one before when font and colour match and they touch, so single CJK
    // units become one run to render. It moves x but leaves line.width alone: callers update that
    // after words only, which keeps trailing spaces out of it.
    auto place = [&](const TextPiece& p) {
        TextLine& line = L.lines.back();
        if (!line.pieces.empty() && line.pieces.back().font == p.font && line.pieces.back().color == p.color &&
            std::abs(line.pieces.back().x + line.pieces.back().width - x) < 0.01f) {
            line.pieces.back().text += p.text;
            line.pieces.back().width += p.width;
        } else {
            TextPiece q = p;
            q.x = x;
            line.pieces.push_back(std::move(q));
        }
        x += p.width;
    };
    for (const Unit& u : units) {
        if (u.kind == Unit::Break) {
            newLine(false);
            continue;
        }
        if (u.kind == Unit::Space) {
            if (afterWrap) continue; // the spaces a wrap broke at are not carried to the next line
            for (auto& p : u.pieces) place(p);
            continue;
        }
        // The line's width grows only with words, so a line holding just spaces counts as empty
        // and the first word never wraps away from it.
        bool lineHasWord = L.lines.back().width > 0;
        // x includes the spaces before the word. With a wrap of 100, x at 70 and a word 40 wide,
        // 110 > 100 starts a new line.
        if (wrap > 0 && lineHasWord && x + u.width > wrap) newLine(true);
        afterWrap = false;
        if (wrap > 0 && u.width > wrap) {
            // A word longer than the whole width is broken between characters.
            for (const TextPiece& p : u.pieces)
                for (std::uint32_t cp : Decode(p.text)) {
                    TextPiece one{{}, p.font, p.color, 0, 0};
                    AppendUtf8(one.text, cp);
                    one.width = Width(one.font, px, one.text);
                    // The x > 0 test puts at least one character on each line, so a character
                    // wider than the wrap width does not produce empty lines.
                    if (x > 0 && x + one.width > wrap) newLine(true);
                    place(one);
                    L.lines.back().width = x;
                }
            afterWrap = false;
            continue;
        }
        for (auto& p : u.pieces) place(p);
        L.lines.back().width = x;
    }

    float y = 0;
    for (TextLine& line : L.lines) {
        // Only a line that really contains Chinese text takes the larger metrics of the two fonts.
        // The shared ascent is the baseline, and Draw and Bake move each piece down to it.
        bool usesChinese = false;
        for (auto& p : line.pieces) usesChinese |= p.font == 1;
        line.lineSkip = TTF_FontLineSkip(latin);
        line.ascent = TTF_FontAscent(latin);
        if (usesChinese && chinese) {
            line.lineSkip = std::max(line.lineSkip, TTF_FontLineSkip(chinese));
            line.ascent = std::max(line.ascent, TTF_FontAscent(chinese));
        }
        line.y = y;
        y += static_cast<float>(line.lineSkip);
        L.width = std::max(L.width, line.width);
    }
    L.height = y;
    return L;
}

// Trailing spaces do not count in the width. A missing Latin font gives {0, 0}, which makes
// TextLabel::Draw return early.
Vec2 TtfTextRenderer::Measure(const std::string& utf8, const TextStyle& style) {
    if (utf8.empty()) return {0, 0};
    TextLayout L = Layout(utf8, style);
    return Vec2(std::ceil(L.width), L.height);
}

// Returns one piece of text as a picture, from the cache if it was rendered before. nullptr means
// the font or the rendering failed, and callers skip the piece.
TexturePtr TtfTextRenderer::Run(int font, int px, const std::string& text) {
    std::string key = std::to_string(font) + ':' + std::to_string(px) + ':' + text;
    auto it = runs_.find(key);
    if (it != runs_.end()) {
        it->second.lastUse = ++uses_;
        return it->second.texture;
    }
    TTF_Font* f = FontAt(font, px);
    if (!f) return nullptr;
    // White, so one picture serves every colour: the colour is applied when it is drawn.
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return nullptr;
    ++runsRendered_;
    auto tex = std::make_shared<GpuTexture>(s, "text:" + text, false);
    runs_[key] = CachedRun{tex, ++uses_};
    Trim();
    return tex;
}

void TtfTextRenderer::Trim() {
    // Forget the least recently used half once the cache is large: a console scrolling through
    // hundreds of lines must not keep every line it ever showed.
    auto trim = [&](std::unordered_map<std::string, CachedRun>& m, std::size_t cap) {
        if (m.size() <= cap) return;
        std::vector<std::uint64_t> uses;
        for (auto& [k, v] : m) uses.push_back(v.lastUse);
        std::nth_element(uses.begin(), uses.begin() + static_cast<long>(uses.size() / 2), uses.end());
        std::uint64_t cut = uses[uses.size() / 2];
        // This drops only the cache's reference; a picture still held elsewhere, such as by a
        // TextLabel, lives on.
        std::erase_if(m, [&](const auto& kv) { return kv.second.lastUse < cut; });
    };
    trim(runs_, 1024);
    trim(baked_, 256);
}

void TtfTextRenderer::Draw(ScreenDrawList& out, const std::string& utf8, float x, float y, const TextStyle& style) {
    if (utf8.empty()) return;
    TextLayout L = Layout(utf8, style);
    // Lines are aligned inside the wrap width when there is one, else inside the widest line. In a
    // box of 200, a line of 120 starts at 40 when centred and at 80 when right-aligned.
    float box = style.wrapWidth > 0 ? style.wrapWidth : L.width;
    for (const TextLine& line : L.lines) {
        float offset = style.align == 1 ? (box - line.width) * 0.5f : style.align == 2 ? box - line.width : 0.0f;
        for (const TextPiece& p : line.pieces) {
            // Blank pieces need no picture: their width is already in the x of the pieces after
            // them.
            if (p.text.find_first_not_of(" \t") == std::string::npos || p.color.a <= 0) continue;
            TexturePtr t = Run(p.font, L.pixelSize, p.text);
            if (!t) continue;
            TTF_Font* f = FontAt(p.font, L.pixelSize);
            // Lowers a piece whose font has the smaller ascent so that baselines meet: 30 for the
            // line and 24 for the font gives 6 pixels.
            float top = static_cast<float>(line.ascent - (f ? TTF_FontAscent(f) : line.ascent));
            out.AddRect(t, std::round(x + offset + p.x), std::round(y + line.y + top), static_cast<float>(t->Width()),
                        static_cast<float>(t->Height()), p.color);
        }
    }
}

TexturePtr TtfTextRenderer::Bake(const std::string& utf8, const TextStyle& style) {
    // The key comes from the style as asked for, before any shrinking below, so a reduced picture
    // is found again by the same request.
    std::string key = StyleKey(style) + utf8;
    auto it = baked_.find(key);
    if (it != baked_.end()) {
        it->second.lastUse = ++uses_;
        return it->second.texture;
    }
    TextLayout L = Layout(utf8, style);
    // Unlike in Draw, the box is never narrower than the widest line: a single character wider
    // than the wrap width would otherwise be cut off at the picture's edge.
    float box = style.wrapWidth > 0 ? std::max(style.wrapWidth, L.width) : L.width;
    int W = std::max(1, static_cast<int>(std::ceil(box)));
    int H = std::max(1, static_cast<int>(std::ceil(L.height)));
    for (int tries = 0; tries < 4 && (static_cast<std::int64_t>(W) * H > kMaxRasterPixels || W > kMaxRasterSide ||
                                      H > kMaxRasterSide);
         ++tries) {
        // Too big a picture: baked at a smaller size (the label draws it at its own size anyway).
        double f = std::min({std::sqrt(static_cast<double>(kMaxRasterPixels) / (static_cast<double>(W) * H)),
                             static_cast<double>(kMaxRasterSide) / W, static_cast<double>(kMaxRasterSide) / H}) * 0.95;
        TextStyle smaller = style;
        // f is the stricter of the area and side limits, with 5% to spare because text does not
        // shrink exactly in proportion. If the width is twice kMaxRasterSide and that is the
        // tightest limit, f is 0.475 and 128 pixels become 60.8, laid out at 61.
        smaller.pixelSize = std::max(1.0f, static_cast<float>(L.pixelSize * f));
        smaller.wrapWidth = style.wrapWidth * static_cast<float>(smaller.pixelSize / L.pixelSize);
        if (smaller.pixelSize >= L.pixelSize) break; // at one pixel already: nothing smaller to bake
        L = Layout(utf8, smaller);
        box = smaller.wrapWidth > 0 ? std::max(smaller.wrapWidth, L.width) : L.width;
        W = std::max(1, static_cast<int>(std::ceil(box)));
        H = std::max(1, static_cast<int>(std::ceil(L.height)));
    }
    // Still over a limit after the tries. Nothing is cached, and TextLabel::Draw then draws no
    // quad.
    if (static_cast<std::int64_t>(W) * H > kMaxRasterPixels || W > kMaxRasterSide || H > kMaxRasterSide) return nullptr;
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!dst) return nullptr;
    // Zero is fully transparent in ARGB, so whatever no run covers stays see-through.
    SDL_FillRect(dst, nullptr, 0);
    for (const TextLine& line : L.lines) {
        float offset = style.align == 1 ? (box - line.width) * 0.5f : style.align == 2 ? box - line.width : 0.0f;
        for (const TextPiece& p : line.pieces) {
            if (p.text.find_first_not_of(" \t") == std::string::npos) continue;
            TexturePtr t = Run(p.font, L.pixelSize, p.text);
            auto* g = AsGpu(t);
            if (!g || !g->Surface()) continue;
            TTF_Font* f = FontAt(p.font, L.pixelSize);
            SDL_Surface* src = g->Surface();
            auto ch = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
            // Runs are rendered white, so multiplying by the piece's colour gives exactly that
            // colour.
            SDL_SetSurfaceColorMod(src, ch(p.color.r), ch(p.color.g), ch(p.color.b));
            SDL_SetSurfaceAlphaMod(src, ch(p.color.a));
            // Copied, not blended: blending onto the transparent picture would darken the edges.
            SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
            SDL_Rect at{static_cast<int>(std::lround(offset + p.x)),
                        static_cast<int>(std::lround(line.y + line.ascent - (f ? TTF_FontAscent(f) : line.ascent))), 0, 0};
            SDL_BlitSurface(src, nullptr, dst, &at);
            // The surface belongs to the run shared through runs_, so its tint, alpha and blend
            // mode are set back; otherwise the next user would inherit this piece's settings.
            SDL_SetSurfaceColorMod(src, 255, 255, 255);
            SDL_SetSurfaceAlphaMod(src, 255);
            SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
        }
    }
    auto tex = std::make_shared<GpuTexture>(dst, "text:" + utf8, false);
    baked_[key] = CachedRun{tex, ++uses_};
    Trim();
    return tex;
}

} // namespace sky
