#pragma once
// dragonIState: the base of a dinosaur's states, both the rescue states of dragonHelpControl2's
// machine and the look states of dragonAnimator's. A state is owned by its component's machine, so
// the back references below live exactly as long as the state does; they are Refs all the same so a
// state never touches a component that is already on its way out.
#include "engine/core/engine.hpp"
#include "game/core/IState.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class IHingeJointMove;
class IHingeJointMoveOne;
class dragonAnimator;
class dragonHelpControl2;
class helicopterMove;

class dragonIState : public IState {
public:
    explicit dragonIState(dragonHelpControl2* help);
    explicit dragonIState(dragonAnimator* anima);

    /// Every state overrides all three; the base ones only report that a state forgot one.
    void OnEnter(const std::optional<std::string>& prevState) override;
    void OnExit(const std::optional<std::string>& nextState) override;
    void OnUpdate() override;

    /// The dinosaur's animator component (look states only).
    sky::Ref<dragonAnimator> dragonAnima;
    /// The owning rescue controller (rescue states only).
    sky::Ref<dragonHelpControl2> dragonHelp;

protected:
    /// Starts a routine on the dinosaur's own component, so it ends with the dinosaur.
    sky::RoutineHandle StartCoroutine(sky::Routine routine);
    static void print(const std::string& msg);

    // Shared by the rescue states ------------------------------------------------------------------
    /// The state's own helicopter reference, filled from the level (or the controller) when empty.
    helicopterMove* TakeHelicopter(sky::Ref<helicopterMove>& own) const;
    static float DistanceXY(const sky::Vec3& a, const sky::Vec3& b);
    /// The helicopter's ladder or extractor, or its single rope; null without.
    static IHingeJointMove* Rope(const helicopterMove* heli);
    static IHingeJointMoveOne* RopeOne(const helicopterMove* heli);
    /// A call after `seconds` through the audio-and-timer manager (it outlives the dinosaur, so
    /// `fn` must hold only Refs).
    static void Later(float seconds, std::function<void()> fn);
    static void MultPlay(const std::string& clip);
    static void RandomPlay(const std::vector<std::string>& clips);

private:
    sky::Component* Owner() const;
    void NotImplemented(const char* what) const;
};
