// The island select as the game loads it: the real "selectmap" scene, the real dinosaur and island
// skeletons, the managers of the application root, the physics the taps are found with, and taps
// made of finger events. What a child sees and hears is read back from the scene: the animation each
// skeleton plays, and the sound objects the audio manager makes ("Audio:" + clip name).
#include "support/LevelWorld.hpp"

#include "engine/archive/archive_format.hpp"
#include "engine/archive/streaming_assets.hpp"
#include "engine/core/resources.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/settings/settings_system.hpp"
#include "engine/ui/ui_anchor.hpp"
#include "engine/ui/ui_hit_area.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/content/FadeScene.hpp"
#include "game/content/MgrLevel.hpp"
#include "game/islandselect/islandStars.hpp"
#include "game/islandselect/selectMapLayout.hpp"
#include "game/islandselect/selectSceneControl.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>

namespace {

using sky::Vec3;

const char* kDragons[] = {"fujielong", "bawanglong", "jialong", "jianlong", "zhongtoulong", "xunmenglong"};

struct Heard {
    std::string clip;
    double at;
};
struct Played {
    std::string animation;
    double at;
};

/// A level scene for an island that has no level in the repository yet, offered the way a mounted
/// archive offers its content: through a resource provider, which both the resource lookup and the
/// scene loader read.
class SceneProvider {
public:
    explicit SceneProvider(const std::string& name)
        : path_("Scenes/" + name + ".json"),
          id_(sky::Resources::Instance().AddProvider([this](const std::string& p) -> std::optional<std::string> {
              if (p != path_) return std::nullopt;
              return R"({"objects": [{"name": "Level Marker"}]})";
          })) {}
    ~SceneProvider() { sky::Resources::Instance().RemoveProvider(id_); }

private:
    std::string path_;
    int id_;
};

class SelectMap : public gametest::LevelWorld {
protected:
    bool Load() {
        if (!engine.LoadSceneNow("selectmap")) return false;
        control = nullptr;
        engine.ForEachObject([&](sky::GameObject* g) {
            if (auto* c = g->GetComponent<selectSceneControl>()) control = c;
        });
        watched_ = control;
        if (MgrLevel* level = App::MgrLevel())
            level->Event_BeforeLoad.Add([this](const std::string& name) { loads.push_back({name, Now()}); });
        Frames(1);
        return control != nullptr;
    }

    sky::GameObject* Island(int k) { return control->SceneAll[static_cast<std::size_t>(k - 1)].Get(); }
    sky::SkeletonAnimation* Dragon(int k) { return control->dragonAll[static_cast<std::size_t>(k - 1)].Get(); }
    sky::SkeletonAnimation* Button(int k) { return control->buttonAll[static_cast<std::size_t>(k - 1)].Get(); }

    /// A finger put down on a world point and lifted two frames later: a tap.
    void TapAt(const Vec3& world) {
        Press(world);
        Frames(2);
        Release();
        Frames(1);
    }
    /// A tap on the middle of island k, where its dinosaur's feet are.
    void TapIsland(int k) { TapAt(Island(k)->GetTransform().Position()); }

    void AfterFrame() override {
        engine.ForEachObject([&](sky::GameObject* g) {
            const std::string& n = g->Name();
            if (n.rfind("Audio:", 0) == 0 && seenSounds_.insert(g->InstanceId()).second)
                heard.push_back({n.substr(6), Now()});
        });
        // The screen is gone once the level has been loaded.
        if (!watched_) return;
        for (std::size_t i = 0; i < control->dragonAll.size(); ++i) {
            Track(dragons[i], control->dragonAll[i].Get());
            Track(buttons[i], control->buttonAll[i].Get());
        }
    }
    void Track(std::vector<Played>& log, sky::SkeletonAnimation* s) {
        if (!s) return;
        // Held still (a dinosaur waiting for its turn to appear) is not playing.
        if (s->timeScale <= 0) return;
        // A new entry on track 0: another name, or the same name started over.
        const std::string& name = s->CurrentAnimationName(0);
        const float t = s->TrackTime(0);
        if (log.empty() || log.back().animation != name || t + 1e-4f < lastTime_[s]) log.push_back({name, Now()});
        lastTime_[s] = t;
    }

    std::vector<Heard> HeardOf(const std::string& clip) const {
        std::vector<Heard> out;
        for (auto& h : heard)
            if (h.clip == clip) out.push_back(h);
        return out;
    }
    static std::vector<Played> Of(const std::vector<Played>& log, const std::set<std::string>& names) {
        std::vector<Played> out;
        for (auto& p : log)
            if (names.count(p.animation)) out.push_back(p);
        return out;
    }
    static int Warnings(const std::string& part) {
        int n = 0;
        for (auto& l : sky::Log::Last(500)) n += l.level == sky::LogLevel::Warning && l.text.find(part) != std::string::npos;
        return n;
    }

    selectSceneControl* control = nullptr;
    std::vector<Heard> heard;
    std::vector<Played> dragons[6], buttons[6];
    std::vector<std::pair<std::string, double>> loads;

private:
    sky::Ref<selectSceneControl> watched_;
    std::set<std::uint64_t> seenSounds_;
    std::map<const void*, float> lastTime_;
};

TEST_F(SelectMap, TheSceneHoldsSixIslandsInTheirFixedHierarchyAndTheMusicPlays) {
    ASSERT_TRUE(Load());
    ASSERT_EQ(control->SceneAll.size(), 6u);
    for (int k = 1; k <= 6; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(Island(k)->Name(), std::to_string(k));
        EXPECT_TRUE(Island(k)->CompareTag("Player"));
        EXPECT_NE(Island(k)->GetComponent<sky::Collider2D>(), nullptr);
        ASSERT_NE(Button(k), nullptr);
        ASSERT_NE(Dragon(k), nullptr);
        EXPECT_EQ(Dragon(k)->Go().Name(), kDragons[k - 1]);
        EXPECT_EQ(Button(k)->CurrentAnimationName(0), "animation");
        EXPECT_TRUE(Button(k)->TrackLoops(0));
    }
    ASSERT_NE(App::MgrAudio(), nullptr);
    EXPECT_TRUE(App::MgrAudio()->IsPlaying("island"));
    EXPECT_TRUE(App::MgrAudio()->GetAudio("island")->Loop());
    EXPECT_EQ(sky::Log::Count(sky::LogLevel::Error), 0u) << "loading the scene logged errors";
}

TEST_F(SelectMap, DinosaursAppearInIslandOrderAndTapsDoNothingUntilTheLastHasAppeared) {
    ASSERT_TRUE(Load());
    // A tap while they are still appearing.
    TapIsland(2);
    EXPECT_FALSE(control->isClick);
    EXPECT_FALSE(control->isInput);
    EXPECT_TRUE(HeardOf("pick").empty());
    Seconds(1);
    EXPECT_TRUE(control->isClick);

    double previous = -1;
    for (int k = 1; k <= 6; ++k) {
        SCOPED_TRACE(kDragons[k - 1]);
        auto appear = Of(dragons[k - 1], {"chuxian"});
        ASSERT_EQ(appear.size(), 1u);
        if (previous >= 0) EXPECT_NEAR(appear[0].at - previous, 0.05, 1.5 * kFrame);
        previous = appear[0].at;
        // The appearance plays whole, then the breathing it queued.
        auto breathe = Of(dragons[k - 1], {"huxi"});
        ASSERT_FALSE(breathe.empty());
        EXPECT_NEAR(breathe[0].at - appear[0].at, Dragon(k)->AnimationDuration("chuxian"), 1.5 * kFrame);
    }
    // Nothing was chosen by the early tap, and the screen answers taps now.
    EXPECT_TRUE(loads.empty());
    TapIsland(2);
    EXPECT_TRUE(control->isInput);
    EXPECT_EQ(HeardOf("pick").size(), 1u);
}

TEST_F(SelectMap, ATapPicksAtOnceSaysTheColourAfterAMomentAndLoadsTheLevelTwoSecondsLater) {
    SceneProvider ex3("ex3");
    ASSERT_TRUE(Load());
    Seconds(1);
    const sky::Vec3 standScale = Dragon(3)->Go().Parent()->GetTransform().LocalScale();

    const double down = Now();
    TapIsland(3);
    const double tap = Now(); // the end of the lift's frame
    // A second quick tap, on another island, counts for nothing.
    Frames(10);
    TapIsland(1);

    ASSERT_TRUE(control->isInput);
    ASSERT_EQ(HeardOf("pick").size(), 1u);
    EXPECT_NEAR(HeardOf("pick")[0].at, tap, 1.5 * kFrame);
    EXPECT_GT(HeardOf("pick")[0].at, down);
    EXPECT_EQ(Dragon(3)->CurrentAnimationName(0), "dianjixiaoguo");
    EXPECT_FALSE(Dragon(3)->TrackLoops(0));
    EXPECT_EQ(Button(3)->CurrentAnimationName(0), "animation2");
    EXPECT_NE(Dragon(3)->Go().Parent()->GetTransform().LocalScale(), standScale) << "the dinosaur's stand is not shaken";
    EXPECT_EQ(Button(1)->CurrentAnimationName(0), "animation");

    ASSERT_TRUE(RunUntil([&] { return !HeardOf("yellow").empty(); }, 2));
    EXPECT_NEAR(HeardOf("yellow")[0].at - tap, 0.8, 1.5 * kFrame);

    ASSERT_TRUE(RunUntil([&] { return !loads.empty(); }, 2));
    EXPECT_NEAR(loads[0].second - tap, 2.0, 1.5 * kFrame);
    EXPECT_EQ(loads[0].first, "ex3");

    // The level arrives; this load mode leaves the white cover on for the level to lift once its
    // helicopter stands ready (the scene here has none, so it stays white).
    ASSERT_TRUE(RunUntil([&] { return engine.SceneName() == "ex3"; }, 5)) << "scene " << engine.SceneName();
    Seconds(1);
    ASSERT_NE(FadeScene::_Fade.Get(), nullptr);
    EXPECT_FLOAT_EQ(FadeScene::_Fade->m_Color.a, 1.0f);

    EXPECT_EQ(loads.size(), 1u);
    EXPECT_TRUE(HeardOf("purple").empty()) << "the second tap was heard";
    EXPECT_EQ(HeardOf("pick").size(), 1u);
}

TEST_F(SelectMap, AnIslandWhoseLevelIsNotInTheBuildReactsAndSpeaksThenLetsTheChildPickAgain) {
    // A build that reads its levels from archives in the streaming-assets folder, where only the
    // first island's archive lies: the fire island's level is missing from it.
    const int k = 4;
    const std::string level = "ex" + std::to_string(k);
    const std::string colour = selectSceneControl::kColours[static_cast<std::size_t>(k - 1)];
    const auto streaming = std::filesystem::path(SKYLIFT_TEST_SCRATCH) / ("streaming-" + std::to_string(::getpid()));
    std::filesystem::remove_all(streaming);
    std::filesystem::create_directories(streaming);
    std::ofstream(streaming / ("ex1" + std::string(sky::kArchiveSuffix))) << "archive";
    const std::filesystem::path savedFolder = sky::StreamingAssetsFolder();
    sky::SetStreamingAssetsFolder(streaming);
    App::MgrConfig()->_AssetType = AssetType::Bundle;
    struct Restore {
        std::filesystem::path folder;
        ~Restore() {
            sky::SetStreamingAssetsFolder(folder);
            if (App* app = App::MgrConfig()) app->_AssetType = AssetType::Resource;
        }
    } restore{savedFolder};
    ASSERT_TRUE(sky::Resources::Instance().Exists("Scenes/" + level, {".json"}))
        << "the level is in the package; only the archive build lacks it";

    ASSERT_TRUE(Load());
    Seconds(1);
    TapIsland(k);
    EXPECT_EQ(Dragon(k)->CurrentAnimationName(0), "dianjixiaoguo");
    EXPECT_EQ(Button(k)->CurrentAnimationName(0), "animation2");
    Seconds(2.5);
    EXPECT_EQ(HeardOf("pick").size(), 1u);
    EXPECT_EQ(HeardOf(colour).size(), 1u);
    EXPECT_TRUE(loads.empty()) << "a load of the missing " << level << " was asked for";
    EXPECT_EQ(engine.SceneName(), "selectmap");
    EXPECT_EQ(Warnings("\"" + level + "\""), 1);
    EXPECT_EQ(sky::Log::Count(sky::LogLevel::Error), 0u);

    // Open again: breathing again, and the island that has a level takes the child there.
    EXPECT_FALSE(control->isInput);
    Seconds(3.5);
    EXPECT_EQ(Dragon(k)->CurrentAnimationName(0).rfind("huxi", 0), 0u) << Dragon(k)->CurrentAnimationName(0);
    EXPECT_EQ(Button(k)->CurrentAnimationName(0), "animation");
    TapIsland(1);
    ASSERT_TRUE(RunUntil([&] { return !loads.empty(); }, 2.5));
    EXPECT_EQ(loads[0].first, "ex1");
}

TEST_F(SelectMap, LongIdlesWaitForTheSharedClockAndTheArmouredTwoOnlyEverPlayTheFirst) {
    ASSERT_TRUE(Load());
    Seconds(150);
    const double lastAppeared = Of(dragons[5], {"chuxian"}).at(0).at;

    // Every long idle of every dinosaur, in time order.
    struct Idle {
        int island;
        Played p;
    };
    std::vector<Idle> idles;
    for (int k = 1; k <= 6; ++k)
        for (auto& p : Of(dragons[k - 1], {"changshijiandaiji1", "changshijiandaiji2", "dianjixiaoguo"}))
            idles.push_back({k, p});
    std::sort(idles.begin(), idles.end(), [](const Idle& a, const Idle& b) { return a.p.at < b.p.at; });
    ASSERT_GE(idles.size(), 10u);

    const float wait = control->waitAnimationTime;
    EXPECT_GE(idles[0].p.at - lastAppeared, wait - kFrame);
    for (std::size_t i = 1; i < idles.size(); ++i)
        EXPECT_GE(idles[i].p.at - idles[i - 1].p.at, wait - kFrame) << "long idles " << i - 1 << " and " << i;

    std::set<std::string> second;
    int reactions = 0;
    for (auto& idle : idles) {
        const std::string name = kDragons[idle.island - 1];
        if (idle.p.animation == "changshijiandaiji2") second.insert(name);
        if (idle.p.animation != "dianjixiaoguo") continue;
        // Its colour word, 0.8 s later, on the registered voice of that name.
        ++reactions;
        const std::string colour = selectSceneControl::ColourOfDragon(name);
        bool said = false;
        for (auto& h : HeardOf(colour)) said |= std::abs(h.at - idle.p.at - 0.8) < 1.5 * kFrame;
        EXPECT_TRUE(said) << name << " reacted at " << idle.p.at << " without saying " << colour;
    }
    EXPECT_GT(reactions, 0);
    EXPECT_FALSE(second.empty()) << "no dinosaur ever played its second long idle";
    EXPECT_EQ(second.count("jianlong"), 0u);
    EXPECT_EQ(second.count("jialong"), 0u);

    // Between long idles they breathe and blink.
    for (int k = 1; k <= 6; ++k) EXPECT_FALSE(Of(dragons[k - 1], {"huxizhayan"}).empty()) << kDragons[k - 1];
    EXPECT_TRUE(loads.empty());
}

TEST_F(SelectMap, StarsUnderEachIslandShowTheStoredBestAndNoneForMissingOrDamagedValues) {
    auto* settings = engine.GetSystem<sky::SettingsSystem>();
    ASSERT_NE(settings, nullptr);
    sky::SettingsStore& store = settings->Store();
    store.DeleteAll();
    store.SetInt("BestStars_ex1", 3);
    store.SetInt("BestStars_ex2", 1);
    store.SetString("BestStars_ex3", "three");
    store.SetInt("BestStars_ex4", 7);
    store.SetFloat("BestStars_ex5", 2.0f);
    // ex6: never finished, nothing stored
    ASSERT_TRUE(store.Save());

    ASSERT_TRUE(Load());
    const int expected[] = {3, 1, 0, 0, 0, 0};
    for (int k = 1; k <= 6; ++k) {
        SCOPED_TRACE(k);
        auto* stars = Island(k)->Find("stars")->GetComponent<islandStars>();
        ASSERT_NE(stars, nullptr);
        EXPECT_EQ(stars->levelName, "ex" + std::to_string(k));
        EXPECT_EQ(stars->shown, expected[k - 1]);
        int active = 0;
        float sum = 0;
        for (auto& s : stars->stars)
            if (s->ActiveSelf()) {
                ++active;
                sum += s->GetTransform().LocalPosition().x;
            }
        EXPECT_EQ(active, expected[k - 1]);
        EXPECT_NEAR(sum, 0, 1e-4) << "the shown stars are not centred under the island";
    }
    EXPECT_EQ(Warnings("BestStars_ex3"), 1);
    EXPECT_EQ(Warnings("BestStars_ex4"), 1);
    EXPECT_EQ(Warnings("BestStars_ex5"), 1);
    EXPECT_EQ(Warnings("BestStars_ex6"), 0);
    store.DeleteAll();
    store.Save();
}

struct Shape {
    int width, height, columns, rows;
};

class SelectMapShapes : public SelectMap, public ::testing::WithParamInterface<Shape> {};

TEST_P(SelectMapShapes, EveryIslandIsWholeOnScreenAndTheSeaCoversTheWindow) {
    const Shape s = GetParam();
    engine.Input().SetScreenSize({static_cast<float>(s.width), static_cast<float>(s.height)});
    ASSERT_TRUE(Load());
    auto* layout = control->GetComponent<selectMapLayout>();
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->columns, s.columns);
    EXPECT_EQ(layout->rows, s.rows);

    sky::Camera* cam = MainCamera();
    ASSERT_NE(cam, nullptr);
    // The home button's box on screen, as a share of the window (its anchor is the top-left corner).
    sky::GameObject* home = engine.Find("Home");
    ASSERT_NE(home, nullptr);
    auto* anchor = home->GetComponent<sky::UIAnchor>();
    auto* hit = home->GetComponent<sky::UIHitArea>();
    ASSERT_TRUE(anchor && hit && anchor->side == sky::UiAnchorSide::TopLeft);
    const float uiHigh = 1024.0f * s.height / s.width;
    const float homeRight = (anchor->offset.x + hit->size.x / 2) / 1024.0f;
    const float homeBottom = 1 - (-anchor->offset.y + hit->size.y / 2) / uiHigh;
    float smallest = 1e9f;
    for (int k = 1; k <= 6; ++k) {
        SCOPED_TRACE(k);
        Vec3 lo, hi;
        auto* box = Island(k)->GetComponent<sky::BoxCollider2D>();
        ASSERT_NE(box, nullptr);
        const Vec3 c = Island(k)->GetTransform().Position() + Vec3(box->Offset().x, box->Offset().y, 0);
        const sky::Vec2 size = box->Size();
        lo = cam->WorldToViewportPoint(c - Vec3(size.x / 2, size.y / 2, 0));
        hi = cam->WorldToViewportPoint(c + Vec3(size.x / 2, size.y / 2, 0));
        EXPECT_GE(lo.x, 0);
        EXPECT_GE(lo.y, 0);
        EXPECT_LE(hi.x, 1);
        EXPECT_LE(hi.y, 1);
        EXPECT_TRUE(lo.x >= homeRight || hi.y <= homeBottom) << "the island lies under the home button";
        // How many pixels the island's tap area is across, on the window's shorter side.
        smallest = std::min(smallest, std::min((hi.x - lo.x) * s.width, (hi.y - lo.y) * s.height));
        // The islands keep their reading order: island 1 top left, the next to its right or below.
        if (k > 1) {
            const Vec3 a = Island(k - 1)->GetTransform().Position(), b = Island(k)->GetTransform().Position();
            EXPECT_TRUE(b.x > a.x || b.y < a.y);
        }
    }
    // A finger (about 60 px on these windows) fits several times in every island.
    EXPECT_GE(smallest, 150) << "an island is too small a target";

    auto* sea = engine.Find("Sea")->GetComponent<sky::SpriteRenderer>();
    Vec3 lo, hi;
    sea->WorldBounds(lo, hi);
    Vec3 vlo = cam->WorldToViewportPoint(lo), vhi = cam->WorldToViewportPoint(hi);
    EXPECT_LE(vlo.x, 0);
    EXPECT_LE(vlo.y, 0);
    EXPECT_GE(vhi.x, 1);
    EXPECT_GE(vhi.y, 1);

    // A tap still finds the island it lands on.
    Seconds(1);
    TapIsland(6);
    EXPECT_TRUE(control->isInput);

    // The window turned the other way round (a resized window, a turned tablet): laid out again.
    engine.Input().SetScreenSize({static_cast<float>(s.height), static_cast<float>(s.width)});
    Frames(1);
    EXPECT_EQ(layout->columns, s.rows);
    EXPECT_EQ(layout->rows, s.columns);
    EXPECT_NEAR(cam->orthographicSize,
                selectMapLayout::HalfHeightFor(cam->Aspect(), layout->cell, layout->columns, layout->rows,
                                              layout->cornerClear),
                1e-4);
}

INSTANTIATE_TEST_SUITE_P(Windows, SelectMapShapes,
                         ::testing::Values(Shape{1280, 720, 3, 2}, Shape{1280, 400, 3, 2}, Shape{800, 1000, 2, 3}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

} // namespace
