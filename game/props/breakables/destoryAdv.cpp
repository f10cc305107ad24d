/*
 * Drops a billboard by taking its legs away. destoryLR starts the sound and a watcher on the
 * board, hides the left leg at once and the right one 0.3 to 0.5 seconds later.
 */
#include "game/props/breakables/destoryAdv.hpp"

#include "engine/core/random.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/core/App.hpp"

void destoryAdv::Reflect(sky::FieldList<destoryAdv>& f) {
    f.Field("bill", &destoryAdv::bill).Field("LeftD", &destoryAdv::LeftD).Field("RightD", &destoryAdv::RightD);
}

// Static and given only a handle to the board, so it needs nothing from the component between
// steps. It ends quietly if the board is destroyed elsewhere.
sky::Routine destoryAdv::watchBoard(sky::Ref<sky::GameObject> board) {
    while (sky::GameObject* b = board.Get()) {
        if (b->GetTransform().Position().y < kGoneBelow) {
            b->GetEngine().Destroy(b);
            co_return;
        }
        co_await sky::WaitFixedStep{};
    }
}

sky::Routine destoryAdv::destoryLR() {
    // The dinosaur starts this on the billboard; after each wait it is read again through a handle.
    sky::Ref<destoryAdv> self(this);
    if (auto* audio = App::MgrAudio()) audio->Play("billboard", false, 1, 1);
    if (bill) StartRoutine(watchBoard(bill));
    if (auto* left = LeftD.Get()) left->SetActive(false);
    co_await sky::WaitSeconds{sky::Random::Range(0.3f, 0.5f)};
    destoryAdv* s = self.Get();
    if (!s) co_return;
    if (auto* right = s->RightD.Get()) right->SetActive(false);
}
