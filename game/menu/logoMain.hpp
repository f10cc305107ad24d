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
    /// Leaves for the title unless that has been done already.
    void Leave();
};
