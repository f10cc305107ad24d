#include "engine/settings/settings_store.hpp"

#include "engine/core/json_read.hpp"
#include "engine/core/log.hpp"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <limits>
#include <system_error>
#include <unistd.h>

namespace sky {

namespace {

std::string ErrnoText() { return std::strerror(errno); }

// The shortest decimal that reads back as the same float, so the file shows 0.1 and not
// 0.10000000149011612 (the value is widened to double on its way into the JSON document).
double FloatForJson(float value) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc()) return value;
    *end = '\0';
    return std::strtod(buf, nullptr);
}

// Writes `text` to `path` and pushes it to the disk. On failure `why` names the step that failed.
bool WriteAndSync(const std::filesystem::path& path, const std::string& text, std::string& why) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        why = "cannot create " + path.string() + ": " + ErrnoText();
        return false;
    }
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (!ok) why = "write failed: " + ErrnoText();
    if (ok && std::fflush(f) != 0) {
        ok = false;
        why = "write failed: " + ErrnoText();
    }
    if (ok && ::fsync(::fileno(f)) != 0) {
        ok = false;
        why = "flush to disk failed: " + ErrnoText();
    }
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        why = "close failed: " + ErrnoText();
    }
    return ok;
}

// After a rename the folder entry itself must reach the disk, or a power cut can bring back the old
// name. Best effort: some file systems do not allow syncing a folder, and the data is safe either way.
void SyncFolder(const std::filesystem::path& dir) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

SettingsStore::SettingsStore(std::filesystem::path dataFolder, std::string fileName)
    : file_(std::move(dataFolder) / fileName) {
    Load();
}

SettingsStore::~SettingsStore() {
    if (dirty_) Save();
}

void SettingsStore::Load() {
    std::error_code ec;
    auto status = std::filesystem::status(file_, ec);
    if (status.type() == std::filesystem::file_type::not_found) return; // first run: empty store
    if (ec) {
        // Not even the file's existence can be checked (the folder is unreadable): nothing to move.
        Log::Warning("settings file " + file_.string() + " cannot be checked (" + ec.message() +
                     "); starting with empty settings");
        return;
    }

    std::FILE* f = std::fopen(file_.c_str(), "rb");
    if (!f) {
        SetAside("cannot be read (" + ErrnoText() + ")");
        RestoreBackup();
        return;
    }
    std::string text;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    bool readError = std::ferror(f) != 0;
    std::fclose(f);
    if (readError) {
        SetAside("cannot be read (" + ErrnoText() + ")");
        RestoreBackup();
        return;
    }

    std::string why;
    if (!Read(text, why)) {
        SetAside(why);
        RestoreBackup();
        return;
    }
    fileGood_ = true;
}

bool SettingsStore::Read(const std::string& text, std::string& why) {
    std::string error;
    auto doc = ParseJsonText(text, "", error);
    if (!doc) {
        why = "is not valid JSON (" + error.substr(2) + ")";
        return false;
    }
    if (!doc->is_object()) {
        why = "does not hold a JSON object";
        return false;
    }
    values_.clear();
    for (auto& [key, value] : doc->items()) {
        if (value.is_string()) {
            values_.emplace(key, value.get<std::string>());
            continue;
        }
        if (value.is_number_integer()) {
            // is_number_integer covers unsigned too; compare as the widest signed type first.
            bool fits = value.is_number_unsigned()
                            ? value.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<std::int32_t>::max())
                            : value.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                                  value.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
            if (fits) {
                values_.emplace(key, static_cast<std::int32_t>(value.get<std::int64_t>()));
                continue;
            }
        } else if (value.is_number_float() && std::fabs(value.get<double>()) <= std::numeric_limits<float>::max()) {
            values_.emplace(key, static_cast<float>(value.get<double>()));
            continue;
        }
        // A list, a bool, an object, null or a number this store cannot hold (perhaps written by
        // a newer version of the game): the game cannot read it, but it is kept as it was and
        // written back, so no save ever loses it.
        values_.emplace(key, Other{value.dump()});
    }
    return true;
}

void SettingsStore::RestoreBackup() {
    std::filesystem::path backup = BackupPath();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(backup, ec)) return;
    std::ifstream in(backup, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    std::string why;
    if (!in || !Read(ss.str(), why)) {
        values_.clear();
        Log::Warning("settings backup " + backup.string() + " cannot be used either; starting with empty settings");
        return;
    }
    // Memory holds the backup's values; the next Save writes them as the settings file again.
    dirty_ = true;
    Log::Warning("settings restored from the backup " + backup.string());
}

std::filesystem::path SettingsStore::BackupPath() const {
    std::filesystem::path p = file_;
    p += ".bak";
    return p;
}

void SettingsStore::SetAside(const std::string& why) {
    std::error_code ec;
    std::filesystem::path target;
    for (int n = 1;; ++n) {
        target = file_;
        target += ".damaged-" + std::to_string(n);
        if (!std::filesystem::exists(target, ec)) break;
    }
    std::filesystem::rename(file_, target, ec);
    if (ec) {
        // Still start empty: the next successful Save replaces the damaged file.
        Log::Warning("settings file " + file_.string() + " " + why + " and cannot be moved aside (" +
                     ec.message() + "); starting with empty settings");
        return;
    }
    setAside_ = target;
    Log::Warning("settings file " + file_.string() + " " + why + "; moved aside to " + target.string() +
                 "; starting with empty settings");
}

template <class T> std::optional<T> SettingsStore::Find(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    if (auto* v = std::get_if<T>(&it->second)) return *v;
    return std::nullopt;
}

bool SettingsStore::Has(std::string_view key) const { return values_.find(key) != values_.end(); }

std::int32_t SettingsStore::GetInt(std::string_view key, std::int32_t fallback) const {
    return Find<std::int32_t>(key).value_or(fallback);
}

float SettingsStore::GetFloat(std::string_view key, float fallback) const {
    return Find<float>(key).value_or(fallback);
}

std::string SettingsStore::GetString(std::string_view key, std::string_view fallback) const {
    if (auto v = Find<std::string>(key)) return *v;
    return std::string(fallback);
}

void SettingsStore::Put(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it == values_.end())
        values_.emplace(std::string(key), std::move(value));
    else
        it->second = std::move(value);
    dirty_ = true;
}

void SettingsStore::SetInt(std::string_view key, std::int32_t value) { Put(key, value); }
void SettingsStore::SetFloat(std::string_view key, float value) { Put(key, value); }
void SettingsStore::SetString(std::string_view key, std::string_view value) { Put(key, std::string(value)); }

void SettingsStore::Delete(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

void SettingsStore::DeleteAll() {
    if (values_.empty()) return;
    values_.clear();
    dirty_ = true;
}

bool SettingsStore::Save() {
    nlohmann::json doc = nlohmann::json::object();
    for (auto& [name, value] : values_) {
        const std::string& key = name; // a lambda may not capture a structured binding before C++20's fix (clang 14)
        std::visit(
            [&](auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, float>)
                    doc[key] = FloatForJson(v);
                else if constexpr (std::is_same_v<T, Other>)
                    doc[key] = nlohmann::json::parse(v.json); // our own dump: always valid
                else
                    doc[key] = v;
            },
            value);
    }
    // Texts set by the game are not checked for valid UTF-8; replace bad bytes rather than throw.
    std::string text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec); // a failure shows in the write below
    std::filesystem::path temp = file_;
    temp += ".tmp";
    std::string why;
    if (!WriteAndSync(temp, text, why)) {
        std::filesystem::remove(temp, ec);
        Log::Warning("settings not saved to " + file_.string() + ": " + why);
        return false;
    }
    // The file being replaced was read or written whole, so it becomes the one backup: if the new
    // file is ever found damaged, the next start falls back to it.
    if (fileGood_ && std::filesystem::is_regular_file(file_, ec)) {
        std::filesystem::path backup = BackupPath(), backupTemp = BackupPath();
        backupTemp += ".tmp";
        std::filesystem::copy_file(file_, backupTemp, std::filesystem::copy_options::overwrite_existing, ec);
        if (!ec) std::filesystem::rename(backupTemp, backup, ec);
        if (ec) {
            std::filesystem::remove(backupTemp, ec);
            Log::Warning("settings backup " + backup.string() + " not written; saving without it");
        }
    }
    if (std::rename(temp.c_str(), file_.c_str()) != 0) {
        why = ErrnoText();
        std::filesystem::remove(temp, ec);
        Log::Warning("settings not saved to " + file_.string() + ": rename failed: " + why);
        return false;
    }
    SyncFolder(file_.parent_path());
    dirty_ = false;
    fileGood_ = true;
    return true;
}

} // namespace sky
