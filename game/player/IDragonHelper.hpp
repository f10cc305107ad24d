#pragma once
// What the level controller asks of a waiting dinosaur (the dinosaur controller of the dinosaur
// folder implements this next to sky::Component): it is handed the helicopter once it exists, and
// tells which rescue state it is in ("idle" while it waits).
#include "engine/core/engine.hpp"

#include <string>

class helicopterMove;

class IDragonHelper {
public:
    virtual ~IDragonHelper() = default;
    virtual void dragonGetHelicopter(sky::GameObject* mp, helicopterMove* hc) = 0;
    /// The current rescue state's name: "idle", "help", "waitJump", "jump", "finished", "saved".
    virtual const std::string& getCurrentFSMName() const = 0;

    /// The first component of `go` that is a dinosaur controller, or null.
    static IDragonHelper* Of(const sky::GameObject* go) {
        if (!go) return nullptr;
        for (auto& c : go->Components())
            if (c->IsAlive())
                if (auto* d = dynamic_cast<IDragonHelper*>(c.get())) return d;
        return nullptr;
    }
};
