#pragma once
// Text on the UI (Latin and Chinese), laid out by the renderer's text service.
#include "engine/ui/ui_widget.hpp"

namespace sky {

enum class UiTextAlign { Left = 0, Center = 1, Right = 2 };
SKY_ENUM(UiTextAlign, {"Left", 0}, {"Center", 1}, {"Right", 2})

/// The label's rectangle is the text's measured size (or `wrapWidth` wide when wrapping), placed by
/// `pivot` like any widget; lines are aligned inside it. A `size` set by hand overrides the measure
/// (it is also what hit tests and scroll bounds use when no text service is installed). Labels follow
/// their object's scale but not its rotation.
class UILabel : public UIWidget {
public:
    /// At most kMaxTextCharacters characters are shown; a longer text warns once, naming the label.
    std::string text;
    /// Height of a line of text in UI units.
    float fontSize = 32;
    UiTextAlign alignment = UiTextAlign::Left;
    /// Wraps at words (and between Chinese characters) at this width, UI units; 0 never wraps.
    float wrapWidth = 0;
    /// Honours colour tags "<color=#RRGGBBAA>...</color>" in the text.
    bool richText = true;

    void SetText(std::string t) { text = std::move(t); }
    Vec2 NaturalSize() const override;
    void Draw(const UiDrawContext& ctx) override;

    static void Reflect(FieldList<UILabel>& f) {
        ReflectWidget(f);
        f.Field("text", &UILabel::text)
            .Field("fontSize", &UILabel::fontSize)
            .Field("alignment", &UILabel::alignment)
            .Field("wrapWidth", &UILabel::wrapWidth)
            .Field("richText", &UILabel::richText);
    }

private:
    bool warnedLong_ = false;
};

} // namespace sky
