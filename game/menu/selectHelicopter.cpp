/*
 * Moves a row of helicopters and handles the choice of one, mixing per-frame work with coroutines.
 * Start collects the bodies and launches the slide-in, which launches the random hops when it
 * ends. A finger press records a baseline, Update moves the row while isPressed holds, and the
 * release starts a boundary check and a timer that end the drag. A tap on a helicopter runs
 * jumpNext, which stores the choice and loads the next scene. The flags isShow and
 * isPressHelictoper keep new presses and taps out during the slide-in and after a choice.
 */
#include "game/menu/selectHelicopter.hpp"

#include "engine/core/random.hpp"
#include "engine/input/input_system.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/physics2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/content/MgrLevel.hpp"
#include "game/core/App.hpp"
#include "game/core/Detection.hpp"
#include "game/core/MgrData.hpp"
#include "game/core/MgrTool.hpp"

#include <cmath>

void selectHelicopter::Reflect(sky::FieldList<selectHelicopter>& f) {
    f.Field("leftPosition", &selectHelicopter::leftPosition)
        .Field("rightPosition", &selectHelicopter::rightPosition)
        .Field("moveObject", &selectHelicopter::moveObject)
        .Field("leftLimit", &selectHelicopter::leftLimit)
        .Field("rightLimit", &selectHelicopter::rightLimit)
        .Field("tableAll", &selectHelicopter::tableAll)
        .Field("direction", &selectHelicopter::direction)
        .Field("mouseStartPos", &selectHelicopter::mouseStartPos)
        .Field("endposition", &selectHelicopter::endposition)
        .Field("isPressed", &selectHelicopter::isPressed)
        .Field("isPressHelictoper", &selectHelicopter::isPressHelictoper)
        .Field("isShow", &selectHelicopter::isShow)
        .Field("leftReturn", &selectHelicopter::leftReturn)
        .Field("rightReturn", &selectHelicopter::rightReturn)
        .Field("isIn", &selectHelicopter::isIn);
}

void selectHelicopter::Start() {
    // The device hook would move the end of the slide-in on one phone; here it never calls back.
    sky::Ref<selectHelicopter> self(this);
    Detection::DetectionDeviceModel(GetGameObject(), [self] {
        if (self) self->leftPosition = sky::Vec3(-14, 0, 0);
    }, true);
    if (MgrAudio* audio = App::MgrAudio()) audio->Play("helicopter_music", true);

    helicopterList.clear();
    if (!tableAll) {
        App::LogError("selectHelicopter on '" + Go().Name() + "': tableAll is not set, there are no helicopters to choose");
    } else {
        for (std::size_t i = 0; i < tableAll->ChildCount(); ++i) {
            sky::GameObject* slot = tableAll->Child(i);
            sky::GameObject* heli = slot->Child(0);
            sky::Rigidbody2D* body = heli ? heli->GetComponent<sky::Rigidbody2D>() : nullptr;
            // A slot without a body adds no entry, so an index into helicopterList is not always
            // the slot's index.
            if (!body)
                App::LogWarning("selectHelicopter: slot '" + slot->Name() + "' has no helicopter with a Rigidbody2D; it will not hop");
            else helicopterList.push_back(body);
        }
    }
    if (!moveObject) {
        App::LogError("selectHelicopter on '" + Go().Name() + "': moveObject is not set, the row cannot move");
        return;
    }
    StartRoutine(showHelicopter());
}

sky::Camera* selectHelicopter::Cam() const { return sky::Camera::Main(); }

sky::Routine selectHelicopter::showHelicopter() {
    isShow = true;
    co_await sky::WaitSeconds{0.5f};
    if (!moveObject) co_return;
    sky::Transform& row = moveObject->GetTransform();
    sky::Vec3 p = row.Position();
    row.SetPosition({rightPosition.x, p.y, p.z});
    const double t0 = sky::Time::GameTime();
    while (true) {
        co_await sky::WaitFixedStep{};
        if (!moveObject) co_return;
        p = row.Position();
        // The target copies the row's own y and z, so the distance tested below is purely
        // horizontal.
        const sky::Vec3 target{leftPosition.x, p.y, p.z};
        if (glm::length(p - target) <= 0.01f) break;
        // The share of the remaining gap covered per step grows with time: 1.5 s in, k is 0.1 and
        // a step covers a tenth of what is left. The row therefore starts gently and speeds up,
        // and the cap at 1 keeps it from overshooting.
        const float k = static_cast<float>((sky::Time::GameTime() - t0) / 15.0);
        row.SetPosition(p + (target - p) * std::min(k, 1.0f));
    }
    isShow = false;
    StartRoutine(helicopterJumpRandom());
}

sky::Routine selectHelicopter::helicopterJumpRandom() {
    while (true) {
        co_await sky::WaitSeconds{sky::Random::Range(0.3f, 0.5f)};
        // The choice is checked between rounds, so a round already under way still finishes its
        // hops.
        if (isPressHelictoper) co_return;
        int hops = 0;
        while (!helicopterList.empty()) {
            // The limit is drawn again on each pass from 1 to 3, the upper bound being excluded.
            // The first pass always hops, the second stops on a draw of 1, the third on 1 or 2,
            // and a fourth always stops, so a round has one to three hops.
            const int burst = sky::Random::Range(1, 4);
            if (hops >= burst) break;
            const int count = static_cast<int>(helicopterList.size());
            int pick = sky::Random::Range(0, count);
            // The last hopper is not picked twice running: its neighbour takes the turn. With five
            // helicopters, a repeated 2 becomes 3, and a repeated 4, the last index, becomes 3.
            if (count > 1 && helicopterList[pick] == rigidCache) pick = pick == count - 1 ? pick - 1 : pick + 1;
            // Scaling the impulse by mass gives light and heavy helicopters the same range of
            // take-off speed, 1.8 to 2.2.
            if (sky::Rigidbody2D* body = helicopterList[pick].Get())
                body->AddForce({0, body->Mass() * sky::Random::Range(1.8f, 2.2f)}, sky::ForceMode2D::Impulse);
            co_await sky::WaitSeconds{sky::Random::Range(0.1f, 0.3f)};
            rigidCache = helicopterList[pick];
            ++hops;
        }
        co_await sky::WaitSeconds{sky::Random::Range(1.0f, 1.5f)};
    }
}

void selectHelicopter::FingerWorld() {
    sky::Camera* cam = Cam();
    if (!cam || !moveObject) return;
    // The z of this screen point is the row's depth, which ScreenToWorldPoint needs to place the
    // finger in the row's plane.
    screenPosition = cam->WorldToScreenPoint(moveObject->GetTransform().Position());
    if (auto* input = sky::InputSystem::Find(GetEngine())) {
        auto touches = input->Touches();
        if (!touches.empty()) {
            sky::Vec2 s = cam->ScreenPointFromInput(touches.front().position);
            mousePositionOnScreen = {s.x, s.y, screenPosition.z};
        }
    }
    mousePositionInWorld = cam->ScreenToWorldPoint(mousePositionOnScreen);
}

void selectHelicopter::Update() {
    FingerWorld();
    if (!isPressed || !moveObject) return;
    sky::Transform& row = moveObject->GetTransform();
    sky::Vec3 p = row.Position();
    const sky::Vec3 offset = mousePositionInWorld - mouseStartPos;
    // leftLimit is the larger number, so with the defaults a row at -5 or at -40 is beyond. The
    // horizontal offset then keeps its last value instead of following the finger further.
    const bool beyond = p.x > leftLimit || p.x < rightLimit;
    direction = {beyond ? direction.x : offset.x, offset.y, offset.z};
    const sky::Vec3 target{endposition.x + direction.x, p.y, p.z};
    // If the row was pressed at x -10 and the finger has moved by -3, the target is -13. At 60
    // frames per second one frame covers a sixth of the gap, taking the row to -10.5. The cap at 1
    // stops a frame longer than 0.1 s from overshooting.
    p += (target - p) * std::min(10 * sky::Time::DeltaTime(), 1.0f);
    if (p.x > leftLimit) p = {leftLimit, p.y, 0};
    if (p.x < rightLimit) p = {rightLimit, p.y, 0};
    row.SetPosition(p);
}

bool selectHelicopter::OverUiTaggedUI(sky::Vec2 pixels) {
    sky::GameObject* under = sky::UI::ObjectUnder(pixels);
    return under && under->CompareTag("UI");
}

void selectHelicopter::OnFingerDown(const sky::Gesture& g) {
    if (OverUiTaggedUI(g.position) || isPressHelictoper || isShow || !moveObject) return;
    isIn = true;
    // Routines from the last release must end here: an old deplaySd would clear isPressed in the
    // middle of this drag, and an old returnObject would move the row against the finger.
    StopRoutine(m_ie);
    StopRoutine(m_trun);
    StopRoutine(m_trun2);
    StopRoutine(check_);
    if (sky::Camera* cam = Cam()) {
        screenPosition = cam->WorldToScreenPoint(moveObject->GetTransform().Position());
        sky::Vec2 s = cam->ScreenPointFromInput(g.position);
        mousePositionOnScreen = {s.x, s.y, screenPosition.z};
        mousePositionInWorld = cam->ScreenToWorldPoint(mousePositionOnScreen);
    }
    isPressed = true;
    // The finger and row baselines are taken together, so the offset starts at zero and the row
    // does not jump on the press.
    mouseStartPos = mousePositionInWorld;
    endposition = moveObject->GetTransform().Position();
}

void selectHelicopter::OnFingerUp(const sky::Gesture&) {
    if (!isPressed || !isIn) return;
    isIn = false;
    // isPressed stays true after the release, which lets Update carry the glide on while checkSd
    // watches the ends.
    check_ = StartRoutine(checkSd());
    m_ie = StartRoutine(deplaySd());
}

sky::Routine selectHelicopter::deplaySd() {
    co_await sky::WaitSeconds{1};
    // Clearing the flag stops both the movement in Update and the loop in checkSd.
    isPressed = false;
}

sky::Routine selectHelicopter::checkSd() {
    while (isPressed && moveObject) {
        // These bounds are in local space, unlike the drag limits, which are in world space. With
        // the defaults, a row released at local x -22 springs back to -20.3, and one at 3 returns
        // to 1.
        const float x = moveObject->GetTransform().LocalPosition().x;
        if (x < rightReturn) m_trun = StartRoutine(returnObject(rightReturn));
        else if (x > leftReturn) m_trun2 = StartRoutine(returnObject(leftReturn));
        if (!isPressed) co_return;
        co_await sky::WaitFixedStep{};
    }
}

sky::Routine selectHelicopter::returnObject(float x) {
    // Update must stop writing the position first, or it would fight the spring-back.
    isPressed = false;
    while (moveObject) {
        sky::Transform& row = moveObject->GetTransform();
        const sky::Vec3 p = row.LocalPosition();
        const sky::Vec3 goal{x, p.y, p.z};
        // The row stops within 0.1 of the bound and is not snapped onto it.
        if (glm::length(p - goal) <= 0.1f) co_return;
        row.SetLocalPosition(p + (goal - p) * std::min(5 * sky::Time::DeltaTime(), 1.0f));
        co_await sky::WaitFixedStep{};
    }
}

void selectHelicopter::OnTap(const sky::Gesture& g) {
    if (OverUiTaggedUI(g.position) || isPressHelictoper || isShow) return;
    sky::Camera* cam = Cam();
    if (!cam || !moveObject) return;
    const float depth = cam->WorldToScreenPoint(moveObject->GetTransform().Position()).z;
    const sky::Vec2 s = cam->ScreenPointFromInput(g.position);
    const sky::Vec3 w = cam->ScreenToWorldPoint({s.x, s.y, depth});
    // The floor lies under the helicopters' skids: a helicopter under the finger wins over it.
    sky::GameObject* under = nullptr;
    for (sky::Collider2D* c : sky::Physics2D::OverlapPointAll({w.x, w.y}, sky::Physics2D::kAllLayers)) {
        if (!under) under = c->GetGameObject();
        if (c->GetGameObject()->CompareTag("Player")) {
            under = c->GetGameObject();
            break;
        }
    }
    // A collider without the Player tag can still get this far; OnTapRecognizerTouch turns it
    // down.
    if (!under) return;
    OnTapRecognizerTouch(under);
}

void selectHelicopter::OnTapRecognizerTouch(sky::GameObject* tapped) {
    if (!tapped || isPressHelictoper || isShow || !tapped->CompareTag("Player")) return;
    if (MgrAudio* audio = App::MgrAudio()) audio->MultPlay("choice");
    StartRoutine(jumpNext(tapped));
}

// The parameter is a Ref held by value, so it lives in the coroutine across the waits and can be
// tested again after them.
sky::Routine selectHelicopter::jumpNext(sky::Ref<sky::GameObject> tapped) {
    isPressHelictoper = true;
    if (MgrTool* timer = App::MgrTool()) timer->TweenShake(tapped.Get(), 0);
    sky::Ref<sky::Rigidbody2D> body = tapped ? tapped->GetComponent<sky::Rigidbody2D>() : nullptr;
    if (body) body->SetVelocity({0, 0});
    co_await sky::WaitSeconds{0.04f};
    // The velocity was zeroed 0.04 s earlier, so a body still near zero is resting on something,
    // while one in mid-air has picked up falling speed and gets no second push. The impulse gives
    // a take-off speed of 4, about twice that of a random hop.
    if (body && glm::length(body->Velocity()) < 0.01f)
        body->AddForce({0, body->Mass() * 4}, sky::ForceMode2D::Impulse);
    if (!tapped) co_return;
    if (MgrData* data = App::MgrData()) data->chooseHelicopter = tapped->Name();
    // The pause lets the hop be seen before the load is requested.
    co_await sky::WaitSeconds{0.5f};
    if (MgrLevel* level = App::MgrLevel()) level->Load(kNextScene, 0.3f, LoadType::LoadingCacheStreamFadeAsync);
}
