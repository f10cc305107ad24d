// The engine's hot paths: every-frame dispatch, resuming routines, loading a big scene.
#include "engine/core/engine.hpp"
#include "engine/core/resources.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <vector>

using namespace sky;

namespace {

struct Spinner : Component {
    float angle = 0;
    float speed = 90;
    void Update() override { angle += speed * Time::DeltaTime(); }
    static void Reflect(FieldList<Spinner>& f) { f.Field("angle", &Spinner::angle).Field("speed", &Spinner::speed); }
};

// Overrides nothing: the engine must not pay for it every frame.
struct Idle : Component {
    int value = 0;
    static void Reflect(FieldList<Idle>& f) { f.Field("value", &Idle::value); }
};

struct Marker : Component {
    std::string label;
    Vec3 offset{0, 0, 0};
    static void Reflect(FieldList<Marker>& f) { f.Field("label", &Marker::label).Field("offset", &Marker::offset); }
};

void RegisterAll() {
    auto& r = ComponentRegistry::Instance();
    r.Register<Spinner>("Spinner");
    r.Register<Idle>("Idle");
    r.Register<Marker>("Marker");
}

template <class C> void Dispatch(benchmark::State& state) {
    RegisterAll();
    Engine engine;
    for (int i = 0; i < 10'000; ++i) engine.CreateGameObject("o" + std::to_string(i))->AddComponent<C>();
    engine.Frame(1.0f / 60); // first-frame calls out of the way
    for (auto _ : state) engine.Frame(1.0f / 60);
    state.counters["ns_per_component"] =
        benchmark::Counter(10'000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_FrameWith10kUpdatingComponents(benchmark::State& s) { Dispatch<Spinner>(s); }
void BM_FrameWith10kEmptyComponents(benchmark::State& s) { Dispatch<Idle>(s); }
BENCHMARK(BM_FrameWith10kUpdatingComponents)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWith10kEmptyComponents)->Unit(benchmark::kMicrosecond);

struct Waiter : Component {
    long resumed = 0;
    Routine Wait() {
        while (true) {
            co_await NextFrame();
            ++resumed;
        }
    }
    void Start() override { StartRoutine(Wait()); }
};

void BM_Resume10kRoutines(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < 10'000; ++i) engine.CreateGameObject("w")->AddComponent<Waiter>();
    engine.Frame(1.0f / 60);
    engine.Frame(1.0f / 60);
    // The same frame without routines, so the figure is the routines' own cost.
    for (auto _ : state) engine.Frame(1.0f / 60);
    state.counters["ns_per_routine"] =
        benchmark::Counter(10'000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Resume10kRoutines)->Unit(benchmark::kMicrosecond);

void BM_FrameWith10kIdleObjectsNoRoutines(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < 10'000; ++i) engine.CreateGameObject("w");
    engine.Frame(1.0f / 60);
    for (auto _ : state) engine.Frame(1.0f / 60);
}
BENCHMARK(BM_FrameWith10kIdleObjectsNoRoutines)->Unit(benchmark::kMicrosecond);

void BM_Load5000ObjectScene(benchmark::State& state) {
    RegisterAll();
    auto root = std::filesystem::temp_directory_path() / "skylift_core_bench";
    std::filesystem::create_directories(root / "Scenes");
    {
        Json objects = Json::array();
        for (int i = 0; i < 5000; ++i) {
            objects.push_back({{"name", "o" + std::to_string(i)},
                               {"tag", i % 2 ? "Untagged" : "Prop"},
                               {"position", {i * 0.1, i % 7, 0}},
                               {"rotation", {0, 0, i % 360}},
                               {"components",
                                {{{"type", "Spinner"}, {"speed", i % 50}},
                                 {{"type", "Idle"}, {"value", i}},
                                 {{"type", "Marker"}, {"label", "m" + std::to_string(i)}, {"offset", {1, 2, 3}}}}}});
        }
        std::ofstream(root / "Scenes" / "big.json") << Json{{"objects", objects}}.dump();
    }
    Resources::Instance().SetRoot(root);
    Engine engine;
    for (auto _ : state) {
        // The file is read and parsed each time: the resource cache is emptied by SetRoot.
        state.PauseTiming();
        Resources::Instance().SetRoot(root);
        state.ResumeTiming();
        if (!engine.LoadSceneNow("big")) state.SkipWithError("load failed");
    }
}
BENCHMARK(BM_Load5000ObjectScene)->Unit(benchmark::kMillisecond);

} // namespace

// Teardown: a scene of N root objects replaced by an empty one. Each object costs the same whatever
// N is; objects, components, their life blocks and lists come from the block pool, in the order they
// were made. What does grow from 10k to 100k is where the objects are: 10k objects (about 6 MB) made
// just before are still in the caches, 100k (about 60 MB) are read back from memory. The second
// argument 1 tears down a scene that has stood a while (the caches hold other things by then, as
// after minutes of play), so both sizes start from memory and the ratio shows the cost per object.
void BM_TeardownSceneOfRoots(benchmark::State& state) {
    RegisterAll();
    const int n = static_cast<int>(state.range(0));
    const bool stood = state.range(1) == 1;
    Engine engine;
    const Json empty{{"objects", Json::array()}};
    std::vector<char> other(stood ? 128u << 20 : 0); // four times the last-level cache
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < n; ++i) engine.CreateGameObject("o")->AddComponent<Idle>();
        for (std::size_t i = 0; i < other.size(); i += 64) other[i] = static_cast<char>(other[i] + 1);
        benchmark::DoNotOptimize(other.data());
        state.ResumeTiming();
        engine.LoadSceneFromJson(empty, "empty");
        engine.Frame(1.0f / 60); // the graveyard goes at the frame's end
    }
    state.counters["ns_per_object"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TeardownSceneOfRoots)
    ->ArgNames({"objects", "stood"})
    ->ArgsProduct({{10'000, 100'000, 400'000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

void BM_DestroyChildrenOneByOne(benchmark::State& state) {
    RegisterAll();
    const int n = static_cast<int>(state.range(0));
    Engine engine;
    for (auto _ : state) {
        state.PauseTiming();
        GameObject* parent = engine.CreateGameObject("parent");
        std::vector<GameObject*> kids;
        kids.reserve(n);
        for (int i = 0; i < n; ++i) {
            kids.push_back(engine.CreateGameObject("c", parent));
            kids.back()->AddComponent<Spinner>();
        }
        engine.Frame(1.0f / 60);
        state.ResumeTiming();
        for (GameObject* k : kids) engine.Destroy(k);
        engine.Frame(1.0f / 60);
        state.PauseTiming();
        engine.DestroyImmediate(parent);
        engine.Frame(1.0f / 60);
        state.ResumeTiming();
    }
    state.counters["ns_per_object"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DestroyChildrenOneByOne)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// One DestroyImmediate outside a batch takes its object out of its parent's list at once: the list
// is searched from the back and closed up behind it. Destroying the first of N children is the worst
// case (the whole list is read and moved); the last is the common one (what goes alone was mostly
// made last).
void BM_DestroyImmediateOneChildOfMany(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bool first = state.range(1) == 0;
    constexpr int kDestroyed = 1000;
    Engine engine;
    for (auto _ : state) {
        state.PauseTiming();
        GameObject* parent = engine.CreateGameObject("parent");
        std::vector<GameObject*> kids;
        kids.reserve(n);
        for (int i = 0; i < n; ++i) kids.push_back(engine.CreateGameObject("c", parent));
        state.ResumeTiming();
        for (int k = 0; k < kDestroyed; ++k) engine.DestroyImmediate(first ? kids[k] : kids[n - 1 - k]);
        state.PauseTiming();
        engine.DestroyImmediate(parent);
        engine.Frame(1.0f / 60);
        state.ResumeTiming();
    }
    state.counters["ns_per_destroy"] =
        benchmark::Counter(kDestroyed, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DestroyImmediateOneChildOfMany)
    ->ArgNames({"children", "last"})
    ->Args({10'000, 0})
    ->Args({100'000, 0})
    ->Args({10'000, 1})
    ->Args({100'000, 1})
    ->Unit(benchmark::kMicrosecond);
