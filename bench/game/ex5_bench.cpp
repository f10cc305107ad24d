// The land island ex5 flown for 90 s of game time by each of the twelve helicopters, headless and
// without drawing, with a scripted finger (a take-off tap, then holds low to the right, lifted and
// put down again) across the island: past the bears, the monsters, the stone piles and the houses
// as they fall apart, through the sand winds and under the arch, with the rescues on the way.
// Measured: the game's work per frame (input, physics with the helicopter, the falling pieces and
// every trigger, both cameras, every update, routines, skeletons and particles, UI, and the
// cameras' culling with its visibility calls, which wake the island's houses, bears, birds and
// plants; only the drawing itself is switched off), as the median and the worst frame, and the
// world's object count at the end (house pieces and balloons come and go).
#include "bench_game.hpp"

namespace {

// The same child as the island's run through the real program.
void BM_Ex5Flight(benchmark::State& state) {
    bench_game::FlyIsland(state, {"ex5", 90 * 60, [](sky::Engine& e) { bench_game::LowToTheRight(e, 90); },
                                  [](benchmark::State& s, sky::Engine& e) { s.counters["objects"] = bench_game::ObjectCount(e); }});
}

BENCHMARK(BM_Ex5Flight)->DenseRange(0, 11)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
