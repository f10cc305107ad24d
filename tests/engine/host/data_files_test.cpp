// What the game leaves on the device: the data folder's name, the move of an earlier build's
// doubled folder (nothing of a child's progress lost, nothing overwritten), and the log file that
// rotates at its cap so the folder never holds more than (keep + 1) x cap of it.
#include "engine/core/log.hpp"
#include "engine/host/log_file.hpp"
#include "engine/host/user_folder.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace sky;
namespace fs = std::filesystem;

namespace {

fs::path Fresh(const std::string& name) {
    fs::path p = fs::path(SKYLIFT_TEST_SCRATCH) / name;
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

void Write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

std::string Read(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

TEST(UserDataFolder, IsSkyliftOnceInTheUsersDataFolder) {
    const fs::path xdg = Fresh("xdg");
    const char* before = std::getenv("XDG_DATA_HOME");
    std::string saved = before ? before : "";
    setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    std::string error;
    fs::path dir = UserDataFolder(error);
    if (before) setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
    ASSERT_FALSE(dir.empty()) << error;
    EXPECT_EQ(dir, xdg / "skylift");
    EXPECT_TRUE(fs::is_directory(dir));
    EXPECT_FALSE(fs::exists(xdg / "Skylift"));
    EXPECT_EQ(OldUserDataFolder(dir), xdg / "Skylift" / "Skylift");
}

TEST(UserDataFolder, TheOldDoubledFolderMovesOverOnceWithoutOverwritingAnything) {
    const fs::path base = Fresh("move");
    const fs::path oldDir = base / "Skylift" / "Skylift";
    const fs::path newDir = base / "skylift";
    Write(oldDir / "settings.json", R"({"BestStars_ex1": 3})");
    Write(oldDir / "settings.json.bak", R"({"BestStars_ex1": 2})");
    Write(oldDir / "WebCache" / "a.bin", "cached");
    Write(oldDir / "analytics.jsonl", "old events\n");
    // The new folder already has an analytics log of its own: neither copy may be lost.
    Write(newDir / "analytics.jsonl", "new events\n");

    FolderMigration m = MoveOldDataFolder(oldDir, newDir);
    EXPECT_TRUE(m.error.empty()) << m.error;
    EXPECT_EQ(m.moved, 3);
    EXPECT_EQ(m.keptAside, 1);
    EXPECT_TRUE(m.removedOld);
    EXPECT_EQ(Read(newDir / "settings.json"), R"({"BestStars_ex1": 3})");
    EXPECT_EQ(Read(newDir / "settings.json.bak"), R"({"BestStars_ex1": 2})");
    EXPECT_EQ(Read(newDir / "WebCache" / "a.bin"), "cached");
    EXPECT_EQ(Read(newDir / "analytics.jsonl"), "new events\n");
    EXPECT_EQ(Read(newDir / "analytics.jsonl.old"), "old events\n");
    EXPECT_FALSE(fs::exists(base / "Skylift")) << "the emptied old folders are removed";

    // Once moved, there is nothing to do on the next start.
    FolderMigration again = MoveOldDataFolder(oldDir, newDir);
    EXPECT_EQ(again.moved + again.keptAside, 0);
    EXPECT_TRUE(again.error.empty());
}

TEST(UserDataFolder, AnOldFolderBesideOtherFilesKeepsItsParent) {
    const fs::path base = Fresh("move2");
    Write(base / "Skylift" / "Skylift" / "settings.json", "{}");
    Write(base / "Skylift" / "notes.txt", "someone else's");
    FolderMigration m = MoveOldDataFolder(base / "Skylift" / "Skylift", base / "skylift");
    EXPECT_EQ(m.moved, 1);
    EXPECT_TRUE(m.removedOld);
    EXPECT_EQ(Read(base / "Skylift" / "notes.txt"), "someone else's");
    EXPECT_EQ(Read(base / "skylift" / "settings.json"), "{}");
}

std::uint64_t FolderBytes(const fs::path& dir) {
    std::uint64_t n = 0;
    for (auto& e : fs::directory_iterator(dir)) n += fs::file_size(e.path());
    return n;
}

TEST(LogFile, RotatesAtItsCapAndKeepsTheNewestLines) {
    const fs::path dir = Fresh("log");
    Log::Reset();
    Log::SetEcho(false);
    LogFile file;
    LogFileDef def;
    def.folder = dir;
    def.maxBytes = 1000;
    def.keep = 2;
    std::string error;
    ASSERT_TRUE(file.Open(def, error)) << error;
    for (int i = 0; i < 500; ++i) Log::Info("line " + std::to_string(i) + " of the run");
    Log::Warning("a warning\nwith a hidden second line");
    file.Close();
    Log::Info("after closing: not written");

    // Three files at most, each under its cap; nothing else in the folder.
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(dir)) {
        names.push_back(e.path().filename().string());
        EXPECT_LE(fs::file_size(e.path()), 1000u) << e.path();
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"skylift.log", "skylift.log.1", "skylift.log.2"}));
    EXPECT_LE(FolderBytes(dir), 3000u);

    // The newest lines are in skylift.log, the ones before in .1, in order; the oldest are gone.
    const std::string current = Read(dir / "skylift.log");
    const std::string newest = Read(dir / "skylift.log.1") + current;
    EXPECT_NE(current.find("warning: a warning\\x0Awith a hidden second line\n"), std::string::npos) << current;
    EXPECT_LT(newest.find("line 498 of the run"), newest.find("line 499 of the run"));
    EXPECT_LT(newest.find("line 499 of the run"), newest.find("warning: a warning"));
    EXPECT_EQ(current.find("after closing"), std::string::npos);
    EXPECT_EQ(Read(dir / "skylift.log.2").find("line 0 of"), std::string::npos);
    EXPECT_NE(Read(dir / "skylift.log.1").find(" info: line "), std::string::npos);

    // A later run appends; a huge line is cut to the cap instead of passing it.
    ASSERT_TRUE(file.Open(def, error)) << error;
    Log::Error(std::string(50000, 'x'));
    file.Close();
    EXPECT_LE(FolderBytes(dir), 3000u);
    EXPECT_NE(Read(dir / "skylift.log").find("[cut]"), std::string::npos);
}

TEST(LogFile, AnUnwritableFolderIsAnErrorNamingTheFile) {
    Log::SetEcho(false);
    LogFile file;
    LogFileDef def;
    def.folder = fs::path(SKYLIFT_TEST_SCRATCH) / "no" / "such" / "folder";
    std::string error;
    EXPECT_FALSE(file.Open(def, error));
    EXPECT_NE(error.find("no/such/folder/skylift.log"), std::string::npos) << error;
    EXPECT_FALSE(file.IsOpen());
    Log::Info("goes nowhere, and nothing breaks");
}

} // namespace
