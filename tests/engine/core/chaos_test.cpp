// Game code changes the world from inside every hook the engine calls: objects destroyed at once or
// later, switched off and on, re-parented, copied, components added, disabled and destroyed, scenes
// replaced, all while the engine walks its lists. A seeded random mix of those, frame after frame,
// must leave the world consistent (and, in the sanitizer build, touch no freed memory).
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"

#include <gtest/gtest.h>

#include <random>

using namespace sky;

namespace {

// State shared by the hooks and the test loop. The choices made here all draw from rng, so a
// failing seed can be replayed with the same standard library. Objects are held as Ref, not as raw
// pointers, because any action may destroy them.
struct Chaos {
    std::mt19937 rng;
    Engine* engine = nullptr;
    std::vector<Ref<GameObject>> made;
    // Counts Act calls nested inside one another: an action can set off a hook, which calls Act
    // again.
    int depth = 0;

    // Gives 0 to n - 1, so n must be at least 1.
    int Roll(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    // Dead entries stay in made until the next seed, so a pick can miss. After five misses, or
    // with an empty list, the result is null and callers have to cope with that.
    GameObject* Any() {
        for (int tries = 0; tries < 5 && !made.empty(); ++tries)
            if (GameObject* g = made[static_cast<std::size_t>(Roll(static_cast<int>(made.size())))].Get()) return g;
        return nullptr;
    }
    GameObject* Make(GameObject* parent);
    void Act(Component* self, int odds);
};
// Global because components built from JSON by type name have no other way to reach it.
Chaos chaos;

// The odds are one in N for each call. Hooks that run every frame get 10, rarer ones 3 to 6, so
// that the rare ones still act often enough to matter.
struct Meddler : Component {
    void Awake() override { chaos.Act(this, 6); }
    void OnEnable() override { chaos.Act(this, 6); }
    void Start() override {
        chaos.Act(this, 4);
        StartRoutine(Wander());
    }
    void FixedUpdate() override { chaos.Act(this, 10); }
    void Update() override { chaos.Act(this, 10); }
    void LateUpdate() override { chaos.Act(this, 10); }
    void OnDisable() override { chaos.Act(this, 6); }
    void OnDestroy() override { chaos.Act(this, 6); }
    void OnApplicationPause(bool) override { chaos.Act(this, 3); }
    // Never returns by itself. Each pass waits for a randomly chosen moment of the frame and then
    // acts, so changes also come from inside a resumed routine, including ones that stop that
    // routine or destroy its owner.
    Routine Wander() {
        while (true) {
            switch (chaos.Roll(4)) {
            case 0: co_await NextFrame{}; break;
            case 1: co_await WaitSeconds{0.05f}; break;
            case 2: co_await WaitEndOfFrame{}; break;
            default: co_await WaitFixedStep{}; break;
            }
            chaos.Act(this, 8);
        }
    }
};
struct Bystander : Component {}; // overrides nothing

GameObject* Chaos::Make(GameObject* parent) {
    GameObject* g = engine->CreateGameObject("o", parent);
    made.emplace_back(g);
    // One object in three starts switched off, so components are also added to inactive objects.
    if (Roll(3) == 0) g->SetActive(false);
    return g;
}

// The depth test comes first, so a call that is too deep draws no random number. Depths 0 to 6 may
// act, which bounds a chain of hooks setting each other off at seven actions.
void Chaos::Act(Component* self, int odds) {
    if (depth > 6 || Roll(odds) != 0) return;
    ++depth;
    Engine& e = *engine;
    // Act can be called from a component that is already on its way out; then me is null and the
    // cases that need it do nothing.
    GameObject* me = self->IsAlive() ? self->GetGameObject() : nullptr;
    GameObject* o = Any();
    switch (Roll(17)) {
    case 0: if (o) e.DestroyImmediate(o); break;
    // The delay is 0 or 0.05 s, which at normal speed is two and a half frames of 0.02 s.
    case 1: if (o) e.Destroy(o, static_cast<float>(Roll(2)) * 0.05f); break;
    case 2: if (me) e.DestroyImmediate(me); break;
    case 3: e.DestroyImmediate(self); break;
    case 4: if (o) o->SetActive(!o->ActiveSelf()); break;
    case 5: if (o) o->AddComponent<Meddler>(); break;
    case 6: Make(Roll(2) ? o : nullptr)->AddComponent<Meddler>(); break;
    // Only o == me is excluded. o may still be an ancestor of me, so the engine is also asked for
    // a parent loop.
    case 7: if (o && me && o != me) o->SetParent(Roll(2) ? me : nullptr, Roll(2) == 0); break;
    case 8:
        if (o)
            if (auto* c = o->GetComponent<Meddler>()) c->SetEnabled(!c->Enabled());
        break;
    case 9:
        if (o)
            if (GameObject* copy = e.Instantiate(o, Roll(2) ? me : nullptr)) made.emplace_back(copy);
        break;
    case 10: if (o) o->SetSiblingIndex(Roll(3)); break;
    case 11: if (o) o->AddComponent<Bystander>(); break;
    case 12: self->StopAllRoutines(); break;
    case 13:
        if (o)
            if (auto* c = o->GetComponent<Meddler>()) e.Destroy(c);
        break;
    // One time in four the whole scene is replaced while a hook is still running. The new scene's
    // objects are not added to made.
    case 14:
        if (Roll(4) == 0)
            e.LoadSceneFromJson(Json::parse(R"({"objects": [{"name": "s", "components": [{"type": "Meddler"}],
                "children": [{"name": "k", "components": [{"type": "Meddler"}, {"type": "Bystander"}]}]}]})"), "s");
        else if (me && Roll(2))
            e.DontDestroyOnLoad(me);
        break;
    case 15:
        if (GameObject* t = e.InstantiateJson(Json::parse(R"({"name": "t", "components": [{"type": "Meddler"}],
                "children": [{"name": "u", "components": [{"type": "Meddler"}]}]})"), "t", Roll(2) ? o : nullptr))
            made.emplace_back(t);
        break;
    default: break;
    }
    // By now self may be destroyed, so nothing after the switch touches it; the counter lives in
    // the global.
    --depth;
}

} // namespace

TEST(Chaos, ChangesFromInsideEveryHookLeaveTheWorldConsistent) {
    ComponentRegistry::Instance().Register<Meddler>("Meddler");
    ComponentRegistry::Instance().Register<Bystander>("Bystander");
    Log::SetEcho(false);
    for (unsigned seed = 0; seed < 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Seeding and clearing come first, so each seed starts from the same state with no
        // references to the previous engine's objects.
        chaos.rng.seed(seed);
        chaos.made.clear();
        Engine engine;
        chaos.engine = &engine;
        // Indices 0, 3, 6 and so on become roots; the others go under a random object, or become
        // roots too if Any finds none.
        for (int i = 0; i < 20; ++i) chaos.Make(i % 3 ? chaos.Any() : nullptr)->AddComponent<Meddler>();
        for (int frame = 0; frame < 150; ++frame) {
            if (chaos.Roll(10) == 0) chaos.Make(nullptr)->AddComponent<Meddler>();
            if (chaos.Roll(40) == 0) {
                engine.Pause(true);
                engine.Pause(false);
            }
            // Picks 0, 0.5 or 1, which stays in force over later frames until the next pick.
            if (chaos.Roll(25) == 0) Time::SetTimeScale(static_cast<float>(chaos.Roll(3)) * 0.5f);
            engine.Frame(0.02f);

            // Everything alive answers to its id, and exactly the switched-on Meddlers are in the
            // every-frame list (one missed OnDisable leaves a freed component there).
            std::size_t live = 0;
            bool registry = true;
            engine.ForEachObject([&](GameObject* g) {
                registry = registry && engine.FindByInstanceId(g->InstanceId()) == g;
                for (Meddler* m : g->GetComponents<Meddler>()) {
                    registry = registry && engine.FindByInstanceId(m->InstanceId()) == m;
                    live += m->IsActiveAndEnabled();
                }
            });
            ASSERT_TRUE(registry) << "frame " << frame;
            // Equality catches both directions: a component left in the list after being switched
            // off, and one that was switched on but never joined.
            ASSERT_EQ(engine.LiveComponentCount(kHookUpdate), live) << "frame " << frame;
        }
        // The time scale is static and outlives the engine, so it is put back for the next seed
        // and for other tests.
        Time::SetTimeScale(1);
    }
    Log::SetEcho(true);
}
