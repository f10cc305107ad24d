/*
 * Reads the store schemes and the reachability target from JSON and checks them on the way in.
 * Load fetches the text, parses it and passes the result to FromJson, which fills a local copy and
 * hands it over only when every check has passed. A failure at any stage returns false and leaves
 * the caller's settings as they were.
 */
#include "engine/host/store_settings.hpp"

#include "engine/core/json_read.hpp"
#include "engine/core/resources.hpp"

#include <algorithm>
#include <cctype>

namespace sky {

bool ValidUrlScheme(const std::string& scheme) {
    // The empty test comes first because scheme[0] is read next. "itms-apps" passes; "market:"
    // fails on its colon and "9apps" on its leading digit.
    if (scheme.empty() || !std::isalpha(static_cast<unsigned char>(scheme[0]))) return false;
    return std::all_of(scheme.begin(), scheme.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '+' || c == '-' || c == '.';
    });
}

bool StoreSettings::FromJson(const nlohmann::json& j, const std::string& fileName, StoreSettings& out,
                             std::string& error) {
    auto fail = [&](const std::string& why) {
        error = fileName + ": " + why;
        return false;
    };
    if (!j.is_object()) return fail("expected an object");
    StoreSettings s;
    // Indexing a const json object requires the key to exist, so contains is asked before each
    // lookup.
    if (j.contains("urlSchemes")) {
        const auto& list = j["urlSchemes"];
        if (!list.is_array()) return fail("\"urlSchemes\" must be a list of scheme names");
        for (std::size_t i = 0; i < list.size(); ++i) {
            std::string at = "\"urlSchemes\" item " + std::to_string(i) + ": ";
            if (!list[i].is_string()) return fail(at + "expected a scheme name");
            std::string scheme = list[i].get<std::string>();
            // Lowered before both checks below, so "File" is caught by the list of refused names.
            // The message for a malformed name quotes the original spelling.
            std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
            if (!ValidUrlScheme(scheme)) return fail(at + "\"" + list[i].get<std::string>() + "\" is not a scheme name");
            // These open files and code on the device itself, never a store page.
            for (const char* bad : {"file", "content", "javascript", "data", "intent", "vbscript"})
                if (scheme == bad) return fail(at + "\"" + scheme + "\" is refused: it does not open a store page");
            s.urlSchemes.push_back(scheme);
        }
    }
    if (j.contains("reachability")) {
        const auto& r = j["reachability"];
        if (!r.is_object()) return fail("\"reachability\" must be an object with \"host\" and \"port\"");
        if (r.contains("host")) {
            if (!r["host"].is_string()) return fail("\"reachability.host\" must be a text");
            s.reachabilityHost = r["host"].get<std::string>();
        }
        if (r.contains("port")) {
            // The type is tested first because get throws on a text. The range is tested as long
            // long so a large number isn't narrowed into range: 4294967739 would become 443 as a
            // 32-bit value. 443.0 is refused, being stored as a float.
            if (!r["port"].is_number_integer() || r["port"].get<long long>() < 1 || r["port"].get<long long>() > 65535)
                return fail("\"reachability.port\" must be a whole number from 1 to 65535");
            s.reachabilityPort = r["port"].get<int>();
        }
    }
    // The only write to out, reached after the last check.
    out = std::move(s);
    return true;
}

bool StoreSettings::Load(Resources& resources, StoreSettings& out, std::string& error) {
    auto text = resources.Read(kFileName);
    if (!text) {
        error = std::string(kFileName) + ": not found in the resource folder";
        return false;
    }
    auto j = ParseJsonText(*text, kFileName, error);
    if (!j) return false;
    return FromJson(*j, kFileName, out, error);
}

} // namespace sky
