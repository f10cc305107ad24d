#pragma once
// logoMain: the logo scene. The welcome voice comes at 1.7 s; from 0.5 s a tap anywhere goes on to
// the title, and at 7.367 s the title comes by itself. The scene is left only once, whichever
// comes first.
//
// Needs a GestureRecognizer on the same object (it delivers the taps).
#include "engine/core/engine.hpp"
#include "engine/input/gesture.hpp"

class logoMain : public sky::Component, public sky::GestureListener {
public:
    /// True while taps are ignored: during the first 0.5 s, and once the scene is being left.
    bool isClick = true;

    static constexpr const char* kNextScene = "title";

    static void Reflect(sky::FieldList<logoMain>& f) { f.Field("isClick", &logoMain::isClick); }

    void Start() override;
    void OnTap(const sky::Gesture& g) override;

private:
    /// Asks for the title; false (and taps count again) when the loader refused, being still busy
    /// with the load that brought this scene.
    bool Leave();
    /// The timed leave: asks again a little later for as long as the loader refuses, so the logo
    /// never stays on screen for good. Only reachable with the waits skipped: normally the loader
    /// is free 0.3 s after the logo came, long before taps count.
    void AutoLeave();
};
