#include "engine/input/input_system.hpp"

#include "engine/core/log.hpp"

#include <algorithm>

namespace sky {

void RegisterInputComponents() {
    ComponentRegistry::Instance().Register<GestureRecognizer>("GestureRecognizer");
}

InputSystem::InputSystem(Engine& engine, GestureThresholds thresholds) : engine_(engine), thresholds_(thresholds) {
    // Recognizers that came alive before the system was installed.
    for (auto* r : engine_.FindObjectsOfType<GestureRecognizer>())
        if (r->IsActiveAndEnabled()) AddRecognizer(r);
}

InputSystem::~InputSystem() = default;

InputSystem* InputSystem::Find(Engine& engine) { return engine.GetSystem<InputSystem>(); }

void InputSystem::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!enabled) {
        presses_.clear();
        ignored_.clear();
        return;
    }
    // Fingers already on the glass stay out until they are lifted: their press began unseen.
    for (auto& t : engine_.Input().Touches()) ignored_.push_back(t.finger);
}

void InputSystem::AddSubscriber(Component* c, GestureListener* l) {
    if (!c) return;
    for (auto& s : subscribers_)
        if (s.component.Get() == c) return;
    subscribers_.push_back(Subscriber{Ref<Component>(c), l});
}

void InputSystem::Unsubscribe(Component* component) {
    std::erase_if(subscribers_, [&](const Subscriber& s) { return s.component.Empty() || s.component.Get() == component; });
}

bool InputSystem::Subscribed(const Component* c) const {
    for (auto& s : subscribers_)
        if (s.component.Get() == c) return true;
    return false;
}

void InputSystem::AddRecognizer(GestureRecognizer* r) {
    for (auto& x : recognizers_)
        if (x.Get() == r) return;
    recognizers_.emplace_back(r);
}

void InputSystem::RemoveRecognizer(GestureRecognizer* r) {
    std::erase_if(recognizers_, [&](const Ref<GestureRecognizer>& x) { return x.Empty() || x.Get() == r; });
}

std::vector<Touch> InputSystem::Touches() const {
    std::vector<Touch> out;
    if (!enabled_) return out;
    const auto& frame = engine_.Input().ThisFrame();
    for (const Touch& t : engine_.Input().Touches()) {
        // The queue keeps a finger lifted this frame until the frame ends; it no longer touches.
        // Its last down or up of this frame decides (lifted and put down again touches once more).
        bool lifted = false;
        for (auto it = frame.rbegin(); it != frame.rend(); ++it) {
            if (it->finger != t.finger || it->type == InputEvent::Type::Move || it->type == InputEvent::Type::Key)
                continue;
            lifted = it->type == InputEvent::Type::Up;
            break;
        }
        if (!lifted) out.push_back(t);
    }
    return out;
}

bool InputSystem::IsDragging(int finger) const {
    auto it = presses_.find(finger);
    return it != presses_.end() && it->second.dragging;
}

void InputSystem::OnInput() {
    if (!enabled_) return;
    // A listener may switch input off or post events; work on this frame's list as it was.
    const std::vector<InputEvent> events = engine_.Input().ThisFrame();
    for (const auto& e : events) {
        if (!enabled_) break;
        Handle(e);
    }
}

void InputSystem::OnSceneLoaded(const std::string&) {
    std::erase_if(recognizers_, [](const Ref<GestureRecognizer>& r) { return r.Empty(); });
    std::erase_if(subscribers_, [](const Subscriber& s) { return s.component.Empty(); });
}

void InputSystem::Handle(const InputEvent& e) {
    if (e.type == InputEvent::Type::Key) return;
    auto ignoredIt = std::find(ignored_.begin(), ignored_.end(), e.finger);
    if (ignoredIt != ignored_.end()) {
        if (e.type == InputEvent::Type::Down) ignored_.erase(ignoredIt); // a new press starts clean
        else {
            if (e.type == InputEvent::Type::Up) ignored_.erase(ignoredIt);
            return;
        }
    }

    int fingers = 0;
    for (auto& [f, p] : presses_) fingers += (f != e.finger);

    Gesture g;
    g.finger = e.finger;
    g.position = e.position;

    if (e.type == InputEvent::Type::Down) {
        // A second down without an up (a lost event): the old press is simply replaced.
        Press p;
        p.start = p.last = e.position;
        p.startTime = e.time;
        presses_[e.finger] = p;
        g.kind = GestureKind::FingerDown;
        g.startPosition = e.position;
        g.startTime = e.time;
        g.fingerCount = fingers + 1;
        g.overUI = IsOverUi(e.position);
        Send(g);
        return;
    }

    auto it = presses_.find(e.finger);
    if (it == presses_.end()) return; // a hovering mouse, or a finger we never saw go down
    Press& p = it->second;
    g.startPosition = p.start;
    g.startTime = p.startTime;
    g.elapsed = static_cast<float>(e.time - p.startTime);
    g.overUI = IsOverUi(e.position);

    if (e.type == InputEvent::Type::Move) {
        g.fingerCount = fingers + 1;
        if (!p.dragging) {
            Vec2 moved = e.position - p.start;
            if (glm::length(moved) <= thresholds_.TolerancePixels(engine_.Input().ScreenSize())) {
                p.last = e.position;
                return;
            }
            p.dragging = true;
            g.kind = GestureKind::DragStart;
            g.delta = moved;
        } else {
            g.kind = GestureKind::Drag;
            g.delta = e.position - p.last;
        }
        p.last = e.position;
        Send(g);
        return;
    }

    // Up: the press ends here, so copy what we need before forgetting it.
    Press ended = p;
    presses_.erase(it);
    g.fingerCount = fingers;
    g.delta = e.position - ended.last;
    if (ended.dragging) {
        g.kind = GestureKind::DragEnd;
        Send(g);
    }
    g.kind = GestureKind::FingerUp;
    Send(g);
    bool still = glm::length(e.position - ended.start) <= thresholds_.TolerancePixels(engine_.Input().ScreenSize());
    if (!ended.dragging && still && g.elapsed <= thresholds_.tapMaxDuration) {
        g.kind = GestureKind::Tap;
        g.delta = Vec2(0);
        Send(g);
    }
}

namespace {
void Call(GestureListener* l, const Gesture& g) {
    switch (g.kind) {
    case GestureKind::FingerDown: l->OnFingerDown(g); break;
    case GestureKind::FingerUp: l->OnFingerUp(g); break;
    case GestureKind::Tap: l->OnTap(g); break;
    case GestureKind::DragStart: l->OnDragStart(g); break;
    case GestureKind::Drag: l->OnDrag(g); break;
    case GestureKind::DragEnd: l->OnDragEnd(g); break;
    }
}
} // namespace

void InputSystem::Send(const Gesture& g) {
    // Listeners may add, remove or destroy listeners (their own object included) and switch input
    // off: collect who is called first, then check each one is still there just before its call.
    struct Target {
        Ref<Component> component;
        GestureListener* listener;
        Ref<GestureRecognizer> via; // empty for a subscriber
    };
    std::vector<Target> targets;
    auto already = [&](Component* c) {
        for (auto& t : targets)
            if (t.component.Get() == c) return true;
        return false;
    };
    std::erase_if(recognizers_, [](const Ref<GestureRecognizer>& r) { return r.Empty(); });
    for (auto& r : recognizers_) {
        GestureRecognizer* rec = r.Get();
        if (!rec->IsActiveAndEnabled() || !rec->Accepts(g.kind)) continue;
        for (auto& c : rec->GetGameObject()->Components()) {
            if (!c->IsAlive()) continue;
            if (auto* l = dynamic_cast<GestureListener*>(c.get()))
                if (!already(c.get())) targets.push_back(Target{Ref<Component>(c.get()), l, r});
        }
    }
    std::erase_if(subscribers_, [](const Subscriber& s) { return s.component.Empty(); });
    for (auto& s : subscribers_)
        if (!already(s.component.Get())) targets.push_back(Target{s.component, s.listener, {}});

    for (auto& t : targets) {
        if (!enabled_) return;
        Component* c = t.component.Get();
        if (!c || !c->IsActiveAndEnabled()) continue;
        // Unsubscribed, or its recognizer switched off, by an earlier listener of this gesture.
        if (t.via.LifeBlockPtr()) {
            GestureRecognizer* rec = t.via.Get();
            if (!rec || !rec->IsActiveAndEnabled() || !rec->Accepts(g.kind)) continue;
        } else if (!Subscribed(c)) {
            continue;
        }
        Call(t.listener, g);
    }
}

} // namespace sky
