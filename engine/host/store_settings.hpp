#pragma once
// StoreSettings.json in the resource folder: what the build lets the game open and reach.
//
//   {"urlSchemes": ["market", "itms-apps", "amzn", "appmarket"],
//    "reachability": {"host": "", "port": 443}}
//
// urlSchemes: the store apps' address schemes opened beside http and https (rating pages and the
// cross-promotion wall open store pages). Schemes that would reach into the device itself ("file",
// "content", "javascript", "data", "intent") are refused in this list.
// reachability: where the network check connects (the build's own server); an empty host means
// there is nothing to reach and the game behaves as offline.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace sky {

class Resources;

struct StoreSettings {
    static constexpr const char* kFileName = "StoreSettings.json";

    std::vector<std::string> urlSchemes; ///< lower case, without ":"
    std::string reachabilityHost;
    int reachabilityPort = 443;

    /// Reads the settings from parsed JSON. False with `error` naming `fileName`, the key and what
    /// was wrong; `out` is changed only on success. Missing keys keep their defaults.
    static bool FromJson(const nlohmann::json& j, const std::string& fileName, StoreSettings& out, std::string& error);
    /// Reads StoreSettings.json through `resources`. A missing file is an error too: the build
    /// always ships one.
    static bool Load(Resources& resources, StoreSettings& out, std::string& error);
};

/// Whether `scheme` is a syntactically valid address scheme: a letter, then letters, digits, "+",
/// "-" or ".".
bool ValidUrlScheme(const std::string& scheme);

} // namespace sky
