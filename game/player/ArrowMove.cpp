/*
 * Keeps the tip arrow aimed at one target while it slides along a track inside the canvas edge.
 * Awake collects the pictures and the canvas, Start measures the track and takes the helicopter
 * from the current level, and LateUpdate then picks the target, fades on a change of visibility,
 * turns the arrow and moves it towards TrackPoint. Start has to find a helicopter, because
 * LateUpdate switches the component off without one. With no target in obj, neither fades nor
 * movement happen.
 */
#include "game/player/ArrowMove.hpp"

#include "engine/core/log.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/draw.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/ui_space.hpp"
#include "engine/ui/ui_widget.hpp"
#include "game/core/zuvTool.hpp"
#include "game/player/ILevel.hpp"
#include "game/player/helicopterMove.hpp"
#include "game/player/helicopterMove.hpp"

#include <algorithm>
#include <cmath>

using sky::Vec2;
using sky::Vec3;

namespace {

constexpr float kDegToRad = 0.017453292519943295f;

// Null, which also comes back for a null object, tells the callers to skip that picture.
sky::Colored* ColoredOf(sky::GameObject* go) {
    if (!go) return nullptr;
    for (auto& c : go->Components())
        if (c->IsAlive())
            if (auto* col = dynamic_cast<sky::Colored*>(c.get())) return col;
    return nullptr;
}

} // namespace

void ArrowMove::Reflect(sky::FieldList<ArrowMove>& f) {
    f.Field("self", &ArrowMove::self)
        .Field("rectCanvas", &ArrowMove::rectCanvas)
        .Field("_img", &ArrowMove::_img)
        .Field("_imgChild", &ArrowMove::_imgChild)
        .Field("show_type", &ArrowMove::show_type)
        .Field("isHide", &ArrowMove::isHide)
        .Field("isControl", &ArrowMove::isControl)
        .Field("Offset", &ArrowMove::Offset)
        .Field("lerpSpeed", &ArrowMove::lerpSpeed)
        .Field("a", &ArrowMove::a)
        .Field("b", &ArrowMove::b)
        .Field("b2", &ArrowMove::b2)
        .Field("direction", &ArrowMove::direction)
        .Field("isSetObject", &ArrowMove::isSetObject);
}

void ArrowMove::Awake() {
    Events.On("arrowControl", [this](bool show) { FadeTo(show ? 1.0f : 0.0f); });
    auto& engine = GetEngine();
    // Only empty references are looked up, so ones already set are kept. _img comes first because
    // its first child supplies _imgChild.
    if (!_img) _img = engine.FindWithTag("arrowTip");
    if (!_imgChild && _img && _img->ChildCount() > 0) _imgChild = _img->Child(0);
    if (!rectCanvas) rectCanvas = engine.Find("Canvas");
}

Vec2 ArrowMove::CanvasSize() const {
    if (rectCanvas)
        if (auto* w = rectCanvas->GetComponent<sky::UIWidget>())
            if (w->size.x > 0 && w->size.y > 0) return w->size;
    // A canvas without a size of its own covers the screen.
    sky::UiSpace space;
    space.screen = GetEngine().Input().ScreenSize();
    return space.Bounds().Size();
}

void ArrowMove::Start() {
    Vec2 size = CanvasSize();
    // On a 1280 x 720 canvas with Offset 110 this gives a = 530 and b = 250, replacing whatever
    // the reflected fields held.
    a = size.x / 2 - Offset;
    b = size.y / 2 - Offset;
    b2 = -b;
    isSetObject = true;
    ILevel* level = ILevel::Current();
    if (level) mhelicopter = level->GetHelicopter();
    if (!self && mhelicopter) self = &mhelicopter->Go();
}

// Unlike FadeTo, this works without a target and leaves running tweens alone.
void ArrowMove::SetAlphaNow(float alpha) {
    sky::GameObject* inner = _imgChild.Get();
    sky::GameObject* pictures[] = {_img.Get(), inner, inner && inner->ChildCount() > 0 ? inner->Child(0) : nullptr};
    for (auto* go : pictures)
        if (auto* col = ColoredOf(go)) {
            sky::Color c = col->GetColor();
            c.a = alpha;
            col->SetColor(c);
        }
}

void ArrowMove::FadeTo(float alpha) {
    // Only while there is a dinosaur to point at.
    if (!obj) return;
    sky::GameObject* inner = _imgChild.Get();
    sky::GameObject* pictures[] = {_img.Get(), inner, inner && inner->ChildCount() > 0 ? inner->Child(0) : nullptr};
    for (auto* go : pictures)
        if (ColoredOf(go)) {
            // An earlier colour tween is stopped first, so two fades do not pull the alpha in
            // different directions.
            sky::Tween::Kill(go, sky::TweenKind::Color);
            sky::Tween::Alpha(go, alpha, 1);
        }
}

Vec2 ArrowMove::TrackPoint(float dir, bool targetBelow, bool left) const {
    Vec2 p;
    // Straight up and straight down are answered first, because the tangent below has no finite
    // value there.
    if (dir == 0) return {0, b};
    if (dir == 180) return {0, -b};
    // The slope of the way to the target, going right.
    float s = std::fabs(std::tan((270 - dir) * kDegToRad));
    if (targetBelow) s = -s;
    if (show_type == ImgShowType::Rect) {
        // With a = 300 and b = 200, slope 1 meets the top edge first (200 / 1 < 300) and gives
        // (200, 200); slope 0.5 would need x = 400, so the side edge gives (300, 150). Slope 0
        // divides to infinity and also takes the side.
        if (b / std::fabs(s) < a) p = Vec2(b / std::fabs(s), s < 0 ? -b : b);
        else p = Vec2(a, s * a);
    } else {
        // The crossing of y = s * x with the ellipse of half axes a and b: for a = 300, b = 200
        // and s = 1, x is about 166.
        float x = a * b / std::sqrt(b * b + s * s * a * a);
        p = Vec2(x, s * x);
    }
    if (left) p.x = -p.x;
    return p;
}

void ArrowMove::LateUpdate() {
    if (!self || !mhelicopter || !_img) {
        SetEnabled(false);
        sky::Log::Error("something wrong!");
        return;
    }
    ILevel* level = ILevel::Current();
    // With isSetObject off, obj keeps the target it already had.
    if (isSetObject) obj = level ? level->getShortTarget() : nullptr;
    if (!obj) return;

    Vec3 target = obj->GetTransform().Position();
    if (!isControl) {
        // isHide remembers the last outcome, so a fade starts only when visibility changes and not
        // on each frame.
        bool inView = zuvTool::IsPointInCamera(sky::Camera::Main(), target);
        if (inView && !isHide) {
            FadeTo(0);
            isHide = true;
        } else if (!inView && isHide) {
            FadeTo(1);
            isHide = false;
        }
    }

    Vec3 owner = self->GetTransform().Position();
    Vec3 v(target.x - owner.x, target.y - owner.y, 0);
    float len = glm::length(v);
    // A target right on top of the owner has no direction; skipping the division avoids dividing
    // by zero.
    if (len > 1e-6f) v /= len;
    direction = zuvTool::GetAngleIn3602D(Vec3(0, 1, 0), v);

    auto& img = _img->GetTransform();
    float step = std::min(4 * sky::Time::FixedDeltaTime(), 1.0f);
    sky::Quat goal = sky::QuatFromEuler(Vec3(0, 0, direction));
    img.SetLocalRotation(glm::slerp(img.LocalRotation(), goal, step));

    Vec2 point = TrackPoint(direction, target.y < owner.y, target.x < owner.x);
    Vec3 lp = img.LocalPosition();
    // Moves a fraction of the remaining way: lerpSpeed 4 at 60 frames per second covers about 7%
    // per frame. The cap at 1 keeps a long frame from overshooting the point.
    float k = std::min(lerpSpeed * sky::Time::DeltaTime(), 1.0f);
    img.SetLocalPosition(Vec3(lp.x + (point.x - lp.x) * k, lp.y + (point.y - lp.y) * k, lp.z));
    // The inverse cancels the rotation inherited from the arrow picture, so it must follow the
    // turn made above.
    if (_imgChild) _imgChild->GetTransform().SetLocalRotation(glm::inverse(img.LocalRotation()));
}
