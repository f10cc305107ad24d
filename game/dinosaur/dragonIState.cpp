/*
 * Gives the dinosaur's states their common ground. A state is built with either a rescue
 * controller or an animator, and that component runs its routines and is named in its error
 * reports. The static helpers find the helicopter's ropes and pass sounds and delayed calls to the
 * app's managers, doing nothing when a manager is absent.
 */
#include "game/dinosaur/dragonIState.hpp"

#include "engine/core/log.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/core/App.hpp"
#include "game/core/MgrTool.hpp"
#include "game/player/IHingeJointMove.hpp"
#include "game/player/IHingeJointMoveOne.hpp"
#include "game/player/ILevel.hpp"
#include "game/player/helicopterMove.hpp"
#include "game/dinosaur/dragonAnimator.hpp"
#include "game/dinosaur/dragonHelpControl2.hpp"

dragonIState::dragonIState(dragonHelpControl2* help) : dragonHelp(help) {}
dragonIState::dragonIState(dragonAnimator* anima) : dragonAnima(anima) {}

// Each constructor fills just one of the two references, so the order of the checks only matters
// for finding the one in use. The result is null once that component is gone.
sky::Component* dragonIState::Owner() const {
    if (dragonHelp) return dragonHelp.Get();
    return dragonAnima.Get();
}

void dragonIState::NotImplemented(const char* what) const {
    sky::Component* owner = Owner();
    sky::Log::Error(std::string("dragonIState: ") + what + " is not implemented" +
                    (owner ? " (on \"" + owner->Go().Name() + "\")" : std::string()));
}

void dragonIState::OnEnter(const std::optional<std::string>&) { NotImplemented("OnEnter"); }
void dragonIState::OnExit(const std::optional<std::string>&) { NotImplemented("OnExit"); }
void dragonIState::OnUpdate() { NotImplemented("OnUpdate"); }

sky::RoutineHandle dragonIState::StartCoroutine(sky::Routine routine) {
    sky::Component* owner = Owner();
    // With the owner gone the routine is dropped unstarted and the caller gets an empty handle.
    if (!owner) return {};
    return owner->StartRoutine(std::move(routine));
}

void dragonIState::print(const std::string& msg) { sky::Log::Info(msg); }

// The result is kept in the caller's own Ref, so the level is asked again only while that Ref is
// empty or its helicopter has gone. The controller's helicopterCom is the fallback, which look
// states do not have.
helicopterMove* dragonIState::TakeHelicopter(sky::Ref<helicopterMove>& own) const {
    if (!own)
        if (ILevel* level = ILevel::Current()) own = level->GetHelicopter();
    if (!own && dragonHelp) own = dragonHelp->helicopterCom;
    return own.Get();
}

// Depth is ignored: (3, 4, 0) and (0, 0, -6) are 5 apart.
float dragonIState::DistanceXY(const sky::Vec3& a, const sky::Vec3& b) {
    return glm::length(sky::Vec2(a.x - b.x, a.y - b.y));
}

// The cast also yields null when the component is gone or does not implement this interface, so
// callers must check the result.
IHingeJointMove* dragonIState::Rope(const helicopterMove* heli) {
    return heli ? dynamic_cast<IHingeJointMove*>(heli->hingeJointMove.Get()) : nullptr;
}

IHingeJointMoveOne* dragonIState::RopeOne(const helicopterMove* heli) {
    return heli ? dynamic_cast<IHingeJointMoveOne*>(heli->hingeJointMoveOne.Get()) : nullptr;
}

void dragonIState::Later(float seconds, std::function<void()> fn) {
    if (auto* tool = App::MgrTool()) tool->YieldMethod(seconds, std::move(fn));
}

void dragonIState::MultPlay(const std::string& clip) {
    if (auto* audio = App::MgrAudio()) audio->MultPlay(clip, 1, 1);
}

void dragonIState::RandomPlay(const std::vector<std::string>& clips) {
    if (auto* audio = App::MgrAudio()) audio->RandomPlay(clips, false);
}
