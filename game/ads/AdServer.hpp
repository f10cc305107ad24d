#pragma once
// Where this build's ad server is: the "adServer" object of StoreSettings.json, one base address per
// store family (two for Apple: the store country "CN" and every other country).
//
//   "adServer": {"google": "https://ads.example.org/google/ad/", "amazon": "", "huawei": "",
//                "appleCN": "", "apple": ""}
//
// Every base is an http or https address ending in "/ad/"; the configuration and the pictures are
// fetched below it. An empty base (the shipped file has only empty ones) means this build has no ad
// server for that store: the ad button removes itself and nothing is ever requested.
#include "game/core/App.hpp"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace sky {
class Resources;
}

struct AdServerSettings {
    static constexpr const char* kKey = "adServer";

    std::string google, amazon, huawei, appleCN, apple;

    /// The base for a store variant. The game has no source for the Apple store country, so callers
    /// pass an empty one and get the base for every other country.
    const std::string& BaseFor(ExportType store, std::string_view storeCountry = {}) const;

    /// Reads the "adServer" object of parsed store settings; an absent object leaves every base empty.
    /// False with `error` naming the file and the key; `out` is changed only on success.
    static bool FromJson(const nlohmann::json& storeSettings, AdServerSettings& out, std::string& error);
    /// Reads StoreSettings.json through `resources` (a missing or damaged file is an error).
    static bool Load(sky::Resources& resources, AdServerSettings& out, std::string& error);
};

/// Whether the game may hand `url` to the system: http, https or one of the store schemes of
/// StoreSettings.json, as the host judges it. `why` says why not. Without a host nothing is allowed.
bool AdLinkAllowed(std::string_view url, std::string& why);
