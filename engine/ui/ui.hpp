#pragma once
// The UI widget toolkit: include this one header.
//
//   UIRoot        the top of a scene's UI (ui_root.hpp); UI space is 1024 units wide, origin at the
//                 screen's centre, y up (ui_space.hpp)
//   UISprite      a picture or a named atlas rectangle, optionally sliced (ui_sprite.hpp, ui_atlas.hpp)
//   UITexture     a picture set at run time (ui_texture.hpp)
//   UILabel       text (ui_label.hpp)
//   UIPanel       depth group, alpha and clip rectangle (ui_panel.hpp)
//   UIHitArea     the box fingers hit (ui_hit_area.hpp)
//   UIListener    click and press listeners (ui_listener.hpp)
//   UIAnchor      keeps an object at an edge or the centre of the screen (ui_anchor.hpp)
//   UIScrollView  drag, glide, spring back (ui_scroll_view.hpp)
//   UISystem      input, hit tests, layout and drawing; UI::IsPointerOverUI (ui_system.hpp)
#include "engine/ui/ui_anchor.hpp"
#include "engine/ui/ui_atlas.hpp"
#include "engine/ui/ui_hit_area.hpp"
#include "engine/ui/ui_label.hpp"
#include "engine/ui/ui_listener.hpp"
#include "engine/ui/ui_panel.hpp"
#include "engine/ui/ui_root.hpp"
#include "engine/ui/ui_scroll_view.hpp"
#include "engine/ui/ui_space.hpp"
#include "engine/ui/ui_sprite.hpp"
#include "engine/ui/ui_system.hpp"
#include "engine/ui/ui_texture.hpp"
#include "engine/ui/ui_widget.hpp"

namespace sky {

/// Registers the UI piece's component types under their class names.
void RegisterUiComponents();

} // namespace sky
