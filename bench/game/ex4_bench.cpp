// The fire island ex4 flown for 90 s of game time by each of the twelve helicopters, headless and
// without drawing, with a scripted finger (a take-off tap, then holds low to the right, lifted
// and put down again) across the island: past the volcanoes while they throw fireballs, over the
// hydrant and the spray jets, through the waterfall, with the rescues on the way. Measured: the
// game's work per frame (input, physics with the helicopter, the fireballs and every trigger, both
// cameras, every update, routines, skeletons and particles, UI), as the median and the worst frame,
// and the world's object count at the end (fireballs and splashes come and go).
#include "bench_game.hpp"

namespace {

void BM_Ex4Flight(benchmark::State& state) {
    bench_game::FlyIsland(state, {"ex4", 90 * 60, [](sky::Engine& e) { bench_game::LowToTheRight(e, 90); },
                                  [](benchmark::State& s, sky::Engine& e) { s.counters["objects"] = bench_game::ObjectCount(e); }});
}

BENCHMARK(BM_Ex4Flight)->DenseRange(0, 11)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
