/*
 * Fills the one shared ComponentRegistry in a single call, pairing each UI class with a string
 * literal, so renaming a class in code does not by itself change its registered name.
 */
#include "engine/ui/ui.hpp"

#include "engine/ui/ui_menu_sample.hpp"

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
    r.Register<UIMenuSample>("UIMenuSample"); // the sandbox menu's behaviour
}

} // namespace sky
