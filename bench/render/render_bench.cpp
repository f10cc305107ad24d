// Frame time of the software renderer at 1280x720 with many sprites, against bare SDL drawing the
// same quads, so the figures show both how the cost grows and what our layer adds.
#include "engine/core/random.hpp"
#include "engine/core/resources.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/platform.hpp"
#include "engine/render/render.hpp"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

using namespace sky;

namespace {

// Three small pictures of our own, written once into a scratch resource folder.
void WritePictures(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir / "Textures");
    // The unnamed stream is destroyed at the end of its statement, so the file is flushed and
    // closed before the next one is written. Opening truncates, so each new Scene rewrites the
    // same three files.
    std::ofstream(dir / "Textures/a.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64"><circle cx="32" cy="32" r="30" fill="#e04040"/></svg>)";
    std::ofstream(dir / "Textures/b.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64"><rect x="4" y="4" width="56" height="56" fill="#4060e0"/></svg>)";
    std::ofstream(dir / "Textures/c.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64"><polygon points="32,2 62,62 2,62" fill="#40c060"/></svg>)";
}

struct Scene {
    Platform platform;
    std::unique_ptr<Engine> engine;
    // Points into the engine, which owns the system, so it is valid only until the engine is
    // reset.
    RenderSystem* render = nullptr;

    explicit Scene(int sprites) {
        auto dir = std::filesystem::temp_directory_path() / "skylift_render_bench";
        WritePictures(dir);
        // The root must be set after the pictures are written and before any relative path such as
        // Textures/a.svg is asked for.
        Resources::Instance().SetRoot(dir);
        Log::SetEcho(false);
        RegisterRenderComponents();
        PlatformOptions o;
        o.headless = true;
        std::string error;
        if (!platform.Open(o, error)) throw std::runtime_error(error);
        engine = std::make_unique<Engine>();
        engine->Input().SetScreenSize({1280, 720});
        render = engine->AddSystem(std::make_unique<RenderSystem>(platform));
        auto* cam = engine->CreateGameObject("Camera");
        cam->GetTransform().SetPosition({0, 0, -10});
        auto* c = cam->AddComponent<Camera>();
        c->orthographic = true;
        c->orthographicSize = 5;
        // A fixed seed gives each run the same layout; the bare SDL benchmarks below use the same
        // seed and ranges, so their quads land in the same places.
        Random::InitState(1);
        const char* pics[3] = {"Textures/a.svg", "Textures/b.svg", "Textures/c.svg"};
        for (int i = 0; i < sprites; ++i) {
            auto* go = engine->CreateGameObject("S");
            go->GetTransform().SetPosition({Random::Range(-8.5f, 8.5f), Random::Range(-4.8f, 4.8f), 0});
            auto* s = go->AddComponent<SpriteRenderer>();
            s->SetSprite(pics[i % 3]);
            s->size = {0.4f, 0.4f}; // 29 px at this zoom
            // 7 and 3 share no factor, so the picture and order pairs repeat only every 21 sprites
            // and each order mixes all three pictures. Sorting by order alone therefore cannot
            // reduce the scene to three texture runs.
            s->sortingOrder = i % 7;
        }
    }
    ~Scene() {
        // The render system holds the platform it was built with, so the engine has to go before
        // the platform closes.
        engine.reset();
        platform.Close();
    }
};

void BM_SpritesThroughRenderSystem(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    scene.render->DrawFrame(); // rasterise and upload outside the timing
    for (auto _ : state) {
        scene.render->DrawFrame();
        scene.platform.Present();
    }
    // The count for the last frame alone, not a sum over the iterations.
    state.counters["drawCalls"] = scene.render->LastFrame().drawCalls;
    // The total is divided by elapsed time: 2000 sprites at 10 ms a frame read as 200000 per
    // second.
    state.counters["sprites/s"] = benchmark::Counter(static_cast<double>(state.range(0)) * state.iterations(),
                                                     benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SpritesThroughRenderSystem)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

// The floor: the same number of textured quads handed straight to SDL_RenderGeometry, already
// projected and sorted, one call per texture run.
void BM_SpritesBareSdl(benchmark::State& state) {
    // No sprites, but still needed first: it opens the renderer, writes the pictures and sets the
    // resource root used below.
    Scene scene(0);
    int n = static_cast<int>(state.range(0));
    SDL_Renderer* r = scene.platform.Renderer();
    // Only the width and height of these are used; what gets drawn is a plain grey texture of the
    // same size.
    TexturePtr tex[3] = {TextureCache::Instance().Get("Textures/a.svg", 29, 29),
                         TextureCache::Instance().Get("Textures/b.svg", 29, 29),
                         TextureCache::Instance().Get("Textures/c.svg", 29, 29)};
    SDL_Texture* sdl[3];
    for (int i = 0; i < 3; ++i) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, tex[i]->Width(), tex[i]->Height(), 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(s, nullptr, 0xFF808080u);
        sdl[i] = SDL_CreateTextureFromSurface(r, s);
        SDL_SetTextureBlendMode(sdl[i], SDL_BLENDMODE_BLEND);
        SDL_FreeSurface(s);
    }
    Random::InitState(1);
    std::vector<SDL_Vertex> v[3];
    std::vector<int> idx[3];
    for (int i = 0; i < n; ++i) {
        // 72 pixels per unit is 720 over the camera's full height of 10. Screen y grows downwards,
        // hence the subtraction: world (1, 1) becomes (712, 288). At the range limits, a half side
        // of 14.4 still fits within 1280x720.
        float x = Random::Range(-8.5f, 8.5f) * 72 + 640, y = 360 - Random::Range(-4.8f, 4.8f) * 72;
        auto& vv = v[i % 3];
        // Index of this quad's first vertex in its own texture's list. Sprite 3 is the second quad
        // of list 0, so b is 4 and its triangles are 4, 5, 6 and 4, 6, 7.
        int b = static_cast<int>(vv.size());
        SDL_Color c{255, 255, 255, 255};
        vv.push_back({{x - 14.4f, y + 14.4f}, c, {0, 1}});
        vv.push_back({{x + 14.4f, y + 14.4f}, c, {1, 1}});
        vv.push_back({{x + 14.4f, y - 14.4f}, c, {1, 0}});
        vv.push_back({{x - 14.4f, y - 14.4f}, c, {0, 0}});
        idx[i % 3].insert(idx[i % 3].end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    for (auto _ : state) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        for (int k = 0; k < 3; ++k)
            SDL_RenderGeometry(r, sdl[k], v[k].data(), static_cast<int>(v[k].size()), idx[k].data(),
                               static_cast<int>(idx[k].size()));
        // SDL may queue render commands; flushing makes each iteration pay for its own drawing,
        // not just for the queueing.
        SDL_RenderFlush(r);
    }
    // Textures belong to the renderer, so they are destroyed while the scene still keeps it open.
    for (auto* t : sdl) SDL_DestroyTexture(t);
}
BENCHMARK(BM_SpritesBareSdl)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

// The other floor: the same rectangles as SDL_RenderCopyF calls (what our software path issues).
void BM_SpritesBareSdlCopy(benchmark::State& state) {
    Scene scene(0);
    int n = static_cast<int>(state.range(0));
    SDL_Renderer* r = scene.platform.Renderer();
    // One texture serves all the rectangles, so this loop has no texture changes, unlike the three
    // runs above.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 29, 29, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, 0xFF808080u);
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_FreeSurface(s);
    Random::InitState(1);
    std::vector<SDL_FRect> rects;
    for (int i = 0; i < n; ++i) {
        float x = Random::Range(-8.5f, 8.5f) * 72 + 640, y = 360 - Random::Range(-4.8f, 4.8f) * 72;
        // SDL_FRect takes the top left corner and a size, so the centre is moved by half of 28.8.
        rects.push_back({x - 14.4f, y - 14.4f, 28.8f, 28.8f});
    }
    for (auto _ : state) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        // One call per sprite, 20000 a frame at the larger size; the null source means the whole
        // texture.
        for (auto& rc : rects) SDL_RenderCopyF(r, t, nullptr, &rc);
        SDL_RenderFlush(r);
    }
    SDL_DestroyTexture(t);
}
BENCHMARK(BM_SpritesBareSdlCopy)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace
