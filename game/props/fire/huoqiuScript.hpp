#pragma once
// huoqiuScript: a volcano that erupts a fan of four fireballs when the helicopter flies into its
// trigger, then rests. The eruption particles show while it is busy; it can erupt again 10.5 s
// after it started (0.5 s of rumble, 10 s of rest). Each fireball lives 8 s.
#include "engine/core/engine.hpp"
#include "engine/core/reflect.hpp"
#include "engine/physics/contact.hpp"

#include <array>

class huoqiuScript : public sky::Component, public sky::ContactListener {
public:
    /// Seconds of rumble before the fireballs fly, and of rest after they flew.
    static constexpr float kRumble = 0.5f, kRest = 10;
    /// Launch speed, units/s (the impulse is this times the ball's mass).
    static constexpr float kLaunch = 20;
    /// A fireball's life, and when its burning loop gives way to the dying puff.
    static constexpr float kLife = 8, kFade = 5;
    /// How far sideways the two low fireballs start from the crater.
    static constexpr float kSideStart = 1.2f;

    /// The crater: fireballs start here and are made as its children.
    sky::Ref<sky::GameObject> shootPosition;
    /// The fireball template (a `fireBallScript` with a body, a trigger and a skeleton).
    sky::TemplateRef fireBallPrefab;
    /// The eruption particles, shown while the volcano is busy.
    sky::Ref<sky::GameObject> fireLizi;
    /// Ready to erupt.
    bool isIn = true;

    static void Reflect(sky::FieldList<huoqiuScript>& f);

    void Start() override;
    void OnTriggerEnter2D(sky::Collider2D* other) override;

    /// The four launch directions of one eruption: two low ones to the sides, two high ones.
    static std::array<sky::Vec2, 4> Directions();

private:
    sky::Routine eruption();
    sky::Routine fadeLater(sky::Ref<sky::GameObject> ball);
    void launch(const sky::Vec2& dir);
};
