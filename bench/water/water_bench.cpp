// The water's two per-frame costs: drawing its generated mesh (against bare SDL_RenderGeometry of
// the same triangles, as a ratio) and advancing a sea whose window round the camera holds 200 nodes.
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/platform/platform.hpp"
#include "engine/render/render.hpp"
#include "game/water/Water.hpp"
#include "game/water/register_water.hpp"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

using namespace sky;

namespace {

constexpr float kPixelsPerUnit = 720.0f / 11; // orthographic size 5.5 at 1280x720

struct Sea {
    Platform platform;
    std::unique_ptr<Engine> engine;
    RenderSystem* render = nullptr;
    Water* water = nullptr;

    // A sea the width of the view (20 x 6 at the centre), `edges` columns.
    Sea(int edges, bool draw, int maxActive = 200, float width = 20) {
        Log::SetEcho(false);
        RegisterRenderComponents();
        RegisterWaterComponents();
        engine = std::make_unique<Engine>();
        engine->Input().SetScreenSize({1280, 720});
        if (draw) {
            PlatformOptions o;
            o.headless = true;
            std::string error;
            if (!platform.Open(o, error)) throw std::runtime_error(error);
            render = engine->AddSystem(std::make_unique<RenderSystem>(platform));
        }
        auto* cam = engine->CreateGameObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->GetTransform().SetPosition({0, 0, -10});
        auto* c = cam->AddComponent<Camera>();
        c->orthographic = true;
        c->orthographicSize = 5.5f;
        auto* go = engine->CreateGameObject("Sea");
        go->GetTransform().SetPosition({0, -2, 0});
        water = go->AddComponent<Water>();
        water->_Size = {width, 6};
        water->_EdgeCount = edges;
        water->_MaxActiveNodes = maxActive;
        water->_Color = {0.18f, 0.61f, 0.84f, 1};
        water->_IdleWaveNum = 3;
        water->_IdleWaveForce = 0.01f;
        water->_IdleWavesSpeed = 10;
        water->CreateWater();
        Random::InitState(1);
        engine->Frame(0.02f); // Start: the working values
    }
    ~Sea() {
        engine.reset();
        platform.Close();
    }
    // Keeps the surface moving so every frame draws a changed mesh.
    void Stir(int i) {
        if (i % 25 == 0) water->Splash(water->_NodeXs[water->m_NodeCount / 2], {3, -40});
        water->FixedUpdate();
    }
};

// The water's frame: the surface moved (its mesh re-validated and re-bounded), collected by the
// camera, projected and handed to SDL_RenderGeometry, on an otherwise empty view.
void BM_WaterMeshDraw(benchmark::State& state) {
    Sea sea(static_cast<int>(state.range(0)), true);
    sea.render->DrawFrame();
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        sea.Stir(i++);
        state.ResumeTiming();
        sea.render->DrawFrame();
        SDL_RenderFlush(sea.platform.Renderer());
    }
    state.counters["triangles"] = 2.0 * static_cast<double>(state.range(0));
}
BENCHMARK(BM_WaterMeshDraw)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The floor: the same triangles, already in pixels, straight to SDL_RenderGeometry after the same
// clear.
void BM_WaterMeshBareSdl(benchmark::State& state) {
    Sea sea(static_cast<int>(state.range(0)), true);
    SDL_Renderer* r = sea.platform.Renderer();
    const Mesh& mesh = sea.water->m_Mesh->GetMesh();
    std::vector<SDL_Vertex> v(mesh.vertices.size());
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        sea.Stir(i++);
        state.ResumeTiming();
        for (std::size_t k = 0; k < v.size(); ++k) {
            const Vec3& p = mesh.vertices[k];
            const Color& c = mesh.colors[k];
            v[k] = {{640 + p.x * kPixelsPerUnit, 360 - (p.y - 2) * kPixelsPerUnit},
                    {static_cast<Uint8>(c.r * 255), static_cast<Uint8>(c.g * 255), static_cast<Uint8>(c.b * 255), 255},
                    {0, 0}};
        }
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        SDL_RenderGeometry(r, nullptr, v.data(), static_cast<int>(v.size()), mesh.triangles.data(),
                           static_cast<int>(mesh.triangles.size()));
        SDL_RenderFlush(r);
    }
    state.counters["triangles"] = static_cast<double>(mesh.triangles.size() / 3);
}
BENCHMARK(BM_WaterMeshBareSdl)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Both in one loop, alternating, so the ratio is taken under the same machine load.
void BM_WaterMeshRatio(benchmark::State& state) {
    Sea sea(static_cast<int>(state.range(0)), true);
    SDL_Renderer* r = sea.platform.Renderer();
    const Mesh& mesh = sea.water->m_Mesh->GetMesh();
    std::vector<SDL_Vertex> v(mesh.vertices.size());
    using clock = std::chrono::steady_clock;
    double ours = 0, bare = 0;
    int i = 0;
    sea.render->DrawFrame();
    for (auto _ : state) {
        sea.Stir(i++);
        auto t0 = clock::now();
        sea.render->DrawFrame();
        SDL_RenderFlush(r);
        auto t1 = clock::now();
        for (std::size_t k = 0; k < v.size(); ++k) {
            const Vec3& p = mesh.vertices[k];
            const Color& c = mesh.colors[k];
            v[k] = {{640 + p.x * kPixelsPerUnit, 360 - (p.y - 2) * kPixelsPerUnit},
                    {static_cast<Uint8>(c.r * 255), static_cast<Uint8>(c.g * 255), static_cast<Uint8>(c.b * 255), 255},
                    {0, 0}};
        }
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        SDL_RenderGeometry(r, nullptr, v.data(), static_cast<int>(v.size()), mesh.triangles.data(),
                           static_cast<int>(mesh.triangles.size()));
        SDL_RenderFlush(r);
        auto t2 = clock::now();
        ours += std::chrono::duration<double, std::micro>(t1 - t0).count();
        bare += std::chrono::duration<double, std::micro>(t2 - t1).count();
    }
    state.counters["ours_us"] = ours / static_cast<double>(state.iterations());
    state.counters["bare_us"] = bare / static_cast<double>(state.iterations());
    state.counters["ratio"] = ours / bare;
}
BENCHMARK(BM_WaterMeshRatio)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

// One physics step of a level-long sea (2,000 columns) with the camera in the middle: 200 active
// nodes through the idle waves, the spring and eight spread passes, the mesh update and the edge
// buffer (no floating bodies).
void BM_WaterStep200ActiveNodes(benchmark::State& state) {
    Sea sea(2000, false, 200, 400);
    int i = 0;
    for (auto _ : state) sea.Stir(i++);
    state.counters["active_nodes"] = sea.water->m_NodeTo - sea.water->m_NodeFrom;
    state.counters["ns_per_node"] =
        benchmark::Counter(200.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WaterStep200ActiveNodes)->Unit(benchmark::kMicrosecond);

} // namespace
