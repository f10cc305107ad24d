/*
 * Draws a mesh in its object's local space after checking it, and reports its bounds in world
 * space. Changes to the arrays, whether loaded from data or set by code, only raise a dirty flag.
 * The next Draw or WorldBounds runs Check, which validates the mesh and caches the verdict and the
 * local box for later calls. Code that edits the mesh in place must raise the flag itself, or the
 * old verdict and box stay in use.
 */
#include "engine/render/mesh_renderer.hpp"

#include "engine/core/log.hpp"

namespace sky {

// Stops at the first problem and leaves `error` untouched when the mesh is valid. Draw relies on
// these checks, since it reads uv[i] and colors[i] for each vertex without testing their length.
bool Mesh::Validate(std::string& error) const {
    if (!uv.empty() && uv.size() != vertices.size()) {
        error = "has " + std::to_string(uv.size()) + " uv for " + std::to_string(vertices.size()) + " vertices";
        return false;
    }
    if (!colors.empty() && colors.size() != vertices.size()) {
        error = "has " + std::to_string(colors.size()) + " colours for " + std::to_string(vertices.size()) + " vertices";
        return false;
    }
    if (triangles.size() % 3 != 0) {
        error = "has " + std::to_string(triangles.size()) + " triangle indices, not a multiple of 3";
        return false;
    }
    // With 4 vertices the indices 0 to 3 pass, while 4 or -1 fails. The negative test comes first,
    // so the cast sees no negative number.
    for (std::size_t i = 0; i < triangles.size(); ++i)
        if (triangles[i] < 0 || static_cast<std::size_t>(triangles[i]) >= vertices.size()) {
            error = "triangle index " + std::to_string(i) + " is " + std::to_string(triangles[i]) + ", outside the " +
                    std::to_string(vertices.size()) + " vertices";
            return false;
        }
    return true;
}

void Mesh::Bounds(Vec3& mn, Vec3& mx) const {
    if (vertices.empty()) {
        mn = mx = Vec3(0);
        return;
    }
    // Starting from a real vertex rather than zero keeps the origin out of the box: (2,3,0) and
    // (5,1,0) give (2,1,0) to (5,3,0).
    mn = mx = vertices[0];
    for (auto& v : vertices) {
        mn = glm::min(mn, v);
        mx = glm::max(mx, v);
    }
}

void MeshRenderer::Reflect(FieldList<MeshRenderer>& f) {
    f.Field("texture", &MeshRenderer::texture).Field("color", &MeshRenderer::color);
    // The arrays sit inside the private mesh_, so they are read and written through functions.
    // Each read marks the mesh changed, because the cached verdict and bounds no longer match.
    f.Custom(
         "vertices", "list<vec3>",
         [](MeshRenderer& m, const Json& j, LoadContext& ctx) { Codec<std::vector<Vec3>>::Read(j, m.mesh_.vertices, ctx); m.MarkMeshChanged(); },
         [](const MeshRenderer& m, SaveContext& ctx) { return Codec<std::vector<Vec3>>::Write(m.mesh_.vertices, ctx); })
        .Custom(
            "uv", "list<vec2>",
            [](MeshRenderer& m, const Json& j, LoadContext& ctx) { Codec<std::vector<Vec2>>::Read(j, m.mesh_.uv, ctx); m.MarkMeshChanged(); },
            [](const MeshRenderer& m, SaveContext& ctx) { return Codec<std::vector<Vec2>>::Write(m.mesh_.uv, ctx); })
        .Custom(
            "colors", "list<color>",
            [](MeshRenderer& m, const Json& j, LoadContext& ctx) { Codec<std::vector<Color>>::Read(j, m.mesh_.colors, ctx); m.MarkMeshChanged(); },
            [](const MeshRenderer& m, SaveContext& ctx) { return Codec<std::vector<Color>>::Write(m.mesh_.colors, ctx); })
        .Custom(
            "triangles", "list<int>",
            [](MeshRenderer& m, const Json& j, LoadContext& ctx) {
                // Checked when first drawn: the fields arrive in any order.
                Codec<std::vector<int>>::Read(j, m.mesh_.triangles, ctx);
                m.MarkMeshChanged();
            },
            [](const MeshRenderer& m, SaveContext& ctx) { return Codec<std::vector<int>>::Write(m.mesh_.triangles, ctx); });
    ReflectRenderer(f);
}

void MeshRenderer::SetMesh(Mesh m) {
    mesh_ = std::move(m);
    MarkMeshChanged();
}

// Cheap to call repeatedly: several changes before the next draw cost one validation.
void MeshRenderer::MarkMeshChanged() { dirty_ = true; }

// Const so that WorldBounds can call it too; the cached results it writes are mutable. It must run
// before valid_, min_ or max_ is read.
void MeshRenderer::Check() const {
    if (!dirty_) return;
    dirty_ = false;
    std::string error;
    valid_ = mesh_.Validate(error);
    // A mesh rebuilt each frame with the same fault gives the same text and warns once; a
    // different text warns again.
    if (!valid_ && error != warned_) {
        warned_ = error;
        Log::Warning("mesh of \"" + (GetGameObject() ? Go().Path() : std::string("?")) + "\" " + error + "; not drawn");
    }
    // Forgetting the text after a good mesh lets the same fault be reported if it comes back.
    if (valid_) warned_.clear();
    // Computed for an invalid mesh as well, since WorldBounds uses the box without looking at
    // valid_.
    mesh_.Bounds(min_, max_);
}

void MeshRenderer::Draw(DrawList& out) {
    Check();
    if (!valid_ || mesh_.triangles.empty()) return;
    TexturePtr tex;
    const Mat4& m = GetTransform().LocalToWorld();
    if (!texture.path.empty()) {
        // The size passed with the texture request is the box's extent in pixels: 2 x 1 units at
        // 100 pixels per unit asks for 200 x 100. A turn or mirror can put b below a, hence the
        // abs.
        Vec3 a = Vec3(m * Vec4(min_, 1)), b = Vec3(m * Vec4(max_, 1));
        float ppu = out.PixelsPerUnit((a + b) * 0.5f);
        Vec3 d = glm::abs(b - a);
        tex = TextureCache::Instance().Get(texture.path, static_cast<int>(d.x * ppu), static_cast<int>(d.y * ppu));
    }
    scratch_.resize(mesh_.vertices.size());
    for (std::size_t i = 0; i < mesh_.vertices.size(); ++i) {
        DrawVertex& v = scratch_[i];
        v.position = Vec3(m * Vec4(mesh_.vertices[i], 1));
        Color c = mesh_.colors.empty() ? Color{1, 1, 1, 1} : mesh_.colors[i];
        // The two colours multiply, alpha included: a vertex alpha of 0.5 under a `color` alpha of
        // 0.5 draws at 0.25.
        v.color = Color{c.r * color.r, c.g * color.g, c.b * color.b, c.a * color.a};
        v.uv = mesh_.uv.empty() ? Vec2(0, 0) : mesh_.uv[i];
    }
    out.AddTriangles(tex, scratch_, mesh_.triangles);
}

void MeshRenderer::WorldBounds(Vec3& mn, Vec3& mx) const {
    Check();
    const Mat4& m = GetTransform().LocalToWorld();
    bool first = true;
    // A turned box can have its extremes at any corner, so all eight are transformed. The bits of
    // k choose them: k = 5 takes max x, min y and max z.
    for (int k = 0; k < 8; ++k) {
        Vec3 p((k & 1) ? max_.x : min_.x, (k & 2) ? max_.y : min_.y, (k & 4) ? max_.z : min_.z);
        Vec3 w = Vec3(m * Vec4(p, 1));
        if (first) mn = mx = w;
        mn = glm::min(mn, w);
        mx = glm::max(mx, w);
        first = false;
    }
}

} // namespace sky
