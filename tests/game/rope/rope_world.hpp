#pragma once
// The rope tests' frame: the shared level world with the rope components registered, a stand-in
// dinosaur, and helpers that load a real helicopter template, hold it still in the air the way a
// rescue does, walk its links and count the sounds that were started.
#include "support/LevelWorld.hpp"

#include "engine/animation/skeleton_animation.hpp"
#include "engine/physics/hinge_joint2d.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/player/IDragonHelper.hpp"
#include "game/rope/HingeJointMove.hpp"
#include "game/rope/HingeJointMoveOne.hpp"
#include "game/rope/register_rope.hpp"

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace rope_test {

/// Stands in for the dinosaur controller: an event bus, a hop animation name, and a record of when
/// "beSaved" came. Like the "saved" state, it hides itself when saved.
struct StandInDinosaur : sky::Component, IDragonHelper {
    std::string fsm = "finished";
    std::string jumpAnimation;
    ZUVEventSystem::Dispatcher Events;
    int savedCount = 0;
    double savedAt = -1;
    bool hideWhenSaved = true;

    void Awake() override {
        Events.On("beSaved", [this] {
            ++savedCount;
            if (savedAt < 0) savedAt = sky::Time::GameTime();
            fsm = "saved";
            if (hideWhenSaved) Go().SetActive(false);
        });
    }
    void dragonGetHelicopter(sky::GameObject*, helicopterMove*) override {}
    const std::string& getCurrentFSMName() const override { return fsm; }
    ZUVEventSystem::Dispatcher& GetEvents() override { return Events; }
    std::string GetJumpAnimation() const override { return jumpAnimation; }
};

/// What the "finished" state does with a ladder or a single rope: one winding step started on the
/// dinosaur in every physics step.
struct WindingDriver : sky::Component {
    sky::Ref<sky::Component> rope; // a HingeJointMove or a HingeJointMoveOne
    float upHeight = 1.1f;
    int started = 0;
    void FixedUpdate() override {
        sky::Ref<sky::Component> self(GetComponent<StandInDinosaur>());
        if (auto* ladder = dynamic_cast<IHingeJointMove*>(rope.Get()))
            StartRoutine(ladder->HingeJoint2DMove(sky::Vec3(0), self, 1.5f, 3.5f, 1.5f, upHeight));
        else if (auto* one = dynamic_cast<IHingeJointMoveOne*>(rope.Get()))
            StartRoutine(one->HingeJoint2DMove(sky::Vec3(0), self, 1.5f, 3.5f, 1.5f, upHeight));
        ++started;
    }
};

/// One strand of links as the tests see it.
struct Strand {
    std::string name;
    std::vector<sky::Rigidbody2D*> links;
    float segment = 0; // centre-to-centre distance of neighbouring links as authored
};

class RopeWorld : public gametest::LevelWorld {
protected:
    RopeWorld() {
        RegisterRopeComponents();
        auto& r = sky::ComponentRegistry::Instance();
        r.Register<StandInDinosaur>("StandInDinosaur");
        r.Register<WindingDriver>("WindingDriver");
        engine.OnAfterPhysicsStep([this] {
            CountSounds();
            if (afterStep) afterStep();
        });
    }

    static inline const std::vector<std::string> kLadders{"ladder1", "ladder2", "ladder3", "ladder4"};
    static inline const std::vector<std::string> kLines{"line1", "line2", "line3"};
    static inline const std::vector<std::string> kExtractors{"extract1", "extract2"};

    /// Loads a level with the named helicopter ("ladder1") 4 units up, with nothing under it.
    bool LoadHelicopter(const std::string& variant) {
        gametest::LevelPlan plan;
        plan.helicopter = "helicopter-" + variant;
        plan.born = {0, 4, 0};
        plan.platform = false;
        plan.extraObjects.push_back(ArrowCanvas());
        if (!LoadLevel(plan)) return false;
        ladder = heli->GetComponent<HingeJointMove>();
        single = heli->GetComponent<HingeJointMoveOne>();
        Frames(1); // the rope components' first frame
        return true;
    }

    /// Holds the helicopter where it is, as a rescue does (state help, target on itself).
    void Hold() {
        heli->state = helicopterState::help;
        heli->pointPosition = false;
        heli->isFloat = false;
        heli->canOperation = false;
        heli->targetPosition = HeliPos();
        heli->currVel = sky::Vec3(0);
    }

    /// A stand-in dinosaur under the helicopter's save point, at the save point itself.
    StandInDinosaur* AddDinosaur(const sky::Vec3& local = sky::Vec3(0)) {
        sky::GameObject* go = engine.CreateGameObject("Dino", heli->savePosition.Get());
        go->GetTransform().SetLocalPosition(local);
        return go->AddComponent<StandInDinosaur>();
    }

    std::vector<Strand> Strands() const {
        std::vector<Strand> out;
        auto add = [&](const std::string& name, const std::vector<sky::Ref<sky::Rigidbody2D>>& refs) {
            Strand s;
            s.name = name;
            for (auto& r : refs) s.links.push_back(r.Get());
            out.push_back(s);
        };
        if (ladder) {
            add("right", ladder->rigidRight);
            add("left", ladder->rigidLeft);
            add("centre", ladder->rigidCenter);
            auto seg = [&](Strand& s, const std::vector<float>& ys) {
                if (ys.size() > 1) s.segment = std::fabs(ys[1] - ys[0]);
            };
            seg(out[0], ladder->initialYR);
            seg(out[1], ladder->initialYL);
            seg(out[2], ladder->initialYC);
        }
        if (single) {
            add("rope", single->rigidLadder);
            if (single->initialY.size() > 1) out.back().segment = std::fabs(single->initialY[1] - single->initialY[0]);
        }
        return out;
    }
    std::vector<sky::Rigidbody2D*> AllLinks() const {
        std::vector<sky::Rigidbody2D*> all;
        for (auto& s : Strands()) all.insert(all.end(), s.links.begin(), s.links.end());
        return all;
    }
    /// The authored local height of every link, in AllLinks() order.
    std::vector<float> AuthoredHeights() const {
        std::vector<float> ys;
        if (ladder)
            for (auto* v : {&ladder->initialYR, &ladder->initialYL, &ladder->initialYC}) ys.insert(ys.end(), v->begin(), v->end());
        if (single) ys = single->initialY;
        return ys;
    }
    bool AllInPlace() const {
        auto links = AllLinks();
        auto ys = AuthoredHeights();
        for (std::size_t i = 0; i < links.size(); ++i)
            if (links[i]->GetTransform().LocalPosition().y - ys[i] >= 0.01f) return false;
        return true;
    }
    static bool PhysicsOn(sky::Rigidbody2D* rb) {
        if (rb->IsKinematic() || rb->GravityScale() != 1) return false;
        for (auto* h : rb->Go().GetComponents<sky::HingeJoint2D>())
            if (!h->Enabled()) return false;
        return true;
    }
    static bool PhysicsOff(sky::Rigidbody2D* rb) {
        if (!rb->IsKinematic() || rb->GravityScale() != 0) return false;
        for (auto* h : rb->Go().GetComponents<sky::HingeJoint2D>())
            if (h->Enabled()) return false;
        return true;
    }

    /// The worst separation of the two ends of any live hinge of the rope (0 for a whole rope).
    float WorstJointGap() const {
        float worst = 0;
        for (auto* rb : AllLinks())
            for (auto* h : rb->Go().GetComponents<sky::HingeJoint2D>()) {
                if (!h->Enabled()) continue;
                sky::Vec3 own = rb->GetTransform().TransformPoint(sky::Vec3(h->Anchor(), 0));
                sky::Rigidbody2D* other = h->ConnectedBody();
                sky::Vec3 theirs = other ? other->GetTransform().TransformPoint(sky::Vec3(h->ConnectedAnchor(), 0))
                                         : sky::Vec3(h->ConnectedAnchor(), 0);
                float g = std::hypot(own.x - theirs.x, own.y - theirs.y);
                if (g > worst) {
                    worst = g;
                    worstJoint = rb->Go().Name() + " to " + (other ? other->Go().Name() : std::string("world"));
                }
            }
        return worst;
    }
    /// The worst stretch of neighbouring links beyond their authored spacing, over every strand.
    float WorstStretch() const {
        float worst = -1e9f;
        for (auto& s : Strands())
            for (std::size_t i = 1; i < s.links.size(); ++i) {
                sky::Vec3 a = s.links[i - 1]->GetTransform().Position(), b = s.links[i]->GetTransform().Position();
                worst = std::max(worst, std::hypot(a.x - b.x, a.y - b.y) - s.segment);
            }
        return worst;
    }

    /// Sounds started so far, by clip name (one-shot copies and registered voices alike).
    int Played(const std::string& clip) const {
        auto it = played_.find(clip);
        return it == played_.end() ? 0 : it->second;
    }
    int PlayedAny(const std::vector<std::string>& clips) const {
        int n = 0;
        for (auto& c : clips) n += Played(c);
        return n;
    }
    /// Looks for sound objects it has not seen yet; runs after every physics step and frame.
    void CountSounds() {
        sky::GameObject* root = MgrAudio::AudioRoot.Get();
        if (!root) return;
        for (std::size_t i = 0; i < root->ChildCount(); ++i) {
            sky::GameObject* go = root->Child(i);
            if (!seen_.insert(go->InstanceId()).second) continue;
            const std::string& n = go->Name();
            if (n.rfind("Audio:", 0) == 0) ++played_[n.substr(6)];
        }
    }
    void AfterFrame() override { CountSounds(); }

    /// The hinge that was furthest apart at the last WorstJointGap() (for failure messages).
    mutable std::string worstJoint;
    HingeJointMove* ladder = nullptr;
    HingeJointMoveOne* single = nullptr;
    /// Called after every physics step (with the sound count up to date).
    std::function<void()> afterStep;

private:
    std::set<std::uint64_t> seen_;
    std::map<std::string, int> played_;
};

} // namespace rope_test
