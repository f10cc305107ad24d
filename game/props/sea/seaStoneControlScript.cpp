/*
 * Offers three routines that wait one frame and then act on the stones or houses. The left and
 * right ones go through Shift, which also sets isCanDestory; the third sets controlDestory on the
 * linked houses.
 */
#include "game/props/sea/seaStoneControlScript.hpp"

#include "game/dinosaur/IRescueBreakable.hpp"
#include "game/dinosaur/InterfaceRef.hpp"

void seaStoneControlScript::Reflect(sky::FieldList<seaStoneControlScript>& f) {
    InterfaceRef<IRescueBreakable>::ListField(f, "dh", "IRescueBreakable", &seaStoneControlScript::dh);
    // isCanDestory is inherited, so its member pointer has the base class's type; the cast makes
    // it one of this class, like the other fields.
    f.Field("isCanDestory", static_cast<bool seaStoneControlScript::*>(&seaStoneControlScript::isCanDestory))
        .Field("leftStone", &seaStoneControlScript::leftStone)
        .Field("rightStone", &seaStoneControlScript::rightStone)
        .Field("stoneLizi", &seaStoneControlScript::stoneLizi);
}

void seaStoneControlScript::Shift(const sky::Ref<sky::GameObject>& stone, float dx) {
    if (sky::GameObject* s = stone.Get()) {
        sky::Transform& t = s->GetTransform();
        t.SetLocalPosition(t.LocalPosition() + sky::Vec3(dx, 0, 0));
    }
    // Set even when the stone is gone, so a missing stone does not hold up the later break.
    isCanDestory = true;
    if (sky::GameObject* dust = stoneLizi.Get())
        if (!dust->ActiveSelf()) dust->SetActive(true);
}

// These run on the dinosaur that hopped off, so the stone itself may be gone by the next frame.
sky::Routine seaStoneControlScript::dhControlLeft() {
    // The Ref has to be made before the wait: afterwards this may point at a destroyed object and
    // could not be tested.
    sky::Ref<seaStoneControlScript> self(this);
    co_await sky::NextFrame{};
    if (!self) co_return;
    Shift(leftStone, -kShift);
}

sky::Routine seaStoneControlScript::dhControlRight() {
    sky::Ref<seaStoneControlScript> self(this);
    co_await sky::NextFrame{};
    if (!self) co_return;
    Shift(rightStone, kShift);
}

sky::Routine seaStoneControlScript::dhControlDestory() {
    sky::Ref<seaStoneControlScript> self(this);
    co_await sky::NextFrame{};
    if (!self) co_return;
    for (auto& c : dh)
        if (auto* house = InterfaceRef<IRescueBreakable>::Of(c)) house->controlDestory = true;
}
