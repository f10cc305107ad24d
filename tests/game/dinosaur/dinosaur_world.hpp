#pragma once
// A level for the dinosaur tests: the shared level world (every folder registered), a
// simple dinosaur built in code (the sample skeleton, dragonAnimation, a trigger box on the default
// layer tagged "Helper", a save point as its first child), and stand-in ropes. The stand-ins take
// the place of the templates' ropes where a test needs exact timings or has to see what the
// dinosaur asked: they record every call and answer the way a rope does (the ladder is let down
// after a while, every winding step waits its time, after a few steps the dinosaur is told
// "beSaved"). The whole rescue is also run with the real ropes.
#include "../support/LevelWorld.hpp"

#include "game/dinosaur/dragonHelpControl2.hpp"
#include "game/player/IHingeJointMove.hpp"
#include "game/player/IHingeJointMoveOne.hpp"

#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace dino_test {

using sky::Json;
using sky::Vec3;

/// What both stand-in ropes record.
struct RopeLog {
    int setDragCalls = 0, resetDragCalls = 0;
    int restoreStarted = 0;
    float restoreTime = 0;
    int moveStarted = 0, moveSteps = 0;
    float moveWait = 0, moveUpHeight = 0;
    int allMoveStarted = 0;
    float allMoveWait = 0;
    std::vector<Vec3> forces;
    std::vector<sky::ForceMode2D> modes;
    /// checkHingeJoint2D's answer.
    bool calm = true;
    /// Seconds the stand-in takes to let the rope down.
    float restoreSeconds = 0.4f;
    /// Winding steps until the dinosaur is drawn in.
    int stepsToSave = 5;
};

inline void TellSaved(const sky::Ref<sky::Component>& control2) {
    if (auto* d = IDragonHelper::Of(control2)) d->GetEvents().Trigger("beSaved");
}

struct StandInLadder : sky::Component, IHingeJointMove {
    RopeLog log;
    void disableHingeJoint2D(bool) override {}
    void SetLocalPositionHingeJoint2D(const Vec3&, bool) override {}
    void AddForceHingeJoint2D(const Vec3& dir, sky::ForceMode2D mode) override {
        log.forces.push_back(dir);
        log.modes.push_back(mode);
    }
    void setDrag() override { ++log.setDragCalls; }
    void resetDrag() override { ++log.resetDragCalls; }
    bool checkHingeJoint2D(float, float) override { return log.calm; }
    sky::Routine HingeJoint2DRestore(float moveTime) override {
        ++log.restoreStarted;
        log.restoreTime = moveTime;
        co_await sky::WaitSeconds{log.restoreSeconds};
        isRestore = false;
    }
    sky::Routine HingeJoint2DMove(Vec3, sky::Ref<sky::Component> control2, float waitSecond, float, float,
                                  float upHeight) override {
        ++log.moveStarted;
        log.moveWait = waitSecond;
        log.moveUpHeight = upHeight;
        co_await sky::WaitSeconds{waitSecond};
        if (++log.moveSteps == log.stepsToSave) TellSaved(control2);
    }
    sky::Routine HingeJoint2DAllMove(sky::Ref<sky::Component> control2, float waitTime) override {
        ++log.allMoveStarted;
        log.allMoveWait = waitTime;
        co_await sky::WaitSeconds{waitTime + 1.0f};
        TellSaved(control2);
    }
};

struct StandInRope : sky::Component, IHingeJointMoveOne {
    RopeLog log;
    float dragGiven = 0, angularDragGiven = 0;
    void disableHingeJoint2D() override {}
    void SetLocalPositionHingeJoint2D(const Vec3&, bool) override {}
    void AddForceHingeJoint2D(const Vec3& dir, sky::ForceMode2D mode) override {
        log.forces.push_back(dir);
        log.modes.push_back(mode);
    }
    void setDrag(float drag, float angularDrag) override {
        ++log.setDragCalls;
        dragGiven = drag;
        angularDragGiven = angularDrag;
    }
    void resetDrag() override { ++log.resetDragCalls; }
    bool checkHingeJoint2D(float, float) override { return log.calm; }
    sky::Routine HingeJoint2DRestore(float moveTime) override {
        ++log.restoreStarted;
        log.restoreTime = moveTime;
        co_await sky::WaitSeconds{log.restoreSeconds};
        isRestore = false;
    }
    sky::Routine HingeJoint2DMove(Vec3, sky::Ref<sky::Component> control2, float waitSecond, float, float,
                                  float upHeight) override {
        ++log.moveStarted;
        log.moveWait = waitSecond;
        log.moveUpHeight = upHeight;
        co_await sky::WaitSeconds{waitSecond};
        if (++log.moveSteps == log.stepsToSave) TellSaved(control2);
    }
};

/// How a test dinosaur is made.
struct DinoPlan {
    std::string name = "Rex";
    Vec3 position{8, -2, 0};
    bool facesBack = false;
    /// No child: the dinosaur is its own save point.
    bool savePoint = true;
    Vec3 savePointAt{0, 2.5f, 0};
    /// Merged into the dragonHelpControl2 fields.
    Json controller = Json::object();
    /// Merged into the dragonAnimation fields.
    Json animation = Json::object();
    /// Further children (after the save point).
    Json children = Json::array();
};

class DinoWorld : public gametest::LevelWorld {
protected:
    DinoWorld() = default;
    /// A failed test shows the end of the log, which usually says why.
    ~DinoWorld() override {
        if (HasFailure())
            for (auto& l : sky::Log::Last(25)) std::cerr << "  log: " << sky::Log::LevelName(l.level) << " " << l.text << "\n";
    }

    static Json DinoJson(const DinoPlan& p) {
        Json controller = {{"type", "dragonHelpControl2"}, {"audioName", "dino_yay1"}, {"jumpForce", {1.5, 0.5, 0}}};
        controller.update(p.controller);
        Json animation = {{"type", "dragonAnimation"},
                          {"idleAnimation", "idle"},
                          {"jumpAnimation", "wave"},
                          {"absorbAnimation", "wave"},
                          {"helpJump", {"wave", "idle"}}};
        animation.update(p.animation);
        Json children = Json::array();
        if (p.savePoint) children.push_back({{"name", p.name + " save point"}, {"position", Vec(p.savePointAt)}});
        for (auto& c : p.children) children.push_back(c);
        Json o = {{"name", p.name},
                  {"tag", "Helper"},
                  {"position", Vec(p.position)},
                  {"components",
                   Json::array({{{"type", "SkeletonAnimation"},
                                 {"skeletonDataAsset", "Animations/sample/waver"},
                                 {"animationName", "idle"},
                                 {"loop", true}},
                                animation,
                                {{"type", "BoxCollider2D"}, {"isTrigger", true}, {"size", {1, 1}}},
                                controller})},
                  {"children", children}};
        if (p.facesBack) o["rotation"] = {0, 180, 0};
        return o;
    }

    /// Loads a level with the helicopter "helicopter-<variant>", the arrow's canvas and these
    /// dinosaurs (all handed to the level controller), gives the helicopter stand-in ropes for its
    /// tool and runs the take-off.
    bool Load(const std::string& variant, const std::vector<DinoPlan>& dinos, bool takeOff = true,
              std::function<void(gametest::LevelPlan&)> edit = {}, bool standIns = true) {
        gametest::LevelPlan plan;
        plan.helicopter = "helicopter-" + variant;
        plan.extraObjects.push_back(ArrowCanvas());
        Json helpers = Json::array();
        for (auto& d : dinos) {
            plan.extraObjects.push_back(DinoJson(d));
            helpers.push_back({{"ref", d.name}});
        }
        plan.controller["helpers"] = helpers;
        if (edit) edit(plan);
        if (!LoadLevel(plan)) return false;
        ladder = nullptr;
        rope = nullptr;
        if (standIns) GiveRopes();
        if (takeOff) TakeOff();
        return true;
    }

    void GiveRopes() {
        ladder = nullptr;
        rope = nullptr;
        if (heli->m_helpType == helpType::ladder || heli->m_helpType == helpType::extract) {
            ladder = heli->Go().AddComponent<StandInLadder>();
            heli->hingeJointMove = ladder;
        } else if (heli->m_helpType == helpType::line) {
            rope = heli->Go().AddComponent<StandInRope>();
            heli->hingeJointMoveOne = rope;
        }
    }
    /// What the stand-in of this helicopter recorded.
    RopeLog* Log() { return ladder ? &ladder->log : rope ? &rope->log : nullptr; }

    /// The level's dinosaur of that name (saved ones are inactive, so not found by a search).
    dragonHelpControl2* D(const std::string& name = "Rex") {
        if (!level) return nullptr;
        for (auto& h : level->helpers)
            if (h && h->Name() == name) return h->GetComponent<dragonHelpControl2>();
        sky::GameObject* go = engine.Find(name);
        return go ? go->GetComponent<dragonHelpControl2>() : nullptr;
    }
    std::string State(const std::string& name = "Rex") {
        auto* d = D(name);
        return d ? d->currentFSMName : "(none)";
    }

    /// Sends the helicopter to a point as a tap on a dinosaur does.
    void FlyTo(const Vec3& p) {
        heli->state = helicopterState::control;
        heli->targetPosition = p;
    }
    void AfterFrame() override {
        if (afterFrame) afterFrame();
    }
    bool RunUntilState(const std::string& s, double seconds, const std::string& name = "Rex") {
        return RunUntil([&] { return State(name) == s; }, seconds);
    }
    /// Flies the helicopter over the dinosaur and runs until the rescue has started.
    bool StartRescue(const std::string& name = "Rex") {
        FlyTo(D(name)->GetTransform().Position());
        return RunUntilState("help", 10, name);
    }

    /// Lines of the log at `level` whose text is exactly `text`.
    static int CountLog(sky::LogLevel lvl, const std::string& text) {
        int n = 0;
        for (auto& l : sky::Log::Last(200))
            if (l.level == lvl && l.text == text) ++n;
        return n;
    }
    static int CountLogContaining(sky::LogLevel lvl, const std::string& part) {
        int n = 0;
        for (auto& l : sky::Log::Last(200))
            if (l.level == lvl && l.text.find(part) != std::string::npos) ++n;
        return n;
    }

    /// Called after every frame that RunUntil runs (besides the physics-step observers).
    std::function<void()> afterFrame;
    StandInLadder* ladder = nullptr;
    StandInRope* rope = nullptr;
};

} // namespace dino_test
