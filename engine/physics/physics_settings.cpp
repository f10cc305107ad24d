/*
 * Turns the project's JSON settings into a PhysicsSettings value and answers which layer pairs may
 * touch. Small readers check one value each and throw a file-local error, which FromProjectJson
 * turns into a false return with a message. Layer names are gathered first, because the pairs to
 * ignore may use them. LoadProjectSettings wraps this for the resource folder and falls back to
 * the defaults when the file is absent or bad.
 */
#include "engine/physics/physics_settings.hpp"

#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"

#include <cmath>
#include <map>
#include <set>

namespace sky {

// Both masks change together, so LayersCollide answers the same whichever layer is named first.
// Ignoring 4 and 5 clears bit 5 of mask 4 (0xFFFFFFDF) and bit 4 of mask 5 (0xFFFFFFEF). The range
// test must come first: a larger number would index past the array and shift too far.
void PhysicsSettings::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    if (ignore) {
        collisionMasks[a] &= ~(1u << b);
        collisionMasks[b] &= ~(1u << a);
    } else {
        collisionMasks[a] |= 1u << b;
        collisionMasks[b] |= 1u << a;
    }
}

// A layer outside 0..31 collides with nothing.
bool PhysicsSettings::LayersCollide(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (collisionMasks[a] >> b) & 1u;
}

namespace {

// Thrown by the readers below and caught in FromProjectJson, so bad data does not reach the caller
// as an exception.
struct SettingsError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Keeps a quoted value short in messages: above 40 bytes, the first 37 and three dots remain.
std::string Describe(const nlohmann::json& j) {
    std::string s = j.dump();
    return s.size() > 40 ? s.substr(0, 37) + "..." : s;
}

// Range errors are raised here because IgnoreLayerCollision would drop a bad layer without a word.
int ReadLayer(const nlohmann::json& j, const std::map<std::string, int>& names, const std::string& where) {
    if (j.is_number_integer()) {
        // Read wide, then checked: 4294967300 narrowed to int first could pass as layer 4.
        long long v = j.get<long long>();
        if (v < 0 || v > 31) throw SettingsError(where + ": layer " + std::to_string(v) + " is outside 0..31");
        return static_cast<int>(v);
    }
    if (j.is_string()) {
        auto it = names.find(j.get<std::string>());
        if (it == names.end()) throw SettingsError(where + ": no layer named " + j.dump() + " in \"layers\"");
        return it->second;
    }
    throw SettingsError(where + ": expected a layer number or name, got " + Describe(j));
}

bool ReadBool(const nlohmann::json& j, const char* key) {
    if (!j.is_boolean()) throw SettingsError(std::string("physics.") + key + ": expected true or false, got " + Describe(j));
    return j.get<bool>();
}

// A number written as 8.0 is a float to the JSON library and is refused too.
int ReadIterations(const nlohmann::json& j, const char* key) {
    if (!j.is_number_integer() || j.get<long long>() < 1 || j.get<long long>() > 100)
        throw SettingsError(std::string("physics.") + key + ": expected a whole number from 1 to 100, got " + Describe(j));
    return j.get<int>();
}

} // namespace

bool PhysicsSettings::FromProjectJson(const nlohmann::json& project, PhysicsSettings& out, std::string& error) {
    try {
        if (!project.is_object()) throw SettingsError("expected an object at the top");
        // If two numbers share a name, the one visited later wins.
        std::map<std::string, int> names;
        if (project.contains("layers")) {
            const auto& layers = project["layers"];
            if (!layers.is_object()) throw SettingsError("layers: expected an object of \"number\": \"name\"");
            for (auto it = layers.begin(); it != layers.end(); ++it) {
                char* end = nullptr;
                long n = std::strtol(it.key().c_str(), &end, 10);
                // The key must be a number to its last character, so "4x" fails at the x. An empty
                // key would otherwise parse as 0.
                if (it.key().empty() || *end != '\0' || n < 0 || n > 31)
                    throw SettingsError("layers: \"" + it.key() + "\" is not a layer number 0..31");
                if (!it.value().is_string()) throw SettingsError("layers." + it.key() + ": expected a name");
                names[it.value().get<std::string>()] = static_cast<int>(n);
            }
        }
        if (!project.contains("physics")) throw SettingsError("no \"physics\" section");
        const auto& phys = project["physics"];
        if (!phys.is_object()) throw SettingsError("physics: expected an object, got " + Describe(phys));

        static const std::set<std::string> known = {"gravity", "ignoreCollisions", "velocityIterations",
                                                    "positionIterations", "queriesHitTriggers",
                                                    "queriesStartInColliders", "allowSleeping"};
        // A misspelt key is an error here, since it would otherwise leave its default in force
        // unnoticed.
        for (auto it = phys.begin(); it != phys.end(); ++it)
            if (!known.count(it.key())) throw SettingsError("physics: unknown setting \"" + it.key() + "\"");

        // Filled in place of `out`, which is assigned once everything has passed.
        PhysicsSettings s;
        if (!phys.contains("gravity")) throw SettingsError("physics: no \"gravity\"");
        const auto& g = phys["gravity"];
        if (!g.is_array() || g.size() != 2 || !g[0].is_number() || !g[1].is_number())
            throw SettingsError("physics.gravity: expected [x, y] in m/s², got " + Describe(g));
        s.gravity = Vec2(g[0].get<float>(), g[1].get<float>());
        // A value such as 1e39 fits a JSON double but overflows a float.
        if (!std::isfinite(s.gravity.x) || !std::isfinite(s.gravity.y))
            throw SettingsError("physics.gravity: not a finite number");

        if (phys.contains("ignoreCollisions")) {
            const auto& list = phys["ignoreCollisions"];
            if (!list.is_array())
                throw SettingsError("physics.ignoreCollisions: expected a list of [layerA, layerB] pairs, got " + Describe(list));
            for (std::size_t i = 0; i < list.size(); ++i) {
                std::string where = "physics.ignoreCollisions item " + std::to_string(i);
                const auto& pair = list[i];
                if (!pair.is_array() || pair.size() != 2)
                    throw SettingsError(where + ": expected [layerA, layerB], got " + Describe(pair));
                int a = ReadLayer(pair[0], names, where);
                int b = ReadLayer(pair[1], names, where);
                // A pair such as [4, 4] stops a layer from colliding with itself.
                s.IgnoreLayerCollision(a, b, true);
            }
        }
        if (phys.contains("velocityIterations")) s.velocityIterations = ReadIterations(phys["velocityIterations"], "velocityIterations");
        if (phys.contains("positionIterations")) s.positionIterations = ReadIterations(phys["positionIterations"], "positionIterations");
        if (phys.contains("queriesHitTriggers")) s.queriesHitTriggers = ReadBool(phys["queriesHitTriggers"], "queriesHitTriggers");
        if (phys.contains("queriesStartInColliders"))
            s.queriesStartInColliders = ReadBool(phys["queriesStartInColliders"], "queriesStartInColliders");
        if (phys.contains("allowSleeping")) s.allowSleeping = ReadBool(phys["allowSleeping"], "allowSleeping");
        out = s;
        return true;
    } catch (const SettingsError& e) {
        error = e.what();
        return false;
    } catch (const nlohmann::json::exception& e) {
        // Errors raised by the JSON library itself end the same way.
        error = e.what();
        return false;
    }
}

PhysicsSettings PhysicsSettings::LoadProjectSettings() {
    PhysicsSettings s;
    std::string error;
    auto doc = Resources::Instance().LoadJson("ProjectSettings.json", error);
    if (!doc) {
        Log::Error((error.empty() ? std::string("ProjectSettings.json: not found in the resource folder") : error) +
                   "; physics uses the default gravity and lets every layer collide");
        return s;
    }
    // On failure `s` still holds the defaults it was constructed with, so it can be returned
    // either way.
    if (!FromProjectJson(*doc, s, error))
        Log::Error("ProjectSettings.json: " + error + "; physics uses the default gravity and lets every layer collide");
    return s;
}

} // namespace sky
