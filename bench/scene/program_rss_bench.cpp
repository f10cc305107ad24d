// The whole program's memory through a level, its ending and the title: the real skylift program,
// headless at 1280 x 720, flown across an island by scripted touches until the end zone takes the
// helicopter home, with a screenshot every 2 s so frames are drawn (a headless run draws only the
// frames a screenshot needs). Peak resident memory is the kernel's (wait4's ru_maxrss, everything the
// process ever held at once: code, libraries, heap, pictures). A run that does not reach the ending
// is an error, not a figure. (scene_bench's BM_Ex1PanDrawn tells what the pictures alone hold.)
//
// Peers: the empty sandbox scene (what the program costs before any picture) and the same island
// flown without screenshots (nothing drawn, so no picture made). SKYLIFT_PROGRAM in the environment
// measures another build of the program (an older one, to compare) instead of this tree's.
#include "engine/core/data.hpp"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using sky::Json;

const fs::path kScratch = fs::path(SKYLIFT_BENCH_SCRATCH) / "program_rss";

void Touch(Json& ev, double t, const char* type, double x, double y) {
    ev.push_back({{"t", t}, {"type", type}, {"x", x}, {"y", y}, {"finger", 0}});
}

/// The first island: take off, skim the first islands (rescuing whoever is met on the way), climb
/// over the stacks and fly on to the end zone.
Json FlyEx1() {
    Json ev = Json::array();
    Touch(ev, 0.5, "down", 640, 248);
    Touch(ev, 0.6, "up", 640, 248);
    struct Hold {
        double from, to, x, y;
    };
    for (Hold h : {Hold{3, 25, 1200, 460}, Hold{25.2, 28, 1200, 80}, Hold{28.2, 60, 1200, 320}}) {
        Touch(ev, h.from, "down", h.x, h.y);
        for (double t = h.from + 0.1; t < h.to - 0.01; t += 0.1) Touch(ev, t, "move", h.x, h.y);
        Touch(ev, h.to, "up", h.x, h.y);
    }
    return ev;
}

/// The other islands: a finger low on the left for the dinosaur beside the helipad, then low on the
/// right, lifted and put down again every few seconds, all the way across.
Json FlyAcross() {
    Json ev = Json::array();
    Touch(ev, 0.5, "down", 640, 250);
    Touch(ev, 0.7, "up", 640, 250);
    double t = 3;
    auto hold = [&](double seconds, double x, double y) {
        Touch(ev, t, "down", x, y);
        for (double k = t + 0.1; k < t + seconds; k += 0.1) Touch(ev, k, "move", x, y);
        Touch(ev, t + seconds, "up", x, y);
        t += seconds + 0.3;
    };
    for (int i = 0; i < 3; ++i) hold(3, 250, 520);
    for (int i = 0; i < 60; ++i) hold(3.5, 1000, 540);
    return ev;
}

struct Run {
    long peakKiB = 0;
    bool reachedEnding = false;
    std::string error;
};

/// Runs the program once and waits for it; `args` after the program's path.
Run RunProgram(const std::vector<std::string>& args, const fs::path& dir) {
    Run run;
    std::vector<char*> argv;
    const char* other = std::getenv("SKYLIFT_PROGRAM");
    std::string program = other && *other ? other : SKYLIFT_BENCH_PROGRAM;
    argv.push_back(program.data());
    std::vector<std::string> copy = args;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid < 0) {
        run.error = "cannot start the program";
        return run;
    }
    if (pid == 0) {
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        run.error = "the program failed: " + program;
        return run;
    }
    run.peakKiB = usage.ru_maxrss;
    std::ifstream events(dir / "data" / "analytics.jsonl");
    std::string line;
    while (std::getline(events, line))
        if (line.find("\"Enter_endscene\"") != std::string::npos) run.reachedEnding = true;
    return run;
}

/// `scene` flown for `seconds` (0: the scene alone for 5 s, no touches). shots: a screenshot every
/// 2 s. warm: the picture cache on disk is filled by an untimed run first, as on a second start.
void ProgramPeak(benchmark::State& state, const char* scene, double seconds, bool shots, bool warm) {
    const bool flown = seconds > 0;
    if (!flown) seconds = 5;
    const fs::path dir = kScratch / scene;
    auto args = [&] {
        std::vector<std::string> a = {"--headless", "--quiet", "--size", "1280x720", "--seconds",
                                      std::to_string(seconds), "--scene", scene, "--data-dir", (dir / "data").string()};
        if (flown) a.insert(a.end(), {"--input", (dir / "touches.json").string()});
        for (int t = 2; shots && t < seconds; t += 2)
            a.insert(a.end(), {"--screenshot", std::to_string(t) + ":" + (dir / ("shot" + std::to_string(t) + ".png")).string()});
        return a;
    }();
    auto prepare = [&](bool keepCache) {
        if (!keepCache) fs::remove_all(dir);
        fs::create_directories(dir);
        fs::remove_all(dir / "data" / "analytics.jsonl");
        if (flown) std::ofstream(dir / "touches.json") << (std::string(scene) == "ex1" ? FlyEx1() : FlyAcross()).dump();
    };
    if (warm) {
        prepare(false);
        Run fill = RunProgram(args, dir);
        if (!fill.error.empty()) {
            state.SkipWithError(fill.error.c_str());
            return;
        }
    }
    Run last;
    for (auto _ : state) {
        state.PauseTiming();
        prepare(warm);
        state.ResumeTiming();
        last = RunProgram(args, dir);
        if (!last.error.empty()) {
            state.SkipWithError(last.error.c_str());
            return;
        }
        if (flown && !last.reachedEnding) {
            state.SkipWithError("the flight did not reach the ending: the figure would not cover it");
            return;
        }
    }
    state.counters["peak_rss_MiB"] = last.peakKiB / 1024.0;
    fs::remove_all(dir); // screenshots and caches: tens of megabytes
}

// Each island through its end zone, the ending and back to the title (the ending starts at about
// 40 s on the first island and 112 s on the others).
void BM_ProgramPeakEx1(benchmark::State& s) { ProgramPeak(s, "ex1", 60, true, false); }
void BM_ProgramPeakEx2(benchmark::State& s) { ProgramPeak(s, "ex2", 130, true, false); }
void BM_ProgramPeakEx3(benchmark::State& s) { ProgramPeak(s, "ex3", 130, true, false); }
void BM_ProgramPeakEx4(benchmark::State& s) { ProgramPeak(s, "ex4", 130, true, false); }
void BM_ProgramPeakEx5(benchmark::State& s) { ProgramPeak(s, "ex5", 150, true, false); }
void BM_ProgramPeakEx6(benchmark::State& s) { ProgramPeak(s, "ex6", 150, true, false); }
// The snow island again on a second start (its pictures read back from the disk cache).
void BM_ProgramPeakEx3Warm(benchmark::State& s) { ProgramPeak(s, "ex3", 130, true, true); }
// Peers: nothing drawn; no level at all.
void BM_ProgramPeakEx3NotDrawn(benchmark::State& s) { ProgramPeak(s, "ex3", 130, false, false); }
void BM_ProgramPeakEmptyScene(benchmark::State& s) { ProgramPeak(s, "sandbox/empty", 0, true, false); }

#define PROGRAM_BENCH(fn) \
    BENCHMARK(fn)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)
PROGRAM_BENCH(BM_ProgramPeakEx1);
PROGRAM_BENCH(BM_ProgramPeakEx2);
PROGRAM_BENCH(BM_ProgramPeakEx3);
PROGRAM_BENCH(BM_ProgramPeakEx4);
PROGRAM_BENCH(BM_ProgramPeakEx5);
PROGRAM_BENCH(BM_ProgramPeakEx6);
PROGRAM_BENCH(BM_ProgramPeakEx3Warm);
PROGRAM_BENCH(BM_ProgramPeakEx3NotDrawn);
PROGRAM_BENCH(BM_ProgramPeakEmptyScene);

} // namespace
