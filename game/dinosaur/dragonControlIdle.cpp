/*
 * Each update checks whether the helicopter has come near enough for this dinosaur's machine to
 * move on to "help".
 */
#include "game/dinosaur/dragonControlIdle.hpp"

#include "game/dinosaur/dragonHelpControl2.hpp"
#include "game/player/helicopterMove.hpp"

void dragonControlIdle::OnUpdate() {
    dragonHelpControl2* d = dragonHelp.Get();
    if (!d || !d->helicopter) return;
    helicopterMove* heli = d->Heli();
    if (!heli) return;
    // The distance ignores z. isHelp is tested besides the state because "saved" sets the
    // helicopter back to fly while isHelp can stay set.
    if (DistanceXY(d->GetTransform().Position(), d->helicopter->GetTransform().Position()) < 3.0f &&
        heli->state != helicopterState::help && !heli->isHelp)
        d->FSM.Enter("help");
}
