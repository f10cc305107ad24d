// The authoring tool: stable output, rebuilt files that load and run, refusals that name the field.
#include "water_world.hpp"

#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace watertest;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps line endings as they are on disk, so the byte comparisons below mean what they
// say. A file that can't be opened reads as an empty string rather than failing here.
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
// Replaces the whole file. The stream closes when the function returns, so the text is flushed
// before a build opens the same path.
void Write(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

// A scene as a designer writes it: settings only, nothing built yet.
const char* kAuthored = R"({"objects": [
  {"name": "Camera", "tag": "MainCamera", "position": [0, 0, -10],
   "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 8}]},
  {"name": "Bay", "children": [
    {"name": "Sea", "position": [0, -1, 0],
     "components": [{"type": "Water", "_Shape": "RightHalfBottomEllipse", "_Size": [16, 5], "_EdgeCount": 64,
                     "_Color": "#2E9BD6", "_IdleWaveNum": 3, "_IdleWaveForce": 0.01, "_IdleWavesSpeed": 9}],
     "children": [{"name": "Fish", "position": [1, -1, 0]}]}
  ]},
  {"name": "Crate", "position": [2, 3, 0],
   "components": [{"type": "Rigidbody2D"}, {"type": "BoxCollider2D"}, {"type": "FloatingObject", "_Size": [1, 1], "_Density": 0.5}]}
]})";

} // namespace

// Each test starts from its own scratch folder holding one unbuilt scene, runs the tool on that
// file, and can load the result into the engine inherited from WaterWorld.
class WaterBuildTool : public WaterWorld {
protected:
    void SetUp() override {
        // A folder per test: ctest runs them side by side.
        dir = fs::path(SKYLIFT_TEST_SCRATCH) / (std::string("waterbuild_") +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run left behind; the refusal test counts the entries in this
        // folder, so a stale file would break it.
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / "bay.json";
        Write(file, kAuthored);
    }
    // Parses the file afresh on each call. Changes to the returned value reach neither the disk
    // nor a later call unless a test writes them back.
    Json Scene() { return Json::parse(Read(file)); }
    fs::path dir, file;
};

TEST_F(WaterBuildTool, BuildingTwiceGivesTheSameBytesAndTheStoredSurfaceIsTheBuildsOwn) {
    waterbuild::Outcome first = waterbuild::BuildFile(file.string(), false);
    ASSERT_TRUE(first.ok) << first.message;
    EXPECT_EQ(first.waters, 1);
    EXPECT_TRUE(first.changed);
    // Taken after the first build, so the second build is compared with built output and not with
    // the authored text.
    const std::string once = Read(file);
    waterbuild::Outcome second = waterbuild::BuildFile(file.string(), false);
    ASSERT_TRUE(second.ok) << second.message;
    EXPECT_FALSE(second.changed);
    EXPECT_EQ(Read(file), once);

    // What is stored is what the build makes (to the five decimals it keeps).
    Json sea = Scene()["objects"][1]["children"][0];
    // The same settings as the Sea in kAuthored, built directly without the tool. The two must be
    // changed together, the idle wave values included, because the pre-roll feeds them into the
    // stored heights and velocities.
    Water fresh;
    fresh._Shape = Water::Shape::RightHalfBottomEllipse;
    fresh._Size = {16, 5};
    fresh._EdgeCount = 64;
    fresh._IdleWaveNum = 3;
    fresh._IdleWaveForce = 0.01f;
    fresh._IdleWavesSpeed = 9;
    fresh._Color = {0x2E / 255.0f, 0x9B / 255.0f, 0xD6 / 255.0f, 1};
    Water::BuildResult r = fresh.BuildSurface();
    const Json& water = sea["components"][0];
    // 64 columns have 65 nodes, one at each column edge.
    ASSERT_EQ(water["_NodeYs"].size(), 65u);
    for (int i = 0; i < 65; ++i) {
        // Rounding to five decimals moves a value by at most about 0.000005, so 1e-5 leaves room
        // for that and for float error.
        EXPECT_NEAR(water["_NodeYs"][i].get<float>(), fresh._NodeYs[i], 1e-5) << i;
        EXPECT_NEAR(water["_Velocities"][i].get<float>(), fresh._Velocities[i], 1e-5) << i;
        EXPECT_NEAR(water["_Bottoms"][i].get<float>(), fresh._Bottoms[i], 1e-5) << i;
    }
    // This shape has a flat top, which would stay exactly at its rest heights without idle waves;
    // a difference shows that the pre-roll ran.
    EXPECT_NE(fresh._NodeYs, fresh._Tops) << "the idle waves were pre-rolled";
    // The build keeps the designer's Water at index 0 and puts its own components after it: mesh,
    // box, polygon. Later tests edit the file by these positions.
    const Json& mesh = sea["components"][1];
    EXPECT_EQ(mesh["type"], "MeshRenderer");
    EXPECT_EQ(mesh["triangles"].get<std::vector<int>>(), r.triangles);
    EXPECT_EQ(sea["components"][2]["type"], "BoxCollider2D");
    EXPECT_EQ(sea["components"][3]["type"], "PolygonCollider2D");
    // Both colliders are stored and only one is enabled. A flat top uses the box; the polygon
    // serves the dome, as the next test checks.
    EXPECT_EQ(sea["components"][3]["enabled"], false);
    // The designer's own child stays; 64 column triggers follow it.
    ASSERT_EQ(sea["children"].size(), 65u);
    EXPECT_EQ(sea["children"][0]["name"], "Fish");
    EXPECT_EQ(sea["children"][64]["name"], "Trigger");
    // The key order the designer wrote is kept.
    EXPECT_EQ(waterbuild::Json::parse(Read(file))["objects"][1]["children"][0].begin().key(), "name");
}

// Every stored array, trigger and collider choice is stale after these edits, so the rebuild has
// to replace 65 nodes with 25 and 64 triggers with 24, and swap the box for the polygon.
TEST_F(WaterBuildTool, AHandEditedFileRebuiltLoadsAndRuns) {
    ASSERT_TRUE(waterbuild::BuildFile(file.string(), false).ok);
    Json scene = Scene();
    Json& water = scene["objects"][1]["children"][0]["components"][0];
    water["_Shape"] = "TopEllipse";
    water["_EdgeCount"] = 24;
    water["_Size"] = {12, 3};
    scene["objects"][1]["children"][0]["children"][0]["components"] = Json::array({{{"type", "WaterDetector"}, {"hitS", 2}}});
    scene["objects"][1]["children"][0]["children"][0]["name"] = "Trigger"; // an old trigger with a tuned hit
    Write(file, scene.dump(1));
    waterbuild::Outcome o = waterbuild::BuildFile(file.string(), false);
    ASSERT_TRUE(o.ok) << o.message;

    ASSERT_TRUE(engine.LoadSceneFromJson(Scene(), "bay"));
    Seconds(4);
    EXPECT_EQ(Errors(), 0) << (sky::Log::Last(1).empty() ? "" : sky::Log::Last(1).back().text);
    Water* w = WaterNamed("Bay/Sea");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->_NodeXs.size(), 25u);
    EXPECT_EQ(w->m_Colliders.size(), 24u);
    // Only the first child was given hitS 2, yet column 5 has it too: the rebuild carries the
    // tuned value over to the new triggers.
    EXPECT_FLOAT_EQ(w->m_Colliders[5]->GetComponent<WaterDetector>()->hitS, 2);
    EXPECT_TRUE(w->GetComponent<sky::PolygonCollider2D>()->Enabled());
    EXPECT_FALSE(w->GetComponent<sky::BoxCollider2D>()->Enabled());
    // The crate fell in, splashed and floats in the dome.
    EXPECT_GT(w->Stats().splashes, 0);
    EXPECT_EQ(w->m_Rigidbodies.size(), 1u);
}

TEST_F(WaterBuildTool, AFileEditedButNotRebuiltIsBuiltAgainWhenItLoadsWithOneError) {
    ASSERT_TRUE(waterbuild::BuildFile(file.string(), false).ok);
    Json scene = Scene();
    // Only the count changes, so the stored arrays still describe 64 columns. The scene is loaded
    // from memory without running the tool, which leaves the repair to the load.
    scene["objects"][1]["children"][0]["components"][0]["_EdgeCount"] = 30;
    ASSERT_TRUE(engine.LoadSceneFromJson(scene, "bay"));
    Seconds(1);
    // Together with the next check this proves that the mismatch is the sole error, with no
    // follow-on errors from the stale mesh or triggers.
    EXPECT_EQ(Errors(), 1);
    EXPECT_EQ(ErrorsMentioning("_NodeXs has 65 entries for 30 columns"), 1);
    Water* w = WaterNamed("Bay/Sea");
    EXPECT_EQ(w->_NodeXs.size(), 31u);
    EXPECT_EQ(w->m_Colliders.size(), 30u);
    // Two vertices per node, bottom and surface: 2 * 31 = 62.
    EXPECT_EQ(w->GetComponent<sky::MeshRenderer>()->GetMesh().vertices.size(), 62u);
}

TEST_F(WaterBuildTool, AWaterThatLostItsMeshOrTriggersIsBuiltAgainWhenItLoads) {
    ASSERT_TRUE(waterbuild::BuildFile(file.string(), false).ok);
    struct Case {
        const char* says;
        std::function<void(Json&)> edit;
    } cases[] = {
        {"MeshRenderer is missing", [](Json& sea) { sea["components"].erase(1); }},
        {"Trigger children number 60 for 64 columns", [](Json& sea) {
             // Erasing from the end takes triggers and spares Fish at index 0: 65 children become
             // 61, of which 60 are triggers.
             for (int i = 0; i < 4; ++i) sea["children"].erase(sea["children"].size() - 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        // Errors are counted per case, so those of the previous case must go first.
        sky::Log::Reset();
        // Read again from the built file, which no case writes to, so each case has just its own
        // damage.
        Json scene = Scene();
        c.edit(scene["objects"][1]["children"][0]);
        ASSERT_TRUE(engine.LoadSceneFromJson(scene, "bay"));
        Seconds(0.5);
        EXPECT_EQ(Errors(), 1);
        EXPECT_EQ(ErrorsMentioning(c.says), 1);
        Water* w = WaterNamed("Bay/Sea");
        EXPECT_EQ(w->m_Colliders.size(), 64u);
        EXPECT_EQ(w->GetComponent<sky::MeshRenderer>()->GetMesh().vertices.size(), 130u);
    }
}

TEST_F(WaterBuildTool, BadInputIsRefusedNamingFileObjectAndFieldAndNothingIsWritten) {
    struct Case {
        const char* field;
        Json value;
        const char* says;
    } cases[] = {
        {"_EdgeCount", 3, "Bay/Sea: Water: _EdgeCount: 3 is below 5"},
        {"_Damping", 0, "Bay/Sea: Water: _Damping: 0 is outside"},
        {"_Tension", 40, "Bay/Sea: Water: _Tension: 40 is outside"},
        {"_Size", {0, 5}, "Bay/Sea: Water: _Size: (0, 5) has no area"},
        {"_Tension", "stiff", "Bay/Sea: Water: _Tension: expected a number"},
        {"_Colour", "#FFFFFF", "Bay/Sea: Water: _Colour: no such field"},
        {"_Shape", "Round", "Bay/Sea: Water: _Shape: no value named \"Round\""},
        {"_Splash", "Sprays/none", "Bay/Sea: Water: _Splash: no template named \"Sprays/none\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // Starts from the authored text each time, so one bad field is the only reason for a
        // refusal.
        Json scene = Json::parse(kAuthored);
        scene["objects"][1]["children"][0]["components"][0][c.field] = c.value;
        const std::string text = scene.dump(2);
        Write(file, text);
        waterbuild::Outcome o = waterbuild::BuildFile(file.string(), false);
        EXPECT_FALSE(o.ok);
        // rfind with position 0 can match only at the start, so this checks that the message
        // begins with the file's path.
        EXPECT_EQ(o.message.rfind(file.string() + ": ", 0), 0u) << o.message;
        EXPECT_NE(o.message.find(c.says), std::string::npos) << o.message;
        EXPECT_EQ(Read(file), text);
    }
    Write(file, "{\"objects\": [");
    waterbuild::Outcome o = waterbuild::BuildFile(file.string(), false);
    EXPECT_FALSE(o.ok);
    EXPECT_NE(o.message.find("not JSON"), std::string::npos);
    EXPECT_EQ(Read(file), "{\"objects\": [");
    // Just bay.json may remain. This has to run before the program is tried below, since that adds
    // err.txt to the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "no temporary left behind";

#ifdef SKYLIFT_WATERBUILD
    // The program says so too, and fails.
    Write(file, R"({"objects": [{"name": "Sea", "components": [{"type": "Water", "_Size": [4, 2], "_EdgeCount": 1}]}]})");
    // Sends the program's error stream to a file so that its message can be checked as well as its
    // exit status.
    const std::string command = std::string(SKYLIFT_WATERBUILD) + " " + file.string() + " 2>" + (dir / "err.txt").string();
    EXPECT_NE(std::system(command.c_str()), 0);
    EXPECT_NE(Read(dir / "err.txt").find("Sea: Water: _EdgeCount: 1 is below 5"), std::string::npos) << Read(dir / "err.txt");
#endif
}

TEST_F(WaterBuildTool, TheSandboxSceneIsUpToDate) {
    // Builds a copy, so the test can't alter the asset itself.
    const fs::path copy = dir / "water.json";
    fs::copy_file(fs::path(SKYLIFT_TEST_ASSETS) / "Scenes/sandbox/water.json", copy);
    // Its spray template is looked up beside a Scenes folder; a copy elsewhere has none, so build
    // the original's text in place of a real folder layout.
    fs::create_directories(dir / "Scenes");
    fs::create_directories(dir / "Textures/water");
    fs::copy_file(fs::path(SKYLIFT_TEST_ASSETS) / "Textures/water/splash_spray.json", dir / "Textures/water/splash_spray.json");
    // The scene must sit in a Scenes folder with Textures beside it before the build runs, or its
    // spray template would not be found and the build would be refused.
    fs::rename(copy, dir / "Scenes/water.json");
    waterbuild::Outcome o = waterbuild::BuildFile((dir / "Scenes/water.json").string(), true);
    ASSERT_TRUE(o.ok) << o.message;
    EXPECT_EQ(o.waters, 2);
    // An unchanged result means the stored scene already equals what the present build code makes;
    // a change to the surface code that alters its output fails here until the asset is rebuilt.
    EXPECT_FALSE(o.changed) << "run skylift_waterbuild on assets/Scenes/sandbox/water.json";
}
