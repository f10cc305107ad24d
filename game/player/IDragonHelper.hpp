#pragma once
// What the level controller, the helicopter's tools and the level's props ask of a waiting
// dinosaur. The dinosaur folder's controller (dragonHelpControl2) implements it next to
// sky::Component. Hold a dinosaur as a Ref<sky::Component> (or Ref<sky::GameObject>) and look the
// interface up again with Of() when you need it: never keep the raw pointer across frames.
#include "engine/core/engine.hpp"
#include "game/core/Dispatcher.hpp"

#include <string>

class helicopterMove;

class IDragonHelper {
public:
    virtual ~IDragonHelper() = default;
    /// The level controller hands over the helicopter once it is placed. The dinosaur keeps Refs.
    virtual void dragonGetHelicopter(sky::GameObject* mp, helicopterMove* hc) = 0;
    /// The current rescue state's name: "idle", "help", "waitJump", "jump", "finished", "saved".
    virtual const std::string& getCurrentFSMName() const = 0;
    /// The dinosaur's event bus: "FinishMove" enters "finished", "beSaved" enters "saved".
    virtual ZUVEventSystem::Dispatcher& GetEvents() = 0;
    /// The name of the dinosaur's hop animation (its dragonAnimation's jumpAnimation; "" without).
    virtual std::string GetJumpAnimation() const = 0;

    /// The first live component of `go` that is a dinosaur controller, or null.
    static IDragonHelper* Of(const sky::GameObject* go) {
        if (!go) return nullptr;
        for (auto& c : go->Components())
            if (c->IsAlive())
                if (auto* d = dynamic_cast<IDragonHelper*>(c.get())) return d;
        return nullptr;
    }
    /// The controller behind a component handle, or null when it is gone or not a dinosaur.
    static IDragonHelper* Of(const sky::Ref<sky::Component>& c) { return dynamic_cast<IDragonHelper*>(c.Get()); }
};
