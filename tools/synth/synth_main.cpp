// skylift_synth: makes every sound of the game from the recipe book, at build time.
//
//   skylift_synth --recipes tools/synth/sounds.json --out build/Audios [--espeak /usr/bin/espeak-ng]
//                 [--jobs N] [--only NAME ...] [--check]
//
// The book is read and checked whole first; a mistake stops the run before any file is touched.
// Every clip is rendered into a scratch folder and only moved into place once all of them are done,
// so an interrupted or failed run leaves the previous sounds as they were.
#include "tools/synth/recipe.hpp"
#include "tools/synth/render.hpp"

#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using namespace sky::synth;

namespace {

constexpr const char* kUsage =
    "usage: skylift_synth --recipes FILE --out DIR [--espeak PROGRAM] [--jobs N] [--only NAME ...] [--check]\n";

// What the command line asked for. Zero `jobs` means not given, so main picks a number; an empty
// `only` means the whole book.
struct Options {
    fs::path recipes;
    fs::path out;
    std::string espeak;
    int jobs = 0;
    std::set<std::string> only;
    bool check = false;
};

// Fills `o`, or returns false with `error` set. `error` must be empty on entry, since the result
// is read from it. A repeated option overrides the earlier one, except --only, which takes one
// name each time and collects them.
bool ParseArgs(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Moves `i` on to the value it takes, so the loop does not read that value as an option.
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            into = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--recipes") {
            if (!value(v)) return false;
            o.recipes = v;
        } else if (a == "--out") {
            if (!value(v)) return false;
            o.out = v;
        } else if (a == "--espeak") {
            if (!value(o.espeak)) return false;
        } else if (a == "--jobs") {
            if (!value(v)) return false;
            try {
                o.jobs = std::stoi(v);
            } catch (...) {
                // stoi throws on text that is no number and on one too big for an int; -1 sends
                // both to the range message below.
                o.jobs = -1;
            }
            if (o.jobs < 1 || o.jobs > 64) {
                error = "--jobs wants a number from 1 to 64, not '" + v + "'";
                return false;
            }
        } else if (a == "--only") {
            if (!value(v)) return false;
            o.only.insert(v);
        } else if (a == "--check") {
            o.check = true;
        } else {
            error = "unknown argument '" + a + "'";
            return false;
        }
    }
    // Checked after the loop because options may come in any order. --check writes nothing, so it
    // can do without --out.
    if (o.recipes.empty()) error = "--recipes is required";
    else if (o.out.empty() && !o.check) error = "--out is required";
    return error.empty();
}

bool WriteWav(const fs::path& file, const std::vector<float>& samples, int rate, std::string& error) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(file.c_str(), SFM_WRITE, &info);
    if (!f) {
        error = "cannot write " + file.string() + ": " + sf_strerror(nullptr);
        return false;
    }
    // Without this, a sample beyond full scale could wrap round to the opposite sign when
    // converted to 16 bits, heard as a loud click.
    sf_command(f, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    const sf_count_t wrote = sf_writef_float(f, samples.data(), sf_count_t(samples.size()));
    // Closing can still write data, so its result counts as much as the number of frames written.
    const int closed = sf_close(f);
    if (wrote != sf_count_t(samples.size()) || closed != 0) {
        error = "cannot write " + file.string() + " (disk full?)";
        return false;
    }
    return true;
}

} // namespace

// Exit codes: 2 for a bad command line, 1 for a failure in the book, the rendering or the move
// into place, 0 for success.
int main(int argc, char** argv) {
    const auto began = std::chrono::steady_clock::now();
    Options opt;
    std::string error;
    if (!ParseArgs(argc, argv, opt, error)) {
        std::cerr << "skylift_synth: " << error << "\n" << kUsage;
        return 2;
    }

    RecipeBook book;
    try {
        std::ifstream in(opt.recipes);
        if (!in) throw RecipeError("cannot open the recipe file");
        std::stringstream text;
        text << in.rdbuf();
        nlohmann::json j;
        // A parse error becomes a RecipeError, so the handler below reports it with the recipe
        // file's path like other mistakes.
        try {
            j = nlohmann::json::parse(text.str());
        } catch (const nlohmann::json::parse_error& e) {
            throw RecipeError(std::string("not valid JSON: ") + e.what());
        }
        book = ParseRecipes(j);
    } catch (const RecipeError& e) {
        std::cerr << "skylift_synth: " << opt.recipes.string() << ": " << e.what() << "\n";
        return 1;
    }
    // Comes before the --check exit, so a check also catches a misspelt --only name.
    for (auto& name : opt.only)
        if (!book.Find(name)) {
            std::cerr << "skylift_synth: --only " << name << ": no such clip in " << opt.recipes.string() << "\n";
            return 1;
        }
    if (opt.check) {
        std::cout << "skylift_synth: " << book.clips.size() << " recipes are fine\n";
        return 0;
    }

    // Holds pointers into book.clips, so the book must not be changed or moved from here on.
    std::vector<const Clip*> todo;
    for (auto& c : book.clips)
        if (opt.only.empty() || opt.only.count(c.name)) todo.push_back(&c);

    std::error_code ec;
    fs::create_directories(opt.out, ec);
    // Inside the output folder, so the renames at the end normally stay on one filesystem, which
    // rename needs. The process id keeps two running instances apart.
    const fs::path scratch = opt.out / (".synth-" + std::to_string(getpid()));
    // create_directories returns false for a folder that already exists, so a leftover with the
    // same process id has to go first or it would be taken for a failure.
    fs::remove_all(scratch, ec);
    if (!fs::create_directories(scratch, ec)) {
        std::cerr << "skylift_synth: cannot make the folder " << scratch.string() << ": " << ec.message() << "\n";
        return 1;
    }

    const SpeechSetup speech{opt.espeak, scratch};
    // Hands out clip indexes, each to one thread. With 3 clips and 2 threads, 0, 1 and 2 are
    // rendered; the threads then draw 3 and 4 and stop.
    std::atomic<std::size_t> next{0};
    std::mutex lock;
    std::vector<std::string> failures, notes;
    double totalSeconds = 0;
    std::uintmax_t totalBytes = 0;
    auto worker = [&] {
        for (std::size_t i = next++; i < todo.size(); i = next++) {
            const Clip& c = *todo[i];
            // An exception leaving a thread would end the whole program. Catching it here also
            // lets the other clips go on, so one run reports all the clips that fail.
            try {
                Rendered r = RenderClip(c, book.sampleRate, speech);
                std::string why;
                const fs::path tmp = scratch / (c.name + ".wav");
                if (!WriteWav(tmp, r.samples, book.sampleRate, why)) throw RecipeError(why);
                // Taken only after rendering and writing, so threads wait for each other just for
                // these tallies. If file_size throws, the guard is released before the handler
                // below locks again.
                std::lock_guard g(lock);
                totalSeconds += c.seconds;
                totalBytes += fs::file_size(tmp);
                notes.insert(notes.end(), r.notes.begin(), r.notes.end());
            } catch (const std::exception& e) {
                std::lock_guard g(lock);
                failures.push_back(e.what());
            }
        }
    };
    // hardware_concurrency may return 0 when unknown, which becomes 1 thread; 16 cores give 8.
    // Only --jobs can go higher.
    const int jobs = opt.jobs > 0 ? opt.jobs : int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    std::vector<std::thread> threads;
    for (int k = 0; k < jobs; ++k) threads.emplace_back(worker);
    // After the joins no other thread touches the failures, notes and totals, so the code below
    // reads them without the lock.
    for (auto& t : threads) t.join();

    if (!failures.empty()) {
        fs::remove_all(scratch, ec);
        // Threads finish in varying order; sorting keeps the messages in the same order from run
        // to run.
        std::sort(failures.begin(), failures.end());
        for (auto& f : failures) std::cerr << "skylift_synth: " << f << "\n";
        std::cerr << "skylift_synth: nothing was written to " << opt.out.string() << "\n";
        return 1;
    }
    for (const Clip* c : todo) {
        fs::rename(scratch / (c->name + ".wav"), opt.out / (c->name + ".wav"), ec);
        if (ec) {
            std::cerr << "skylift_synth: cannot move " << c->name << ".wav into " << opt.out.string() << ": "
                      << ec.message() << "\n";
            fs::remove_all(scratch, ec);
            return 1;
        }
    }
    fs::remove_all(scratch, ec);
    // The folder is the synthesiser's alone: a clip taken out of the book goes from it too.
    if (opt.only.empty()) {
        // Runs only for a full build and compares with the whole book: "press.wav" stays while a
        // clip named "press" exists. Files with other extensions are left alone.
        for (auto& entry : fs::directory_iterator(opt.out, ec)) {
            const fs::path p = entry.path();
            if (p.extension() == ".wav" && !book.Find(p.stem().string())) fs::remove(p, ec);
        }
    }
    std::sort(notes.begin(), notes.end());
    for (auto& n : notes) std::cout << "skylift_synth: note: " << n << "\n";
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    // snprintf cuts the text to fit this buffer. The seconds are the clips' lengths from the book,
    // and a megabyte here is a million bytes.
    char summary[256];
    std::snprintf(summary, sizeof summary, "skylift_synth: %zu clips, %.0f s of sound, %.1f MB, in %.1f s (%s)\n",
                  todo.size(), totalSeconds, double(totalBytes) / 1e6, took,
                  opt.espeak.empty() ? "no espeak-ng: words by the built-in voice" : "words by espeak-ng");
    std::cout << summary;
    return 0;
}
