// The order of the engine's calls in a frame, activation cascades and what Destroy does.
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"

#include <gtest/gtest.h>

using namespace sky;

namespace {
std::vector<std::string> calls;

struct Recorder : Component {
    Recorder() = default;
    explicit Recorder(std::string i) : id(std::move(i)) {}
    std::string id = "r";
    static void Reflect(FieldList<Recorder>& f) { f.Field("id", &Recorder::id); }
    void Awake() override { calls.push_back(id + ".Awake"); }
    void OnEnable() override { calls.push_back(id + ".OnEnable"); }
    void Start() override { calls.push_back(id + ".Start"); }
    void FixedUpdate() override { calls.push_back(id + ".FixedUpdate"); }
    void Update() override { calls.push_back(id + ".Update"); }
    void LateUpdate() override { calls.push_back(id + ".LateUpdate"); }
    void OnDisable() override { calls.push_back(id + ".OnDisable"); }
    void OnDestroy() override { calls.push_back(id + ".OnDestroy"); }
    void OnApplicationPause(bool p) override { calls.push_back(id + (p ? ".Pause" : ".Resume")); }
};

struct EndOfFrameProbe : Component {
    void Start() override {
        StartRoutine([](EndOfFrameProbe*) -> Routine {
            while (true) {
                co_await WaitEndOfFrame{};
                calls.push_back("EndOfFrame");
            }
        }(this));
    }
};

struct Silent : Component {}; // overrides nothing

struct SpawnsInUpdate : Component {
    bool done = false;
    void Update() override {
        calls.push_back("spawner.Update");
        if (done) return;
        done = true;
        GetEngine().CreateGameObject("late")->AddComponent<Recorder>("late");
    }
};

struct SelfDestroyer : Component {
    bool immediate = false;
    void Update() override {
        calls.push_back("self.Update");
        if (immediate) GetEngine().DestroyImmediate(GetGameObject());
        else GetEngine().Destroy(GetGameObject());
        calls.push_back("self.after");
    }
    void OnDestroy() override { calls.push_back("self.OnDestroy"); }
};

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override { calls.clear(); }
    Engine engine;
};
} // namespace

TEST_F(Lifecycle, OneFrameCallsHooksInTheEngineOrder) {
    auto* go = engine.CreateGameObject("a");
    go->AddComponent<EndOfFrameProbe>();
    go->AddComponent<Recorder>("a");
    // Created outside a frame: Awake and OnEnable come at once.
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    calls.clear();
    engine.Frame(0.02f); // exactly one physics step
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate", "EndOfFrame"}));
    calls.clear();
    engine.Frame(0.01f); // less than a step: no physics this frame
    engine.Frame(0.01f); // the step's time is reached
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Update", "a.LateUpdate", "EndOfFrame", "a.FixedUpdate", "a.Update",
                                               "a.LateUpdate", "EndOfFrame"}));
    calls.clear();
    engine.Destroy(go);
    EXPECT_TRUE(go->IsAlive()); // takes effect at the end of the frame
    engine.Frame(0.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Update", "a.LateUpdate", "EndOfFrame", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(Lifecycle, ObjectMadeDuringAFrameStartsOnTheNextOne) {
    engine.CreateGameObject("spawner")->AddComponent<SpawnsInUpdate>();
    engine.Frame(0.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"spawner.Update", "late.Awake", "late.OnEnable"}));
    calls.clear();
    engine.Frame(0.02f);
    EXPECT_EQ(calls, (std::vector<std::string>{"late.Start", "late.FixedUpdate", "spawner.Update", "late.Update",
                                               "late.LateUpdate"}));
}

TEST_F(Lifecycle, PhysicsStepsCatchUpButAreCapped) {
    auto* r = engine.CreateGameObject("a")->AddComponent<Recorder>("a");
    calls.clear();
    engine.Frame(0.1f); // five steps of 0.02
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "a.FixedUpdate"), 5);
    calls.clear();
    engine.Frame(5.0f); // a long hitch simulates at most maximumDeltaTime (0.2 s = 10 steps)
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "a.FixedUpdate"), 10);
    calls.clear();
    Time::SetTimeScale(0);
    engine.Frame(0.1f);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "a.FixedUpdate"), 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "a.Update"), 1);
}

TEST_F(Lifecycle, ActivationCascadesThroughChildren) {
    auto* parent = engine.CreateGameObject("p");
    auto* child = engine.CreateGameObject("c", parent);
    auto* grandchild = engine.CreateGameObject("g", child);
    grandchild->AddComponent<Recorder>("g");
    child->AddComponent<Recorder>("c");
    calls.clear();

    parent->SetActive(false);
    EXPECT_FALSE(grandchild->ActiveInHierarchy());
    EXPECT_TRUE(grandchild->ActiveSelf());
    EXPECT_EQ(calls, (std::vector<std::string>{"c.OnDisable", "g.OnDisable"}));
    calls.clear();

    // A child switched off on its own stays off when the parent comes back.
    grandchild->SetActive(false);
    parent->SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"c.OnEnable"}));
    EXPECT_FALSE(grandchild->ActiveInHierarchy());
    calls.clear();

    // A component added to an inactive object wakes only when the object becomes active.
    grandchild->AddComponent<Recorder>("late");
    EXPECT_TRUE(calls.empty());
    grandchild->SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"g.OnEnable", "late.Awake", "late.OnEnable"}));
}

TEST_F(Lifecycle, DisabledComponentGetsNoFrameCallsAndStartsWhenEnabled) {
    auto* r = engine.CreateGameObject("a")->AddComponent<Recorder>("a");
    r->SetEnabled(false);
    calls.clear();
    engine.Frame(0.02f);
    EXPECT_TRUE(calls.empty());
    r->SetEnabled(true);
    engine.Frame(0.02f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, RefReadsEmptyAfterEitherDestroy) {
    auto* a = engine.CreateGameObject("a");
    auto* b = engine.CreateGameObject("b");
    auto* child = engine.CreateGameObject("child", a);
    Ref<GameObject> ra(a), rb(b), rchild(child);
    Ref<Recorder> rcomp(child->AddComponent<Recorder>());

    engine.Destroy(a);
    EXPECT_TRUE(ra);
    engine.Frame(0);
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rchild); // children go with their parent
    EXPECT_FALSE(rcomp);  // and their components

    engine.DestroyImmediate(b);
    EXPECT_FALSE(rb);
    EXPECT_EQ(engine.Find("b"), nullptr);
    EXPECT_EQ(engine.Roots().size(), 0u);
}

TEST_F(Lifecycle, DestroyingItselfFromInsideItsOwnUpdateIsSafe) {
    for (bool immediate : {false, true}) {
        calls.clear();
        auto* go = engine.CreateGameObject("self");
        go->AddComponent<SelfDestroyer>()->immediate = immediate;
        Ref<GameObject> ref(go);
        engine.Frame(0);
        EXPECT_EQ(calls, (std::vector<std::string>{"self.Update", immediate ? "self.OnDestroy" : "self.after",
                                                   immediate ? "self.after" : "self.OnDestroy"}))
            << (immediate ? "immediate" : "deferred");
        EXPECT_FALSE(ref);
        engine.Frame(0);
        EXPECT_EQ(calls.size(), 3u);
    }
}

TEST_F(Lifecycle, DelayedDestroyCountsGameTime) {
    auto* go = engine.CreateGameObject("a");
    Ref<GameObject> ref(go);
    engine.Destroy(go, 0.5f);
    for (int i = 0; i < 24; ++i) engine.Frame(0.02f);
    EXPECT_TRUE(ref); // 0.48 s
    engine.Frame(0.02f);
    EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, ComponentsThatOverrideNothingAreNotInAnyFrameList) {
    for (int i = 0; i < 10; ++i) engine.CreateGameObject("s")->AddComponent<Silent>();
    engine.CreateGameObject("r")->AddComponent<Recorder>();
    EXPECT_EQ(engine.LiveComponentCount(kHookUpdate), 1u);
    EXPECT_EQ(engine.LiveComponentCount(kHookFixedUpdate), 1u);
}

TEST_F(Lifecycle, PauseReachesActiveComponents) {
    engine.CreateGameObject("a")->AddComponent<Recorder>("a");
    auto* off = engine.CreateGameObject("off");
    off->AddComponent<Recorder>("off");
    off->SetActive(false);
    calls.clear();
    engine.Pause(true);
    engine.Pause(true); // no second call for the same state
    engine.Pause(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Pause", "a.Resume"}));
}

TEST_F(Lifecycle, LookupsByNamePathTagAndType) {
    auto* root = engine.CreateGameObject("App");
    auto* audio = engine.CreateGameObject("MgrAudio", root);
    audio->SetTag("Manager");
    audio->AddComponent<Recorder>();
    auto* hidden = engine.CreateGameObject("Hidden", root);
    hidden->SetTag("Manager");
    hidden->AddComponent<Recorder>();
    hidden->SetActive(false);

    EXPECT_EQ(engine.Find("App/MgrAudio"), audio);
    EXPECT_EQ(engine.Find("MgrAudio"), audio);
    EXPECT_EQ(engine.Find("Hidden"), nullptr); // lookups see active objects only
    EXPECT_EQ(root->Find("Hidden"), hidden);   // a path under a known object sees all
    EXPECT_EQ(engine.FindGameObjectsWithTag("Manager").size(), 1u);
    EXPECT_EQ(engine.FindObjectsOfType<Recorder>().size(), 1u);
    EXPECT_EQ(engine.FindObjectsOfType<Recorder>(true).size(), 2u);
    EXPECT_EQ(root->GetComponentsInChildren<Recorder>(true).size(), 2u);
    EXPECT_EQ(audio->GetComponentInParent<Recorder>(), audio->GetComponent<Recorder>());
    EXPECT_EQ(audio->Path(), "App/MgrAudio");
}

TEST_F(Lifecycle, PersistentRootsSurviveASceneChange) {
    auto* app = engine.CreateGameObject("App");
    engine.DontDestroyOnLoad(engine.CreateGameObject("Child", app));
    auto* scenery = engine.CreateGameObject("Scenery");
    Ref<GameObject> rs(scenery), ra(app);
    ASSERT_TRUE(engine.LoadSceneFromJson(Json::parse(R"({"objects":[{"name":"Fresh"}]})"), "next"));
    EXPECT_TRUE(ra);
    EXPECT_FALSE(rs);
    EXPECT_NE(engine.Find("Fresh"), nullptr);
    EXPECT_EQ(engine.SceneName(), "next");
}

namespace {
// Makes an object whose component waits for its first Start, then gets rid of it in the same frame
// (after the frame's Start calls have run), the way a spawn that is cancelled at once does.
struct SpawnAndDrop : Component {
    enum class How { Destroy, DestroyImmediate, DestroyComponent, SceneChange } how = How::Destroy;
    bool done = false;
    void LateUpdate() override {
        if (done) return;
        done = true;
        auto* go = GetEngine().CreateGameObject("doomed");
        auto* r = go->AddComponent<Recorder>("doomed");
        switch (how) {
        case How::Destroy: GetEngine().Destroy(go); break;
        case How::DestroyImmediate: GetEngine().DestroyImmediate(go); break;
        case How::DestroyComponent: GetEngine().Destroy(r); break;
        case How::SceneChange: GetEngine().LoadScene("bare"); break;
        }
    }
};
} // namespace

TEST_F(Lifecycle, AComponentDestroyedBeforeItsFirstStartIsNeverStarted) {
    using How = SpawnAndDrop::How;
    Resources::Instance().SetRoot(SKYLIFT_TEST_FIXTURES); // Scenes/bare.json
    for (How how : {How::Destroy, How::DestroyImmediate, How::DestroyComponent, How::SceneChange}) {
        SCOPED_TRACE(static_cast<int>(how));
        Engine local;
        auto* spawner = local.CreateGameObject("spawner");
        spawner->AddComponent<SpawnAndDrop>()->how = how;
        if (how == How::SceneChange) local.DontDestroyOnLoad(spawner);
        local.Frame(0.02f);
        calls.clear();
        // Its memory went at the end of that frame; the next frames must not start it.
        local.Frame(0.02f);
        local.Frame(0.02f);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "doomed.Start"), 0);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "doomed.Update"), 0);
        if (how == How::SceneChange) EXPECT_NE(local.Find("Fresh"), nullptr);
    }
}

namespace {
// Leaves things on its own dying object: a child, and a component on the object itself.
std::vector<std::uint64_t> left; // ids of what LeavesSomethingBehind made (it is gone when they are read)

struct LeavesSomethingBehind : Component {
    void OnDestroy() override {
        GameObject* orphan = GetEngine().CreateGameObject("orphan", GetGameObject());
        left.push_back(orphan->InstanceId());
        left.push_back(orphan->AddComponent<Recorder>("orphan")->InstanceId());
        left.push_back(GetGameObject()->AddComponent<Recorder>("late")->InstanceId());
    }
};
} // namespace

TEST_F(Lifecycle, WhatOnDestroyAddsToTheDyingObjectGoesWithIt) {
    for (bool immediate : {false, true}) {
        SCOPED_TRACE(immediate ? "DestroyImmediate" : "Destroy");
        auto* go = engine.CreateGameObject("dying");
        engine.CreateGameObject("kid", go)->AddComponent<Recorder>("kid");
        go->AddComponent<LeavesSomethingBehind>();
        calls.clear();
        left.clear();
        if (immediate) engine.DestroyImmediate(go);
        else engine.Destroy(go);
        engine.Frame(0.02f);
        ASSERT_EQ(left.size(), 3u);
        // Nothing of it may still be found once its memory is gone (clones resolve "id:" links so).
        for (std::uint64_t id : left) EXPECT_EQ(engine.FindByInstanceId(id), nullptr) << id;
        EXPECT_EQ(engine.Find("orphan"), nullptr);
        // Made on an object already switched off: never woken, so never told of its end.
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "orphan.Awake"), 0);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "late.Awake"), 0);
    }
}

namespace {
// Calls that take their own object or component out of the list being walked.
struct LeavesParentOnAwake : Component {
    void Awake() override { GetGameObject()->SetParent(nullptr); } // "detach to world space"
};
struct DestroysItselfOnAwake : Component {
    void Awake() override { GetEngine().DestroyImmediate(this); }
};
struct DestroysItselfOnDisable : Component {
    void Update() override {}
    void OnDisable() override { GetEngine().DestroyImmediate(this); }
};
struct DestroysItsObjectOnAwake : Component {
    void Awake() override { GetEngine().DestroyImmediate(GetGameObject()); }
};
} // namespace

TEST_F(Lifecycle, ACallThatRemovesItsOwnObjectOrComponentDoesNotMakeTheNextOneMissItsCalls) {
    // Siblings waking with their parent: the first leaves (or dies) in its Awake.
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way == 0 ? "child leaves its parent" : "child destroys itself");
        calls.clear();
        auto* parent = engine.CreateGameObject("parent");
        parent->SetActive(false);
        auto* first = engine.CreateGameObject("first", parent);
        if (way == 0) first->AddComponent<LeavesParentOnAwake>();
        else first->AddComponent<DestroysItsObjectOnAwake>();
        engine.CreateGameObject("second", parent)->AddComponent<Recorder>("second");
        engine.CreateGameObject("third", parent)->AddComponent<Recorder>("third");
        parent->SetActive(true);
        EXPECT_EQ(calls, (std::vector<std::string>{"second.Awake", "second.OnEnable", "third.Awake", "third.OnEnable"}));
        EXPECT_TRUE(parent->Find("second")->ActiveInHierarchy());
        engine.DestroyImmediate(parent);
        if (way == 0) engine.DestroyImmediate(engine.Find("first"));
    }

    // Components of one object: the first destroys itself in its Awake.
    calls.clear();
    auto* go = engine.CreateGameObject("go");
    go->SetActive(false);
    go->AddComponent<DestroysItselfOnAwake>();
    go->AddComponent<Recorder>("next");
    go->SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"next.Awake", "next.OnEnable"}));
    engine.DestroyImmediate(go);

    // Destroying an object whose first component destroys itself in its OnDisable: the next one is
    // still switched off, told once, and out of the frame lists before its memory goes.
    calls.clear();
    auto* dying = engine.CreateGameObject("dying");
    dying->AddComponent<DestroysItselfOnDisable>();
    dying->AddComponent<Recorder>("after");
    engine.Frame(0.02f);
    calls.clear();
    engine.Destroy(dying);
    engine.Frame(0.02f);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "after.OnDisable"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "after.OnDestroy"), 1);
    calls.clear();
    engine.Frame(0.02f);
    engine.Frame(0.02f);
    EXPECT_TRUE(calls.empty()) << calls.size() << " calls, the first " << (calls.empty() ? "" : calls.front());
}

namespace {
struct QuitsOnPause : Component {
    GameObject* victim = nullptr;
    void OnApplicationPause(bool paused) override {
        if (!paused) return;
        if (victim) GetEngine().DestroyImmediate(victim);
        GetEngine().DestroyImmediate(GetGameObject());
    }
};
} // namespace

TEST_F(Lifecycle, PauseReachesEveryoneWhenACallDestroysObjects) {
    auto* hud = engine.CreateGameObject("hud")->AddComponent<QuitsOnPause>();
    engine.CreateGameObject("music")->AddComponent<Recorder>("music");
    auto* gone = engine.CreateGameObject("gone");
    gone->AddComponent<Recorder>("gone");
    hud->victim = gone;
    calls.clear();
    engine.Pause(true);
    // The hud's root leaves the list of roots; the one after it is still told. One destroyed by an
    // earlier call is not.
    EXPECT_EQ(calls, (std::vector<std::string>{"gone.OnDisable", "gone.OnDestroy", "music.Pause"}));
}

namespace {
// Calls made while something is being destroyed that try to bring it (or part of it) back.
struct RescuesChild : Component {
    GameObject* child = nullptr;
    void OnDisable() override { child->SetParent(nullptr); } // "let the smoke drift on alone"
};
struct ReEnablesItself : Component {
    void Update() override {}
    void OnDestroy() override {
        SetEnabled(false);
        SetEnabled(true);
        GetGameObject()->SetActive(false);
        GetGameObject()->SetActive(true);
    }
};
struct AdoptsAnotherRoot : Component {
    GameObject* other = nullptr;
    void OnDestroy() override {
        if (other && other->IsAlive()) other->SetParent(GetGameObject());
    }
};
} // namespace

TEST_F(Lifecycle, CallsDuringADestructionCannotBringBackWhatIsGoing) {
    // A child moved out of its dying parent's tree from the parent's OnDisable stays in it.
    auto* parent = engine.CreateGameObject("parent");
    auto* smoke = engine.CreateGameObject("smoke", parent);
    smoke->AddComponent<Recorder>("smoke");
    parent->AddComponent<RescuesChild>()->child = smoke;
    Ref<GameObject> smokeRef(smoke);
    engine.Frame(0.02f);
    calls.clear();
    Log::Reset();
    engine.Destroy(parent);
    engine.Frame(0.02f);
    EXPECT_FALSE(smokeRef);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "smoke.OnDestroy"), 1);
    EXPECT_EQ(Log::Count(LogLevel::Error), 1u) << "the move is refused, saying why";
    EXPECT_EQ(engine.LiveComponentCount(kHookUpdate), 0u);

    // A component destroyed on its own that enables itself again from its OnDestroy: it leaves the
    // frame lists all the same (it used to stay there after its memory went).
    auto* go = engine.CreateGameObject("go");
    auto* again = go->AddComponent<ReEnablesItself>();
    engine.Frame(0.02f);
    engine.DestroyImmediate(again);
    EXPECT_EQ(engine.LiveComponentCount(kHookUpdate), 0u);
    engine.Frame(0.02f);
    engine.Frame(0.02f);
    engine.DestroyImmediate(go);

    // Taking the engine apart while an OnDestroy moves another root under its own object.
    {
        Engine local;
        auto* first = local.CreateGameObject("first");
        auto* second = local.CreateGameObject("second");
        second->AddComponent<Recorder>("second");
        first->AddComponent<AdoptsAnotherRoot>()->other = second;
        calls.clear();
    }
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "second.OnDestroy"), 1);
}

namespace {
// Looks, from its Awake, for objects of the scene that come after it in the file.
struct Seeker : Component {
    std::string id;
    static void Reflect(FieldList<Seeker>& f) { f.Field("id", &Seeker::id); }
    void Awake() override {
        calls.push_back(id + ".Awake");
        auto& e = GetEngine();
        calls.push_back(std::string("found name:") + (e.Find("Last") ? "yes" : "no"));
        calls.push_back(std::string("found tag:") + (e.FindWithTag("deep") ? "yes" : "no"));
        calls.push_back(std::string("found type:") + (e.FindObjectOfType<Recorder>() ? "yes" : "no"));
        calls.push_back(std::string("found inactive:") + (e.Find("Off") ? "yes" : "no"));
    }
    void OnEnable() override { calls.push_back(id + ".OnEnable"); }
    void Start() override { calls.push_back(id + ".Start"); }
};
// Switches another object of the scene off from its Awake.
struct Switcher : Component {
    void Awake() override {
        calls.push_back("switcher.Awake");
        if (GameObject* g = GetEngine().Find("Last")) g->SetActive(false);
    }
};
} // namespace

// A scene's objects are findable by name, tag and type from the first Awake of any of them, so the
// order of the roots in a level file does not matter; Awake still runs root by root, depth first.
TEST_F(Lifecycle, SceneObjectsAreFindableFromTheFirstAwake) {
    ComponentRegistry::Instance().Register<Seeker>("Seeker");
    ComponentRegistry::Instance().Register<Recorder>("Recorder");
    ASSERT_TRUE(engine.LoadSceneFromJson(Json::parse(R"({"objects": [
        {"name": "First", "components": [{"type": "Seeker", "id": "first"}]},
        {"name": "Middle", "children": [{"name": "Kid", "tag": "deep", "components": [{"type": "Seeker", "id": "kid"}]},
                                         {"name": "Off", "active": false, "components": [{"type": "Seeker", "id": "off"}]}]},
        {"name": "Last", "components": [{"type": "Recorder", "id": "last"}]}
    ]})"), "scene"));
    const std::vector<std::string> expected{
        "first.Awake", "found name:yes", "found tag:yes", "found type:yes", "found inactive:no", "first.OnEnable",
        "kid.Awake",   "found name:yes", "found tag:yes", "found type:yes", "found inactive:no", "kid.OnEnable",
        "last.Awake",  "last.OnEnable"};
    EXPECT_EQ(calls, expected);
    calls.clear();
    engine.Frame(0.02f);
    EXPECT_EQ(calls, (std::vector<std::string>{"first.Start", "kid.Start", "last.Start", "last.FixedUpdate",
                                               "last.Update", "last.LateUpdate"}));
}

TEST_F(Lifecycle, AnObjectSwitchedOffByAnEarlierAwakeIsNotWoken) {
    ComponentRegistry::Instance().Register<Switcher>("Switcher");
    ComponentRegistry::Instance().Register<Recorder>("Recorder");
    ASSERT_TRUE(engine.LoadSceneFromJson(Json::parse(R"({"objects": [
        {"name": "First", "components": [{"type": "Switcher"}]},
        {"name": "Last", "components": [{"type": "Recorder", "id": "last"}]}
    ]})"), "scene"));
    EXPECT_EQ(calls, (std::vector<std::string>{"switcher.Awake"}));
    GameObject* last = nullptr;
    for (auto& r : engine.Roots())
        if (r->Name() == "Last") last = r.get();
    ASSERT_NE(last, nullptr);
    calls.clear();
    last->SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"last.Awake", "last.OnEnable"}));
}
