#pragma once
// A path authored in a scene, for Tween::MovePath(object, "name"). Its points are in the path object's
// own space, so moving or turning the object moves the whole path.
//
//     {"type": "TweenPath", "pathName": "boatRoute", "nodes": [[0, 0], [4, 2], [8, 0]]}
#include "engine/core/engine.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace sky {

class TweenPath : public Component {
public:
    std::string pathName; // what movers ask for
    std::vector<Vec3> nodes;

    /// The nodes where they lie in the world now.
    std::vector<Vec3> WorldNodes() const;
    /// The first active path named `name` in `engine`'s world, or nullptr.
    static TweenPath* Find(Engine& engine, std::string_view name);

    static void Reflect(FieldList<TweenPath>& f) { f.Field("pathName", &TweenPath::pathName).Field("nodes", &TweenPath::nodes); }
};

} // namespace sky
