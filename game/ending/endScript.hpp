#pragma once
// endScript: the end zone of a level. When the player's helicopter flies into its trigger area the
// zone takes the helicopter over and steers it to the level's end point, brings the fireworks to the
// front, lights them once the zone's lookout picture (`seeRend`) is on screen (with the victory
// music and the request for "endscene"), and, when the helicopter is at the end point, writes the
// dinosaurs it carries and the island's dinosaur index into the session for the ending screen.
//
// The zone reacts once (`canIn`): a helicopter that leaves and comes back changes nothing.
#include "engine/core/engine.hpp"
#include "engine/physics/contact.hpp"
#include "engine/render/sprite_renderer.hpp"

#include <vector>

class helicopterMove;

class endScript : public sky::Component, public sky::ContactListener {
public:
    /// The point the helicopter is steered to: the level's end target for the chosen helicopter,
    /// copied when it enters (world units).
    sky::Vec3 endTargetPosition{0, 0, 0};
    /// The level's end value for the chosen helicopter, copied when it enters.
    float endPosition = 0;
    /// The fireworks, lit one after another; each lights its children in turn.
    std::vector<sky::Ref<sky::SpriteRenderer>> firework;
    /// Pictures brought in front of the scenery (drawing order 30) when the helicopter enters.
    std::vector<sky::Ref<sky::SpriteRenderer>> changeFirework;
    /// The fireworks start the first time this picture is on screen after the helicopter entered.
    sky::Ref<sky::SpriteRenderer> seeRend;
    /// The entering helicopter (set on entry).
    sky::Ref<helicopterMove> helicopterCom;
    /// The zone still waits for the helicopter.
    bool canIn = true;

    /// Drawing order of `changeFirework` once the level is won.
    static constexpr int kFrontOrder = 30;
    /// How close (world units) the helicopter has to be to the end point to count as arrived.
    static constexpr float kArrivedDistance = 0.3f;
    /// Pause between two fireworks, seconds.
    static constexpr float kFireworkInterval = 0.25f;
    /// Seconds the level stays on screen after the fireworks start, before "endscene".
    static constexpr float kEndSceneDelay = 5;

    static void Reflect(sky::FieldList<endScript>& f);

    void Start() override;
    void OnTriggerEnter2D(sky::Collider2D* other) override;

    /// The arrival watch, every physics step from the entry until the helicopter has arrived and the
    /// fireworks have started.
    sky::Routine checkInEnd();
    /// Lights the fireworks in order and, with the first, plays the victory and asks for "endscene".
    sky::Routine playFirework();

private:
    void TakeOver(helicopterMove& heli);
    void StoreResult(helicopterMove& heli);
    bool fireworksStarted_ = false;
};
