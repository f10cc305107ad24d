// A crowd of 100 skeletons of 30 bones, animated and posed every frame: what one costs.
//
//   WorldTransformsOnly  the floor: turning 30 local poses into skeleton space, nothing else
//   AnimateAndPose       tracks advanced, every bone keyed (rotate; some translate and scale),
//                        a blink and events, then posed
//   CrossFading          the same while always half way through a cross-fade between two
//   ComponentFrame       100 SkeletonAnimation components driven by the engine's frame
//   Draw                 their 30 quads each into a draw list (textures from a stub lookup)
#include "engine/animation/animation.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

using namespace sky;

namespace {

constexpr int kBones = 30;
constexpr int kSkeletons = 100;

/// A branching figure: a spine of 10, two arms and two legs of 5 each, all keyed.
nlohmann::json CrowdSkeleton() {
    using nlohmann::json;
    json bones = json::array(), slots = json::array(), skin = json::object();
    bones.push_back({{"name", "b0"}});
    for (int i = 1; i < kBones; ++i) {
        // Bones 0 to 9 form the spine, each on the one before. Limbs start at every fifth bone
        // from 10: 10 and 15 hang on b6, 20 and 25 on b1, and the bones between follow their
        // predecessor, so 12 hangs on b11. A parent's index is always lower than its child's, so
        // parents are listed first.
        int parent = i < 10 ? i - 1 : (i < 20 ? (i % 5 == 0 ? 6 : i - 1) : (i % 5 == 0 ? 1 : i - 1));
        // The rotation spreads the bones over whole values from -45 to 44: bone 6 gets 102 % 90 -
        // 45 = -33.
        bones.push_back({{"name", "b" + std::to_string(i)}, {"parent", "b" + std::to_string(parent)}, {"x", 0.3},
                         {"rotation", (i * 17) % 90 - 45}, {"length", 0.3}});
    }
    for (int i = 0; i < kBones; ++i) {
        std::string n = "s" + std::to_string(i);
        slots.push_back({{"name", n}, {"bone", "b" + std::to_string(i)}, {"attachment", "a"}});
        // Each slot has two attachments under the names a and b, so the attachment keys below have
        // something to switch to.
        skin[n] = {{"a", {{"path", "Textures/part.svg"}, {"x", 0.15}, {"width", 0.35}, {"height", 0.2}}},
                   {"b", {{"path", "Textures/part_b.svg"}, {"x", 0.15}, {"width", 0.35}, {"height", 0.2}}}};
    }
    // Both animations come from here with the same keys and length and differ in amplitude alone,
    // so a fade between them has matching timelines on both sides.
    auto animation = [&](float amplitude) {
        json bonesTl = json::object();
        for (int i = 0; i < kBones; ++i) {
            // The keys mix a four-number curve, a key without one and a stepped key, so the
            // sampling is not timed on a single kind. The last key at 1.5 s sets the length of the
            // cycle.
            json tl = {{"rotate", json::array({{{"time", 0}, {"angle", 0}, {"curve", {0.4, 0, 0.6, 1}}},
                                               {{"time", 0.5}, {"angle", amplitude}},
                                               {{"time", 1.0}, {"angle", -amplitude}, {"curve", "stepped"}},
                                               {{"time", 1.5}, {"angle", 0}}})}};
            // Ten bones (0, 3, ... 27) also move, and five of those (0, 6, ... 24) also scale.
            if (i % 3 == 0)
                tl["translate"] = json::array({{{"time", 0}, {"x", 0}, {"y", 0}}, {{"time", 1.5}, {"x", 0.05}, {"y", 0.02}}});
            if (i % 6 == 0)
                tl["scale"] = json::array({{{"time", 0}, {"x", 1}, {"y", 1}}, {{"time", 0.75}, {"x", 1.1}, {"y", 0.9}},
                                           {{"time", 1.5}, {"x", 1}, {"y", 1}}});
            bonesTl["b" + std::to_string(i)] = tl;
        }
        // Slot s3 changes its picture at 1.2 s, and the step event comes twice in a cycle.
        return json{{"bones", bonesTl},
                    {"slots", {{"s3", {{"attachment", json::array({{{"time", 0}, {"name", "a"}}, {{"time", 1.2}, {"name", "b"}}})}}}}},
                    {"events", json::array({{{"time", 0.25}, {"name", "step"}}, {{"time", 1.0}, {"name", "step"}}})}};
    };
    return {{"bones", bones},
            {"slots", slots},
            {"skins", {{"default", skin}}},
            {"events", {{"step", json::object()}}},
            {"animations", {{"walk", animation(20)}, {"run", animation(35)}}}};
}

// Parsed on the first call and then shared, so building a second crowd does not parse again. The
// static also keeps the data alive for the Animation pointers the crowds take from it.
std::shared_ptr<const SkeletonData> Data() {
    static auto data = ParseSkeletonData(CrowdSkeleton(), "bench.json");
    return data;
}

struct Crowd {
    std::vector<Skeleton> skeletons;
    std::vector<AnimationState> states;
    std::vector<AnimationNotice> notices;
    explicit Crowd(bool fading) {
        auto d = Data();
        // Skeleton i starts 0.013 * i seconds into the walk. The last one is at 99 * 0.013 = 1.287
        // s, still inside the 1.5 s cycle, so no two start at the same point.
        for (int i = 0; i < kSkeletons; ++i) {
            skeletons.emplace_back(d);
            states.emplace_back();
            states.back().SetAnimation(0, d->FindAnimation("walk"), true, 0);
            // Spread the crowd over the cycle so they do not all evaluate the same key.
            states.back().Update(0.013f * static_cast<float>(i), notices);
        }
        fading_ = fading;
    }
    bool fading_ = false;
    int frame_ = 0;
    void Frame(float dt) {
        const Animation* names[2] = {Data()->FindAnimation("walk"), Data()->FindAnimation("run")};
        // Start a new fade every 12 frames of a 0.4 s fade: always mixing two animations.
        bool restart = fading_ && frame_++ % 12 == 0;
        for (int i = 0; i < kSkeletons; ++i) {
            // frame_ has already been stepped when it is read here: the restarts see 1, 13, 25,
            // which divided by 12 give 0, 1, 2 and so walk, run, walk. At 60 frames a second, 12
            // frames last 0.2 s, half the fade, so the next one starts before this one has ended.
            if (restart) states[i].SetAnimation(0, names[(frame_ / 12) % 2], true, 0.4f);
            // Emptied for each skeleton so the list does not grow over the run. The vector keeps
            // its memory, so refilling it seldom allocates.
            notices.clear();
            // The order matters: the time is advanced, the tracks are applied to the skeleton, and
            // then the world transforms are worked out from that new pose.
            states[i].Update(dt, notices);
            states[i].Apply(skeletons[i]);
            skeletons[i].UpdateWorldTransforms();
        }
    }
};

// Nothing is applied to these skeletons, so they stay in the pose they were built with and the
// tracks cost nothing here.
void WorldTransformsOnly(benchmark::State& state) {
    Crowd crowd(false);
    for (auto _ : state) {
        for (auto& s : crowd.skeletons) s.UpdateWorldTransforms();
        // Reading the last bone of the last skeleton gives the work a visible result, so the
        // compiler cannot drop it.
        benchmark::DoNotOptimize(crowd.skeletons.back().BoneWorld(kBones - 1));
    }
    state.SetItemsProcessed(state.iterations() * kSkeletons);
}

void AnimateAndPose(benchmark::State& state) {
    Crowd crowd(false);
    for (auto _ : state) {
        crowd.Frame(1.0f / 60);
        benchmark::DoNotOptimize(crowd.skeletons.back().BoneWorld(kBones - 1));
    }
    state.SetItemsProcessed(state.iterations() * kSkeletons);
}

void CrossFading(benchmark::State& state) {
    Crowd crowd(true);
    for (auto _ : state) {
        crowd.Frame(1.0f / 60);
        benchmark::DoNotOptimize(crowd.skeletons.back().BoneWorld(kBones - 1));
    }
    state.SetItemsProcessed(state.iterations() * kSkeletons);
}

/// Serves the bench skeleton to the resources, so components load it like a real file.
struct ComponentCrowd {
    Engine engine;
    std::vector<SkeletonAnimation*> crowd;
    int provider;
    ComponentCrowd() {
        Log::SetEcho(false);
        std::string text = CrowdSkeleton().dump();
        // Answers with and without the extension, because the components below ask for the asset
        // without it. Other paths get nullopt. The lambda holds its own copy of the text, since
        // the local string ends with the constructor.
        provider = Resources::Instance().AddProvider([text](const std::string& p) -> std::optional<std::string> {
            if (p == "Animations/bench.json" || p == "Animations/bench") return text;
            return std::nullopt;
        });
        engine.AddSystem(std::make_unique<AnimationSystem>());
        for (int i = 0; i < kSkeletons; ++i) {
            auto* go = engine.CreateGameObject("Dino" + std::to_string(i));
            // A grid of ten by ten by integer division: object 37 stands at x 7, y 3.
            go->GetTransform().SetPosition({static_cast<float>(i % 10), static_cast<float>(i / 10), 0});
            auto* sa = go->AddComponent<SkeletonAnimation>();
            sa->skeletonDataAsset.path = "Animations/bench";
            sa->SetAnimation(0, "walk", true);
            sa->Tick(0.013f * static_cast<float>(i));
            crowd.push_back(sa);
        }
    }
    // Resources is shared by the whole process, so the provider is taken out again before the next
    // crowd adds its own.
    ~ComponentCrowd() { Resources::Instance().RemoveProvider(provider); }
};

void ComponentFrame(benchmark::State& state) {
    ComponentCrowd c;
    for (auto _ : state) c.engine.Frame(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * kSkeletons);
}

struct NullTexture : Texture {
    std::string s = "part";
    int Width() const override { return 64; }
    int Height() const override { return 32; }
    bool Missing() const override { return false; }
    const std::string& Source() const override { return s; }
};

class CountingList : public DrawList {
public:
    std::size_t quads = 0;
    void AddTriangles(const TexturePtr&, const std::vector<DrawVertex>&, const std::vector<int>&) override {}
    void AddQuad(const TexturePtr& t, const Vec3 c[4], const Color&, Vec2, Vec2) override {
        benchmark::DoNotOptimize(c[2]);
        // Adds 1 for a quad with a texture and 0 for one without, so the total shows whether the
        // texture lookup reached the drawing.
        quads += t != nullptr;
    }
    float PixelsPerUnit(const Vec3&) const override { return 90; }
    // There is no camera to return a reference to, so drawing that asks for one stops with an
    // exception.
    const Camera& GetCamera() const override { throw std::logic_error("no camera"); }
};

void Draw(benchmark::State& state) {
    ComponentCrowd c;
    auto tex = std::make_shared<NullTexture>();
    // The lookup is global. It holds the texture by shared pointer until the empty one replaces it
    // after the loop.
    SetSkeletonTextureLookup([tex](const std::string&, int, int) { return tex; });
    CountingList list;
    // No frame runs in between, so each pass draws the same pose and animating is not part of the
    // figure.
    for (auto _ : state)
        for (auto* sa : c.crowd) sa->Draw(list);
    SetSkeletonTextureLookup({});
    if (list.quads == 0) state.SkipWithError("nothing drawn");
    state.SetItemsProcessed(state.iterations() * kSkeletons);
}

} // namespace

// One iteration is the whole crowd: 500 microseconds here would mean 5 for a single skeleton.
BENCHMARK(WorldTransformsOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(AnimateAndPose)->Unit(benchmark::kMicrosecond);
BENCHMARK(CrossFading)->Unit(benchmark::kMicrosecond);
BENCHMARK(ComponentFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(Draw)->Unit(benchmark::kMicrosecond);
