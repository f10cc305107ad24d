/*
 * Reads the ad server's base addresses from the store settings and picks the one for a store. Load
 * reads and parses the text, then hands it to FromJson, which checks each address with ValidBase
 * before accepting the whole set. BaseFor then chooses among the accepted values. AdLinkAllowed
 * stands apart and leaves its decision to the current host.
 */
#include "game/ads/AdServer.hpp"

#include "engine/core/resources.hpp"
#include "engine/host/host_system.hpp"
#include "engine/host/store_settings.hpp"

#include <algorithm>
#include <cctype>

namespace {

bool StartsWith(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    return std::equal(prefix.begin(), prefix.end(), s.begin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

/// Empty, or an http(s) address with a host, ending in "/ad/", without spaces or control characters.
bool ValidBase(const std::string& base, std::string& why) {
    if (base.empty()) return true;
    // Unsigned, so that bytes of 0x80 and above do not turn negative and count as control
    // characters where char is signed.
    for (unsigned char c : base)
        if (c <= ' ' || c == 0x7f) {
            why = "must not contain spaces or control characters";
            return false;
        }
    std::string_view rest;
    if (StartsWith(base, "https://")) rest = std::string_view(base).substr(8);
    else if (StartsWith(base, "http://")) rest = std::string_view(base).substr(7);
    else {
        why = "must be an http or https address";
        return false;
    }
    if (rest.empty() || rest.front() == '/') {
        why = "names no server";
        return false;
    }
    if (base.size() < 4 || base.compare(base.size() - 4, 4, "/ad/") != 0) {
        why = "must end in \"/ad/\"";
        return false;
    }
    // The ending alone does not rule this out: "?x=/ad/" also ends in "/ad/". Names are appended
    // to the base, and after a "?" or "#" they would no longer be part of the path.
    if (base.find_first_of("?#") != std::string::npos) {
        why = "must not carry a query or a fragment";
        return false;
    }
    return true;
}

} // namespace

// Returns a reference into this object, so it is valid only as long as the settings are. The
// country matters for ApplePay alone and must be exactly "CN".
const std::string& AdServerSettings::BaseFor(ExportType store, std::string_view storeCountry) const {
    switch (store) {
    case ExportType::GoogleFree:
    case ExportType::GooglePaid: return google;
    case ExportType::AmazonFree:
    case ExportType::AmazonPaid: return amazon;
    case ExportType::HuaWeiFree:
    case ExportType::HuaWeiPaid: return huawei;
    case ExportType::ApplePay: return storeCountry == "CN" ? appleCN : apple;
    }
    // Reached only by a value outside the cases above.
    return apple;
}

bool AdServerSettings::FromJson(const nlohmann::json& j, AdServerSettings& out, std::string& error) {
    const std::string file = sky::StoreSettings::kFileName;
    if (!j.is_object()) {
        error = file + ": expected an object";
        return false;
    }
    // Filled apart from `out`, so an error at a later key leaves the caller's settings whole. With
    // a missing or null "adServer" the five empty strings still replace whatever `out` held.
    AdServerSettings s;
    auto it = j.find(kKey);
    if (it != j.end() && !it->is_null()) {
        if (!it->is_object()) {
            error = file + ": \"" + kKey + "\" must be an object of base addresses (\"google\", \"amazon\", \"huawei\", "
                                           "\"appleCN\", \"apple\")";
            return false;
        }
        // Ties each accepted key to its field in `s`. The pointers aim into `s`, so it may be
        // moved from only after the loop. Keys are compared with case: "applecn" is refused.
        struct Slot {
            const char* key;
            std::string* value;
        } slots[] = {{"google", &s.google}, {"amazon", &s.amazon}, {"huawei", &s.huawei}, {"appleCN", &s.appleCN},
                     {"apple", &s.apple}};
        for (auto& [key, value] : it->items()) {
            Slot* slot = nullptr;
            for (auto& sl : slots)
                if (key == sl.key) slot = &sl;
            if (!slot) {
                // A misspelt store would silently leave that store without ads: say so.
                error = file + ": \"" + kKey + "." + key + "\" is not a store (expected google, amazon, huawei, appleCN or apple)";
                return false;
            }
            // A null is refused here, although null for the whole "adServer" object is accepted; a
            // store without a server is written as "".
            if (!value.is_string()) {
                error = file + ": \"" + kKey + "." + key + "\" must be a text";
                return false;
            }
            std::string why;
            if (!ValidBase(value.get<std::string>(), why)) {
                error = file + ": \"" + kKey + "." + key + "\" " + why + ", not \"" + value.get<std::string>() + "\"";
                return false;
            }
            *slot->value = value.get<std::string>();
        }
    }
    out = std::move(s);
    return true;
}

bool AdServerSettings::Load(sky::Resources& resources, AdServerSettings& out, std::string& error) {
    const std::string file = sky::StoreSettings::kFileName;
    auto text = resources.Read(file);
    if (!text) {
        error = file + ": not found in the resource folder";
        return false;
    }
    nlohmann::json j;
    try {
        // Only parse errors are caught. Wrong types do not throw later because FromJson checks
        // each type before it reads a value.
        j = nlohmann::json::parse(*text);
    } catch (const nlohmann::json::parse_error& e) {
        error = file + ": malformed JSON: " + e.what();
        return false;
    }
    return FromJson(j, out, error);
}

bool AdLinkAllowed(std::string_view url, std::string& why) {
    sky::Host* host = sky::HostSystem::Current();
    if (!host) {
        why = "this run has no host to open addresses with";
        return false;
    }
    return host->UrlAllowed(url, why);
}
