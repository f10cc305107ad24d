#pragma once
// Inside the animation piece: data built once per JSON file of the resources (skeletons, animator
// controllers). The resources keep one parsed copy per file; while it is the same copy, so is the
// built data (or the error it gave), and a reloaded file is built again.
#include "engine/core/resources.hpp"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>

namespace sky {

template <class T, class Error> class ParsedFileCache {
public:
    using Parse = std::shared_ptr<const T> (*)(const nlohmann::json&, const std::string& file);

    /// The data for `path` ("Animations/x", ".json" optional), or null with `error` naming the file:
    /// missing (`what` says what kind of file was looked for), unreadable, or refused by `parse`.
    std::shared_ptr<const T> Load(const std::string& path, const char* what, Parse parse, std::string& error) {
        error.clear();
        std::string file = path;
        auto slash = file.find_last_of('/');
        auto dot = file.find_last_of('.');
        if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) file += ".json";
        std::string parseError;
        auto json = Resources::Instance().LoadJson(path, parseError);
        if (!json) {
            error = parseError.empty() ? file + ": no such " + what + " file in the resources" : parseError;
            return nullptr;
        }
        auto& slot = entries_[path];
        if (slot.source.lock() == json) {
            error = slot.error;
            return slot.data;
        }
        slot = Entry{json, nullptr, ""};
        try {
            slot.data = parse(*json, file);
        } catch (const Error& e) {
            slot.error = e.what();
        }
        error = slot.error;
        return slot.data;
    }

    void Clear() { entries_.clear(); }

private:
    struct Entry {
        std::weak_ptr<const nlohmann::json> source; // the parsed file the data was built from
        std::shared_ptr<const T> data;
        std::string error;
    };
    std::map<std::string, Entry> entries_;
};

} // namespace sky
