#pragma once
// The water's authoring step: every Water object of a scene or template file gets its surface
// built from its authored settings (nodes, rest heights, mesh, outline colliders, column triggers,
// the idle-wave pre-roll), and the file is written back in one fixed layout, so building a built
// file again gives the same bytes.
#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace waterbuild {

using Json = nlohmann::ordered_json;

struct Outcome {
    bool ok = false;
    bool changed = false;   // the file's bytes differ from what was read
    int waters = 0;         // Water objects built
    std::string message;    // the refusal ("file: object: field: problem"), or what was done
};

/// Builds every Water object inside `data` (a scene {"objects": [...]} or a template object).
/// False with `error` ("object path: field: problem") on the first Water that cannot be built;
/// `data` is then left as it was.
/// `templateExists` answers whether a Water's _Splash names a template; without it the engine's
/// resource folder is asked (what a test world has set up).
bool BuildAll(Json& data, int& waters, std::string& error,
              const std::function<bool(const std::string&)>& templateExists = nullptr);

/// The file layout: two-space indents, an object or list on one line when it fits in 110
/// columns, long lists of numbers wrapped; numbers as the JSON library writes them.
std::string Print(const Json& data);

/// Reads `path`, builds it, and (unless `checkOnly`) writes it back through a temporary file in the
/// same folder, so a refused or failed build leaves the file untouched.
Outcome BuildFile(const std::string& path, bool checkOnly);

} // namespace waterbuild
