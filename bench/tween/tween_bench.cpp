// What a frame of running tweens costs, per tween, against writing the same values by hand.
//
// Each object carries a ping-pong tween that loops for ever, so every iteration is a frame in the
// middle of 1,000 live tweens: the system's walk, the liveness checks, the loop arithmetic, the
// easing and the transform write. The hand-written loop does only the easing and the write.
#include "engine/core/engine.hpp"
#include "engine/render/draw.hpp"
#include "engine/tween/tween.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace sky;

namespace {

struct Tint : Component, Colored {
    Color color;
    Color GetColor() const override { return color; }
    void SetColor(const Color& c) override { color = c; }
};

struct World {
    Engine engine;
    TweenSystem* tweens = engine.AddSystem(std::make_unique<TweenSystem>());
    std::vector<GameObject*> objects;

    explicit World(int n, bool mixed) {
        for (int i = 0; i < n; ++i) {
            GameObject* go = engine.CreateGameObject("o" + std::to_string(i));
            go->AddComponent<Tint>();
            objects.push_back(go);
            float d = 1.0f + 0.001f * static_cast<float>(i);
            switch (mixed ? i % 4 : 0) {
            case 0: Tween::LocalMove(go, Vec3(5, 3, 0), d).SetLoops(-1, LoopType::PingPong); break;
            case 1: Tween::Scale(go, 2.0f, d).SetLoops(-1, LoopType::PingPong); break;
            case 2: Tween::LocalRotate(go, Vec3(0, 0, 90), d).SetLoops(-1, LoopType::PingPong); break;
            case 3: Tween::Alpha(go, 0, d).SetLoops(-1, LoopType::PingPong); break;
            }
        }
        engine.Frame(1.0f / 60); // the tweens join and begin
    }
};

void BM_TweenSystemUpdate(benchmark::State& state) {
    World w(static_cast<int>(state.range(0)), false);
    for (auto _ : state) w.tweens->Update(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["ns_per_tween"] = benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TweenSystemUpdate)->Arg(1000);

// Position, scale, rotation and alpha tweens, a quarter each.
void BM_TweenSystemUpdateMixed(benchmark::State& state) {
    World w(static_cast<int>(state.range(0)), true);
    for (auto _ : state) w.tweens->Update(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["ns_per_tween"] = benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TweenSystemUpdateMixed)->Arg(1000);

// The floor: the same local-position writes with the same easing, with nothing around them.
void BM_HandWrittenMoves(benchmark::State& state) {
    World w(0, false);
    std::vector<GameObject*> objects;
    std::vector<double> elapsed(static_cast<std::size_t>(state.range(0)), 0.0);
    for (int i = 0; i < state.range(0); ++i) objects.push_back(w.engine.CreateGameObject("h" + std::to_string(i)));
    const Vec3 from(0), to(5, 3, 0);
    for (auto _ : state) {
        for (std::size_t i = 0; i < objects.size(); ++i) {
            double d = 1.0 + 0.001 * static_cast<double>(i);
            elapsed[i] += 1.0 / 60;
            double q = elapsed[i] / d;
            double loop = std::floor(q), f = q - loop;
            if (static_cast<long>(loop) % 2) f = 1 - f;
            float e = Evaluate(Ease::OutExpo, static_cast<float>(f));
            objects[i]->GetTransform().SetLocalPosition(from + (to - from) * e);
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["ns_per_tween"] = benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HandWrittenMoves)->Arg(1000);

// A whole engine frame with 1,000 tweens (what the game pays, engine overhead included).
void BM_FrameWith1000Tweens(benchmark::State& state) {
    World w(1000, true);
    for (auto _ : state) w.engine.Frame(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FrameWith1000Tweens);

// Starting a tween: validation, allocation and queueing (a menu opening starts dozens at once).
void BM_StartTween(benchmark::State& state) {
    World w(0, false);
    GameObject* go = w.engine.CreateGameObject("target");
    int n = 0;
    for (auto _ : state) {
        Tween::LocalMove(go, Vec3(1, 2, 0), 0.5f).SetEase(Ease::OutQuad);
        if (++n == 1000) {
            state.PauseTiming();
            Tween::KillAll();
            w.engine.Frame(1.0f / 60);
            n = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_StartTween);

} // namespace
