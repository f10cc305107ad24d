/*
 * Turns a list of points into a flat ribbon of triangles for lines and for trails left by moving
 * objects. Both renderers work out a position, width and colour per point and hand the three
 * parallel lists to BuildRibbon, which joins the segments with mitred corners. A line takes its
 * points from `positions`; a trail lays them in Update, lets them expire by age, and adds the
 * object's present position when drawn. The ribbon widens in the x-y plane only, so z is carried
 * along but does not affect width or direction.
 */
#include "engine/render/line_renderer.hpp"

#include "engine/core/time.hpp"

#include <algorithm>
#include <cmath>

namespace sky {

namespace {
// `t` is not clamped here; both callers keep it within 0..1.
Color Lerp(const Color& a, const Color& b, float t) {
    return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// The margin leaves z alone because the ribbon is offset in x and y only. No points gives a zero
// box at the origin.
void Bounds(const std::vector<Vec3>& pts, float halfWidth, Vec3& mn, Vec3& mx) {
    if (pts.empty()) {
        mn = mx = Vec3(0);
        return;
    }
    mn = mx = pts[0];
    for (auto& p : pts) {
        mn = glm::min(mn, p);
        mx = glm::max(mx, p);
    }
    mn -= Vec3(halfWidth, halfWidth, 0);
    mx += Vec3(halfWidth, halfWidth, 0);
}
} // namespace

// `widths` and `colors` must have an entry for each point, as they are indexed by point without a
// check.
void detail::BuildRibbon(DrawList& out, const TexturePtr& texture, const std::vector<Vec3>& pts,
                         const std::vector<float>& widths, const std::vector<Color>& colors, bool loop) {
    std::size_t n = pts.size();
    if (n < 2) return;
    std::size_t segs = loop ? n : n - 1;
    // Length along the line for the texture's u.
    std::vector<float> along(n + 1, 0);
    // The last step wraps to point 0 and measures the closing segment; an open line ignores it,
    // since its total is read at along[n - 1].
    for (std::size_t i = 1; i <= n; ++i) {
        const Vec3& a = pts[i - 1];
        const Vec3& b = pts[i % n];
        along[i] = along[i - 1] + glm::length(Vec2(b - a));
    }
    // If all points coincide the length is 0; dividing by 1 instead keeps u at 0 rather than NaN.
    float total = along[segs] > 0 ? along[segs] : 1.0f;
    auto dirOf = [&](std::size_t i) { // direction of segment i (from point i to i+1), in the x-y plane
        Vec2 d = Vec2(pts[(i + 1) % n] - pts[i]);
        float l = glm::length(d);
        return l > 1e-6f ? d / l : Vec2(1, 0);
    };
    std::vector<DrawVertex> v;
    std::vector<int> idx;
    // A loop visits point 0 twice, because the seam needs u = 0 where the ribbon starts and u = 1
    // where it closes, and one vertex pair cannot hold both.
    std::size_t count = loop ? n + 1 : n;
    v.reserve(count * 2);
    for (std::size_t k = 0; k < count; ++k) {
        std::size_t i = k % n;
        Vec2 dIn(1, 0), dOut(1, 0);
        bool hasIn = loop || k > 0, hasOut = loop || k + 1 < n;
        if (hasOut) dOut = dirOf(i);
        if (hasIn) dIn = dirOf((i + n - 1) % n);
        // An open line's ends have one neighbouring segment, used for both directions, so they are
        // cut square.
        if (!hasIn) dIn = dOut;
        if (!hasOut) dOut = dIn;
        Vec2 normalIn(-dIn.y, dIn.x), normalOut(-dOut.y, dOut.x);
        Vec2 miter = normalIn + normalOut;
        float ml = glm::length(miter);
        // On a full reversal the two normals cancel out and the sum has no direction, so the
        // outgoing normal stands in.
        miter = ml > 1e-4f ? miter / ml : normalOut;
        // Mitre length grows as 1/cos(half the turn); cap it so a hairpin does not spike.
        float cosHalf = glm::dot(miter, normalOut);
        // A 90 degree turn has cosHalf 0.707, so the corner reaches 1.41 half widths and the sides
        // keep their thickness. The cap limits the factor to about 2.86, met at turns of roughly
        // 139 degrees and more.
        float scale = 1.0f / std::max(cosHalf, 0.35f);
        float half = widths[i] * 0.5f * scale;
        Vec3 off(miter * half, 0);
        float u = along[k] / total;
        v.push_back(DrawVertex{pts[i] + off, colors[i], {u, 1}});
        v.push_back(DrawVertex{pts[i] - off, colors[i], {u, 0}});
    }
    for (std::size_t k = 0; k + 1 < count; ++k) {
        int a = static_cast<int>(2 * k);
        // Pair k holds the left side at 2k and the right side at 2k + 1, seen along the line. Both
        // triangles run counter-clockwise: for k = 0 they are 0, 1, 3 and 0, 3, 2.
        idx.insert(idx.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
    }
    out.AddTriangles(texture, v, idx);
}

void LineRenderer::Reflect(FieldList<LineRenderer>& f) {
    f.Field("positions", &LineRenderer::positions)
        .Field("startWidth", &LineRenderer::startWidth)
        .Field("endWidth", &LineRenderer::endWidth)
        .Field("startColor", &LineRenderer::startColor)
        .Field("endColor", &LineRenderer::endColor)
        .Field("loop", &LineRenderer::loop)
        .Field("useWorldSpace", &LineRenderer::useWorldSpace)
        .Field("texture", &LineRenderer::texture);
    ReflectRenderer(f);
}

// Shrinking drops points from the end, growing adds points at the origin, and a negative count
// empties the line.
void LineRenderer::SetPositionCount(int n) { positions.resize(static_cast<std::size_t>(std::max(0, n)), Vec3(0)); }

void LineRenderer::SetPosition(int i, const Vec3& p) {
    if (i >= 0 && i < PositionCount()) positions[static_cast<std::size_t>(i)] = p;
}

Vec3 LineRenderer::GetPosition(int i) const {
    return (i >= 0 && i < PositionCount()) ? positions[static_cast<std::size_t>(i)] : Vec3(0);
}

void LineRenderer::Draw(DrawList& out) {
    if (positions.size() < 2) return;
    world_.resize(positions.size());
    const Mat4& m = GetTransform().LocalToWorld();
    for (std::size_t i = 0; i < positions.size(); ++i)
        world_[i] = useWorldSpace ? positions[i] : Vec3(m * Vec4(positions[i], 1));
    std::size_t n = world_.size();
    std::vector<float> widths(n);
    std::vector<Color> colors(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Width and colour follow the point's index, not the distance: with 5 points and widths 1
        // to 0, the third point is 0.5 wide however the points are spaced. In a loop the closing
        // segment blends from the end values back to the start values.
        float t = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
        widths[i] = startWidth + (endWidth - startWidth) * t;
        colors[i] = Lerp(startColor, endColor, t);
    }
    TexturePtr tex = texture.path.empty() ? nullptr : TextureCache::Instance().Get(texture.path);
    detail::BuildRibbon(out, tex, world_, widths, colors, loop);
}

void LineRenderer::WorldBounds(Vec3& mn, Vec3& mx) const {
    std::vector<Vec3> pts = positions;
    if (!useWorldSpace) {
        const Mat4& m = GetTransform().LocalToWorld();
        for (auto& p : pts) p = Vec3(m * Vec4(p, 1));
    }
    // Passes the whole width as margin, twice what a straight ribbon needs, which leaves room for
    // corners: a 90 degree one reaches 1.41 half widths.
    Bounds(pts, std::max(startWidth, endWidth), mn, mx);
}

void TrailRenderer::Reflect(FieldList<TrailRenderer>& f) {
    f.Field("time", &TrailRenderer::time)
        .Field("startWidth", &TrailRenderer::startWidth)
        .Field("endWidth", &TrailRenderer::endWidth)
        .Field("startColor", &TrailRenderer::startColor)
        .Field("endColor", &TrailRenderer::endColor)
        .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
        .Field("emitting", &TrailRenderer::emitting)
        .Field("texture", &TrailRenderer::texture);
    ReflectRenderer(f);
}

// Points are appended in time order, so expired ones are at the front. They are removed before the
// `emitting` test so that a trail that stopped emitting still dies away. An empty trail lays a
// point at once, even if the object stands still.
void TrailRenderer::Update() {
    double now = Time::GameTime();
    while (!points_.empty() && now - points_.front().born > time) points_.pop_front();
    if (!emitting) return;
    Vec3 p = GetTransform().Position();
    if (points_.empty() || glm::length(p - points_.back().position) >= minVertexDistance) points_.push_back(Point{p, now});
}

void TrailRenderer::Draw(DrawList& out) {
    // The head follows the object between laid points, so the trail never lags behind it.
    scratch_.clear();
    std::vector<float> widths;
    std::vector<Color> colors;
    double now = Time::GameTime();
    auto add = [&](const Vec3& p, double born) {
        // Age becomes 0..1: with `time` 2, a point born 0.5 s ago gets 0.25. A `time` of zero or
        // less gives the end values without dividing.
        float t = time > 0 ? std::clamp(static_cast<float>((now - born) / time), 0.0f, 1.0f) : 1.0f;
        scratch_.push_back(p);
        widths.push_back(startWidth + (endWidth - startWidth) * t);
        colors.push_back(Lerp(startColor, endColor, t));
    };
    Vec3 head = GetTransform().Position();
    if (emitting) add(head, now);
    // Runs from newest to oldest, so the ribbon starts at the object. A newest point lying on the
    // head is skipped, as a zero-length segment has no direction and would twist the first corner.
    for (auto it = points_.rbegin(); it != points_.rend(); ++it)
        if (!emitting || it != points_.rbegin() || glm::length(it->position - head) > 1e-5f) add(it->position, it->born);
    if (scratch_.size() < 2) return;
    TexturePtr tex = texture.path.empty() ? nullptr : TextureCache::Instance().Get(texture.path);
    detail::BuildRibbon(out, tex, scratch_, widths, colors, false);
}

void TrailRenderer::WorldBounds(Vec3& mn, Vec3& mx) const {
    std::vector<Vec3> pts;
    for (auto& p : points_) pts.push_back(p.position);
    // The object's position is added because Draw may start the ribbon there, ahead of the last
    // laid point; it also keeps the list from being empty.
    pts.push_back(GetTransform().Position());
    Bounds(pts, std::max(startWidth, endWidth), mn, mx);
}

} // namespace sky
