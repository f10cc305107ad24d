#include "engine/render/text_label.hpp"

#include "engine/core/log.hpp"
#include "engine/render/texture_cache_impl.hpp"

#include <algorithm>
#include <cmath>

namespace sky {

namespace {
// Pixel size the text is baked at for a line `px` pixels tall on screen: in steps, so a label
// that zooms is baked again only now and then, and never blurrier than two-thirds of its size.
int BakeStep(float px) {
    float clamped = std::isfinite(px) ? std::clamp(px, 0.0f, 4096.0f) : 0.0f; // before it becomes an int
    return std::clamp(SvgRasterStep(static_cast<int>(std::ceil(clamped))), 16, 256);
}
} // namespace

void TextLabel::Reflect(FieldList<TextLabel>& f) {
    f.Field("text", &TextLabel::text)
        .Field("fontSize", &TextLabel::fontSize)
        .Field("color", &TextLabel::color)
        .Field("alignment", &TextLabel::alignment)
        .Field("pivot", &TextLabel::pivot)
        .Field("wrapWidth", &TextLabel::wrapWidth)
        .Field("richText", &TextLabel::richText);
    ReflectRenderer(f);
}

void TextLabel::WarnIfLong() {
    if (warnedLong_ || text.size() <= kMaxTextCharacters || LimitText(text).size() == text.size()) return;
    warnedLong_ = true;
    Log::Warning(Go().Path() + ": TextLabel text is " + std::to_string(text.size()) + " bytes long; only its first " +
                 std::to_string(kMaxTextCharacters) + " characters are shown");
}

Vec2 TextLabel::BlockSize() {
    if (text.empty() || fontSize <= 0) return {0, 0};
    if (sizedFont_ == fontSize && sizedWrap_ == wrapWidth && sizedAlign_ == alignment && sizedRich_ == richText &&
        sizedText_ == text)
        return blockSize_;
    WarnIfLong();
    // Measured at a fixed size and scaled: the block's shape in world units does not depend on the
    // camera (the bake size only changes sharpness).
    TextStyle s;
    s.pixelSize = 64;
    s.align = alignment;
    s.richText = richText;
    s.wrapWidth = wrapWidth > 0 ? wrapWidth / fontSize * 64 : 0;
    Vec2 px = TextRenderer::Instance().Measure(text, s);
    float lineSkip = TextRenderer::Instance().Measure("A", s).y;
    float perPixel = lineSkip > 0 ? fontSize / lineSkip : 0;
    if (wrapWidth > 0) px.x = std::max(px.x, s.wrapWidth);
    sizedText_ = text;
    sizedFont_ = fontSize;
    sizedWrap_ = wrapWidth;
    sizedAlign_ = alignment;
    sizedRich_ = richText;
    blockSize_ = px * perPixel;
    return blockSize_;
}

void TextLabel::Draw(DrawList& out) {
    if (text.empty() || color.a <= 0 || fontSize <= 0) return;
    Vec2 size = BlockSize();
    if (size.x <= 0 || size.y <= 0) return;
    const Mat4& m = GetTransform().LocalToWorld();
    Vec3 origin = Vec3(m * Vec4(0, 0, 0, 1));
    float scale = glm::length(Vec3(m[1]));
    float px = fontSize * scale * out.PixelsPerUnit(origin);
    float bakePx = static_cast<float>(BakeStep(px));
    TextStyle s;
    s.pixelSize = bakePx;
    s.align = alignment;
    s.richText = richText;
    s.wrapWidth = wrapWidth > 0 ? wrapWidth / fontSize * bakePx : 0;
    // Any field that shapes the layout may change while the label is shown, not only the text.
    if (!baked_ || bakedText_ != text || bakedStyle_.pixelSize != s.pixelSize || bakedStyle_.align != s.align ||
        bakedStyle_.richText != s.richText || bakedStyle_.wrapWidth != s.wrapWidth) {
        baked_ = TextRenderer::Instance().Bake(text, s);
        bakedText_ = text;
        bakedStyle_ = s;
    }
    if (!baked_) return;
    float x0 = -pivot.x * size.x, y0 = -pivot.y * size.y;
    Vec3 local[4] = {{x0, y0, 0}, {x0 + size.x, y0, 0}, {x0 + size.x, y0 + size.y, 0}, {x0, y0 + size.y, 0}};
    Vec3 c[4];
    for (int i = 0; i < 4; ++i) c[i] = Vec3(m * Vec4(local[i], 1));
    out.AddQuad(baked_, c, color);
}

void TextLabel::WorldBounds(Vec3& mn, Vec3& mx) const {
    Vec2 size = const_cast<TextLabel*>(this)->BlockSize();
    const Mat4& m = GetTransform().LocalToWorld();
    float x0 = -pivot.x * size.x, y0 = -pivot.y * size.y;
    Vec3 local[4] = {{x0, y0, 0}, {x0 + size.x, y0, 0}, {x0 + size.x, y0 + size.y, 0}, {x0, y0 + size.y, 0}};
    for (int i = 0; i < 4; ++i) {
        Vec3 w = Vec3(m * Vec4(local[i], 1));
        if (i == 0) mn = mx = w;
        mn = glm::min(mn, w);
        mx = glm::max(mx, w);
    }
}

} // namespace sky
