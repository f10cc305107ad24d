#pragma once
// A guide button in a level that shows until the helicopter reaches a trigger area, then fades
// away for the rest of the level. Only the helicopter ("Player") sends it away: a dinosaur or a
// prop passing through the area does not.
#include "engine/core/engine.hpp"

namespace sky {
class Collider2D;
}

class GuideButton : public sky::Component {
public:
    /// An object with a trigger area; the helicopter entering it removes the button.
    sky::Ref<sky::GameObject> disappearTrigger;

    static constexpr float kFade = 0.5f;

    static void Reflect(sky::FieldList<GuideButton>& f) { f.Field("disappearTrigger", &GuideButton::disappearTrigger); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// What the trigger area reports.
    void TriggerEnter(sky::Collider2D* other);
    /// Whether the helicopter has sent it away.
    bool Leaving() const { return m_Leaving; }

private:
    sky::Ref<sky::GameObject> m_Relay; // the object whose relay we listen to
    int m_Listener = 0;
    bool m_Leaving = false;
};
