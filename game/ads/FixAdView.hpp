#pragma once
// On the wall's clipping panel: clips the list to the screen below a title strip, whatever the
// window's shape. The panel sits at the top edge of the screen, so the visible band runs from
// m_TitleHeight below the top down to the bottom edge, in a UI space 1024 units wide.
#include "engine/core/engine.hpp"
#include "engine/ui/ui.hpp"

class FixAdView : public sky::Component {
public:
    /// Height of the title strip (UI units) that the list scrolls under.
    float m_TitleHeight = 60;

    static void Reflect(sky::FieldList<FixAdView>& f) { f.Field("m_TitleHeight", &FixAdView::m_TitleHeight); }

    void Start() override;
};
