#pragma once
// The persistent key-value store: integers, floats and texts under text keys, kept in one JSON file
// in the data folder. It is the only game state that survives a restart.
//
// Contract:
//  - Each key holds one kind. Set of another kind replaces the value and its kind; a Get of a kind the
//    key does not hold answers the default (an integer is not read as a float, nor a float as text).
//  - Set and Delete change memory only; Save writes the file. The destructor saves unsaved changes,
//    so a game that quits normally keeps what it set.
//  - Save is atomic: the new contents go to "<file>.tmp", are flushed to the disk, and only then
//    replace the file by a rename. A crash at any moment leaves either the old file or the new one.
//  - Nothing here throws. A damaged or unreadable file is moved aside as "<file>.damaged-<n>" with a
//    warning and the store starts from the backup (below), or empty when there is none; a folder that
//    cannot be written (read-only, full disk) makes Save answer false with a warning, and the game
//    runs on with the values in memory.
//  - One backup: before Save replaces a file that was read or written whole, that file is copied to
//    "<file>.bak". A damaged file is never copied there.
//  - What the store cannot use it still keeps: a list, a bool, an object, null, an integer beyond
//    32 bits or a number beyond float range read from the file (a newer game may write them). Has
//    answers true for such a key, every Get answers the default, and Save writes the value back
//    unchanged unless the game has set or deleted the key.
//  - Main thread only; no locking.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace sky {

class SettingsStore {
public:
    /// The file name used in the data folder unless another is given.
    static constexpr std::string_view kDefaultFileName = "settings.json";

    /// Loads `dataFolder`/`fileName` (a missing file is an empty store). `dataFolder` comes from
    /// ResolveDataFolder: the app's `--data-dir`, or the user's own folder.
    explicit SettingsStore(std::filesystem::path dataFolder,
                           std::string fileName = std::string(kDefaultFileName));
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    bool Has(std::string_view key) const;
    std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;

    void SetInt(std::string_view key, std::int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    /// Removes the key; nothing happens when it is absent.
    void Delete(std::string_view key);
    /// Removes every key.
    void DeleteAll();

    /// Writes the file now (see the contract above). True when the file on disk holds every value.
    bool Save();
    /// Whether there are changes that Save has not written yet.
    bool Dirty() const { return dirty_; }

    const std::filesystem::path& FilePath() const { return file_; }
    /// Where the last damaged file was moved, empty when none was found in this store's life.
    const std::filesystem::path& SetAsidePath() const { return setAside_; }

private:
    /// A value of a kind the store cannot hold, kept as its JSON text to be written back.
    struct Other {
        std::string json;
    };
    using Value = std::variant<std::int32_t, float, std::string, Other>;

    void Load();
    bool Read(const std::string& text, std::string& why);
    void RestoreBackup();
    std::filesystem::path BackupPath() const;
    void SetAside(const std::string& why);
    template <class T> std::optional<T> Find(std::string_view key) const;
    void Put(std::string_view key, Value value);

    std::filesystem::path file_;
    std::filesystem::path setAside_;
    std::map<std::string, Value, std::less<>> values_;
    bool dirty_ = false;
    bool fileGood_ = false; // the file on disk was read or written whole (so it may become the backup)
};

} // namespace sky
