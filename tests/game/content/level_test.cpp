// The level loader: one load at a time, the timelines of the modes with the package as source, the
// clean-up before a scene change, scenes from real archives, a missing archive and the recovery,
// and the cached mode's held-back scene.
#include "ContentTest.hpp"

#include "game/audio/MgrAudio.hpp"
#include "game/core/MgrTool.hpp"

#include "engine/ui/ui_listener.hpp"
#include "engine/ui/ui_sprite.hpp"

using gametest::ContentTest;

namespace {
// Stands in for the screens' back-key handler where the game does not register one (yet).
struct StandInBackKey : sky::Component {};
} // namespace

// Adds nothing of its own: engine, level, scratch and helpers such as Run, Trace and Dir come from
// ContentTest, so a change to that fixture reaches these tests too.
class LevelTest : public ContentTest {};

TEST_F(LevelTest, ASecondRequestWhileBusyIsRefusedAndChangesNothing) {
    StartContent(AssetType::Resource);
    std::vector<std::string> before;
    // The list is captured by reference and read with no frame run in between, so an accepted
    // request must announce its name before Load returns. A refused one must add no entry.
    level->Event_BeforeLoad.Add([&](const std::string& n) { before.push_back(n); });
    EXPECT_TRUE(level->Load("selectmap"));
    // Differs from the running load in name and in mode, so a leak would show in one of three
    // places: m_LevelName, a second entry in the list, or a fade direction other than 0.
    EXPECT_FALSE(level->Load("title", 0, LoadType::FadeAsync));
    EXPECT_EQ(level->m_LevelName, "selectmap");
    EXPECT_EQ(before, std::vector<std::string>{"selectmap"});
    Run(0.1);
    EXPECT_EQ(engine->SceneName(), "selectmap");
    EXPECT_EQ(Dir(), 0) << "no fade was started by the refused request";
    // Still busy until 0.3 s after the scene arrived, then free again.
    EXPECT_FALSE(level->Load("title"));
    // The scene arrived somewhere within the first 0.1 s, so the busy time of 0.3 s after it ends
    // at 0.4 s at the latest, which is where this run stops.
    Run(0.3);
    EXPECT_FALSE(level->m_Loading);
    EXPECT_TRUE(level->Load("title"));
    Run(0.1);
    EXPECT_EQ(engine->SceneName(), "title");
}

TEST_F(LevelTest, LoadingCacheStreamFadeAsyncFromThePackageGoesThroughLoading) {
    StartContent(AssetType::Resource);
    ASSERT_TRUE(level->Load("selectmap", 0.3f, LoadType::LoadingCacheStreamFadeAsync));
    // The expected steps add up to about 1.93 s: 0.3 delay, 0.3 fade, a frame, 1 s on "Loading",
    // 0.3 fade, a frame. The 3.5 s leave room for the last fade-in and the busy time after it.
    const auto s = Trace(3.5);
    const double fadeOut = FirstTime(s, [](auto& x) { return x.dir > 0; });
    const double loading = FirstTime(s, [](auto& x) { return x.scene == "Loading"; });
    const double loadingIn = FirstTime(s, [](auto& x) { return x.scene == "Loading" && x.dir < 0; });
    // The search has to start at loadingIn. "Loading" arrives while the direction is still
    // positive from the first fade-out, so a search from the beginning would return the arrival
    // itself instead of the second fade.
    const double fadeOut2 = FirstTime(s, [](auto& x) { return x.scene == "Loading" && x.dir > 0; }, loadingIn);
    const double target = FirstTime(s, [](auto& x) { return x.scene == "selectmap"; });
    const double targetIn = FirstTime(s, [](auto& x) { return x.scene == "selectmap" && x.dir < 0; });
    // Two and a half frames are about 0.042 s. Most of the later times are compared with the
    // measured step before them rather than with the start, so rounding to whole frames does not
    // add up along the chain.
    const double frame = 1.0 / 60, slack = 2.5 * frame;
    EXPECT_NEAR(fadeOut, 0.3, slack);
    EXPECT_NEAR(loading, 0.6, slack);
    EXPECT_NEAR(loadingIn, loading + frame, slack);
    EXPECT_NEAR(fadeOut2, loadingIn + 1, slack);
    EXPECT_NEAR(target, fadeOut2 + 0.3, slack);
    EXPECT_NEAR(targetIn, target + frame, slack);
    // White over the switches, clear at the end.
    auto at = [&](double t) {
        // Picks the first sample at or after t. The tiny margin keeps a rounding error in "loading
        // - frame" from skipping the wanted sample and landing one frame later, after the switch.
        // A time beyond the trace gives the last sample.
        for (auto& x : s)
            if (x.t >= t - 1e-9) return x;
        return s.back();
    };
    EXPECT_FLOAT_EQ(at(loading - frame).alpha, 1.0f) << "the old scene leaves under full white";
    EXPECT_FLOAT_EQ(at(target - frame).alpha, 1.0f);
    EXPECT_FLOAT_EQ(s.back().alpha, 0.0f);
    EXPECT_FALSE(s.back().loading);
}

TEST_F(LevelTest, LoadingCacheStreamFadeInAsyncLeavesTheScreenWhite) {
    StartContent(AssetType::Resource);
    ASSERT_TRUE(level->Load("selectmap", 0, LoadType::LoadingCacheStreamFadeInAsync));
    const auto s = Trace(3);
    EXPECT_EQ(s.back().scene, "selectmap");
    EXPECT_FLOAT_EQ(s.back().alpha, 1.0f);
    // The direction stays positive once the cover is full, since this mode ends without a fade-in.
    // A scene loaded this way stays hidden until something calls FadeIn, as the test does next.
    EXPECT_GT(s.back().dir, 0);
    // The new scene fades itself in.
    FadeScene::FadeIn();
    Run(0.2);
    EXPECT_FLOAT_EQ(Alpha(), 0.0f);
}

TEST_F(LevelTest, FromThePackageTheStreamedModesAreThePlainOnes) {
    // Each row names a streamed mode, the mode it must match when the package is the source, and
    // the delay given to both. The delays differ so that the waiting before the load is compared
    // as well.
    struct Pair {
        LoadType streamed, plain;
        float delay;
    };
    for (const Pair& p : {Pair{LoadType::StreamAsync, LoadType::Default, 0.1f},
                          Pair{LoadType::StreamFadeAsync, LoadType::FadeAsync, 0},
                          Pair{LoadType::LoadingStreamFadeAsync, LoadType::LoadingFadeAsync, 0.5f}}) {
        SCOPED_TRACE(static_cast<int>(p.streamed));
        // Both runs start from fresh content, so the two traces begin in the same state and the
        // second request does not meet a loader still busy with the first.
        StartContent(AssetType::Resource);
        ASSERT_TRUE(level->Load("title", p.delay, p.streamed));
        const auto streamed = Trace(3);
        StartContent(AssetType::Resource);
        ASSERT_TRUE(level->Load("title", p.delay, p.plain));
        const auto plain = Trace(3);
        EXPECT_EQ(streamed, plain);
        // Two traces would also be equal if neither load had happened, so the arrival in the
        // target scene is checked separately.
        EXPECT_EQ(streamed.back().scene, "title");
    }
}

TEST_F(LevelTest, TheCleanUpCancelsTimersAndDropsWidgetsAndTheBackKey) {
    StartContent(AssetType::Resource);
    auto& registry = sky::ComponentRegistry::Instance();
    if (!registry.Find("QuitApp")) registry.Register<StandInBackKey>("QuitApp");
    // A Ref turns false once its object is destroyed, which lets the test ask about it afterwards.
    // A raw pointer is enough for the menu below because that object has to survive the change.
    sky::Ref<sky::GameObject> back(engine->CreateGameObject("Back Key"));
    ASSERT_NE(back->AddComponent("QuitApp"), nullptr);
    // A persistent menu object: its widgets go, the object stays.
    auto* menu = engine->CreateGameObject("Menu");
    engine->DontDestroyOnLoad(menu);
    menu->AddComponent<sky::UISprite>();
    sky::UIListener::Get(menu);
    bool fired = false;
    // Due at 0.5 s, after the scene change that the 0.2 s delay brings. The frames run below add
    // up to about 1.3 s, so a timer that was not cancelled would have fired by the last check.
    App::MgrTool()->YieldMethod(0.5f, [&] { fired = true; });
    std::vector<std::string> preLoad;
    level->Event_PreLoad.Add([&](const std::string& n) { preLoad.push_back(n); });

    ASSERT_TRUE(level->Load("title", 0.2f, LoadType::Default));
    // One frame, about 0.017 s, lies well inside the 0.2 s delay. It separates the two stages: the
    // back key goes when the load is accepted, the widgets only right before the scene changes.
    engine->Frame(1.0f / 60);
    EXPECT_FALSE(back) << "the back key does nothing more once a load is accepted";
    EXPECT_NE(menu->GetComponent<sky::UISprite>(), nullptr) << "nothing is cleaned before the delay";
    Run(0.3);
    EXPECT_EQ(engine->SceneName(), "title");
    EXPECT_EQ(preLoad, std::vector<std::string>{"title"});
    EXPECT_TRUE(menu->IsAlive());
    EXPECT_EQ(menu->GetComponent<sky::UISprite>(), nullptr);
    EXPECT_EQ(menu->GetComponent<sky::UIListener>(), nullptr);
    Run(1);
    EXPECT_FALSE(fired) << "a delayed call of the old scene never fires in the next";
}

TEST_F(LevelTest, BundleScenesComeFromTheirArchives) {
    WriteSceneArchive("archlevel", "From Archive");
    WriteSceneArchive("archcached", "From Cached Archive");
    StartContent(AssetType::Bundle);
    ASSERT_FALSE(sky::Resources::Instance().Exists("Scenes/archlevel.json")) << "only the archive holds it";

    ASSERT_TRUE(level->Load("archlevel", 0.1f, LoadType::StreamAsync));
    // Waits for the scene with a limit instead of running a fixed time, because the test makes no
    // promise about how many frames reading an archive takes.
    ASSERT_TRUE(RunUntil([&] { return engine->SceneName() == "archlevel"; }, 2));
    EXPECT_NE(engine->Find("From Archive"), nullptr);
    // The scene's picture was read while it loaded and is still served with the archive closed.
    EXPECT_TRUE(sky::Resources::Instance().Exists("Textures/packed.svg"));
    // Outlasts the 0.3 s the loader stays busy after a scene arrives. By then the stream must be
    // released as well, and the next request of this test can be accepted.
    Run(0.4);
    EXPECT_FALSE(level->m_Loading);
    EXPECT_EQ(level->m_Stream, nullptr);

    // The cached mode through "Loading" (from the package) to the archive's scene.
    ASSERT_TRUE(level->Load("archcached", 0, LoadType::LoadingCacheStreamFadeAsync));
    const auto s = Trace(4);
    EXPECT_GT(FirstTime(s, [](auto& x) { return x.scene == "Loading"; }), 0);
    EXPECT_EQ(s.back().scene, "archcached");
    EXPECT_NE(engine->Find("From Cached Archive"), nullptr);
    EXPECT_FLOAT_EQ(s.back().alpha, 0.0f);
    // Counts over the whole test, so neither the plain streamed load nor the one through "Loading"
    // may log an error, even if its scene arrives in the end.
    EXPECT_EQ(sky::Log::Count(sky::LogLevel::Error), 0u);
}

TEST_F(LevelTest, AMissingArchiveIsLoggedAndTheOldSceneStaysUsable) {
    StartContent(AssetType::Bundle);
    // The package does have a "title" scene, as other tests load it from there. With Bundle as
    // source the loader must not fall back to it, so the missing archive is a real failure.
    ASSERT_TRUE(level->Load("title", 0, LoadType::StreamFadeAsync));
    const auto s = Trace(1.5);
    // The screen went white, the error names the archive, the old scene is still there ...
    const double white = FirstTime(s, [](auto& x) { return x.alpha == 1.0f; });
    EXPECT_GT(white, 0);
    // With no delay the fade-out starts at once and takes about 0.3 s. The limit of 0.35 s allows
    // roughly three frames more.
    EXPECT_LT(white, 0.35);
    EXPECT_TRUE(Logged(sky::LogLevel::Error, "title.skypack"));
    EXPECT_EQ(engine->SceneName(), "start");
    EXPECT_NE(engine->Find("Start Marker"), nullptr);
    // ... then it fades back in and the loader is free again.
    EXPECT_LT(s.back().dir, 0);
    EXPECT_FLOAT_EQ(s.back().alpha, 0.0f);
    EXPECT_FALSE(level->m_Loading);
    EXPECT_EQ(level->m_Stream, nullptr);
    WriteSceneArchive("title", "Title From Archive");
    // The same request again, now with the archive in place. The wait looks for an object and not
    // the scene name, because only the object's name proves that the archive's copy was loaded and
    // not the package's.
    ASSERT_TRUE(level->Load("title", 0, LoadType::StreamFadeAsync));
    ASSERT_TRUE(RunUntil([&] { return engine->Find("Title From Archive") != nullptr; }, 2));
}

TEST_F(LevelTest, ArchiveNamesThatCouldLeaveTheFolderAreRefused) {
    StartContent(AssetType::Bundle);
    // Load still answers true: the request is accepted and the name is refused later, when the
    // archive is wanted. Callers learn of it from the log and from the scene not changing, not
    // from the return value.
    ASSERT_TRUE(level->Load("../start", 0, LoadType::StreamAsync));
    Run(0.5);
    EXPECT_TRUE(Logged(sky::LogLevel::Error, "refused"));
    EXPECT_EQ(engine->SceneName(), "start");
    EXPECT_FALSE(level->m_Loading);
}

TEST_F(LevelTest, AnUnknownSceneDoesNotLeaveTheLoaderBusy) {
    StartContent(AssetType::Resource);
    // An unknown name is accepted too, and the failure comes later. The 1.5 s below cover the
    // fade-out, the fade back in and the release of the loader, which must all happen without a
    // new scene.
    ASSERT_TRUE(level->Load("nowhere", 0, LoadType::FadeAsync));
    Run(1.5);
    EXPECT_EQ(engine->SceneName(), "start");
    EXPECT_GT(sky::Log::Count(sky::LogLevel::Error), 0u);
    EXPECT_FALSE(level->m_Loading);
    EXPECT_FLOAT_EQ(Alpha(), 0.0f);
}

TEST_F(LevelTest, TheCachedModeGoesOnAtProgress085WithTheSceneStillHeld) {
    struct Case {
        float progress;
        bool done, ready;
    };
    // Either condition is enough. Progress counts from 0.85 on, that value included, so 0.84 is
    // still too early, while a finished operation is ready whatever its progress says, as the last
    // row shows with 0.5.
    for (const Case& c : {Case{0, false, false}, Case{0.84f, false, false}, Case{0.85f, false, true},
                          Case{0.9f, false, true}, Case{0.5f, true, true}}) {
        sky::SceneLoadOperation op;
        op.progress = c.progress;
        op.isDone = c.done;
        EXPECT_EQ(MgrLevel::HeldSceneReady(op), c.ready) << c.progress;
    }

    WriteSceneArchive("held", "Held Scene");
    StartContent(AssetType::Bundle);
    ASSERT_TRUE(level->Load("held", 0, LoadType::LoadingCacheStreamFadeAsync));
    // Run to the fade-out that follows the held-back preparation.
    ASSERT_TRUE(RunUntil([&] { return engine->SceneName() == "Loading" && level->m_Asy && Dir() > 0; }, 3));
    // The wait above asks for m_Asy as well as the direction, because the direction is still
    // positive from the first fade when "Loading" arrives. This repeats the check so that the
    // lines below never use a null pointer.
    ASSERT_NE(level->m_Asy, nullptr);
    EXPECT_FALSE(level->m_Asy->allowSceneActivation);
    EXPECT_FALSE(level->m_Asy->isDone) << "it did not wait for the scene to be activated";
    // Activation is still off and the operation is not done, yet the second fade-out has begun. So
    // the loader went on because of the progress value, and the switch itself is left for the time
    // under full white.
    EXPECT_GE(level->m_Asy->progress, MgrLevel::kHeldProgress);
    ASSERT_TRUE(RunUntil([&] { return engine->SceneName() == "held"; }, 1));
    // Again longer than the 0.3 s busy time, after which the loader must have let go of the
    // finished operation.
    Run(0.5);
    EXPECT_EQ(level->m_Asy, nullptr);
    EXPECT_NE(engine->Find("Held Scene"), nullptr);
}

TEST_F(LevelTest, AReleaseScheduledBeforeASceneChangeNeverRuns) {
    const auto audios = scratch / "Audios";
    gametest::WriteWav(audios / "short.wav", 0.5);
    // Maps the "Audios/" prefix to the scratch folder, so the name "short" finds the half-second
    // file written above.
    sky::Resources::Instance().AddOverlay("Audios/", audios);
    App::SetBuildSettings({.assetType = AssetType::Resource});
    // Started by hand because this test needs audio switched on. The start scene and the level
    // pointer therefore have to be set up here as well.
    Start({.resourceRoot = SKYLIFT_TEST_FIXTURES, .audio = true});
    ASSERT_TRUE(engine->LoadSceneNow("start"));
    level = App::MgrLevel();
    // A persistent object of a caller's own: the release would remove its audio source.
    auto* speaker = engine->CreateGameObject("Speaker");
    engine->DontDestroyOnLoad(speaker);
    ASSERT_NE(App::MgrAudio()->Play(speaker, "short"), nullptr);
    // Requested right after Play, so the scene changes before the half-second clip has ended. The
    // 1.5 s that follow run well past its end, where a release that was still scheduled would have
    // removed the source.
    ASSERT_TRUE(level->Load("title"));
    Run(1.5);
    EXPECT_EQ(engine->SceneName(), "title");
    EXPECT_NE(speaker->GetComponent<sky::AudioSource>(), nullptr);
    EXPECT_EQ(App::MgrAudio()->GetAudio("short"), nullptr) << "the clean-up forgot the ordinary voices";
}

#ifdef SKYLIFT_PACKED_STREAMING_ASSETS
// The build's own archive of "Loading", as tools/pack wrote it, read back by the loader: the packer
// and the game agree on names, paths and contents. The resource folder here holds only the App
// template, so the scene and its pictures can only have come from the archive.
TEST_F(LevelTest, TheBuildsPackedLoadingSceneLoadsFromItsArchive) {
    const auto root = scratch / "package";
    std::filesystem::create_directories(root);
    std::filesystem::copy_file(std::filesystem::path(SKYLIFT_TEST_ASSETS) / "App.json", root / "App.json");
    // Archives are looked up in the folder the build packed them into, not in one filled by this
    // test. The macro doubles as the switch that compiles the test only where such a folder
    // exists.
    sky::SetStreamingAssetsFolder(SKYLIFT_PACKED_STREAMING_ASSETS);
    App::SetBuildSettings({.assetType = AssetType::Bundle});
    Start({.resourceRoot = root});
    level = App::MgrLevel();
    ASSERT_FALSE(sky::Resources::Instance().Exists("Scenes/Loading.json"));
    ASSERT_TRUE(level->Load("Loading", 0, LoadType::StreamFadeAsync));
    ASSERT_TRUE(RunUntil([&] { return engine->SceneName() == "Loading"; }, 2));
    EXPECT_NE(engine->Find("Stars/Star Middle"), nullptr);
    EXPECT_TRUE(sky::Resources::Instance().Exists("Textures/sample/star.svg"));
    EXPECT_EQ(sky::Log::Count(sky::LogLevel::Error), 0u);
    // Warnings are counted too, so a scene that loads but complains about one of its entries also
    // fails the test.
    EXPECT_EQ(sky::Log::Count(sky::LogLevel::Warning), 0u);
}
#endif
