/*
 * Runs one endless routine that makes a puff and waits a random interval while the helicopter is
 * near, and otherwise checks the distance again each fixed step.
 */
#include "game/props/sky/createSmoke.hpp"

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "game/props/sky/skyTools.hpp"

#include <glm/geometric.hpp>

void createSmoke::Reflect(sky::FieldList<createSmoke>& f) { f.Field("smokePrefabs", &createSmoke::smokePrefabs); }

void createSmoke::Start() {
    if (smokePrefabs.Empty()) {
        sky::Log::Error("createSmoke on \"" + Go().Path() + "\" has no puff template (smokePrefabs): it never smokes");
        return;
    }
    StartRoutine(puffing());
}

sky::Routine createSmoke::puffing() {
    while (true) {
        sky::GameObject* heli = skyprops::LevelHelicopterObject();
        const sky::Vec3 here = GetTransform().Position();
        // Without a helicopter the other branch is taken, so the chimney keeps checking until
        // there is one.
        if (heli && glm::distance(heli->GetTransform().Position(), here) < kRange) {
            // A failure ends the routine, so the error is logged once rather than at every
            // interval.
            if (!GetEngine().Instantiate(smokePrefabs.name, here, GetTransform().Rotation(), &Go())) {
                sky::Log::Error("createSmoke on \"" + Go().Path() + "\": the puff template \"" + smokePrefabs.name +
                                "\" could not be made; it stops smoking");
                co_return;
            }
            co_await sky::WaitSeconds{sky::Random::Range(kIntervalMin, kIntervalMax)};
        } else {
            co_await sky::WaitFixedStep{};
        }
    }
}
