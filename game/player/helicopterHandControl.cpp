/*
 * Turns the children of two hand objects into two ordered lists of links, then drives, locks or
 * switches those links by index. Start fills the lists, so until it has run every lookup by index
 * gives null and the calls do nothing. Driving is split in two: the setters store an angle and a
 * flag in the link's record, and a routine reads them back after each physics step. Locking
 * overwrites a hinge's limits, and restoring relies on the values saved when the link was read.
 */
#include "game/player/helicopterHandControl.hpp"

void helicopterHandControl::Reflect(sky::FieldList<helicopterHandControl>& f) {
    f.Field("frontHand", &helicopterHandControl::frontHand)
        .Field("behindHand", &helicopterHandControl::behindHand)
        .Field("connectJoint", &helicopterHandControl::connectJoint)
        .Field("frontTemporaryParent", &helicopterHandControl::frontTemporaryParent)
        .Field("behindTemporaryParent", &helicopterHandControl::behindTemporaryParent)
        .Field("boxTemporaryParent", &helicopterHandControl::boxTemporaryParent);
}

void helicopterHandControl::Awake() {
    frontHandDataList.clear();
    behindHandDataList.clear();
    if (!frontHand || !behindHand) SetEnabled(false);
}

void helicopterHandControl::Start() {
    // ReadLinks appends, so a second pass would list every link twice and shift no index but
    // double the counts.
    if (read_) return;
    read_ = true;
    ReadLinks(frontHand, frontHandDataList);
    ReadLinks(behindHand, behindHandDataList);
}

void helicopterHandControl::ReadLinks(const sky::Ref<sky::GameObject>& parent, std::vector<handData>& out) {
    if (!parent) return;
    for (std::size_t i = 0; i < parent->ChildCount(); ++i) {
        sky::GameObject* link = parent->Child(i);
        auto* body = link->GetComponent<sky::Rigidbody2D>();
        auto* hinge = link->GetComponent<sky::HingeJoint2D>();
        // Decorations between the links (no body or no hinge) are skipped; the links keep their order.
        if (!body || !hinge) continue;
        handData d;
        d.handTransform = link;
        d.handHinge = hinge;
        d.handRigid = body;
        // Must be taken before any Lock call, since Lock overwrites both the limits and their
        // switch.
        d.initialLimit = sky::Vec2(hinge->LowerAngle(), hinge->UpperAngle());
        d.initialUseLimits = hinge->UseLimits();
        out.push_back(d);
    }
}

handData* helicopterHandControl::getFrontHandData(int index) {
    // The pointer goes straight into the vector, so it must not be kept across anything that adds
    // to or clears the list.
    return index >= 0 && index < getFrontHandDataCount() ? &frontHandDataList[index] : nullptr;
}

handData* helicopterHandControl::getBehindHandData(int index) {
    return index >= 0 && index < getBehindHandDataCount() ? &behindHandDataList[index] : nullptr;
}

// ---- driving a link --------------------------------------------------------------------------------

void helicopterHandControl::setFrontHandRotation(int index, float rotationValue, bool isRotation) {
    handData* d = getFrontHandData(index);
    if (!d) return;
    // Stored before the routine starts, because the routine is given only the hand and the index.
    // Two calls before the same step, with 10 and then 25, both turn the link to 25.
    d->rotationValue = rotationValue;
    d->isRotation = isRotation;
    StartRoutine(DriveRoutine(true, index));
}

void helicopterHandControl::setBehindHandRotation(int index, float rotationValue, bool isRotation) {
    handData* d = getBehindHandData(index);
    if (!d) return;
    d->rotationValue = rotationValue;
    d->isRotation = isRotation;
    StartRoutine(DriveRoutine(false, index));
}

sky::Routine helicopterHandControl::DriveRoutine(bool front, int index) {
    // Each call runs its own routine: the link is turned after this step, and again after every
    // later step for as long as it is to be kept there.
    while (true) {
        co_await sky::WaitFixedStep{};
        // Looked up afresh after each wait, so a changed angle is picked up and a link that is
        // gone ends the routine.
        handData* d = front ? getFrontHandData(index) : getBehindHandData(index);
        if (!d) co_return;
        if (d->handRigid) d->handRigid->MoveRotation(d->rotationValue);
        // Tested after the turn, so a call with isRotation false still turns the link once.
        // Clearing the flag also ends earlier routines of that link, each after one last turn.
        if (!d->isRotation) co_return;
    }
}

void helicopterHandControl::setFrontRotationValue(int index, float rotationValue) {
    if (handData* d = getFrontHandData(index); d && d->isRotation) d->rotationValue = rotationValue;
}

void helicopterHandControl::setBehindRotationValue(int index, float rotationValue) {
    if (handData* d = getBehindHandData(index); d && d->isRotation) d->rotationValue = rotationValue;
}

// ---- limits ----------------------------------------------------------------------------------------

void helicopterHandControl::Lock(handData* d, float rotationValue) {
    if (!d || !d->handHinge) return;
    d->handHinge->SetUseLimits(true);
    // Equal lower and upper limits leave the hinge no room: 30 gives the range 30 to 30.
    d->handHinge->SetLimits(rotationValue, rotationValue);
}

void helicopterHandControl::Restore(handData* d) {
    if (!d || !d->handHinge) return;
    d->handHinge->SetLimits(d->initialLimit.x, d->initialLimit.y);
    d->handHinge->SetUseLimits(d->initialUseLimits);
}

void helicopterHandControl::setHandLimit(int index, float rotationValue) {
    handData* f = getFrontHandData(index);
    handData* b = getBehindHandData(index);
    // With four front links and three back ones, index 3 changes neither hand.
    if (!f || !b) return;
    Lock(f, rotationValue);
    Lock(b, rotationValue);
}

void helicopterHandControl::setFrontHandLimit(int index, float rotationValue) { Lock(getFrontHandData(index), rotationValue); }
void helicopterHandControl::setBehindHandLimit(int index, float rotationValue) { Lock(getBehindHandData(index), rotationValue); }
void helicopterHandControl::restoreFrontLimits(int index) { Restore(getFrontHandData(index)); }
void helicopterHandControl::restoreBehindLimits(int index) { Restore(getBehindHandData(index)); }

// ---- physics switches ------------------------------------------------------------------------------

void helicopterHandControl::handHingeJointControl(int index, bool enabledValue) {
    if (!connectJoint) return;
    auto hinges = connectJoint->GetComponents<sky::HingeJoint2D>();
    if (index < 0 || index >= static_cast<int>(hinges.size())) return;
    hinges[index]->SetEnabled(enabledValue);
}

// Nothing here saves the previous body type, gravity scale or hinge state, so a caller that wants
// them back must pass them again. Hinge limits are left alone.
void helicopterHandControl::setGravityAndEnableHingeJoint(float gravityScaleValue, bool enabledValue, int rigid2D) {
    if (rigid2D < 0 || rigid2D > 2) return; // not a body type
    auto type = static_cast<sky::RigidbodyType2D>(rigid2D);
    for (auto* list : {&behindHandDataList, &frontHandDataList})
        for (auto& d : *list) {
            if (d.handRigid) {
                d.handRigid->SetBodyType(type);
                d.handRigid->SetGravityScale(gravityScaleValue);
            }
            if (d.handHinge) d.handHinge->SetEnabled(enabledValue);
        }
}
