#pragma once
// The gesture recognizer: turns each frame's raw pointer events (InputQueue: real fingers, the mouse,
// or a headless run's scripted input) into finger down, finger up, tap and drag calls.
//
// Install once per engine: engine.AddSystem(std::make_unique<sky::InputSystem>(engine)).
// Engine::Frame delivers the queue and then calls OnInput, so gestures reach components in the input
// phase, before any physics step of that frame.
#include "engine/core/engine.hpp"
#include "engine/input/gesture.hpp"
#include "engine/input/gesture_recognizer.hpp"

#include <functional>
#include <map>
#include <vector>

namespace sky {

/// Registers the input piece's component types (GestureRecognizer).
void RegisterInputComponents();

class InputSystem final : public EngineSystem {
public:
    explicit InputSystem(Engine& engine, GestureThresholds thresholds = {});
    ~InputSystem() override;

    /// The input system installed in `engine`, or nullptr.
    static InputSystem* Find(Engine& engine);

    // The global switch --------------------------------------------------------------------------
    /// Switched off, no gesture reaches anyone and Touches() is empty. Presses under way are
    /// forgotten without further calls; a finger already down when it is switched back on is ignored
    /// until it is lifted.
    void SetEnabled(bool enabled);
    bool Enabled() const { return enabled_; }

    // Listeners ----------------------------------------------------------------------------------
    /// Sends every gesture to `component` (a tap anywhere, a drag anywhere) while it is enabled and
    /// active, until Unsubscribe or its destruction. Subscribing twice changes nothing. A component
    /// that also sits on a recognizer's object is called once per gesture.
    template <class T> void Subscribe(T* component) {
        static_assert(std::is_base_of_v<Component, T> && std::is_base_of_v<GestureListener, T>,
                      "a subscriber is a component that is also a GestureListener");
        AddSubscriber(component, component);
    }
    void Unsubscribe(Component* component);
    bool Subscribed(const Component* component) const;

    // State --------------------------------------------------------------------------------------
    /// Fingers on the screen now (lifted ones excluded), in the order they went down, with screen
    /// pixel positions. Empty while switched off.
    std::vector<Touch> Touches() const;
    /// Whether `finger` is being followed as a drag right now.
    bool IsDragging(int finger) const;
    const GestureThresholds& Thresholds() const { return thresholds_; }
    void SetThresholds(const GestureThresholds& t) { thresholds_ = t; }

    /// The UI piece answers whether a screen point is over a widget; gestures carry the answer.
    void SetOverUiTest(std::function<bool(Vec2)> test) { overUi_ = std::move(test); }
    bool IsOverUi(Vec2 screenPosition) const { return overUi_ && overUi_(screenPosition); }

    // EngineSystem -------------------------------------------------------------------------------
    void OnInput() override;
    void OnSceneLoaded(const std::string& name) override;

    // For GestureRecognizer ------------------------------------------------------------------------
    void AddRecognizer(GestureRecognizer* r);
    void RemoveRecognizer(GestureRecognizer* r);

private:
    struct Press {
        Vec2 start{0, 0};
        Vec2 last{0, 0};
        double startTime = 0;
        bool dragging = false;
    };
    struct Subscriber {
        Ref<Component> component;
        GestureListener* listener = nullptr;
    };
    void AddSubscriber(Component* c, GestureListener* l);
    void Handle(const InputEvent& e);
    void Send(const Gesture& g);

    Engine& engine_;
    GestureThresholds thresholds_;
    bool enabled_ = true;
    std::map<int, Press> presses_;
    std::vector<int> ignored_; // fingers that went down while switched off
    std::vector<Ref<GestureRecognizer>> recognizers_;
    std::vector<Subscriber> subscribers_;
    std::function<bool(Vec2)> overUi_;
};

} // namespace sky
