/*
 * Keeps the UI under each registered root placed, hit-tested and drawn. Walk visits the active
 * objects below the roots and hands each one to a callback together with its matrix to UI space
 * and the panel state it inherits; Layout, Pick and Draw are built on it. Input events reach
 * HandleEvent after a layout and update one press record per finger, which decides between press,
 * scroll and click. Draw lays out again and paints widgets by panel depth, widget depth and walk
 * order, the ranking Pick also uses to choose the topmost hit area.
 */
#include "engine/ui/ui_system.hpp"

#include "engine/input/input_system.hpp"
#include "engine/render/render_system.hpp"
#include "engine/ui/ui_anchor.hpp"
#include "engine/ui/ui_hit_area.hpp"
#include "engine/ui/ui_listener.hpp"
#include "engine/ui/ui_panel.hpp"
#include "engine/ui/ui_root.hpp"
#include "engine/ui/ui_scroll_view.hpp"
#include "engine/ui/ui_widget.hpp"

#include <algorithm>
#include <optional>
#include <tuple>

namespace sky {

struct UISystem::Node {
    GameObject* go = nullptr;
    Mat4 toUi{1.0f};
    int panelDepth = 0;
    float alpha = 1;
    bool clipped = false;
    UiRect clip; // UI space, valid when clipped
    int order = 0;
};

namespace {

// Bounding box of the transformed corners, so a rotated rectangle grows: a unit square turned by
// 45 degrees becomes about 1.41 wide.
UiRect Transformed(const Mat4& m, const UiRect& r) {
    UiRect out = UiRect::Empty();
    Vec2 corners[4] = {r.min, {r.max.x, r.min.y}, r.max, {r.min.x, r.max.y}};
    for (auto& c : corners) {
        Vec4 p = m * Vec4(c, 0, 1);
        out.Include({p.x, p.y});
    }
    return out;
}

template <class T> std::vector<T*> Enabled(const GameObject* go) {
    std::vector<T*> out;
    for (auto& c : go->Components())
        if (c->IsAlive() && c->Enabled())
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T> T* FirstEnabled(const GameObject* go) {
    for (auto& c : go->Components())
        if (c->IsAlive() && c->Enabled())
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

/// The hit order of a hit area: its own widget's depth, else the highest below it.
std::optional<int> WidgetDepth(const GameObject* go, bool deep) {
    std::optional<int> best;
    // Seeding with the widget's own depth keeps negative depths right: -5 and -3 give -3, not 0.
    for (UIWidget* w : Enabled<UIWidget>(go)) best = std::max(best.value_or(w->depth), w->depth);
    // A widget on the object itself settles the depth, even when a child has a higher one.
    if (best || !deep) return best;
    for (std::size_t i = 0; i < go->ChildCount(); ++i) {
        const GameObject* ch = go->Child(i);
        if (!ch->ActiveInHierarchy()) continue;
        if (auto d = WidgetDepth(ch, true)) best = std::max(best.value_or(*d), *d);
    }
    return best;
}

using SortKey = std::tuple<int, int, int>; // panel depth, depth, hierarchy order

} // namespace

UISystem::UISystem(Engine& engine) : engine_(engine) {
    for (auto* r : engine_.FindObjectsOfType<UIRoot>())
        if (r->IsActiveAndEnabled()) AddRoot(r);
    ConnectInput();
    ConnectRender();
}

UISystem::~UISystem() = default;

UISystem* UISystem::Find(Engine& engine) { return engine.GetSystem<UISystem>(); }

UiSpace UISystem::Space() const {
    UiSpace s;
    // During Draw the draw list's size wins, so layout and clip rectangles match the surface being
    // painted.
    s.screen = drawScreen_ ? *drawScreen_ : engine_.Input().ScreenSize();
    if (s.screen.x <= 0 || s.screen.y <= 0) s.screen = Vec2(1, 1);
    return s;
}

bool UISystem::ToUi(const GameObject* go, Mat4& out) {
    // Starts at the object itself and stops at the nearest enabled root, so with nested roots the
    // inner one counts. On failure `out` keeps its old value.
    for (const GameObject* g = go; g; g = g->Parent()) {
        auto* root = FirstEnabled<UIRoot>(g);
        if (!root) continue;
        out = glm::inverse(g->GetTransform().LocalToWorld()) * go->GetTransform().LocalToWorld();
        return true;
    }
    return false;
}

void UISystem::AddRoot(UIRoot* root) {
    for (auto& r : roots_)
        if (r.Get() == root) return;
    roots_.emplace_back(root);
}

void UISystem::RemoveRoot(UIRoot* root) {
    std::erase_if(roots_, [&](const Ref<UIRoot>& r) { return r.Empty() || r.Get() == root; });
}

std::vector<UIRoot*> UISystem::Roots() const {
    std::vector<UIRoot*> out;
    // Registration order is kept, and Walk numbers objects in it, so on equal depths a later root
    // lies on top.
    for (auto& r : roots_)
        if (UIRoot* p = r.Get(); p && p->IsActiveAndEnabled()) out.push_back(p);
    return out;
}

template <class Fn> void UISystem::Walk(Fn&& fn) const {
    // The counter runs on across roots, which makes the order number unique within one walk and
    // breaks ties in the sort key.
    int order = 0;
    Mat4 rootInv(1.0f);
    // Walks every active object below each root, parents before children, carrying panel state.
    std::function<void(GameObject*, Node)> visit = [&](GameObject* go, Node n) {
        if (!go->ActiveInHierarchy()) return;
        n.go = go;
        n.order = order++;
        if (UIPanel* panel = FirstEnabled<UIPanel>(go)) {
            // The innermost panel's depth replaces the outer one, while alphas multiply: 0.5
            // inside 0.5 gives 0.25.
            n.panelDepth = panel->depth;
            n.alpha *= panel->alpha;
            if (panel->clipping) {
                // The clip is kept as an upright box in UI space, and nested clips can only shrink
                // it; a rotated panel clips to its bounding box.
                UiRect r = Transformed(n.toUi, panel->LocalClip());
                n.clip = n.clipped ? n.clip.Intersect(r) : r;
                n.clipped = true;
            }
        }
        fn(static_cast<const Node&>(n));
        for (std::size_t i = 0; i < go->ChildCount(); ++i) {
            GameObject* ch = go->Child(i);
            Node c = n;
            c.toUi = rootInv * ch->GetTransform().LocalToWorld();
            visit(ch, c);
        }
    };
    for (UIRoot* root : Roots()) {
        rootInv = glm::inverse(root->GetTransform().LocalToWorld());
        Node n;
        visit(root->GetGameObject(), n);
    }
}

// ---- layout -------------------------------------------------------------------------------------

void UISystem::Layout() {
    UiSpace space = Space();
    std::vector<Ref<UIAnchor>> anchors;
    Walk([&](const Node& n) {
        for (UIAnchor* a : Enabled<UIAnchor>(n.go)) anchors.emplace_back(a);
    });
    // Parents come first in the walk, so a child's anchor sees its parent already placed.
    for (auto& ref : anchors) {
        UIAnchor* a = ref.Get();
        if (!a) continue;
        GameObject* go = a->GetGameObject();
        // Computed afresh for each anchor, because an earlier anchor in this loop may have moved
        // the parent.
        Mat4 parentToUi(1.0f);
        if (go->Parent() && !ToUi(go->Parent(), parentToUi)) continue;
        if (!go->Parent()) continue; // a root object with an anchor: the root itself does not move
        Vec2 target = a->Target(space);
        Vec4 local = glm::inverse(parentToUi) * Vec4(target, 0, 1);
        Vec3 p = go->GetTransform().LocalPosition();
        if (p.x != local.x || p.y != local.y) go->GetTransform().SetLocalPosition({local.x, local.y, p.z});
    }
}

// ---- hit tests ----------------------------------------------------------------------------------

GameObject* UISystem::Pick(Vec2 screenPosition, bool withWorld) const {
    Vec2 p = Space().ToUi(screenPosition);
    GameObject* best = nullptr;
    SortKey bestKey{};
    GameObject* view = nullptr;
    std::pair<int, int> viewKey{};
    Walk([&](const Node& n) {
        // Children inherit this clip or a smaller one, so they fail the same test when the walk
        // reaches them.
        if (n.clipped && !n.clip.Contains(p)) return;
        auto hits = Enabled<UIHitArea>(n.go);
        if (!hits.empty()) {
            // The point goes into the object's own units, so a rotated or scaled area is tested by
            // its true shape and not by its bounding box.
            Vec4 local4 = glm::inverse(n.toUi) * Vec4(p, 0, 1);
            Vec2 local(local4.x, local4.y);
            for (UIHitArea* h : hits) {
                UiRect r = h->LocalRect();
                if (r.IsEmpty() || !r.Contains(local)) continue;
                // Compared from left to right: panel depth 1 with widget depth 0 beats panel depth
                // 0 with widget depth 99.
                SortKey key{n.panelDepth, WidgetDepth(n.go, true).value_or(0), n.order};
                if (!best || key > bestKey) {
                    best = n.go;
                    bestKey = key;
                }
            }
        }
        if (UIScrollView* s = FirstEnabled<UIScrollView>(n.go)) {
            // Between the items of a list: the list itself is under the finger.
            Mat4 parentToUi(1.0f);
            // The viewport is given in the parent's units, so the matrix of the parent is used; a
            // scroll view without a parent is not considered.
            if (n.go->Parent() && ToUi(n.go->Parent(), parentToUi)) {
                UiRect v = Transformed(parentToUi, s->Viewport());
                std::pair<int, int> key{n.panelDepth, n.order};
                if (v.Contains(p) && (!view || key > viewKey)) {
                    view = n.go;
                    viewKey = key;
                }
            }
        }
    });
    // A hit area wins over a scroll view whatever their depths.
    if (best) return best;
    if (view) return view;
    // World objects come last and only for presses; HitTest leaves them out, so they do not count
    // as UI.
    if (withWorld && worldPicker_) return worldPicker_(screenPosition);
    return nullptr;
}

GameObject* UISystem::HitTest(Vec2 screenPosition) const { return Pick(screenPosition, false); }

// ---- input --------------------------------------------------------------------------------------

void UISystem::ConnectInput() {
    if (inputConnected_) return;
    if (auto* input = InputSystem::Find(engine_)) {
        input->SetOverUiTest([this](Vec2 p) { return IsPointerOverUI(p); });
        inputConnected_ = true;
    }
}

void UISystem::ConnectRender() {
    if (renderConnected_) return;
    auto* render = engine_.GetSystem<RenderSystem>();
    if (!render) return;
    // The pass holds a weak pointer to self_, which expires with this system; a later frame then
    // draws nothing instead of calling a dead object.
    std::weak_ptr<UISystem*> self = self_;
    render->AddScreenPass(kScreenPassUI, [self](ScreenDrawList& out) {
        if (auto s = self.lock()) (*s)->Draw(out);
    });
    if (!servicesSet_) {
        textures_ = &TextureCache::Instance();
        text_ = &TextRenderer::Instance();
    }
    renderConnected_ = true;
}

void UISystem::OnInput() {
    ConnectInput();
    ConnectRender();
    Layout();
    // Listeners may post input or change the UI; work on this frame's list as it was.
    const std::vector<InputEvent> events = engine_.Input().ThisFrame();
    for (const auto& e : events) HandleEvent(e);
}

void UISystem::PressTarget(GameObject* target, bool pressed) {
    if (!target) return;
    UIListener* l = target->GetComponent<UIListener>();
    if (!l || !l->Enabled()) return;
    // Only a press needs an active object. A release still reaches an enabled listener whose
    // object was hidden in the meantime, so it is not left pressed.
    if (pressed && !l->IsActiveAndEnabled()) return;
    l->Press(pressed);
}

void UISystem::HandleEvent(const InputEvent& e) {
    if (e.type == InputEvent::Type::Key) return;
    UiSpace space = Space();

    if (e.type == InputEvent::Type::Down) {
        if (auto old = presses_.find(e.finger); old != presses_.end()) {
            // A second down without an up (an event lost on the way): end the old press quietly.
            FingerPress stale = old->second;
            presses_.erase(old);
            if (stale.scrolling) {
                if (UIScrollView* s = stale.scroll.Get()) s->EndDrag(e.time);
            } else {
                PressTarget(stale.target.Get(), false);
            }
        }
        FingerPress fp;
        GameObject* target = Pick(e.position, true);
        fp.target = Ref<GameObject>(target);
        fp.start = fp.last = e.position;
        for (GameObject* g = target; g; g = g->Parent())
            if (UIScrollView* s = FirstEnabled<UIScrollView>(g)) {
                // Only the nearest enabled scroll view is considered; if it cannot be used, an
                // outer one does not take its place.
                if (s->IsActiveAndEnabled()) fp.scroll = Ref<UIScrollView>(s);
                break;
            }
        // Stored before the listeners hear of the press, so that CancelClick called from one of
        // them finds the entry.
        presses_[e.finger] = fp;
        PressTarget(target, true);
        return;
    }

    auto it = presses_.find(e.finger);
    if (it == presses_.end()) return;

    if (e.type == InputEvent::Type::Move) {
        FingerPress& fp = it->second;
        UIScrollView* scroll = fp.scroll.Get();
        if (scroll && !scroll->IsActiveAndEnabled()) scroll = nullptr;
        // One finger at a time drives a list; a second one on it stays a plain press.
        if (!fp.scrolling && scroll && !scroll->Dragging()) {
            GestureThresholds thresholds;
            if (auto* input = InputSystem::Find(engine_)) thresholds = input->Thresholds();
            // Measured from the start of the press, not from the last event, so slow movement adds
            // up to the threshold too.
            Vec2 moved = space.ToUi(e.position) - space.ToUi(fp.start);
            // Pixels become UI units: a tolerance of 20 pixels at 2 pixels per unit is 10 units.
            float tolerance = thresholds.TolerancePixels(space.screen) / space.PixelsPerUnit();
            if (scroll->AlongMovement(moved) > tolerance) {
                // The list takes the finger over: the pressed widget lets go and will not click.
                fp.scrolling = true;
                Ref<GameObject> pressed = fp.target;
                fp.target.Reset();
                PressTarget(pressed.Get(), false);
                if ((scroll = fp.scroll.Get())) {
                    scroll->BeginDrag(e.time);
                    // The whole distance since the press is passed on, so the list catches up with
                    // the finger; later moves pass only the difference from the last position.
                    scroll->DragBy(moved, e.time);
                }
            }
        } else if (fp.scrolling && scroll) {
            scroll->DragBy(space.ToUi(e.position) - space.ToUi(fp.last), e.time);
        }
        // The press may have been replaced by a listener's doing; look it up again.
        if (auto again = presses_.find(e.finger); again != presses_.end()) again->second.last = e.position;
        return;
    }

    // Up
    FingerPress fp = it->second;
    // The record was copied and leaves the map first, so callbacks may start new presses without
    // disturbing this one.
    presses_.erase(it);
    if (fp.scrolling) {
        if (UIScrollView* s = fp.scroll.Get()) s->EndDrag(e.time);
        return;
    }
    GameObject* target = fp.target.Get();
    if (!target) return;
    PressTarget(target, false);
    // The release listener has just run and may have destroyed or hidden the target, hence the
    // second look.
    if (fp.noClick || !fp.target || !target->ActiveInHierarchy()) return;
    if (Pick(e.position, true) != target) return;
    UIListener* l = target->GetComponent<UIListener>();
    if (l && l->IsActiveAndEnabled()) l->Click();
}

void UISystem::CancelClick(int finger) {
    if (auto it = presses_.find(finger); it != presses_.end()) it->second.noClick = true;
}

// ---- drawing ------------------------------------------------------------------------------------

void UISystem::Render() {
    // A render system added after us draws this frame already; the pass must be there by then.
    ConnectInput();
    ConnectRender();
}

void UISystem::Draw(ScreenDrawList& out) {
    drawScreen_ = Vec2(static_cast<float>(out.Width()), static_cast<float>(out.Height()));
    struct Item {
        Ref<UIWidget> widget;
        Node node;
        SortKey key;
    };
    Layout();
    std::vector<Item> items;
    Walk([&](const Node& n) {
        for (UIWidget* w : Enabled<UIWidget>(n.go)) items.push_back(Item{Ref<UIWidget>(w), n, {n.panelDepth, w->depth, n.order}});
    });
    // Stable, so several widgets on one object with equal depth keep their component order.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.key < b.key; });

    UiSpace space = Space();
    bool clipOn = false;
    UiRect clipNow;
    for (auto& item : items) {
        UIWidget* w = item.widget.Get();
        if (!w) continue;
        const Node& n = item.node;
        if (n.clipped && (n.clip.IsEmpty() || n.clip.Size().x <= 0 || n.clip.Size().y <= 0)) continue;
        // The clip changes only between items that differ: clips A, A, none, B cost two pushes and
        // two pops. One level is enough, since nested panels were already intersected in Walk.
        if (n.clipped != clipOn || (n.clipped && !(n.clip == clipNow))) {
            if (clipOn) out.PopClip();
            clipOn = n.clipped;
            clipNow = n.clip;
            if (clipOn) {
                // UI y runs up and screen y down, so the top-left corner takes the largest y.
                Vec2 tl = space.ToScreen({n.clip.min.x, n.clip.max.y});
                Vec2 br = space.ToScreen({n.clip.max.x, n.clip.min.y});
                out.PushClip(tl.x, tl.y, br.x - tl.x, br.y - tl.y);
            }
        }
        UiDrawContext ctx{out, space, textures_, text_, n.toUi, n.alpha};
        w->Draw(ctx);
    }
    if (clipOn) out.PopClip();
    drawScreen_.reset();
}

// ---- shortcuts ----------------------------------------------------------------------------------

namespace UI {
// Answers false when no engine is running or it has no UI system.
bool IsPointerOverUI(Vec2 screenPosition) {
    Engine* e = Engine::Current();
    UISystem* ui = e ? UISystem::Find(*e) : nullptr;
    return ui && ui->IsPointerOverUI(screenPosition);
}
GameObject* ObjectUnder(Vec2 screenPosition) {
    Engine* e = Engine::Current();
    UISystem* ui = e ? UISystem::Find(*e) : nullptr;
    return ui ? ui->HitTest(screenPosition) : nullptr;
}
} // namespace UI

} // namespace sky
