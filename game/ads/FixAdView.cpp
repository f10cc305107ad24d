/*
 * Sets the clip rectangle of the UI panel on its own object once, at Start, so a later change of
 * window size is not followed.
 */
#include "game/ads/FixAdView.hpp"

#include "engine/core/log.hpp"

void FixAdView::Start() {
    sky::UIPanel* panel = GetComponent<sky::UIPanel>();
    if (!panel) {
        sky::Log::Warning("FixAdView on \"" + Go().Path() + "\" has no UI panel to clip");
        return;
    }
    const sky::Vec2 screen = GetEngine().Input().ScreenSize();
    if (screen.x <= 0) return;
    // An 800 by 600 window gives H 768. With T 60 the clip is centred at -414 and 708 high,
    // reaching from -60 to -768.
    const float H = screen.y * 1024.0f / screen.x;
    const float T = m_TitleHeight;
    panel->SetClipRect(0, -(H + T) / 2, 2000, H - T);
}
