#pragma once
// chainCollider: on a hanging chain's trigger area; the helicopter brushing it clanks the chain,
// once at a time (a second touch while the clank still sounds adds nothing).
#include "engine/core/engine.hpp"
#include "engine/physics/contact.hpp"

class chainCollider : public sky::Component, public sky::ContactListener {
public:
    static constexpr const char* kClip = "chain hit";

    void OnTriggerEnter2D(sky::Collider2D* other) override;
};
