// The archive manager: hand-outs from open and closed archives, autoUnload, typed look-ups, a missing
// archive, refused names, closing with and without force, and the asynchronous read.
#include "ContentTest.hpp"

#include "game/content/MgrBundle.hpp"

using gametest::ContentTest;

namespace {
// An empty component whose only use is to own the routines the tests start. They end with it,
// which the last test relies on.
struct Caller : sky::Component {};

const char* kSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 4 4"><rect width="4" height="4" fill="#9A8F86"/></svg>)";
} // namespace

// Packs one archive, "things", with a template and the picture its sprite names, then starts the
// game with a caller object to run the manager's routines on. Tests watch three things: how often
// the handler ran, whether the archive is still open, and whether its assets can still be found in
// the resources.
class BundleTest : public ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        WriteArchive("things", "Prefabs/thing.json",
                     {{"Prefabs/thing.json",
                       {sky::AssetKind::Template,
                        R"({"name": "Thing", "components": [{"type": "SpriteRenderer", "sprite": "Textures/thing.svg"}]})"}},
                      {"Textures/thing.svg", {sky::AssetKind::Picture, kSvg}}});
        StartContent(AssetType::Resource);
        bundles = App::MgrBundle();
        caller = engine->CreateGameObject("caller")->AddComponent<Caller>();
    }
    // Builds a handler that counts its calls and, if asked, notes the asset's path. It writes
    // through a reference and a pointer, so both targets must outlive the routine.
    MgrBundle::AssetHandler Count(int& n, std::string* path = nullptr) {
        return [&n, path](const MgrBundle::Asset& a) {
            ++n;
            if (path) *path = a.path;
        };
    }
    MgrBundle* bundles = nullptr;
    Caller* caller = nullptr;
};

// With the archive already open, the handler runs inside StartRoutine itself, so the count can be
// checked on the next line without running a frame.
TEST_F(BundleTest, AnOpenArchiveHandsOutAtOnceAndAutoUnloadClosesIt) {
    caller->StartRoutine(bundles->IE_LoadBundle("things"));
    EXPECT_FALSE(bundles->Contains("things")) << "opening takes a download";
    ASSERT_TRUE(RunUntil([&] { return bundles->Contains("things"); }, 1));

    int calls = 0;
    std::string path;
    caller->StartRoutine(bundles->IE_LoadAsset("things", "thing", Count(calls, &path), false, sky::AssetKind::Template));
    EXPECT_EQ(calls, 1) << "within the routine's first step";
    EXPECT_EQ(path, "Prefabs/thing.json");
    EXPECT_TRUE(bundles->Contains("things"));

    // The same request with autoUnload on: the asset is handed out first and the archive closed
    // after it, all within this call.
    caller->StartRoutine(bundles->IE_LoadAsset("things", "thing", Count(calls), true, sky::AssetKind::Template));
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(bundles->Contains("things"));
    // Closed keeping what it handed out ...
    EXPECT_TRUE(sky::Resources::Instance().Exists("Prefabs/thing.json"));
    // ... until a forced clear destroys that too.
    bundles->Clear(true);
    EXPECT_FALSE(sky::Resources::Instance().Exists("Prefabs/thing.json"));
}

TEST_F(BundleTest, AClosedArchiveIsFetchedAndTheHandlerCalledOnALaterFrame) {
    int calls = 0;
    sky::GameObject* made = nullptr;
    caller->StartRoutine(bundles->IE_LoadAsset("things", "thing", [&](const MgrBundle::Asset& a) {
        ++calls;
        // A failed ASSERT only leaves the lambda. The made pointer then stays null and the check
        // after the wait stops the test.
        ASSERT_NE(a.json, nullptr);
        // The archive is mounted while the handler runs: the copy finds its picture in it.
        made = engine->InstantiateJson(*a.json, a.path);
    }, true, sky::AssetKind::Template));
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(RunUntil([&] { return calls > 0; }, 1));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Name(), "Thing");
    // Closing without force keeps what was already read, so the picture below is still found
    // although its archive is gone.
    EXPECT_FALSE(bundles->Contains("things"));
    EXPECT_TRUE(sky::Resources::Instance().Exists("Textures/thing.svg")) << "read while the copy was made";
    EXPECT_EQ(sky::Log::Count(sky::LogLevel::Warning), 0u);

    // The cached form goes the same way.
    caller->StartRoutine(bundles->IE_LoadCacheAsset("things", "thing", Count(calls)));
    // The counter goes on from the first request, so the second call is the one that brings it to
    // 2.
    ASSERT_TRUE(RunUntil([&] { return calls > 1; }, 1));
}

// In each case the handler must stay uncalled. The first asks for "thing" as a picture: the
// archive does hold Textures/thing.svg, yet this request gets nothing, and autoUnload still closes
// the archive.
TEST_F(BundleTest, WrongKindsMissingArchivesAndRefusedNamesNeverCallTheHandler) {
    int calls = 0;
    caller->StartRoutine(bundles->IE_LoadAsset("things", "thing", Count(calls), true, sky::AssetKind::Picture));
    Run(0.3);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(bundles->Contains("things")) << "closed again all the same";

    caller->StartRoutine(bundles->IE_LoadAsset("nothing", "thing", Count(calls)));
    Run(0.3);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(Logged(sky::LogLevel::Error, "nothing.skypack"));

    for (const char* bad : {"..", "a/b", "../things", ""}) {
        SCOPED_TRACE(bad);
        // The log is emptied on each pass, otherwise the "refused" line of an earlier name would
        // satisfy the check for this one.
        sky::Log::Reset();
        caller->StartRoutine(bundles->IE_LoadAsset(bad, "thing", Count(calls)));
        Run(0.1);
        EXPECT_EQ(calls, 0);
        EXPECT_TRUE(Logged(sky::LogLevel::Error, "refused"));
    }
}

TEST_F(BundleTest, UnloadAndClearWithAndWithoutForce) {
    // Unloading a name that is not open does nothing, with or without force, and must not leave an
    // entry in the map.
    bundles->Unload("not-open");
    bundles->Unload("not-open", true);
    EXPECT_TRUE(bundles->m_Bundlers.empty());

    int calls = 0;
    // The handler count doubles as the signal that the download is over. With autoUnload off the
    // archive stays open, leaving the closing to the explicit calls under test.
    caller->StartRoutine(bundles->IE_LoadAsset("things", "thing", Count(calls), false));
    ASSERT_TRUE(RunUntil([&] { return calls > 0; }, 1));
    ASSERT_TRUE(bundles->Contains("things"));
    bundles->Clear(false);
    EXPECT_FALSE(bundles->Contains("things"));
    EXPECT_TRUE(sky::Resources::Instance().Exists("Prefabs/thing.json")) << "kept without force";

    caller->StartRoutine(bundles->IE_LoadAsset("things", "thing", Count(calls), false));
    ASSERT_TRUE(RunUntil([&] { return calls > 1; }, 1));
    // The first round left its assets in the resources, so the check comes only after both the
    // archive and everything still kept have been cleared by force.
    bundles->Unload("things", true);
    bundles->Clear(true);
    EXPECT_FALSE(sky::Resources::Instance().Exists("Prefabs/thing.json"));
}

// Even with the archive open, the asynchronous read does not call the handler inside StartRoutine,
// unlike IE_LoadAsset. Called without the flag, it also closes the archive when done.
TEST_F(BundleTest, TheAsyncReadHandsOverOnALaterFrame) {
    caller->StartRoutine(bundles->IE_LoadBundle("things"));
    ASSERT_TRUE(RunUntil([&] { return bundles->Contains("things"); }, 1));
    int calls = 0;
    caller->StartRoutine(bundles->IE_LoadAssetAsync("things", "thing", Count(calls)));
    EXPECT_EQ(calls, 0);
    Run(0.05);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(bundles->Contains("things"));
}

// Both requests start while the archive is closed and both close it when finished. The one that
// ends first must not take the archive away before the other has its asset.
TEST_F(BundleTest, TwoRequestsForOneClosedArchiveBothGetTheirAsset) {
    int calls = 0;
    caller->StartRoutine(bundles->IE_LoadAsset("things", "thing", Count(calls)));
    caller->StartRoutine(bundles->IE_LoadAsset("things", "thing", Count(calls)));
    Run(0.3);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(bundles->Contains("things"));
}

TEST_F(BundleTest, AbandoningTheRoutineCancelsItsDownload) {
    int calls = 0;
    auto* go = caller->GetGameObject();
    caller->StartRoutine(bundles->IE_LoadAsset("things", "thing", Count(calls)));
    // Destroying the object ends the routine in the middle of its download. The caller pointer is
    // dead from here on. In 0.3 s the request would otherwise have finished, so a count of 0 means
    // it was cancelled, and that must not be logged as an error.
    engine->DestroyImmediate(go);
    Run(0.3);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(bundles->Contains("things"));
    EXPECT_EQ(sky::Log::Count(sky::LogLevel::Error), 0u);
}
