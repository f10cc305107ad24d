#pragma once
// Scene and template files: JSON that a person can read and edit.
//
//   scene:    {"objects": [ <object>, ... ]}
//   template: <object>
//   object:   {"name": "Boat", "tag": "Player", "layer": 3, "active": true,
//              "position": [x, y, z], "rotation": [x, y, z] (degrees), "scale": [x, y, z],
//              "components": [{"type": "Camera", "enabled": true, "<field>": <value>, ...}],
//              "children": [ <object>, ... ]}
//   instance of a template inside a scene or template:
//             {"template": "Prefabs/Boat", "name": ..., "position": ..., (any object key),
//              "overrides": {"Child/Sub:Type.field": <value>, ":Type.field": <value>}}
//
// References inside a file are paths from the file's roots ({"ref": "Boat/Mast"}); in a template
// "" is its root. A load either succeeds whole or fails with one error naming the file, the object
// path, the component and the field, and leaves the world as it was. Objects nest at most
// kMaxObjectDepth levels.
#include "engine/core/reflect.hpp"

#include <memory>
#include <string>
#include <vector>

namespace sky {

class Engine;

/// Deepest nesting of objects a scene or template may build: children inside children, and
/// template instances inside templates, counted together. Our own content nests about 6 deep.
inline constexpr int kMaxObjectDepth = 128;

class DataLoader {
public:
    explicit DataLoader(Engine& engine) : engine_(engine) {}

    /// Builds a scene's objects, not yet in the world. False (error logged) on bad data.
    bool LoadSceneByName(const std::string& name, std::vector<std::unique_ptr<GameObject>>& out);
    bool LoadScene(const Json& data, const std::string& fileName, std::vector<std::unique_ptr<GameObject>>& out);
    /// Builds a template's objects, not yet in the world; nullptr (error logged) on bad data.
    std::unique_ptr<GameObject> LoadTemplateByName(const std::string& name);
    std::unique_ptr<GameObject> LoadTemplate(const Json& data, const std::string& fileName);
    /// A detached copy of a live object; references outside it keep pointing at the originals.
    std::unique_ptr<GameObject> Clone(GameObject* original);
    const std::string& LastError() const { return lastError_; }

    /// The object as data (the inverse of loading); references outside `root` are written as "id:N".
    static Json Save(const GameObject* root);
    /// The resource path a template name is read from ("Cube" -> "Cube", "X" -> "Prefabs/X" when
    /// only that exists).
    static std::string TemplatePath(const std::string& name);

private:
    Engine& engine_;
    std::string lastError_;
};

} // namespace sky
