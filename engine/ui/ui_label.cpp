#include "engine/ui/ui_label.hpp"

#include "engine/core/log.hpp"
#include "engine/ui/ui_system.hpp"

namespace sky {

namespace {
// Text is measured at a fixed reference size and scaled, so the measure does not depend on the window.
constexpr float kMeasurePixels = 64;
} // namespace

Vec2 UILabel::NaturalSize() const {
    UISystem* sys = System();
    TextRenderer* tr = sys ? sys->Text() : nullptr;
    if (!tr || text.empty() || fontSize <= 0) return {wrapWidth, 0};
    float k = kMeasurePixels / fontSize;
    TextStyle style;
    style.pixelSize = kMeasurePixels;
    style.wrapWidth = wrapWidth * k;
    style.align = static_cast<int>(alignment);
    style.richText = richText;
    Vec2 m = tr->Measure(text, style) / k;
    if (wrapWidth > 0) m.x = wrapWidth;
    return m;
}

void UILabel::Draw(const UiDrawContext& ctx) {
    if (!ctx.text || text.empty() || fontSize <= 0) return;
    if (!warnedLong_ && text.size() > kMaxTextCharacters && LimitText(text).size() != text.size()) {
        warnedLong_ = true;
        Log::Warning(Go().Path() + ": UILabel text is " + std::to_string(text.size()) + " bytes long; only its first " +
                     std::to_string(kMaxTextCharacters) + " characters are shown");
    }
    UiRect r = LocalRect();
    Vec2 scale = ctx.PixelScale();
    TextStyle style;
    style.pixelSize = fontSize * scale.y;
    style.color = color;
    style.color.a *= ctx.alpha;
    if (style.color.a <= 0 || style.pixelSize < 1) return;
    style.align = static_cast<int>(alignment);
    style.richText = richText;
    // Lines align inside the label's rectangle: the renderer aligns them within the wrap width.
    float width = r.Size().x * scale.x;
    style.wrapWidth = wrapWidth > 0 ? wrapWidth * scale.x : 0;
    Vec2 topLeft = ctx.ToScreen({r.min.x, r.max.y});
    if (wrapWidth <= 0 && alignment != UiTextAlign::Left) {
        // Without wrapping the renderer has no box to align in: place the text inside ours.
        float textWidth = ctx.text->Measure(text, style).x;
        float room = width - textWidth;
        topLeft.x += alignment == UiTextAlign::Center ? room / 2 : room;
    }
    ctx.text->Draw(ctx.out, text, topLeft.x, topLeft.y, style);
}

} // namespace sky
