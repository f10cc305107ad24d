// The application root: built once from the shipped "App" template with its seven managers, kept
// across scene loads, the first-run flag in the settings store, resource prefixes, the store's
// update check, the build's overrides and analytics.
#include "support/GameTest.hpp"

#include "game/audio/MgrAudio.hpp"
#include "game/content/MgrBundle.hpp"
#include "game/content/MgrLevel.hpp"
#include "game/content/MgrPrefab.hpp"
#include "game/core/AnalyticTool.hpp"
#include "game/core/MgrData.hpp"
#include "game/core/MgrResource.hpp"
#include "game/core/MgrTool.hpp"

#include "engine/settings/settings_store.hpp"

#include <fstream>
#include <nlohmann/json.hpp>

using gametest::GameTest;

namespace {

// Takes the direct children in sibling order, so comparing the result with a fixed list checks the
// order of the children as well as their presence.
std::vector<std::string> ChildNames(sky::GameObject* go) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < go->ChildCount(); ++i) out.push_back(go->Child(i)->Name());
    return out;
}

// Counts by adding the bool of each test to n. The IsAlive check keeps a root that is already
// destroyed but still listed from being counted.
int Roots(sky::Engine& e, const std::string& name) {
    int n = 0;
    for (auto& r : e.Roots()) n += r->IsAlive() && r->Name() == name;
    return n;
}

// Reads one JSON object per line and keeps its "event" field. A missing file gives an empty list,
// since getline fails at once; a line that is not JSON, or lacks the field, throws and so fails
// the test.
std::vector<std::string> AnalyticsEvents(const std::filesystem::path& data) {
    std::vector<std::string> out;
    std::ifstream in(data / "analytics.jsonl");
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line).at("event"));
    return out;
}

} // namespace

class AppTest : public GameTest {};

TEST_F(AppTest, FirstAccessorBuildsExactlyOneRootWithItsSevenManagers) {
    Start();
    ASSERT_EQ(Roots(*engine, "App"), 0);
    // Start alone leaves no root, so this call is what builds it. Asking for one manager brings up
    // the whole tree, not just that manager.
    MgrAudio* audio = App::MgrAudio();
    ASSERT_NE(audio, nullptr);
    ASSERT_EQ(Roots(*engine, "App"), 1);
    App* app = App::MgrConfig();
    sky::GameObject* root = app->GetGameObject();
    EXPECT_EQ(root->Name(), "App");
    EXPECT_TRUE(root->Persistent());
    // The vectors are compared element by element, so a manager added, dropped or moved in the
    // template has to be changed here too.
    const std::vector<std::string> expected{"MgrData", "MgrTool", "MgrResource", "MgrBundle", "MgrAudio", "MgrPrefab", "MgrLevel"};
    EXPECT_EQ(ChildNames(root), expected);
    EXPECT_EQ(audio->GetGameObject(), root->Find("MgrAudio"));
    EXPECT_EQ(App::MgrData()->chooseHelicopter, "helicopter-ladder1");
    EXPECT_EQ(App::MgrData()->chooseScene, "Level1");

    // Asking again, through every accessor, makes nothing more.
    EXPECT_TRUE(App::CheckPreExist());
    EXPECT_EQ(App::MgrTool()->GetGameObject(), root->Find("MgrTool"));
    EXPECT_EQ(App::MgrResource()->GetGameObject(), root->Find("MgrResource"));
    EXPECT_EQ(App::MgrBundle()->GetGameObject(), root->Find("MgrBundle"));
    EXPECT_EQ(App::MgrPrefab()->GetGameObject(), root->Find("MgrPrefab"));
    EXPECT_EQ(App::MgrLevel()->GetGameObject(), root->Find("MgrLevel"));
    EXPECT_EQ(App::MgrAudio(), audio);
    EXPECT_EQ(Roots(*engine, "App"), 1);
    EXPECT_EQ(ChildNames(root), expected);
    // Building the root and fetching its managers must also be quiet: a lookup that logged an
    // error yet still returned the right pointer would fail here.
    EXPECT_EQ(sky::Log::Count(sky::LogLevel::Error), 0u);
}

TEST_F(AppTest, RootAndManagersOutliveSceneLoads) {
    Start();
    App* app = App::MgrConfig();
    ::MgrTool* tool = App::MgrTool();
    ::MgrLevel* level = App::MgrLevel();
    // Two loads of the same scene, with frames run after each, so that anything merely queued for
    // destruction by a load is really gone before the pointers are compared.
    ASSERT_TRUE(engine->LoadSceneNow("sandbox/empty"));
    Run(0.1);
    ASSERT_TRUE(engine->LoadSceneNow("sandbox/empty"));
    Run(0.1);
    EXPECT_EQ(App::MgrConfig(), app);
    EXPECT_EQ(App::MgrTool(), tool);
    EXPECT_EQ(App::MgrLevel(), level);
    // Equal pointers alone would not prove survival, because a stored pointer can stay the same
    // after its object dies. This asks the object itself.
    EXPECT_TRUE(app->IsAlive());
    EXPECT_EQ(Roots(*engine, "App"), 1);
}

TEST_F(AppTest, ASecondRootFromASceneRepointsTheManagersAtItsOwnChildren) {
    Start();
    App* first = App::MgrConfig();
    // The scene supplies a root with just one child, MgrData, carrying its own helicopter. The
    // other six managers are left out on purpose, and the count of 7 below shows that the second
    // root gains them itself.
    const sky::Json scene = {{"objects",
                              {{{"name", "Scene App"},
                                {"components", {{{"type", "App"}}}},
                                {"children",
                                 {{{"name", "MgrData"},
                                   {"components", {{{"type", "MgrData"}, {"chooseHelicopter", "helicopter-line3"}}}}}}}}}}};
    ASSERT_TRUE(engine->LoadSceneFromJson(scene, "with-root"));
    sky::GameObject* second = engine->Find("Scene App");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(App::MgrConfig(), first) << "the registered root stays the first";
    EXPECT_TRUE(second->Persistent());
    EXPECT_EQ(ChildNames(second).size(), 7u);
    // The accessors now split: MgrConfig still answers with the first root, while MgrData and
    // MgrTool come from the second. Code that reads both must not assume that they share a root.
    EXPECT_EQ(App::MgrData()->chooseHelicopter, "helicopter-line3");
    EXPECT_EQ(App::MgrTool()->GetGameObject()->Parent(), second);
}

// The launches share one data folder, and the flag stored there is the only thing that tells a
// later launch from the first.
TEST_F(AppTest, FirstRunIsTrueOnlyOnTheVeryFirstLaunch) {
    const auto folder = scratch / "device";
    gametest::Options o;
    o.dataFolder = folder;

    Start(o);
    App::MgrConfig();
    EXPECT_TRUE(App::FirstRun);
    // On disk at once, not only when the run ends.
    {
        // A second store opened on the same folder sees what is in the file, not what the running
        // engine holds in memory. It already reads "false" while App::FirstRun is still true: the
        // stored value is meant for the next launch.
        sky::SettingsStore onDisk(folder);
        EXPECT_EQ(onDisk.GetString("FirstRun"), "false");
    }
    // Two further launches, so that the flag is shown to stay false rather than flip back on the
    // third.
    for (int launch = 2; launch <= 3; ++launch) {
        SCOPED_TRACE(launch);
        Start(o); // a new process: new engine, new root, same data folder
        App::MgrConfig();
        EXPECT_FALSE(App::FirstRun);
    }
}

TEST_F(AppTest, MgrResourceLooksUpByFolderPrefix) {
    const auto audios = scratch / "Audios";
    gametest::WriteWav(audios / "blip.wav", 0.1);
    // Maps the scratch folder under the "Audios/" prefix, so "Audios/blip" resolves to the
    // generated file without adding anything to the shipped resources.
    sky::Resources::Instance().AddOverlay("Audios/", audios);
    Start({.audio = true});
    ::MgrResource* res = App::MgrResource();

    struct Case {
        ResourceRoot type;
        const char* expected;
    };
    // PathOf only joins prefix and name; "x" need not exist. Load, further down, also requires the
    // resource to be there.
    for (const Case& c : {Case{ResourceRoot::Root, "x"}, Case{ResourceRoot::JsonRoot, "Jsons/x"},
                          Case{ResourceRoot::PrefabRoot, "Prefabs/x"}, Case{ResourceRoot::AnimationRoot, "Animations/x"},
                          Case{ResourceRoot::TextureRoot, "Textures/x"}, Case{ResourceRoot::AudioRoot, "Audios/x"}})
        EXPECT_EQ(MgrResource::PathOf("x", c.type), std::optional<std::string>(c.expected));
    // The values on either side of the six roots give no path, instead of falling back to the bare
    // name.
    EXPECT_EQ(MgrResource::PathOf("x", static_cast<ResourceRoot>(6)), std::nullopt);
    EXPECT_EQ(MgrResource::PathOf("x", static_cast<ResourceRoot>(-1)), std::nullopt);

    EXPECT_EQ(res->Load("blip", ResourceRoot::AudioRoot), std::optional<sky::AssetPath>(sky::AssetPath{"Audios/blip"}));
    EXPECT_EQ(res->Load("App", ResourceRoot::Root), std::optional<sky::AssetPath>(sky::AssetPath{"App"}));
    EXPECT_EQ(res->Load("sample/star", ResourceRoot::TextureRoot),
              std::optional<sky::AssetPath>(sky::AssetPath{"Textures/sample/star"}));
    // Not there, out of range, or outside the resource folder: nothing.
    EXPECT_EQ(res->Load("blip", ResourceRoot::Root), std::nullopt);
    EXPECT_EQ(res->Load("App", static_cast<ResourceRoot>(9)), std::nullopt);
    // With its prefix this becomes "Prefabs/../assets/App", which climbs out of the prefab folder
    // and then out of the resource folder itself.
    EXPECT_EQ(res->Load("../assets/App", ResourceRoot::PrefabRoot), std::nullopt);

    auto clip = res->LoadAudioClip("blip", ResourceRoot::AudioRoot);
    ASSERT_NE(clip, nullptr);
    // The clip was written 0.1 s long; the tolerance of 1 ms leaves room for rounding to whole
    // samples.
    EXPECT_NEAR(clip->Length(), 0.1, 1e-3);
    EXPECT_EQ(res->LoadAudioClip("blip", ResourceRoot::Root), nullptr);
    EXPECT_NE(res->LoadTemplate("App", ResourceRoot::Root), nullptr);
}

// Walks the enum's own entries, so a newly added export type is covered without touching the test,
// and is expected to make no call.
TEST_F(AppTest, OnlyHuaWeiFreeAsksForTheStoreUpdateCheck) {
    for (auto& [name, value] : SkyEnumEntries(ExportType{})) {
        SCOPED_TRACE(name);
        // The recorded calls pile up across the loop. Without this, the HuaWeiFree call would
        // still be listed when the next type is checked.
        activityCalls.clear();
        // Has to come before the accessor below, because the root takes the build's settings when
        // it is built. The fresh Start then gives every type a new root.
        App::SetBuildSettings({.exportType = static_cast<ExportType>(value)});
        Start();
        App* app = App::MgrConfig();
        ASSERT_NE(app, nullptr);
        EXPECT_EQ(app->_ExportType, static_cast<ExportType>(value));
        const bool huawei = static_cast<ExportType>(value) == ExportType::HuaWeiFree;
        EXPECT_EQ(activityCalls, huawei ? std::vector<std::string>{"HWCheckUpdate"} : std::vector<std::string>{});
    }
}

TEST_F(AppTest, BuildSettingsOverrideTheTemplateAndEmptyOnesKeepIt) {
    Start();
    EXPECT_EQ(App::MgrConfig()->_AssetType, AssetType::Resource);
    EXPECT_EQ(App::MgrConfig()->_ExportType, ExportType::GoogleFree);

    // Sets assetType alone. The exportType left empty must not overwrite the template, so
    // GoogleFree is expected again after the restart.
    App::SetBuildSettings({.assetType = AssetType::Bundle});
    Start();
    EXPECT_EQ(App::MgrConfig()->_AssetType, AssetType::Bundle);
    EXPECT_EQ(App::MgrConfig()->_ExportType, ExportType::GoogleFree);
}

TEST_F(AppTest, MissingTemplateIsOneClearError) {
    gametest::Options o;
    o.resourceRoot = scratch; // a resource folder without "App"
    Start(o);
    // A root that cannot be built shows up as a null manager, so the caller gets a result it can
    // test rather than a crash.
    EXPECT_EQ(App::MgrTool(), nullptr);
    EXPECT_TRUE(Logged(sky::LogLevel::Error, "\"App\""));
    // The failed attempt must not leave a partly built root behind.
    EXPECT_EQ(Roots(*engine, "App"), 0);
}

TEST_F(AppTest, AnalyticsEventsGoToTheLocalLogAndFailuresAreLabelled) {
    Start();
    const sky::Json scene = {{"objects", {{{"name", "Logger"}, {"components", {{{"type", "AnalyticSceneLog"}}}}}}}};
    // The name given here, "title", is what the component appends to "Enter_" and "Exit_". Loading
    // the next scene is what triggers the exit event, so the explicit event lands between the two.
    ASSERT_TRUE(engine->LoadSceneFromJson(scene, "title"));
    AnalyticTool::LogEvent("End_Exp1");
    ASSERT_TRUE(engine->LoadSceneNow("sandbox/empty"));
    EXPECT_EQ(AnalyticsEvents(data), (std::vector<std::string>{"Enter_title", "End_Exp1", "Exit_title"}));

    // The data folder vanishes: the event is dropped, the log says why behind the label, the game goes on.
    std::filesystem::remove_all(data);
    AnalyticTool::LogEvent("Enter_select");
    EXPECT_TRUE(Logged(sky::LogLevel::Warning, "Analytics : the event \"Enter_select\" could not be written"));
}
