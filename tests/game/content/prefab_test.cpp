// The template manager: the three forms of Create from the resource folder and from archives, the
// archive-name rule, unknown sources, CreateSprite, PreLoad, delayed Unload and its cancellation,
// and the number-lock creation path.
#include "ContentTest.hpp"

#include "game/content/INumLockView.hpp"
#include "game/content/MgrPrefab.hpp"

using gametest::ContentTest;

namespace {

// Stands in for the screens' number lock in the fixture's "Lock/NumLockView".
struct TestNumLock : sky::Component, INumLockView {
    // Keeps what Init was given, so a test can play the solved lock by calling it. It stays empty
    // until Init has run, which is how the last test sees that the manager passed its handler on.
    std::function<void()> handle;
    void Init(std::function<void()> successfulHandle) override { handle = std::move(successfulHandle); }
};

const char* kSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 4 4"><rect width="4" height="4" fill="#2E9BD6"/></svg>)";

} // namespace

class PrefabTest : public ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        // Templates name their components by string, so the name has to be known before the
        // fixture's lock template is instantiated.
        sky::ComponentRegistry::Instance().Register<TestNumLock>("TestNumLock");
    }
    void StartWith(AssetType source) {
        StartContent(source);
        // Fetched after the start, so the pointer belongs to the content that is running now. It
        // is null before StartWith, and a test that starts again has to go through here again.
        prefabs = App::MgrPrefab();
    }
    /// The archive the packer would write for a template, holding a copy that says where it came from.
    void WriteTemplateArchive(const std::string& name, const std::string& objectName) {
        // The text is joined without escaping, so objectName must not hold quotes or backslashes.
        // "Archived Heli" gives a template whose name field is "Archived Heli" and whose one
        // component shows the archived picture.
        const std::string tpl = R"({"name": ")" + objectName +
                                R"(", "components": [{"type": "SpriteRenderer", "sprite": "Textures/archived.svg"}]})";
        // Only the file name of the archive is escaped; the path inside keeps its slash.
        // "Lock/NumLockView" is stored in the archive "Lock2FNumLockView" under
        // "Prefabs/Lock/NumLockView.json".
        WriteArchive(MgrPrefab::BundleName(name), "Prefabs/" + name + ".json",
                     {{"Prefabs/" + name + ".json", {sky::AssetKind::Template, tpl}},
                      {"Textures/archived.svg", {sky::AssetKind::Picture, kSvg}}});
    }
    MgrPrefab* prefabs = nullptr;
};

TEST(MgrPrefabNames, ArchiveNamesAreEscapedWithThePercentSignsDropped) {
    struct Case {
        const char* name;
        const char* archive;
    };
    // Traced for the slash: it is escaped as %2F, and dropping the percent sign leaves "2F". A
    // colon becomes "3A" the same way and a space becomes a plus. Dots are not escaped, so ".."
    // comes out unchanged and needs a separate check before it is used as a file name.
    for (const Case& c : {Case{"helicopter-ladder1", "helicopter-ladder1"}, Case{"Boat7", "Boat7"},
                          Case{"Lock/NumLockView", "Lock2FNumLockView"}, Case{"two words", "two+words"},
                          Case{"a_b.c~d", "a_b.c~d"}, Case{"..", ".."}, Case{"a:b", "a3Ab"}})
        EXPECT_EQ(MgrPrefab::BundleName(c.name), c.archive) << c.name;
}

TEST_F(PrefabTest, FromTheResourceFolderTheHandlerRunsBeforeCreateReturns) {
    StartWith(AssetType::Resource);
    sky::GameObject* made = nullptr;
    prefabs->Create(nullptr, "helicopter-ladder1", [&](sky::GameObject* go) { made = go; });
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Name(), "helicopter-ladder1");
    EXPECT_NE(made->Find("Body"), nullptr);
    EXPECT_EQ(made->Parent(), nullptr);
    EXPECT_EQ(made->GetTransform().Position(), sky::Vec3(0, 0, 0));

    auto* parent = engine->CreateGameObject("parent");
    // The parent is moved off the origin so that local and world positions differ. A copy placed
    // in world space would sit at local (-9, 2, 0) instead of (1, 2, 0).
    parent->GetTransform().SetPosition(sky::Vec3(10, 0, 0));
    sky::GameObject* child = nullptr;
    prefabs->Create(parent, "helicopter-ladder1", sky::Vec3(1, 2, 0), [&](sky::GameObject* go) { child = go; },
                    PrefabFrom::Resources);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->Parent(), parent);
    EXPECT_EQ(child->GetTransform().LocalPosition(), sky::Vec3(1, 2, 0));

    sky::GameObject* free = nullptr;
    // The form without a parent argument makes a root object, so here the given position is the
    // world position.
    prefabs->Create("helicopter-ladder1", sky::Vec3(1, 2, 0), [&](sky::GameObject* go) { free = go; });
    ASSERT_NE(free, nullptr);
    EXPECT_EQ(free->Parent(), nullptr);
    EXPECT_EQ(free->GetTransform().Position(), sky::Vec3(1, 2, 0));

    // A missing template: the engine's error, no object, no call.
    int calls = 0;
    prefabs->Create(nullptr, "no-such", [&](sky::GameObject*) { ++calls; });
    EXPECT_EQ(calls, 0);
    EXPECT_GT(sky::Log::Count(sky::LogLevel::Error), 0u);
}

TEST_F(PrefabTest, FromAnArchiveTheCopyArrivesOnALaterFrame) {
    // The archive's object has another name than the package's template, so the name of the copy
    // tells which source was used.
    WriteTemplateArchive("helicopter-ladder1", "Archived Heli");
    StartWith(AssetType::Bundle);
    auto* parent = engine->CreateGameObject("parent");
    sky::GameObject* made = nullptr;
    // The source is left out, so the Bundle setting given at the start decides. The handler writes
    // to a local variable on a later frame, so that variable must live until the wait below is
    // over.
    prefabs->Create(parent, "helicopter-ladder1", sky::Vec3(1, 2, 0), [&](sky::GameObject* go) { made = go; });
    EXPECT_EQ(made, nullptr) << "returns at once";
    ASSERT_TRUE(RunUntil([&] { return made != nullptr; }, 1));
    EXPECT_EQ(made->Name(), "Archived Heli");
    EXPECT_EQ(made->Parent(), parent);
    EXPECT_EQ(made->GetTransform().LocalPosition(), sky::Vec3(1, 2, 0));
    EXPECT_FALSE(App::MgrBundle()->Contains("helicopter-ladder1")) << "closed right after";

    // "Resources" still means the package, whatever the root says.
    sky::GameObject* packaged = nullptr;
    prefabs->Create(nullptr, "helicopter-ladder1", [&](sky::GameObject* go) { packaged = go; }, PrefabFrom::Resources);
    // Checked without running a frame: an explicit Resources request still answers before Create
    // returns, even when archives are the default.
    ASSERT_NE(packaged, nullptr);
    EXPECT_EQ(packaged->Name(), "helicopter-ladder1");

    // A parent gone before the archive arrives: nothing is made.
    int calls = 0;
    auto* doomed = engine->CreateGameObject("doomed");
    prefabs->Create(doomed, "helicopter-ladder1", [&](sky::GameObject*) { ++calls; });
    // Destroyed at once and before any frame runs, so the parent is surely gone when the archive
    // arrives. An ordinary destroy at the end of the frame would leave open which came first.
    engine->DestroyImmediate(doomed);
    Run(0.3);
    EXPECT_EQ(calls, 0);
}

TEST_F(PrefabTest, TemplateNamesWithSlashesFindTheirEscapedArchive) {
    WriteTemplateArchive("Lock/NumLockView", "Archived Lock");
    StartWith(AssetType::Resource);
    sky::GameObject* made = nullptr;
    // The reverse of the previous test: the default is the package, and the explicit Bundle
    // argument overrides it.
    prefabs->Create(nullptr, "Lock/NumLockView", [&](sky::GameObject* go) { made = go; }, PrefabFrom::Bundle);
    ASSERT_TRUE(RunUntil([&] { return made != nullptr; }, 1));
    EXPECT_EQ(made->Name(), "Archived Lock");
    EXPECT_TRUE(std::filesystem::exists(streaming / "Lock2FNumLockView.skypack"));
}

TEST_F(PrefabTest, NamesThatWouldLeaveTheStreamingFolderAreRefused) {
    // ".." is its own escaped name, and must never become an address outside the folder.
    StartWith(AssetType::Bundle);
    int calls = 0;
    prefabs->Create(nullptr, "..", [&](sky::GameObject*) { ++calls; });
    // After a refused name PreLoad does not call its handler at all. That differs from a missing
    // template in the resource folder, where the handler gets a null pointer, so callers cannot
    // count on an answer in each case.
    prefabs->PreLoad("..", [&](std::shared_ptr<const sky::Json>) { ++calls; });
    Run(0.3);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(Logged(sky::LogLevel::Error, "archive name \"..\" is refused"));
    // From the resource folder a name cannot climb out either.
    prefabs->Create(nullptr, "../App", [&](sky::GameObject*) { ++calls; }, PrefabFrom::Resources);
    // No frames are needed before this check, as the resource folder answers within the call.
    EXPECT_EQ(calls, 0);
}

TEST_F(PrefabTest, UnknownSourcesDoNothing) {
    StartWith(AssetType::Resource);
    int calls = 0;
    const auto before = engine->Roots().size();
    // A value that matches no known source, forced in by the cast. The three methods have to
    // ignore it quietly, and the count of root objects shows that no half-made copy stays behind.
    const auto bad = static_cast<PrefabFrom>(3);
    prefabs->Create(nullptr, "helicopter-ladder1", [&](sky::GameObject*) { ++calls; }, bad);
    prefabs->CreateSprite("helicopter-ladder1", [&](const sky::AssetPath&) { ++calls; }, bad);
    prefabs->PreLoad("helicopter-ladder1", [&](std::shared_ptr<const sky::Json>) { ++calls; }, bad);
    Run(0.3);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(engine->Roots().size(), before);
}

TEST_F(PrefabTest, CreateSpriteAndPreLoadLeaveNothingInTheScene) {
    WriteTemplateArchive("helicopter-ladder1", "Archived Heli");
    StartWith(AssetType::Resource);
    const auto before = engine->Roots().size();
    std::vector<std::string> pictures;
    prefabs->CreateSprite("helicopter-ladder1", [&](const sky::AssetPath& p) { pictures.push_back(p.path); });
    ASSERT_EQ(pictures, std::vector<std::string>{"Textures/dot.svg"});
    int calls = 0;
    prefabs->CreateSprite("plain", [&](const sky::AssetPath&) { ++calls; }); // no sprite renderer
    EXPECT_EQ(calls, 0);
    std::vector<std::shared_ptr<const sky::Json>> loaded;
    prefabs->PreLoad("helicopter-ladder1", [&](std::shared_ptr<const sky::Json> j) { loaded.push_back(j); });
    prefabs->PreLoad("no-such", [&](std::shared_ptr<const sky::Json> j) { loaded.push_back(j); });
    // Both handlers have already run, the missing template's included. The size is asserted first
    // because the lines below index the list.
    ASSERT_EQ(loaded.size(), 2u);
    ASSERT_NE(loaded[0], nullptr);
    EXPECT_EQ(loaded[0]->at("name"), "helicopter-ladder1");
    EXPECT_EQ(loaded[1], nullptr) << "an empty result for a missing template";

    // Adds to the same list as the package request, so the second entry is the archive's picture
    // and the wait ends at a size of two.
    prefabs->CreateSprite("helicopter-ladder1", [&](const sky::AssetPath& p) { pictures.push_back(p.path); },
                          PrefabFrom::Bundle);
    ASSERT_TRUE(RunUntil([&] { return pictures.size() == 2; }, 1));
    EXPECT_EQ(pictures[1], "Textures/archived.svg");
    EXPECT_TRUE(sky::Resources::Instance().Exists("Textures/archived.svg")) << "still served once the archive closed";
    // Gives objects that are only marked for removal a frame to go before the roots are counted
    // again.
    engine->Frame(1.0f / 60);
    EXPECT_EQ(engine->Roots().size(), before);
}

TEST_F(PrefabTest, UnloadNowOrLaterAndASceneChangeCancelsTheLaterOne) {
    StartWith(AssetType::Resource);
    sky::Ref<sky::GameObject> now(engine->CreateGameObject("now"));
    prefabs->Unload(now.Get());
    EXPECT_TRUE(now) << "at the end of the frame";
    engine->Frame(1.0f / 60);
    EXPECT_FALSE(now);

    sky::Ref<sky::GameObject> atOnce(engine->CreateGameObject("at once"));
    prefabs->UnloadImmediate(atOnce.Get());
    EXPECT_FALSE(atOnce);

    sky::Ref<sky::GameObject> later(engine->CreateGameObject("later"));
    // The runs of 1.9 s and 0.2 s put one check on either side of the two seconds, the second at
    // 2.1 s.
    prefabs->Unload(later.Get(), 2);
    Run(1.9);
    EXPECT_TRUE(later);
    Run(0.2);
    EXPECT_FALSE(later);

    // A scene change within the two seconds cancels it (the object here outlives the change).
    sky::Ref<sky::GameObject> kept(engine->CreateGameObject("kept"));
    engine->DontDestroyOnLoad(kept.Get());
    // Due at 2 s, while the load is requested at 0.5 s. The run that follows ends at 3.5 s, so a
    // surviving timer would have had its chance to destroy the object.
    prefabs->Unload(kept.Get(), 2);
    Run(0.5);
    ASSERT_TRUE(App::MgrLevel()->Load("title"));
    Run(3);
    EXPECT_EQ(engine->SceneName(), "title");
    EXPECT_TRUE(kept);
}

TEST_F(PrefabTest, TheNumberLockOpensUnderTheSceneUIRoot) {
    StartWith(AssetType::Resource);
    // The scene loaded at the start has no UI root to hang the view on. The answer is null with a
    // logged error, so a caller has to check the result.
    EXPECT_EQ(prefabs->CreateNumLockView([] {}), nullptr);
    EXPECT_TRUE(Logged(sky::LogLevel::Error, "UI root"));

    ASSERT_TRUE(engine->LoadSceneNow("withui"));
    int passed = 0;
    sky::GameObject* view = prefabs->CreateNumLockView([&] { ++passed; });
    ASSERT_NE(view, nullptr);
    sky::GameObject* ui = engine->Find("UI Root");
    EXPECT_EQ(view->Parent(), ui);
    EXPECT_EQ(view->Layer(), 5);
    // Local values are compared, so the view sits at the root's own origin and takes on whatever
    // scale the root has.
    EXPECT_EQ(view->GetTransform().LocalPosition(), sky::Vec3(0, 0, 0));
    EXPECT_EQ(view->GetTransform().LocalScale(), sky::Vec3(1, 1, 1));
    auto* lock = view->GetComponent<TestNumLock>();
    ASSERT_NE(lock, nullptr);
    ASSERT_TRUE(lock->handle);
    // Plays the part of the player solving the lock. The count goes up only if the manager handed
    // the caller's handler to Init.
    lock->handle();
    EXPECT_EQ(passed, 1);
}
