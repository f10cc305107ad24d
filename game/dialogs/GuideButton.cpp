/*
 * Fades a button in at the start of a level, and out again when a collider tagged "Player" enters
 * its trigger area. Start subscribes to the trigger's Collider2DEvent, TriggerEnter handles the
 * report and OnDestroy takes the subscription back. The callbacks look their object up through a
 * sky::Ref when they run, because it may be gone by then.
 */
#include "game/dialogs/GuideButton.hpp"

#include "game/core/App.hpp"
#include "game/core/Detection.hpp"
#include "game/core/MgrTool.hpp"
#include "game/props/generic/Collider2DEvent.hpp"

#include "engine/physics/collider2d.hpp"
#include "engine/tween/tween.hpp"

void GuideButton::Awake() {
    // On a notched phone the button would move clear of the notch; every device is treated alike
    // here, so the hook never calls this.
    sky::Ref<sky::GameObject> self(GetGameObject());
    Detection::DetectionDeviceModel(GetGameObject(), [self] {
        if (sky::GameObject* g = self.Get()) g->GetTransform().SetLocalPosition(sky::Vec3(-3.5f, 2, 0));
    }, true);
}

void GuideButton::Start() {
    sky::Tween::Alpha(GetGameObject(), 1, kFade);
    if (auto* collider = GetComponent<sky::Collider2D>()) collider->SetEnabled(true);
    sky::GameObject* trigger = disappearTrigger.Get();
    if (!trigger) {
        App::LogWarning("GuideButton on \"" + Go().Path() + "\": no disappearTrigger, so it stays for the whole level");
        return;
    }
    // Remembered apart from `disappearTrigger`, so OnDestroy unsubscribes from the object that was
    // really subscribed to. It stays empty when Start returns early, and OnDestroy then does
    // nothing.
    m_Relay = trigger;
    sky::Ref<GuideButton> me(this);
    m_Listener = Collider2DEvent::Get(trigger)->Event_TriggerEnter2D.Add([me](sky::GameObject*, sky::Collider2D* other) {
        if (GuideButton* b = me.Get()) b->TriggerEnter(other);
    });
}

void GuideButton::OnDestroy() {
    if (sky::GameObject* relayGo = m_Relay.Get())
        if (auto* relay = relayGo->GetComponent<Collider2DEvent>()) relay->Event_TriggerEnter2D.Remove(m_Listener);
}

void GuideButton::TriggerEnter(sky::Collider2D* other) {
    if (m_Leaving || !other || !other->GetGameObject()->CompareTag("Player")) return;
    // Set before anything else, so a further entry cannot start the fade a second time.
    m_Leaving = true;
    if (sky::GameObject* t = disappearTrigger.Get()) t->SetActive(false);
    sky::Tween::Alpha(GetGameObject(), 0, kFade);
    sky::Ref<sky::GameObject> self(GetGameObject());
    // The wait equals the fade time, so the button is switched off once it has faded.
    if (::MgrTool* tool = App::MgrTool())
        tool->YieldMethod(kFade, [self] {
            if (sky::GameObject* g = self.Get()) g->SetActive(false);
        });
}
