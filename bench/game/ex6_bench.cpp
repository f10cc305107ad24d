// The sky island ex6 flown for 90 s of game time by each of the twelve helicopters, headless and
// without drawing, with a scripted finger (a take-off tap, then holds low to the right, lifted and
// put down again) across the island: through the rain clouds as they split, under the face clouds,
// past the blowing clouds, the UFOs, the balloons, the drifting clouds, the rainbows' puffs, the
// chimneys' smoke and the star clouds' stars, with the rescues on the way. The cameras cull, so the
// rainbows, the sad clouds' cannon and the rain's sound wake as in the game. Measured: the game's
// work per frame (input, physics with the helicopter, the balloon strings and every trigger, both
// cameras and their culling, every update, routines, skeletons, tweens and the rain particles, UI),
// as the median and the worst frame, and the world's object count at the end (puffs, stars and
// one-shot sounds come and go).
#include "bench_game.hpp"

namespace {

void BM_Ex6Flight(benchmark::State& state) {
    bench_game::FlyIsland(state, {"ex6", 90 * 60, [](sky::Engine& e) { bench_game::LowToTheRight(e, 90); },
                                  [](benchmark::State& s, sky::Engine& e) { s.counters["objects"] = bench_game::ObjectCount(e); }});
}

BENCHMARK(BM_Ex6Flight)->DenseRange(0, 11)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
