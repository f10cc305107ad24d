#pragma once
// The ad server's configuration document ("AdConfig.json"), read into a record by key name.
//
// Reading is strict about what is there and lenient about what is not: an absent key keeps its
// default (the maker's older documents lack some lists), but a key with the wrong kind of value, a
// colour channel outside 0..255 or a negative picture height makes the whole document unusable, with
// one error that names the key (and the entry for "ADItemMessages"). A half-read document is never
// kept, so the wall cannot show a list that points at entries that failed to read.
#include "engine/core/math.hpp"
#include "game/ads/AdItemMessage.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// A colour of four byte channels, as the document writes it: {"r", "g", "b", "a"}, 0 to 255.
struct AdColor {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    /// As the engine's colour; the wall's background ignores alpha, so `opaque` forces it to 1.
    sky::Color ToColor(bool opaque) const;
};

struct AdMessage {
    /// 0: each store has a fixed list of apps; any other value: a random selection.
    std::int32_t Type = 0;
    AdColor BGColor;
    /// How many apps the random selection keeps in Apple, Google, Amazon and Huawei builds.
    std::int32_t AppMaxNum = 0, GoogleMaxNum = 0, AmazonMaxNum = 0, HuaWeiMaxNum = 0;
    std::int32_t OthersMaxNum = 0; ///< read, not used
    /// The fixed lists: app numbers shown in the Google, Apple, Amazon and Huawei builds, in order.
    std::vector<std::int32_t> GoogleList, AppleList, AmazonList, HuaWeiList;
    std::vector<std::int32_t> OthersList; ///< read, not used
    std::vector<AdItemMessage> ADItemMessages;

    /// Parses the document's text. False with `error` ("AdConfig.json: ..." naming the key) when it
    /// is not JSON or a key holds the wrong kind of value; `out` is changed only on success.
    static bool Parse(std::string_view text, AdMessage& out, std::string& error);
    static bool FromJson(const nlohmann::json& j, AdMessage& out, std::string& error);

    /// The first entry for `appId`, or null.
    const AdItemMessage* Find(std::int32_t appId) const;
};
