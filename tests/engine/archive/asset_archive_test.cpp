// Asset archives: open by name, address, file or bytes; read by name and kind; close keeping or
// destroying; refused names; damaged archives; mounted in front of the resource folder.
#include "engine/archive/archive_writer.hpp"
#include "engine/archive/asset_archive.hpp"
#include "engine/archive/streaming_assets.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"

#include <gtest/gtest.h>
#include <zip.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

using namespace sky;
namespace fs = std::filesystem;

namespace {

// A component with one asset path and one number, enough to show that a template's values arrive.
// size starts at 0, so a 4 read back later can only have come from kBoat.
struct Sail : Component {
    AssetPath picture;
    int size = 0;
    // These names are the JSON keys used in kBoat; change one and the other must follow.
    static void Reflect(FieldList<Sail>& f) { f.Field("picture", &Sail::picture).Field("size", &Sail::size); }
};

// Loading this scene also needs the Boat template, so it tests two reads from the archive. The
// child is found afterwards as "Harbour/Boat1".
const char* kScene = R"({"objects": [{"name": "Harbour", "children": [{"template": "Boat", "name": "Boat1"}]}]})";
const char* kBoat = R"({"name": "Boat", "components": [{"type": "Sail", "picture": "Textures/sail.svg", "size": 4}]})";
const std::string kSvg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"/>";
// Stored, not deflated (a .png), so a test can find these bytes in the file and spoil them.
const std::string kPng = "\x89PNG\r\n\x1a\n-pretend-picture-bytes-for-the-crc-test-";
// Not a playable sound: the tests compare its bytes and its length and decode nothing.
const std::string kWav = "RIFF....WAVEfmt pretend";

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
// Replaces whatever the file held. The string is written by its length, so zero bytes inside it
// survive.
void WriteAll(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Gives each test its own scratch folder with an empty resource root and a separate streaming
// folder. The engine member is built before SetUp runs, so before Sail is registered and the root
// is set.
class Archive : public ::testing::Test {
protected:
    void SetUp() override {
        ComponentRegistry::Instance().Register<Sail>("Sail");
        // Named after the running test, so tests do not meet each other's files; what an earlier
        // run left is removed first.
        folder = fs::path(SKYLIFT_TEST_SCRATCH) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(folder);
        fs::create_directories(folder / "assets");
        SetStreamingAssetsFolder(folder / "StreamingAssets");
        // An empty resource folder: whatever loads must come from the archive.
        Resources::Instance().SetRoot(folder / "assets");
        // Some tests count logged errors and warnings, so the counts must start from zero.
        Log::Reset();
    }

    // The archive of scene "ex1": the scene, the template it uses and the template's picture, plus
    // a stored PNG and a sound.
    fs::path WriteEx1(const std::string& name = "ex1") {
        // The name goes into the manifest and the file name, while the entries keep their ex1
        // paths: WriteEx1("title") still has Scenes/ex1.json as its main. The checks are EXPECT
        // because ASSERT cannot be used in a function that returns a value.
        ArchiveWriter w(name);
        std::string e;
        EXPECT_TRUE(w.Add("Scenes/ex1.json", AssetKind::Scene, kScene, e)) << e;
        EXPECT_TRUE(w.Add("Prefabs/Boat.json", AssetKind::Template, kBoat, e)) << e;
        EXPECT_TRUE(w.Add("Textures/sail.svg", AssetKind::Picture, kSvg, e)) << e;
        EXPECT_TRUE(w.Add("Textures/flag.png", AssetKind::Picture, kPng, e)) << e;
        EXPECT_TRUE(w.Add("Audios/press.wav", AssetKind::Audio, kWav, e)) << e;
        w.SetMain("Scenes/ex1.json");
        fs::path file = StreamingAssetsFolder() / (name + std::string(kArchiveSuffix));
        EXPECT_TRUE(w.Write(file, e)) << e;
        return file;
    }

    // Root of this test's files: "assets" and "StreamingAssets" are its subfolders.
    fs::path folder;
    Engine engine;
};

TEST_F(Archive, OpensByNameListsAndReadsByNameAndKind) {
    WriteEx1();
    std::string error;
    auto a = AssetArchive::OpenNamed("ex1", error);
    ASSERT_NE(a, nullptr) << error;
    EXPECT_EQ(a->Name(), "ex1");
    EXPECT_EQ(a->MainPath(), "Scenes/ex1.json");
    // Checked with ASSERT because the next lines index the list. The sound was added last, yet
    // must come first here.
    ASSERT_EQ(a->Entries().size(), 5u);
    EXPECT_EQ(a->Entries()[0].path, "Audios/press.wav"); // sorted by path
    EXPECT_EQ(a->Entries()[0].kind, AssetKind::Audio);
    EXPECT_EQ(a->Entries()[0].size, kWav.size());

    // The scene by its name, the template by its name (under Prefabs/), the picture by its path
    // without the extension.
    auto scene = a->LoadJson("ex1", AssetKind::Scene, error);
    ASSERT_NE(scene, nullptr) << error;
    EXPECT_EQ((*scene)["objects"][0]["name"], "Harbour");
    auto boat = a->LoadJson("Boat", AssetKind::Template, error);
    ASSERT_NE(boat, nullptr) << error;
    // Compares pointers, not contents: the short name with a kind and the full path with Any must
    // lead to the same object.
    EXPECT_EQ(boat, a->LoadJson("Prefabs/Boat.json", AssetKind::Any, error)); // parsed once, shared
    auto svg = a->LoadBytes("Textures/sail", AssetKind::Picture, error);
    ASSERT_NE(svg, nullptr) << error;
    EXPECT_EQ(*svg, kSvg);
    auto wav = a->LoadBytes("Audios/press", AssetKind::Audio, error);
    ASSERT_NE(wav, nullptr) << error;
    EXPECT_EQ(*wav, kWav);

    // The kind must match: a template is not a scene, a sound is not a picture, a picture is no JSON.
    EXPECT_EQ(a->LoadJson("Boat", AssetKind::Scene, error), nullptr);
    // The name exists, but under another kind, and the error speaks of the kind that was asked
    // for.
    EXPECT_NE(error.find("no scene named \"Boat\""), std::string::npos) << error;
    EXPECT_EQ(a->LoadBytes("Audios/press", AssetKind::Picture, error), nullptr);
    // Any lets the path match, so the refusal comes from the entry's own kind and not from the
    // lookup.
    EXPECT_EQ(a->LoadJson("Textures/sail.svg", AssetKind::Any, error), nullptr);
    EXPECT_NE(error.find("is picture, not JSON"), std::string::npos) << error;
    EXPECT_EQ(a->LoadBytes("Nothing", AssetKind::Any, error), nullptr);
    // The error must say which archive was searched, since several may be open.
    EXPECT_NE(error.find(a->Source()), std::string::npos) << error;
}

TEST_F(Archive, CloseKeepingLoadedAssetsServesOnlyWhatWasRead) {
    WriteEx1();
    std::string error;
    auto a = AssetArchive::OpenNamed("ex1", error);
    ASSERT_NE(a, nullptr) << error;
    // Mounted before the picture is read, because the resource folder is empty and the read below
    // has to be answered by the archive.
    a->Mount();
    auto boat = a->LoadJson("Boat", AssetKind::Template, error);
    ASSERT_NE(boat, nullptr);
    // A read through Resources must count as loaded just like one through the archive object, or
    // the picture would be lost at the close.
    ASSERT_TRUE(Resources::Instance().Read("Textures/sail.svg").has_value()); // loaded through the mount

    // Two entries have been read by now, the template and the svg; the sound has not, and that
    // difference is what the checks below rest on.
    a->Close(ArchiveClose::KeepLoaded);
    EXPECT_FALSE(a->IsOpen());
    EXPECT_TRUE(a->Mounted());
    // The same pointer as before the close: the kept object is handed out again, not parsed anew.
    EXPECT_EQ(a->LoadJson("Boat", AssetKind::Template, error), boat);
    EXPECT_EQ(Resources::Instance().Read("Textures/sail.svg").value_or(""), kSvg);
    // Never read before the close: gone with the zip.
    EXPECT_EQ(a->LoadBytes("Audios/press", AssetKind::Audio, error), nullptr);
    EXPECT_NE(error.find("closed"), std::string::npos) << error;
    EXPECT_FALSE(Resources::Instance().Read("Audios/press.wav").has_value());
    EXPECT_EQ(Log::Count(LogLevel::Error), 0u); // a closed archive's silence is not an error

    // A later destroying close still drops what the first close kept.
    a->Close(ArchiveClose::DestroyLoaded);
    EXPECT_FALSE(a->Mounted());
    EXPECT_EQ(a->LoadJson("Boat", AssetKind::Template, error), nullptr);
    EXPECT_FALSE(Resources::Instance().Read("Textures/sail.svg").has_value());
}

TEST_F(Archive, CloseDestroyingTellsTheHooksWhatCameFromIt) {
    WriteEx1();
    std::string error;
    auto a = AssetArchive::OpenNamed("ex1", error);
    ASSERT_NE(a, nullptr) << error;
    // The result is dropped on purpose: the read alone puts the picture on the list of loaded
    // entries.
    a->LoadBytes("Textures/flag.png", AssetKind::Picture, error);
    auto scene = a->LoadJson("ex1", AssetKind::Scene, error);
    std::vector<std::pair<std::string, std::vector<std::string>>> calls;
    // The hook belongs to the class, not to one archive, and captures a local by reference, so it
    // has to be removed before the test returns.
    int id = AssetArchive::OnDestroyed([&](const std::string& n, const std::vector<std::string>& p) {
        calls.emplace_back(n, p);
    });
    a->Close(ArchiveClose::DestroyLoaded);
    a->Close(ArchiveClose::DestroyLoaded); // twice: told once
    AssetArchive::RemoveDestroyedHook(id);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, "ex1");
    // Two of the five entries were read, so two are reported. They come in path order, although
    // the picture was read before the scene.
    EXPECT_EQ(calls[0].second, (std::vector<std::string>{"Scenes/ex1.json", "Textures/flag.png"}));
    EXPECT_EQ(a->LoadBytes("Textures/flag.png", AssetKind::Picture, error), nullptr);
    EXPECT_NE(error.find("destroyed"), std::string::npos) << error;
    EXPECT_EQ((*scene)["objects"][0]["name"], "Harbour"); // a copy still held stays valid memory
}

TEST_F(Archive, OpensFromAFileAddressAndFromDownloadedBytes) {
    fs::path file = WriteEx1();
    std::string error;
    auto url = ArchiveUrl("ex1", error);
    ASSERT_TRUE(url.has_value()) << error;
    EXPECT_EQ(url->rfind("file://", 0), 0u);
    auto byUrl = AssetArchive::OpenAddress(*url, error);
    ASSERT_NE(byUrl, nullptr) << error;
    EXPECT_EQ(byUrl->Entries().size(), 5u);

    // No file is involved here; the second argument is a label for where the bytes came from.
    auto fromBytes = AssetArchive::OpenBytes(ReadAll(file), "download of ex1", error);
    ASSERT_NE(fromBytes, nullptr) << error;
    auto png = fromBytes->LoadBytes("Textures/flag", AssetKind::Picture, error);
    ASSERT_NE(png, nullptr) << error;
    EXPECT_EQ(*png, kPng);

    // Any other scheme is turned down with an error that says so; fetching is left to the caller,
    // who passes the bytes to OpenBytes.
    EXPECT_EQ(AssetArchive::OpenAddress("https://example.invalid/ex1.skypack", error), nullptr);
    EXPECT_NE(error.find("only file:// addresses"), std::string::npos) << error;
}

TEST_F(Archive, RefusesNamesThatWouldLeaveTheStreamingFolder) {
    // One archive outside the folder, to prove a refused name never reaches it.
    WriteAll(folder / ("outside" + std::string(kArchiveSuffix)), "x");
    // A name to refuse, and a piece of text its error must contain to show that the right rule
    // caught it.
    struct Case {
        std::string name;
        std::string why;
    };
    // The first rule that applies decides the reason: ".." alone is a folder, but "../outside" is
    // reported for its slash. "C:title" has no separator at all, yet on Windows it would mean a
    // file on another drive.
    const Case cases[] = {
        {"", "empty"},
        {".", "folder"},
        {"..", "folder"},
        {"../outside", "\"/\""},
        {"sub/title", "\"/\""},
        {"..\\outside", "\"\\\""},
        {"/etc/passwd", "\"/\""},
        {fs::absolute(folder / "outside").string(), "\"/\""},
        {"C:title", "\":\""},
        {"ti\ntle", "control character"},
        {"title" + std::string(kArchiveSuffix), "without the"},
    };
    // Opening, building a path and building an address must all refuse the same names, so none of
    // them can be a way round the others.
    for (auto& c : cases) {
        std::string error;
        EXPECT_EQ(AssetArchive::OpenNamed(c.name, error), nullptr) << c.name;
        EXPECT_NE(error.find("is refused"), std::string::npos) << c.name << ": " << error;
        EXPECT_NE(error.find(c.why), std::string::npos) << c.name << ": " << error;
        // The error quotes the refused name; the name with a line break in it is left out of this
        // check.
        if (c.name != "ti\ntle") EXPECT_NE(error.find("\"" + c.name + "\""), std::string::npos) << error;
        EXPECT_FALSE(ArchivePath(c.name, error).has_value()) << c.name;
        EXPECT_FALSE(ArchiveUrl(c.name, error).has_value()) << c.name;
    }
    std::string error;
    // A well-formed name without a file is a different error: not refused, just not found.
    EXPECT_EQ(AssetArchive::OpenNamed("title", error), nullptr);
    EXPECT_NE(error.find("no archive named \"title\""), std::string::npos) << error;
}

TEST_F(Archive, DamagedArchivesGiveAClearError) {
    fs::path good = WriteEx1();
    // Kept in memory as the source for the cut-off case and for the spoilt byte at the end.
    const std::string bytes = ReadAll(good);

    // A zip made by hand, with or without a usable manifest.
    auto handZip = [&](const fs::path& file, const char* manifest) {
        int code = 0;
        zip_t* z = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        ASSERT_NE(z, nullptr);
        // libzip does not copy the buffer given to zip_source_buffer; it reads it in zip_close.
        // The data must live until then, and the 0 as last argument leaves its ownership here.
        static const std::string other = "{}";
        zip_file_add(z, "Scenes/x.json", zip_source_buffer(z, other.data(), other.size(), 0), 0);
        // A null manifest adds no manifest entry, which makes the "no manifest" case.
        if (manifest) zip_file_add(z, std::string(kArchiveManifest).c_str(),
                                   zip_source_buffer(z, manifest, std::strlen(manifest), 0), 0);
        // The zip is written to disk here, not by the calls above. A failed ASSERT leaves the
        // lambda only, not the test.
        ASSERT_EQ(zip_close(z), 0);
    };
    // make writes one bad archive to the path it is given; expected is a piece of the error that
    // must follow.
    struct Case {
        std::string label;
        std::function<void(const fs::path&)> make;
        std::string expected;
    };
    // The cut-off case keeps the first two thirds of a good archive. A zip has its directory at
    // the end, so the directory is what gets lost.
    const Case cases[] = {
        {"not a zip", [&](const fs::path& f) { WriteAll(f, "these are not the bytes of a zip file at all"); },
         "damaged archive"},
        {"cut off", [&](const fs::path& f) { WriteAll(f, bytes.substr(0, bytes.size() * 2 / 3)); }, "damaged archive"},
        {"empty file", [&](const fs::path& f) { WriteAll(f, ""); }, "damaged archive"},
        {"no manifest", [&](const fs::path& f) { handZip(f, nullptr); }, "no skylift-archive.json"},
        {"manifest not JSON", [&](const fs::path& f) { handZip(f, "{\"format\": 1,"); }, "is not JSON"},
        {"newer format", [&](const fs::path& f) { handZip(f, R"({"format": 7, "name": "x", "main": "Scenes/x.json", "entries": []})"); },
         "format 7"},
        {"listed but missing",
         [&](const fs::path& f) {
             // handZip stores Scenes/x.json and nothing else, so the second entry in this manifest
             // has no file behind it.
             handZip(f, R"({"format": 1, "name": "x", "main": "Scenes/x.json", "entries": [
                 {"path": "Scenes/x.json", "kind": "scene"}, {"path": "Textures/gone.png", "kind": "picture"}]})");
         },
         "\"Textures/gone.png\" is listed but missing"},
        {"unsafe path",
         [&](const fs::path& f) {
             handZip(f, R"({"format": 1, "name": "x", "main": "Scenes/x.json", "entries": [
                 {"path": "../Scenes/x.json", "kind": "scene"}]})");
         },
         "is not a resource path"},
        {"unknown kind",
         [&](const fs::path& f) {
             // The file exists and its path is fine, so the kind is the one thing left to object
             // to.
             handZip(f, R"({"format": 1, "name": "x", "main": "Scenes/x.json", "entries": [
                 {"path": "Scenes/x.json", "kind": "movie"}]})");
         },
         "unknown kind \"movie\""},
        // A number the parser cannot hold is an error like any other, not an exception.
        {"manifest number overflow",
         [&](const fs::path& f) { handZip(f, R"({"format": 1e400, "name": "x", "main": "Scenes/x.json", "entries": []})"); },
         "out of range"},
        // A format number that would wrap round to 1 in a 32-bit int.
        {"format wraps", [&](const fs::path& f) { handZip(f, R"({"format": 4294967297, "name": "x", "main": "Scenes/x.json", "entries": []})"); },
         "format 4294967297"},
        {"manifest name is a path",
         [&](const fs::path& f) {
             // The name inside the manifest is held to the same rules as a name passed to
             // OpenNamed.
             handZip(f, R"({"format": 1, "name": "../x", "main": "Scenes/x.json", "entries": [{"path": "Scenes/x.json", "kind": "scene"}]})");
         },
         "archive name \"../x\" is refused"},
    };
    for (auto& c : cases) {
        // The cases share one file name, so the previous file is removed before the next is made.
        fs::path file = StreamingAssetsFolder() / ("bad" + std::string(kArchiveSuffix));
        fs::remove(file);
        c.make(file);
        std::string error;
        EXPECT_EQ(AssetArchive::OpenNamed("bad", error), nullptr) << c.label;
        // For an archive on disk the error must also give the file's path; for the bytes below
        // just the reason is checked.
        EXPECT_NE(error.find(file.string()), std::string::npos) << c.label << ": " << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.label << ": " << error;
        // The same bytes arriving from a download fail the same way.
        EXPECT_EQ(AssetArchive::OpenBytes(ReadAll(file), "download", error), nullptr) << c.label;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.label << " (bytes): " << error;
    }

    // A spoilt byte inside a stored file: the directory is fine, the read fails its checksum.
    std::string spoilt = bytes;
    auto at = spoilt.find("pretend-picture");
    ASSERT_NE(at, std::string::npos);
    // Flips one bit, turning 'p' (0x70) into 'P' (0x50). The length stays the same, so the offsets
    // in the zip directory still fit.
    spoilt[at] ^= 0x20;
    std::string error;
    auto a = AssetArchive::OpenBytes(spoilt, "spoilt download", error);
    // Opening must succeed: contents are not checksummed until an entry is read.
    ASSERT_NE(a, nullptr) << error;
    EXPECT_EQ(a->LoadBytes("Textures/flag.png", AssetKind::Picture, error), nullptr);
    EXPECT_NE(error.find("damaged archive"), std::string::npos) << error;
    EXPECT_NE(error.find("Textures/flag.png"), std::string::npos) << error;
    EXPECT_NE(error.find("CRC"), std::string::npos) << error;
    EXPECT_NE(a->LoadBytes("Textures/sail.svg", AssetKind::Picture, error), nullptr) << error; // others still read
}

// A small file must never make the game unpack gigabytes: the zip directory's sizes are checked
// when the archive opens, before anything is allocated.
TEST_F(Archive, EntriesThatUnpackTooLargeAreRefusedAtOpening) {
    // bytes is the unpacked size of an entry made of spaces, which deflate packs to a tiny
    // fraction.
    struct Case {
        const char* label;
        std::size_t bytes;
        const char* says;
    } cases[] = {
        {"one entry over the limit", std::size_t(kMaxArchiveEntryBytes) + 1, "more than the 67108864 an entry may hold"},
        {"a bomb under the size limit", 2u << 20, "more than 200 times its packed size"},
    };
    // The first case is one byte over 64 MiB. The second is 2 MiB, well under that limit, but at
    // 200 to 1 it would have to take at least 10486 packed bytes, and spaces take far fewer.
    for (auto& c : cases) {
        ArchiveWriter w("bomb");
        std::string e;
        // The writer accepts such an entry; the limits are enforced by the reader.
        ASSERT_TRUE(w.Add("Scenes/bomb.json", AssetKind::Scene, std::string(c.bytes, ' '), e)) << e;
        w.SetMain("Scenes/bomb.json");
        fs::path file = StreamingAssetsFolder() / ("bomb" + std::string(kArchiveSuffix));
        ASSERT_TRUE(w.Write(file, e)) << e;
        // Shows that the file itself is small, under 204800 bytes, so its size on disk gives no
        // warning.
        EXPECT_LT(fs::file_size(file), 200u << 10) << c.label;
        std::string error;
        EXPECT_EQ(AssetArchive::OpenNamed("bomb", error), nullptr) << c.label;
        EXPECT_NE(error.find("refused archive: \"Scenes/bomb.json\" unpacks to"), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.label << ": " << error;
    }
    // Real content packs far below both limits, and a large entry of varied bytes is fine.
    ArchiveWriter w("big");
    std::string e, varied(3u << 20, '\0');
    std::uint32_t x = 1;
    // A small generator with a fixed start, so the bytes are the same in each run. x wraps at 32
    // bits and its top byte is used, since the low bits repeat quickly; the first x is 1015568748,
    // which gives byte 60.
    for (auto& ch : varied) ch = static_cast<char>((x = x * 1664525u + 1013904223u) >> 24);
    ASSERT_TRUE(w.Add("Textures/noise.png", AssetKind::Picture, varied, e)) << e;
    ASSERT_TRUE(w.Add("Scenes/big.json", AssetKind::Scene, kScene, e)) << e;
    w.SetMain("Scenes/big.json");
    ASSERT_TRUE(w.Write(StreamingAssetsFolder() / ("big" + std::string(kArchiveSuffix)), e)) << e;
    std::string error;
    auto big = AssetArchive::OpenNamed("big", error);
    ASSERT_NE(big, nullptr) << error;
    auto bytes = big->LoadBytes("Textures/noise.png", AssetKind::Picture, error);
    ASSERT_NE(bytes, nullptr) << error;
    EXPECT_EQ(*bytes, varied);
}

// An archive is what its manifest says it is: a file copied over another's name is refused.
TEST_F(Archive, AManifestNamingAnotherArchiveIsRefused) {
    fs::path title = WriteEx1("title");
    // The copy is a sound archive under a wrong file name: the file says ex1, the manifest says
    // title.
    fs::copy_file(title, StreamingAssetsFolder() / ("ex1" + std::string(kArchiveSuffix)));
    std::string error;
    EXPECT_EQ(AssetArchive::OpenNamed("ex1", error), nullptr);
    EXPECT_NE(error.find("its manifest names it \"title\", not \"ex1\""), std::string::npos) << error;
    // Building the address looks at the name only, so it succeeds; the mismatch appears on
    // opening.
    auto url = ArchiveUrl("ex1", error);
    ASSERT_TRUE(url) << error;
    EXPECT_EQ(AssetArchive::OpenAddress(*url, error), nullptr);
    EXPECT_NE(error.find("not \"ex1\""), std::string::npos) << error;
    EXPECT_NE(AssetArchive::OpenNamed("title", error), nullptr) << error;
    // RequireName takes an archive that is already open and either passes it on or returns null
    // with an error. The same file is turned down as "ex1" and accepted as "title".
    EXPECT_EQ(AssetArchive::RequireName(AssetArchive::OpenFile(title, error), "ex1", error), nullptr);
    EXPECT_NE(AssetArchive::RequireName(AssetArchive::OpenFile(title, error), "title", error), nullptr) << error;
}

// Inside an archive a scene is read like any file, with the same errors.
TEST_F(Archive, AHostileSceneInsideAnArchiveIsAnError) {
    ArchiveWriter w("ex1");
    std::string e;
    // 1e400 is beyond the largest double, about 1.8e308. Add takes the text without parsing it, so
    // the error has to come from the reading side.
    ASSERT_TRUE(w.Add("Scenes/ex1.json", AssetKind::Scene, R"({"objects": [{"name": "A", "position": [1e400, 0]}]})", e));
    // Well-formed JSON, 5000 lists inside one another; the depth alone is the problem.
    ASSERT_TRUE(w.Add("Scenes/deep.json", AssetKind::Scene, std::string(5000, '[') + std::string(5000, ']'), e));
    w.SetMain("Scenes/ex1.json");
    ASSERT_TRUE(w.Write(StreamingAssetsFolder() / ("ex1" + std::string(kArchiveSuffix)), e)) << e;
    std::string error;
    auto archive = AssetArchive::OpenNamed("ex1", error);
    // The archive still opens, as its manifest is in order; a bad scene affects just the reads of
    // that scene.
    ASSERT_NE(archive, nullptr) << error;
    EXPECT_EQ(archive->LoadJson("ex1", AssetKind::Scene, error), nullptr);
    EXPECT_NE(error.find("Scenes/ex1.json: a number is out of range"), std::string::npos) << error;
    EXPECT_EQ(archive->LoadJson("deep", AssetKind::Scene, error), nullptr);
    EXPECT_NE(error.find("Scenes/deep.json: lists and objects nested deeper"), std::string::npos) << error;
    archive->Mount();
    // Through the mount the same scene makes loading return false instead of throwing.
    EXPECT_FALSE(engine.LoadSceneNow("ex1"));
}

TEST_F(Archive, MountedArchiveFeedsInstantiateAndLoadScene) {
    WriteEx1();
    std::string error;
    auto a = AssetArchive::OpenNamed("ex1", error);
    ASSERT_NE(a, nullptr) << error;
    // Shows that the template is out of reach before the mount, so the success below is owed to
    // the archive. The log is then reset, to keep this failure out of the counts at the end.
    EXPECT_EQ(engine.Instantiate("Boat"), nullptr); // nothing in the resource folder
    Log::Reset();

    a->Mount();
    GameObject* boat = engine.Instantiate("Boat");
    ASSERT_NE(boat, nullptr);
    // 4 is the value in kBoat; an unfilled Sail would have 0.
    EXPECT_EQ(boat->GetComponent<Sail>()->size, 4);
    EXPECT_EQ(boat->GetComponent<Sail>()->picture.path, "Textures/sail.svg");
    ASSERT_TRUE(engine.LoadSceneNow("ex1"));
    // Boat1 is made from the template named in the scene, so finding it shows that both files were
    // read through the mount.
    ASSERT_NE(engine.Find("Harbour/Boat1"), nullptr);
    EXPECT_EQ(Log::Count(LogLevel::Warning), 0u); // the picture was found: no "missing asset"
    EXPECT_EQ(Log::Count(LogLevel::Error), 0u);

    // The live objects are copies: they outlive the archive and its content.
    a->Close(ArchiveClose::DestroyLoaded);
    // Drops the test's own reference as well, so the objects checked next cannot lean on it.
    a.reset();
    EXPECT_NE(engine.Find("Harbour/Boat1"), nullptr);
    // The destroying close also unmounted the archive, so the template is as unreachable as at the
    // start.
    EXPECT_EQ(engine.Instantiate("Boat"), nullptr);
}

// Pure string work, so it needs neither the fixture nor files.
TEST(ArchiveNames, TemplateNamesBecomeArchiveNames) {
    // Letters, digits and "-" stay, a space becomes "+", and other bytes become two hex digits
    // without a "%": "/" is 0x2F, so "Lock/NumLockView" gives "Lock2FNumLockView". The last name
    // is UTF-8, where one accented letter is two bytes, C3 and A9.
    const std::pair<std::string, std::string> cases[] = {
        {"Boat", "Boat"},
        {"helicopter-ladder1", "helicopter-ladder1"},
        {"Lock/NumLockView", "Lock2FNumLockView"},
        {"big boat", "big+boat"},
        {"a%b", "a25b"},
        {"\xC3\xA9t\xC3\xA9", "C3A9tC3A9"},
    };
    for (auto& [name, archive] : cases) {
        EXPECT_EQ(ArchiveNameForTemplate(name), archive) << name;
        std::string error;
        // Whatever the template is called, its archive name must pass the rules that OpenNamed
        // applies; a "/" left in it would be refused.
        EXPECT_TRUE(ValidArchiveName(ArchiveNameForTemplate(name), error)) << error;
    }
}

} // namespace
