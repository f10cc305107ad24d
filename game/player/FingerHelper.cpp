#include "game/player/FingerHelper.hpp"

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input_system.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/ui_system.hpp"

#include <string>

void FingerHelper::Reflect(sky::FieldList<FingerHelper>& f) {
    f.Field("FingerSwitch", &FingerHelper::FingerSwitch);
}

void FingerHelper::Start() {
    // One recognizer serves every kind of gesture; the four detector slots all point at it.
    auto* rec = GetComponent<sky::GestureRecognizer>();
    tap = rec;
    drag = rec;
    fingerUp = rec;
    fingerDown = rec;
    // A helper made without a recognizer beside it still hears every finger.
    if (!rec)
        if (auto* input = sky::InputSystem::Find(GetEngine())) input->Subscribe(this);
}

bool FingerHelper::FirstTouch(sky::Vec2& inputPixels) const {
    auto* input = sky::InputSystem::Find(GetEngine());
    if (!input) return false;
    // Touches() is empty while the recognizer's global switch is off, and lists fingers in the
    // order they went down, so the front is finger index 0.
    auto touches = input->Touches();
    if (touches.empty()) return false;
    inputPixels = touches.front().position;
    return true;
}

bool FingerHelper::getFinger() const {
    if (!FingerSwitch) return false;
    sky::Vec2 p{0, 0};
    if (!FirstTouch(p)) return false;
    // Asked by the steering, the tilt and both cameras in every physics step: the walk of the UI
    // tree is done once per frame and finger position.
    const std::uint64_t frame = sky::Time::FrameCount();
    if (frame != overUiFrame_ || p != overUiAt_) {
        overUiFrame_ = frame;
        overUiAt_ = p;
        overUi_ = sky::UI::IsPointerOverUI(p);
    }
    return !overUi_;
}

sky::Vec2 FingerHelper::getFingerPosition() const {
    if (!getFinger()) return {0, 0};
    sky::Vec2 p{0, 0};
    FirstTouch(p);
    return ToScreen(p);
}

sky::Vec2 FingerHelper::ToScreen(sky::Vec2 inputPixels) const {
    // Input pixels are y-down; the cameras' screen space is y-up from the bottom-left corner.
    return {inputPixels.x, GetEngine().Input().ScreenSize().y - inputPixels.y};
}

std::int32_t FingerHelper::setTapAction(TapAction act) {
    auto key = static_cast<std::int32_t>(tapActionDic.size());
    if (tapActionDic.count(key)) {
        sky::Log::Error("FingerHelper: the tap action key " + std::to_string(key) +
                        " is already taken (an action was removed before); the new action was not added");
        return -1;
    }
    tapActionDic.emplace(key, std::move(act)); // a std::map keeps its keys in ascending order
    return key;
}

void FingerHelper::changeFirst(std::int32_t fristNum, std::int32_t secondNum) {
    auto a = tapActionDic.find(fristNum);
    auto b = tapActionDic.find(secondNum);
    if (a == tapActionDic.end() || b == tapActionDic.end()) return;
    std::swap(a->second, b->second);
}

void FingerHelper::removeAction(std::int32_t fristNum) { tapActionDic.erase(fristNum); }

void FingerHelper::Remember(const sky::Gesture& g) {
    if (!g.overUI) lastTouch_ = ToScreen(g.position);
}

sky::Vec2 FingerHelper::getLastFingerPosition() const { return getFinger() ? getFingerPosition() : lastTouch_; }

void FingerHelper::OnFingerDown(const sky::Gesture& g) {
    Remember(g);
    if (g.overUI || !FingerSwitch) return;
    isDown = true;
    StartRoutine(ClearDown());
}

void FingerHelper::OnFingerUp(const sky::Gesture& g) {
    Remember(g);
    if (g.overUI || !FingerSwitch) return;
    isUp = true;
    StartRoutine(ClearUp());
}

void FingerHelper::OnTap(const sky::Gesture& g) {
    Remember(g);
    // Copy the keys first: an action may add or remove others while the list runs.
    std::vector<std::int32_t> keys;
    keys.reserve(tapActionDic.size());
    for (auto& [k, a] : tapActionDic) keys.push_back(k);
    for (auto k : keys) {
        auto it = tapActionDic.find(k);
        if (it == tapActionDic.end() || !it->second) continue;
        TapAction act = it->second; // keep the action alive even if it removes itself
        act();
    }
}

// The pulse lasts through the end of the event's frame and the whole next frame, so every physics
// step in between sees it too. Overlapping pulses each run their own routine; the first to finish
// clears the flag.
sky::Routine FingerHelper::ClearDown() {
    co_await sky::WaitEndOfFrame{};
    co_await sky::WaitEndOfFrame{};
    isDown = false;
}

sky::Routine FingerHelper::ClearUp() {
    co_await sky::WaitEndOfFrame{};
    co_await sky::WaitEndOfFrame{};
    isUp = false;
}

sky::Vec3 FingerHelper::getFingerWorldPosition(const sky::Camera& cam, float depth) const {
    sky::Vec2 finger = getLastFingerPosition();
    return cam.ScreenToWorldPoint(sky::Vec3(finger.x, finger.y, depth));
}
