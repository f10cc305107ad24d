// The snow island ex3 flown for 60 s of game time by each of the twelve helicopters, headless and
// without drawing, with a scripted finger (a take-off tap, then long holds right and left, high
// and low) through the ice balls, snowflakes and snow men. Measured: the game's work per frame
// (input, physics with the helicopter, both cameras and every pooled ball and flake, every update,
// tweens, skeletons, UI), as the median and the worst frame, and the pooled objects' count at the
// end (it must stay flat however long the run).
#include "game/props/snow/snowBall.hpp"
#include "game/props/snow/xuehua.hpp"

#include "bench_game.hpp"

#include <cmath>

namespace {

/// The finger's script, in y-down pixels of a 1280 x 720 screen.
void Script(sky::Engine& e) {
    using T = sky::InputEvent::Type;
    bench_game::Touch(e, T::Down, 0.5, 640, 250);
    bench_game::Touch(e, T::Up, 0.7, 640, 250);
    struct Hold {
        double from, to;
        float x, y;
    };
    const Hold holds[] = {{3, 15, 1150, 200}, {18, 26, 150, 150}, {28, 40, 1150, 420}, {43, 52, 120, 380}, {54, 58, 900, 80}};
    for (const Hold& h : holds) {
        bench_game::Touch(e, T::Down, h.from, h.x, h.y);
        for (double t = h.from + 0.1; t < h.to; t += 0.1)
            bench_game::Touch(e, T::Move, t, h.x + static_cast<float>(std::sin(t * 3) * 20), h.y + static_cast<float>(std::cos(t * 2) * 15));
        bench_game::Touch(e, T::Up, h.to, h.x, h.y);
    }
}

void BM_Ex3Flight(benchmark::State& state) {
    bench_game::FlyIsland(state, {"ex3", 60 * 60, Script, [](benchmark::State& s, sky::Engine& e) {
                                      std::size_t pooled = 0;
                                      for (auto* p : e.FindObjectsOfType<snowPool>()) pooled += p->poolList.size();
                                      for (auto* t : e.FindObjectsOfType<throwSnowScript>()) pooled += t->xuehuaPool.size();
                                      s.counters["pooled_objects"] = static_cast<double>(pooled);
                                  }});
}

BENCHMARK(BM_Ex3Flight)->DenseRange(0, 11)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
