#include "engine/settings/settings_store.hpp"

#include "engine/core/log.hpp"
#include "engine/settings/data_folder.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using sky::Log;
using sky::LogLevel;
using sky::SettingsStore;

namespace {

// A fresh, empty folder for one test.
fs::path Folder() {
    auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    fs::path dir = fs::path(SKYLIFT_TEST_SCRATCH) / info->name();
    std::error_code ec;
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteFile(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

std::uint64_t Warnings() { return Log::Count(LogLevel::Warning); }

} // namespace

TEST(SettingsStore, MissingFileIsAnEmptyStoreWithoutWarnings) {
    auto dir = Folder();
    auto before = Warnings();
    SettingsStore store(dir);
    EXPECT_FALSE(store.Has("FirstRun"));
    EXPECT_EQ(store.GetInt("RateInterval"), 0);
    EXPECT_EQ(store.GetInt("RateInterval", 7), 7);
    EXPECT_EQ(store.GetString("FirstRun", "absent"), "absent");
    EXPECT_FALSE(store.Dirty());
    EXPECT_EQ(Warnings(), before);
    EXPECT_FALSE(fs::exists(store.FilePath())); // nothing written until there is something to keep
}

TEST(SettingsStore, EachKindRoundTripsThroughTheFile) {
    auto dir = Folder();
    {
        SettingsStore store(dir);
        store.SetString("FirstRun", "false");
        store.SetInt("RateInterval", 3);
        store.SetInt("Lowest", std::numeric_limits<std::int32_t>::min());
        store.SetInt("Highest", std::numeric_limits<std::int32_t>::max());
        store.SetFloat("Volume", 0.1f);
        store.SetFloat("Whole", 2.0f);
        store.SetFloat("Negative", -1234.5f);
        store.SetString("Name", "恐龙 \"rex\"\n");
        store.SetString("Empty", "");
        EXPECT_TRUE(store.Dirty());
        ASSERT_TRUE(store.Save());
        EXPECT_FALSE(store.Dirty());
    }
    SettingsStore store(dir);
    EXPECT_EQ(store.GetString("FirstRun"), "false");
    EXPECT_EQ(store.GetInt("RateInterval"), 3);
    EXPECT_EQ(store.GetInt("Lowest"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(store.GetInt("Highest"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(store.GetFloat("Volume"), 0.1f);
    EXPECT_EQ(store.GetFloat("Whole"), 2.0f); // stays a float, not read back as an integer
    EXPECT_EQ(store.GetFloat("Negative"), -1234.5f);
    EXPECT_EQ(store.GetString("Name"), "恐龙 \"rex\"\n");
    EXPECT_TRUE(store.Has("Empty"));
    EXPECT_EQ(store.GetString("Empty", "x"), "");
    // The file is readable JSON a person can check.
    auto text = ReadFile(store.FilePath());
    EXPECT_NE(text.find("\"Volume\": 0.1"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Whole\": 2.0"), std::string::npos) << text;
}

TEST(SettingsStore, AGetOfAnotherKindAnswersTheDefault) {
    auto dir = Folder();
    SettingsStore store(dir);
    store.SetInt("n", 5);
    store.SetFloat("f", 1.5f);
    store.SetString("s", "7");
    EXPECT_EQ(store.GetFloat("n", -1.0f), -1.0f);
    EXPECT_EQ(store.GetString("n", "d"), "d");
    EXPECT_EQ(store.GetInt("f", -1), -1);
    EXPECT_EQ(store.GetInt("s", -1), -1);
    // Set of another kind replaces value and kind.
    store.SetString("n", "five");
    EXPECT_EQ(store.GetInt("n", -1), -1);
    EXPECT_EQ(store.GetString("n"), "five");
}

TEST(SettingsStore, DeleteAndDeleteAllAreSaved) {
    auto dir = Folder();
    {
        SettingsStore store(dir);
        store.SetInt("a", 1);
        store.SetInt("b", 2);
        store.SetInt("c", 3);
        ASSERT_TRUE(store.Save());
        store.Delete("b");
        store.Delete("not-there");
        ASSERT_TRUE(store.Save());
    }
    {
        SettingsStore store(dir);
        EXPECT_TRUE(store.Has("a"));
        EXPECT_FALSE(store.Has("b"));
        EXPECT_TRUE(store.Has("c"));
        store.DeleteAll();
        ASSERT_TRUE(store.Save());
    }
    SettingsStore store(dir);
    EXPECT_FALSE(store.Has("a"));
    EXPECT_FALSE(store.Has("c"));
}

TEST(SettingsStore, TheDestructorSavesUnsavedChanges) {
    auto dir = Folder();
    { SettingsStore(dir).SetInt("CenterRateInterval", 4); }
    EXPECT_EQ(SettingsStore(dir).GetInt("CenterRateInterval"), 4);
}

TEST(SettingsStore, ACrashBeforeTheRenameLeavesTheOldFileInPlace) {
    auto dir = Folder();
    {
        SettingsStore store(dir);
        store.SetString("FirstRun", "false");
        store.SetInt("RateInterval", 2);
        ASSERT_TRUE(store.Save());
    }
    // What a crash between writing the temp file and renaming it leaves behind: a half-written temp.
    fs::path temp = dir / "settings.json.tmp";
    WriteFile(temp, "{\"RateInterval\": 99, \"First");
    auto before = Warnings();
    {
        SettingsStore store(dir);
        EXPECT_EQ(store.GetInt("RateInterval"), 2);
        EXPECT_EQ(store.GetString("FirstRun"), "false");
        EXPECT_EQ(Warnings(), before);
        // The next save goes through the same temp name and replaces the stray file.
        store.SetInt("RateInterval", 3);
        ASSERT_TRUE(store.Save());
    }
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_EQ(SettingsStore(dir).GetInt("RateInterval"), 3);
}

TEST(SettingsStore, ADamagedFileIsMovedAsideAndTheStoreStartsEmpty) {
    auto dir = Folder();
    const std::string broken = "{\"RateInterval\": 3, \"FirstRun\": ";
    WriteFile(dir / "settings.json", broken);
    auto before = Warnings();
    {
        SettingsStore store(dir);
        EXPECT_EQ(Warnings(), before + 1);
        EXPECT_FALSE(store.Has("RateInterval"));
        EXPECT_EQ(store.SetAsidePath(), dir / "settings.json.damaged-1");
        EXPECT_EQ(ReadFile(dir / "settings.json.damaged-1"), broken); // kept for a person to look at
        EXPECT_FALSE(fs::exists(dir / "settings.json"));
        store.SetInt("RateInterval", 1);
        ASSERT_TRUE(store.Save());
    }
    EXPECT_EQ(SettingsStore(dir).GetInt("RateInterval"), 1);

    // A second damaged file does not overwrite the first one set aside.
    WriteFile(dir / "settings.json", "[1, 2, 3]"); // valid JSON, but not an object of settings
    SettingsStore store(dir);
    EXPECT_EQ(store.SetAsidePath(), dir / "settings.json.damaged-2");
    EXPECT_EQ(ReadFile(dir / "settings.json.damaged-1"), broken);
    EXPECT_FALSE(store.Has("RateInterval"));
}

TEST(SettingsStore, AnEmptyFileCountsAsDamaged) {
    auto dir = Folder();
    WriteFile(dir / "settings.json", "");
    SettingsStore store(dir);
    EXPECT_EQ(store.SetAsidePath(), dir / "settings.json.damaged-1");
}

TEST(SettingsStore, AnUnreadableFileIsMovedAside) {
    auto dir = Folder();
    // A folder where the file should be cannot be read as a file, even by a privileged user.
    fs::create_directories(dir / "settings.json");
    auto before = Warnings();
    SettingsStore store(dir);
    EXPECT_EQ(Warnings(), before + 1);
    EXPECT_TRUE(fs::is_directory(dir / "settings.json.damaged-1"));
    store.SetInt("a", 1);
    EXPECT_TRUE(store.Save());
}

// What this store cannot use (perhaps written by a newer game) is still written back: saving an
// unrelated change must not lose it, while setting or deleting such a key does replace it.
TEST(SettingsStore, ValuesOfOtherKindsSurviveASave) {
    auto dir = Folder();
    WriteFile(dir / "settings.json",
              R"({"ok": 1, "big": 99999999999, "neg": -99999999999, "huge": 1e300, "list": [1, "a", {"b": [true]}],)"
              R"( "flag": true, "none": null, "obj": {"x": 1.5}, "drop": [2], "swap": false, "text": "t"})");
    auto before = Warnings();
    {
        SettingsStore store(dir);
        EXPECT_EQ(Warnings(), before);
        EXPECT_EQ(store.GetInt("ok"), 1);
        EXPECT_EQ(store.GetString("text"), "t");
        // Present, but no Get reads them as something they are not.
        EXPECT_TRUE(store.Has("big"));
        EXPECT_TRUE(store.Has("list"));
        EXPECT_EQ(store.GetInt("big", -7), -7);
        EXPECT_EQ(store.GetFloat("huge", -7.0f), -7.0f);
        EXPECT_EQ(store.GetString("flag", "d"), "d");
        EXPECT_TRUE(store.SetAsidePath().empty());
        store.SetInt("ok", 2);
        store.Delete("drop");
        store.SetInt("swap", 5);
        ASSERT_TRUE(store.Save());
    }
    auto saved = nlohmann::json::parse(ReadFile(dir / "settings.json"));
    auto expected = nlohmann::json::parse(
        R"({"ok": 2, "big": 99999999999, "neg": -99999999999, "huge": 1e300, "list": [1, "a", {"b": [true]}],)"
        R"( "flag": true, "none": null, "obj": {"x": 1.5}, "swap": 5, "text": "t"})");
    EXPECT_EQ(saved, expected);
}

// The file replaced by a save is kept as the one backup, and a damaged file later falls back to it.
TEST(SettingsStore, ADamagedFileFallsBackToTheLastGoodOne) {
    auto dir = Folder();
    {
        SettingsStore store(dir);
        store.SetInt("BestStars_ex1", 3);
        ASSERT_TRUE(store.Save()); // first file: nothing to back up yet
        EXPECT_FALSE(fs::exists(dir / "settings.json.bak"));
        store.SetInt("RateInterval", 4);
        ASSERT_TRUE(store.Save());
    }
    EXPECT_EQ(nlohmann::json::parse(ReadFile(dir / "settings.json.bak")), nlohmann::json::parse(R"({"BestStars_ex1": 3})"));
    // Cut off mid-write by something other than us (the store itself never writes in place).
    WriteFile(dir / "settings.json", R"({"BestStars_ex1": 3, "RateInt)");
    auto before = Warnings();
    {
        SettingsStore store(dir);
        EXPECT_EQ(store.SetAsidePath(), dir / "settings.json.damaged-1");
        EXPECT_EQ(store.GetInt("BestStars_ex1"), 3);
        EXPECT_FALSE(store.Has("RateInterval"));
        EXPECT_EQ(Warnings(), before + 2); // set aside, restored
        EXPECT_TRUE(store.Dirty());        // so the restored values are written back
    }
    EXPECT_EQ(SettingsStore(dir).GetInt("BestStars_ex1"), 3);
    // The damaged file never becomes the backup.
    EXPECT_EQ(nlohmann::json::parse(ReadFile(dir / "settings.json.bak")), nlohmann::json::parse(R"({"BestStars_ex1": 3})"));
}

// Numbers beyond a double and documents nested past any sane depth are damage, not a crash.
TEST(SettingsStore, HostileFilesAreSetAside) {
    for (std::string text : {std::string(R"({"a": 1e400})"), std::string(100000, '[') + std::string(100000, ']'),
                             std::string("{\"a\": \"\xff\"}")}) {
        auto dir = Folder();
        WriteFile(dir / "settings.json", text);
        SettingsStore store(dir);
        EXPECT_EQ(store.SetAsidePath(), dir / "settings.json.damaged-1") << text.substr(0, 20);
        EXPECT_FALSE(store.Has("a"));
    }
}

TEST(SettingsStore, InvalidUtf8TextDoesNotStopASave) {
    auto dir = Folder();
    SettingsStore store(dir);
    store.SetString("bad", std::string("a\xff" "b"));
    EXPECT_TRUE(store.Save());
    EXPECT_TRUE(SettingsStore(dir).Has("bad"));
}

TEST(SettingsStore, AFolderThatCannotBeCreatedMakesSaveFailWithAWarning) {
    auto dir = Folder();
    WriteFile(dir / "plain-file", "x");
    fs::path impossible = dir / "plain-file" / "data"; // a folder below a file cannot exist
    SettingsStore store(impossible);
    store.SetInt("RateInterval", 1);
    auto before = Warnings();
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(Warnings(), before + 1);
    EXPECT_EQ(store.GetInt("RateInterval"), 1); // the game runs on with the value in memory
    EXPECT_TRUE(store.Dirty());
}

TEST(SettingsStore, AFullDiskMakesSaveFailAndKeepsTheOldFile) {
    auto dir = Folder();
    {
        SettingsStore store(dir);
        store.SetInt("RateInterval", 1);
        ASSERT_TRUE(store.Save());
    }
    auto old = ReadFile(dir / "settings.json");
    // The temp file name points at a device that answers every write with "no space left".
    fs::create_symlink("/dev/full", dir / "settings.json.tmp");
    SettingsStore store(dir);
    store.SetInt("RateInterval", 2);
    auto before = Warnings();
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(Warnings(), before + 1);
    auto lines = Log::Last(1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines.back().text.find("settings.json"), std::string::npos) << lines.back().text;
    EXPECT_EQ(ReadFile(dir / "settings.json"), old);
    EXPECT_FALSE(fs::exists(dir / "settings.json.tmp")); // the failed temp does not linger
}

TEST(SettingsStore, AReadOnlyFolderMakesSaveFailWithAWarning) {
    auto dir = Folder();
    {
        SettingsStore store(dir);
        store.SetInt("RateInterval", 1);
        ASSERT_TRUE(store.Save());
    }
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    // A privileged user writes through permissions; then this test has nothing to show.
    if (::access(dir.c_str(), W_OK) == 0) {
        fs::permissions(dir, fs::perms::owner_all);
        GTEST_SKIP() << "running with rights that ignore a read-only folder";
    }
    {
        SettingsStore store(dir);
        EXPECT_EQ(store.GetInt("RateInterval"), 1);
        store.SetInt("RateInterval", 2);
        auto before = Warnings();
        EXPECT_FALSE(store.Save());
        EXPECT_EQ(Warnings(), before + 1);
    } // the destructor's save fails quietly too (a warning, no exception)
    fs::permissions(dir, fs::perms::owner_all);
    EXPECT_EQ(SettingsStore(dir).GetInt("RateInterval"), 1);
}

TEST(DataFolder, AnOverrideIsCreatedAndUsed) {
    auto dir = Folder() / "nested" / "data";
    EXPECT_EQ(sky::ResolveDataFolder(dir), dir);
    EXPECT_TRUE(fs::is_directory(dir));
}
