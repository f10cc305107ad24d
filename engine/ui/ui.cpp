#include "engine/ui/ui.hpp"

namespace sky {

void RegisterUiComponents() {
    auto& r = ComponentRegistry::Instance();
    r.Register<UIRoot>("UIRoot");
    r.Register<UISprite>("UISprite");
    r.Register<UITexture>("UITexture");
    r.Register<UILabel>("UILabel");
    r.Register<UIPanel>("UIPanel");
    r.Register<UIHitArea>("UIHitArea");
    r.Register<UIListener>("UIListener");
    r.Register<UIAnchor>("UIAnchor");
    r.Register<UIScrollView>("UIScrollView");
}

} // namespace sky
