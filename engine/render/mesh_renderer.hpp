#pragma once
// Generated triangles in the object's local space: the water surface, ribbons, custom shapes.
#include "engine/render/draw.hpp"

#include <string>
#include <vector>

namespace sky {

/// Vertex, texture-coordinate, colour and triangle arrays. `uv` and `colors` are optional (empty)
/// or one per vertex; `triangles` holds three vertex indices per triangle.
struct Mesh {
    std::vector<Vec3> vertices;
    std::vector<Vec2> uv;
    std::vector<Color> colors;
    std::vector<int> triangles;

    void Clear() {
        vertices.clear();
        uv.clear();
        colors.clear();
        triangles.clear();
    }
    /// False with `error` saying what is wrong (counts that disagree, an index out of range).
    bool Validate(std::string& error) const;
    /// Local-space bounds of the vertices ({0,0,0} twice when empty).
    void Bounds(Vec3& min, Vec3& max) const;
};

class MeshRenderer : public Renderer, public Colored {
public:
    AssetPath texture;        // optional picture sampled by the uv; empty = plain colours
    Color color{1, 1, 1, 1};  // multiplies the vertex colours

    static void Reflect(FieldList<MeshRenderer>& f);

    /// The mesh to change in place; call MarkMeshChanged() after changing it (bounds, validation).
    Mesh& GetMesh() { return mesh_; }
    const Mesh& GetMesh() const { return mesh_; }
    void SetMesh(Mesh m);
    void MarkMeshChanged();

    void Draw(DrawList& out) override;
    void WorldBounds(Vec3& min, Vec3& max) const override;
    Color GetColor() const override { return color; }
    void SetColor(const Color& c) override { color = c; }

private:
    void Check() const;
    Mesh mesh_;
    mutable bool dirty_ = true;
    mutable bool valid_ = true;
    mutable Vec3 min_{0}, max_{0};
    mutable std::string warned_; // the last problem reported, so a bad mesh warns once
    std::vector<DrawVertex> scratch_;
};

} // namespace sky
