// The packer: a scene with a template, pictures and a skeleton packs into an archive that the game
// reads back through a mount; missing references fail naming the file and the reference; the
// command line names archives as the game looks for them and writes the build's dependency file.
#include "engine/archive/asset_archive.hpp"
#include "engine/archive/streaming_assets.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"
#include "tools/pack/pack.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace sky;
namespace fs = std::filesystem;

namespace {

// Test component that mixes references (two asset paths and a template) with a plain string and a
// number, so fixture scenes can hold both what the packer must follow and what it must leave
// alone.
struct Rigging : Component {
    AssetPath picture;
    AssetPath skeleton;
    TemplateRef spare;
    std::string link;
    int size = 0;
    // These names are the keys used in the scene and template files, such as "picture" in the
    // beach scene below; renaming one here means changing the JSON as well.
    static void Reflect(FieldList<Rigging>& f) {
        f.Field("picture", &Rigging::picture)
            .Field("skeleton", &Rigging::skeleton)
            .Field("spare", &Rigging::spare)
            .Field("link", &Rigging::link)
            .Field("size", &Rigging::size);
    }
};

const fs::path kAssets = fs::path(SKYLIFT_TEST_FIXTURES) / "assets";

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Gives each test its own folder, with the archives in a StreamingAssets folder inside it and an
// empty folder as the resource root. Whatever a test loads through the engine must therefore come
// from an archive it packed and mounted itself.
class Pack : public ::testing::Test {
protected:
    void SetUp() override {
        ComponentRegistry::Instance().Register<Rigging>("Rigging");
        // Named after the running test, so tests do not see each other's archives; it is emptied
        // first, so leftovers of an earlier run cannot make a check pass.
        scratch = fs::path(SKYLIFT_TEST_SCRATCH) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(scratch);
        fs::create_directories(scratch / "empty");
        SetStreamingAssetsFolder(scratch / "StreamingAssets");
        Resources::Instance().SetRoot(scratch / "empty");
        // The first test counts warnings and errors at its end, so the count has to start from
        // nothing.
        Log::Reset();
    }
    // Archives go where AssetArchive::OpenNamed looks for them, so a test can pack to
    // Out("harbour") and then open "harbour" by its bare name. Valid only after SetUp has set the
    // folder.
    fs::path Out(const std::string& archive) { return StreamingAssetsFolder() / (archive + ".skypack"); }

    fs::path scratch;
    Engine engine;
};

TEST_F(Pack, SceneWithTemplatesAndPicturesReadsBackThroughAMount) {
    pack::PackResult result;
    std::string error;
    ASSERT_TRUE(pack::Pack({kAssets, {}}, pack::PackKind::Scene, "harbour", Out("harbour"), result, error)) << error;
    // Everything it reaches, and nothing else (Textures/unused.png stays out; the address is no file).
    const std::vector<std::string> expected = {
        "Animations/gull.json", "Prefabs/Boat.json", "Prefabs/Mast.json",  "Prefabs/Oar.json",
        "Scenes/harbour.json",  "Textures/boat.png", "Textures/gull.png", "Textures/sail.svg"};
    // The lists are compared whole: a missing file, an extra one or a change in the sorted order
    // fails.
    EXPECT_EQ(result.entries, expected);
    EXPECT_EQ(result.inputs.size(), expected.size());

    auto archive = AssetArchive::OpenNamed("harbour", error);
    ASSERT_NE(archive, nullptr) << error;
    EXPECT_EQ(archive->MainPath(), "Scenes/harbour.json");
    std::map<std::string, AssetKind> kinds;
    for (auto& e : archive->Entries()) kinds[e.path] = e.kind;
    EXPECT_EQ(kinds["Scenes/harbour.json"], AssetKind::Scene);
    EXPECT_EQ(kinds["Prefabs/Boat.json"], AssetKind::Template);
    EXPECT_EQ(kinds["Prefabs/Oar.json"], AssetKind::Template);
    EXPECT_EQ(kinds["Animations/gull.json"], AssetKind::Data);
    EXPECT_EQ(kinds["Textures/boat.png"], AssetKind::Picture);
    // Pictures are asked for as the game's data names them, without an extension; the kind tells
    // the archive that Textures/boat means boat.png. The bytes must come back exactly as they are
    // on disk.
    auto png = archive->LoadBytes("Textures/boat", AssetKind::Picture, error);
    ASSERT_NE(png, nullptr) << error;
    EXPECT_EQ(*png, ReadAll(kAssets / "Textures/boat.png"));

    // With the resource folder empty, the scene and its templates come from the archive alone.
    archive->Mount();
    ASSERT_TRUE(engine.LoadSceneNow("harbour"));
    GameObject* boat = engine.Find("Harbour/Boat1");
    ASSERT_NE(boat, nullptr);
    EXPECT_EQ(boat->GetComponent<Rigging>()->size, 3);
    EXPECT_EQ(boat->GetComponent<Rigging>()->spare.name, "Oar");
    ASSERT_NE(boat->Find("Mast"), nullptr);
    EXPECT_EQ(boat->Find("Mast")->GetComponent<Rigging>()->size, 2);
    // A template that came along with the scene can also be made by name on its own while the
    // archive is mounted.
    GameObject* mast = engine.Instantiate("Mast");
    ASSERT_NE(mast, nullptr);
    EXPECT_EQ(mast->GetComponent<Rigging>()->picture.path, "Textures/sail");
    EXPECT_EQ(Log::Count(LogLevel::Warning), 0u); // every picture was found
    EXPECT_EQ(Log::Count(LogLevel::Error), 0u);
}

TEST_F(Pack, TemplateArchiveIsNamedByTheTemplateRule) {
    pack::PackResult result;
    std::string error;
    // The slash in a template's name becomes 2F in the archive's name, so Lock/Door gives the
    // single file Lock2FDoor.skypack and no subfolder.
    ASSERT_TRUE(pack::Pack({kAssets, {}}, pack::PackKind::Template, "Lock/Door", Out("Lock2FDoor"), result, error))
        << error;
    EXPECT_EQ(result.archiveName, "Lock2FDoor");
    // Opened through ArchiveNameForTemplate and not through the literal name, which ties the name
    // the packer wrote to the one computed at run time.
    auto archive = AssetArchive::OpenNamed(ArchiveNameForTemplate("Lock/Door"), error);
    ASSERT_NE(archive, nullptr) << error;
    // Find takes the template's name here, not the path of its file.
    EXPECT_NE(archive->Find("Lock/Door", AssetKind::Template), nullptr);
    archive->Mount();
    GameObject* door = engine.Instantiate("Lock/Door");
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->Name(), "Door");
}

TEST_F(Pack, MissingReferencesNameTheFileAndTheReference) {
    struct Case {
        pack::PackKind kind;
        std::string name;
        std::vector<std::string> expected;
    };
    // Each expected piece must occur somewhere in the error. The slashed paths lead to the bad
    // value inside the JSON: /objects/0/components/0/picture is the picture field of the first
    // component of the first object. When the scene or template asked for is itself missing, there
    // is no such place to name. The last row would climb out of Scenes to Prefabs/Boat.json, which
    // does exist, so the name must be refused and not looked up.
    const Case cases[] = {
        {pack::PackKind::Scene, "broken",
         {"Scenes/broken.json", "/objects/0/components/0/picture", "missing asset \"Textures/gone.png\""}},
        {pack::PackKind::Scene, "lost", {"Scenes/lost.json", "/objects/0/children/0/template", "no template named \"Nowhere\""}},
        {pack::PackKind::Scene, "nosuch", {"no scene named \"nosuch\""}},
        {pack::PackKind::Template, "Nothing", {"no template named \"Nothing\""}},
        {pack::PackKind::Scene, "../Prefabs/Boat", {"is refused"}},
    };
    for (auto& c : cases) {
        pack::PackResult result;
        std::string error;
        // All cases share this path, so a file left behind by one would also fail those after it.
        fs::path out = scratch / "out.skypack";
        EXPECT_FALSE(pack::Pack({kAssets, {}}, c.kind, c.name, out, result, error)) << c.name;
        for (auto& e : c.expected) EXPECT_NE(error.find(e), std::string::npos) << c.name << ": " << error;
        EXPECT_FALSE(fs::exists(out)) << c.name; // nothing half-written
    }
}

TEST_F(Pack, OverlayFolderSuppliesGeneratedFiles) {
    // A scene whose sound is made at build time: found in the overlay, not in the resource folder.
    fs::path assets = scratch / "assets";
    fs::create_directories(assets / "Scenes");
    fs::create_directories(scratch / "generated");
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // on disk before Pack reads it. The sound sits in the picture field because any asset path
    // will do.
    std::ofstream(assets / "Scenes/beach.json") << R"({"objects": [{"name": "Beach", "components": [
        {"type": "Rigging", "picture": "Audios/waves"}]}]})";
    std::ofstream(scratch / "generated/waves.wav") << "RIFF-pretend";
    pack::PackResult result;
    std::string error;
    // Packed without the overlay first, to show that the sound really cannot be found in the
    // resource folder.
    EXPECT_FALSE(pack::Pack({assets, {}}, pack::PackKind::Scene, "beach", Out("beach"), result, error));
    EXPECT_NE(error.find("missing asset \"Audios/waves\""), std::string::npos) << error;
    // An overlay pairs a path prefix with a folder: Audios/waves is looked up as waves.wav in the
    // generated folder, yet enters the archive as Audios/waves.wav.
    ASSERT_TRUE(pack::Pack({assets, {{"Audios/", scratch / "generated"}}}, pack::PackKind::Scene, "beach", Out("beach"),
                           result, error))
        << error;
    EXPECT_EQ(result.entries, (std::vector<std::string>{"Audios/waves.wav", "Scenes/beach.json"}));
}

TEST_F(Pack, CommandLineChecksTheNameWritesTheDepfileAndReproduces) {
    const std::string exe = SKYLIFT_PACK_EXE;
    // Runs the real packer through the shell and returns its exit code, or -1 if it did not exit
    // normally, which matches none of the codes expected below. The quotes keep paths with spaces
    // whole. Each run overwrites stderr.txt, so a check on the messages must come before the next
    // run.
    auto run = [&](const std::string& args) {
        std::string cmd = "'" + exe + "' --assets '" + kAssets.string() + "' " + args + " 2>'" +
                          (scratch / "stderr.txt").string() + "'";
        int rc = std::system(cmd.c_str());
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    };
    fs::path out = Out("harbour");
    fs::path dep = scratch / "harbour.d";
    ASSERT_EQ(run("--scene harbour --out '" + out.string() + "' --depfile '" + dep.string() + "'"), 0)
        << ReadAll(scratch / "stderr.txt");
    std::string depText = ReadAll(dep);
    // A dependency file starts with its target and a colon, followed by the files it depends on.
    // The target is the absolute path of the archive.
    EXPECT_EQ(depText.rfind(fs::absolute(out).string() + ":", 0), 0u) << depText;
    EXPECT_NE(depText.find((kAssets / "Prefabs/Mast.json").string()), std::string::npos) << depText;
    EXPECT_NE(depText.find((kAssets / "Textures/gull.png").string()), std::string::npos) << depText;
    // A file that is not packed must not be listed, or changing it would rebuild the archive for
    // nothing.
    EXPECT_EQ(depText.find("unused.png"), std::string::npos) << depText;

    // Packing again gives the same bytes: an unchanged scene never looks changed.
    std::string first = ReadAll(out);
    ASSERT_EQ(run("--scene harbour --out '" + out.string() + "'"), 0);
    EXPECT_EQ(ReadAll(out), first);

    // A build rule that names the file differently from what the game looks for fails.
    EXPECT_EQ(run("--template Lock/Door --out '" + (scratch / "Lock/Door.skypack").string() + "'"), 1);
    EXPECT_NE(ReadAll(scratch / "stderr.txt").find("must be named Lock2FDoor.skypack"), std::string::npos);
    // A missing reference fails with its message, and leaves the old archive as it was.
    fs::copy_file(out, Out("broken"));
    EXPECT_EQ(run("--scene broken --out '" + Out("broken").string() + "'"), 1);
    EXPECT_NE(ReadAll(scratch / "stderr.txt").find("missing asset \"Textures/gone.png\""), std::string::npos);
    EXPECT_EQ(ReadAll(Out("broken")), first);
    // An option without its value is a usage error and exits with 2, apart from the 1 of a pack
    // that failed.
    EXPECT_EQ(run("--scene"), 2);
}

} // namespace
