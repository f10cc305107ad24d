#pragma once
// shootStar: the star cloud. While the helicopter ("Player") stays in its trigger it throws its
// ready stars at it, one every 1.9 to 2.8 s, each flying 50 units in 3 s in a straight line with a
// meteor sound. A star comes back to the cloud 3 to 5 s after its flight (or its bounce off the
// helicopter) ends. Leaving the trigger stops the throwing at the next check; coming back starts it
// again.
#include "engine/core/engine.hpp"
#include "engine/core/reflect.hpp"
#include "engine/physics/contact.hpp"

#include <string>
#include <vector>

class starTween;

class shootStar : public sky::Component, public sky::ContactListener {
public:
    /// Seconds before the first throw after the helicopter comes in.
    static constexpr float kFirstWait = 0.1f;
    /// A star's flight: how far (units) and how long (seconds).
    static constexpr float kFlight = 50, kFlightTime = 3;
    /// After a throw: a pause uniform in [kPauseMin, kPauseMax], then the next throw's wait uniform
    /// in [kNextMin, kNextMax].
    static constexpr float kPauseMin = 1.5f, kPauseMax = 2, kNextMin = 0.4f, kNextMax = 0.8f;
    /// A star is ready again a time uniform in [kReadyMin, kReadyMax] after its flight ends.
    static constexpr float kReadyMin = 3, kReadyMax = 5;

    /// The cloud's stars (each with a starTween), as authored.
    std::vector<sky::Ref<sky::GameObject>> starList;
    /// Stars ready to throw, and their number.
    int starCount = 0;
    std::vector<sky::Ref<sky::GameObject>> starAlreadyList;
    /// The helicopter is in the trigger.
    bool isStay = false;
    /// The next "Player" entering starts the throwing.
    bool isIn = true;
    /// One of these plays as each star sets off.
    std::vector<std::string> audioList{"meteor1", "meteor2", "meteor3"};

    static void Reflect(sky::FieldList<shootStar>& f);

    void Awake() override;
    void Start() override;
    void OnTriggerEnter2D(sky::Collider2D* other) override;
    void OnTriggerExit2D(sky::Collider2D* other) override;

    /// A star sets off: its sound.
    void AnimationStart();
    /// The routine a star runs on itself when its flight has ended: the star comes back and is
    /// ready again.
    static sky::Routine makeReady(sky::Ref<shootStar> cloud, sky::Ref<starTween> star);

private:
    sky::Routine shot(sky::Ref<sky::GameObject> target, float wait);
};
