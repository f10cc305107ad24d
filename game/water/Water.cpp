/*
 * Simulates a water surface as a row of damped springs, draws it as a mesh strip and pushes
 * floating bodies. Start repairs the settings, rebuilds the stored arrays if they do not fit, and
 * calls Init; after that each FixedUpdate picks the window of nodes near the camera, adds idle
 * waves, advances the springs, copies the heights to the mesh and applies forces to bodies. Splash
 * feeds a hit into the node velocities, which the next step spreads. The trigger callbacks keep
 * the two parallel lists of bodies that WaterPhysics walks.
 */
#include "game/water/Water.hpp"

#include "game/water/FloatingObject.hpp"

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/physics2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/particle_system.hpp"
#include "game/water/WaterDetector.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

// The spring constants are per physics step. Outside these ranges the explicit step the surface is
// advanced with rings up instead of settling (damping at or below tension never loses energy;
// spread above a quarter overshoots the neighbours), or the waves grow too tall to read.
constexpr float kMinTension = 0.005f, kMaxTension = 0.5f;
// For one spring alone, a step multiplies its state by a matrix of determinant 1 - damping +
// tension, so damping must exceed tension for it to shrink: 0.04 against 0.02 gives 0.98. The
// factor 1.5 keeps a margin.
constexpr float kDampingOverTension = 1.5f, kMaxDamping = 0.9f;
constexpr float kMaxSpread = 0.25f;
constexpr int kMaxEdgeCount = 20000;
constexpr float kMaxBodyDrag = 25; // per second: more and one step's drag overshoots
constexpr float kMinDensity = 0.05f;
constexpr float kRadToDeg = 57.29577951f;

// The waves and the body forces both take the step from here; 0.02 s stands in when no engine is
// current.
float StepLength() {
    if (sky::Engine* e = sky::Engine::Current()) return e->GetClock().fixedDeltaTime;
    return 0.02f;
}

// Rounding to the nearest whole number, halves to even.
// (nearbyint follows the current rounding mode, which nothing in the game changes from the
// default of nearest-even.)
int RoundEven(float v) { return static_cast<int>(std::nearbyint(v)); }

// Lands exactly on the target instead of passing it: from 0.9 towards 1 by 0.3 gives 1. IdleWave's
// equality test for the end of a run depends on that.
float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

std::string Num(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// The clip's own name for the sound object: "Audios/splash1.wav" -> "splash1".
std::string ClipName(const std::string& path) {
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole string is
    // kept.
    std::string n = path.substr(path.find_last_of('/') + 1);
    if (auto dot = n.find_last_of('.'); dot != std::string::npos && dot > 0) n.resize(dot);
    return n;
}

} // namespace

void Water::Reflect(sky::FieldList<Water>& f) {
    f.Field("_Type", &Water::_Type)
        .Field("_Shape", &Water::_Shape)
        .Field("_Color", &Water::_Color)
        .Field("_Size", &Water::_Size)
        .Field("_EdgeCount", &Water::_EdgeCount)
        .Field("_MaxActiveNodes", &Water::_MaxActiveNodes)
        .Field("_Tension", &Water::_Tension)
        .Field("_Damping", &Water::_Damping)
        .Field("_Spread", &Water::_Spread)
        .Field("_IdleWaveNum", &Water::_IdleWaveNum)
        .Field("_IdleWaveForce", &Water::_IdleWaveForce)
        .Field("_IdleWavesSpeed", &Water::_IdleWavesSpeed)
        .Field("_Splash", &Water::_Splash)
        .Field("_SplashRate", &Water::_SplashRate)
        .Field("_SplashAudios", &Water::_SplashAudios)
        .Field("_IntoWaterAudios", &Water::_IntoWaterAudios)
        .Field("_VelocityScale", &Water::_VelocityScale)
        .Field("_MaxVelocity", &Water::_MaxVelocity)
        .Field("_UsePhysics", &Water::_UsePhysics)
        .Field("_Drag", &Water::_Drag)
        .Field("_AngularDrag", &Water::_AngularDrag)
        .Field("isFollowColor", &Water::isFollowColor)
        .Field("_NodeXs", &Water::_NodeXs)
        .Field("_NodeYs", &Water::_NodeYs)
        .Field("_Velocities", &Water::_Velocities)
        .Field("_Accelerations", &Water::_Accelerations)
        .Field("_Tops", &Water::_Tops)
        .Field("_Bottoms", &Water::_Bottoms)
        .Field("_Vectors", &Water::_Vectors)
        .Field("_ColliderPoints", &Water::_ColliderPoints);
}

// ---- settings ------------------------------------------------------------------------------------

std::vector<Water::SettingIssue> Water::CheckSettings(bool fix) {
    // With `fix` false the fields stay untouched and only the list comes back. The range tests are
    // negated so that NaN, which fails every comparison, is reported as well.
    std::vector<SettingIssue> out;
    auto issue = [&](const char* field, std::string problem, std::string fallback) {
        out.push_back({field, std::move(problem), std::move(fallback)});
    };
    // The one setting without a substitute value: it is reported but never changed, and Start
    // turns the simulation off instead.
    if (!(std::isfinite(_Size.x) && std::isfinite(_Size.y) && _Size.x > 0 && _Size.y > 0))
        issue("_Size", "(" + Num(_Size.x) + ", " + Num(_Size.y) + ") has no area", "the water stays still");
    if (_EdgeCount < kMinEdgeCount) {
        issue("_EdgeCount", Num(_EdgeCount) + " is below " + Num(kMinEdgeCount) +
                  " (the edge buffer holds six nodes at each end)", "using " + Num(kMinEdgeCount));
        if (fix) _EdgeCount = kMinEdgeCount;
    } else if (_EdgeCount > kMaxEdgeCount) {
        issue("_EdgeCount", Num(_EdgeCount) + " is above " + Num(kMaxEdgeCount), "using " + Num(kMaxEdgeCount));
        if (fix) _EdgeCount = kMaxEdgeCount;
    }
    if (_MaxActiveNodes < 1) {
        issue("_MaxActiveNodes", Num(_MaxActiveNodes) + " leaves no node to simulate", "using 200");
        if (fix) _MaxActiveNodes = 200;
    }
    if (!(_Tension >= kMinTension && _Tension <= kMaxTension)) {
        // Back to the default rather than to the nearest limit, which the authored damping would
        // then be too weak for.
        issue("_Tension", Num(_Tension) + " is outside " + Num(kMinTension) + ".." + Num(kMaxTension) +
                  " (the springs either never pull back or overshoot)", "using 0.02");
        if (fix) _Tension = 0.02f;
    }
    // The tension that will be in force after the repair, so the damping is judged the same way
    // whether or not `fix` is set.
    const float tension = _Tension >= kMinTension && _Tension <= kMaxTension ? _Tension : 0.02f;
    // Tension 0.1 asks for damping of at least 0.15. The highest tension, 0.5, asks for 0.75,
    // which is still below the upper limit 0.9, so the allowed range is never empty.
    const float minDamping = kDampingOverTension * tension;
    if (!(_Damping >= minDamping && _Damping <= kMaxDamping)) {
        // Finite but too high goes to 0.9. Too low or not finite goes to 0.04 or the minimum,
        // whichever is larger: tension 0.02 gives 0.04, tension 0.1 gives 0.15.
        const float to = !(_Damping <= kMaxDamping) && std::isfinite(_Damping) ? kMaxDamping
                                                                               : std::max(0.04f, minDamping);
        issue("_Damping", Num(_Damping) + " is outside " + Num(minDamping) + ".." + Num(kMaxDamping) +
                  " (at least 1.5 times the tension, or the surface rings up without end)", "using " + Num(to));
        if (fix) _Damping = to;
    }
    if (!(_Spread >= 0 && _Spread <= kMaxSpread)) {
        // A finite value moves to the nearest limit, so 0.4 becomes 0.25; one that is not finite
        // has no nearest limit and takes 0.05.
        const float to = std::isfinite(_Spread) ? std::clamp(_Spread, 0.0f, kMaxSpread) : 0.05f;
        issue("_Spread", Num(_Spread) + " is outside 0.." + Num(kMaxSpread) + " (neighbours would overshoot)",
              "using " + Num(to));
        if (fix) _Spread = to;
    }
    // Zero and negative forces pass here, since IdleWave takes them as no idle waves.
    if (!(std::isfinite(_IdleWaveForce) && _IdleWaveForce <= 1)) {
        issue("_IdleWaveForce", Num(_IdleWaveForce) + " is above 1 (a crest would leave the water)", "using 1");
        if (fix) _IdleWaveForce = 1;
    }
    if (!(_MaxVelocity.x >= 0 && _MaxVelocity.y >= 0)) {
        issue("_MaxVelocity", "(" + Num(_MaxVelocity.x) + ", " + Num(_MaxVelocity.y) + ") has a negative bound",
              "using its size");
        if (fix) _MaxVelocity = glm::abs(_MaxVelocity);
    }
    if (!(_Drag >= 0 && _Drag <= kMaxBodyDrag)) {
        const float to = std::isfinite(_Drag) ? std::clamp(_Drag, 0.0f, kMaxBodyDrag) : 0.4f;
        issue("_Drag", Num(_Drag) + " is outside 0.." + Num(kMaxBodyDrag) + " (it would push bodies on, not hold them)",
              "using " + Num(to));
        if (fix) _Drag = to;
    }
    if (!(_AngularDrag >= 0 && _AngularDrag <= kMaxBodyDrag)) {
        const float to = std::isfinite(_AngularDrag) ? std::clamp(_AngularDrag, 0.0f, kMaxBodyDrag) : 0.1f;
        issue("_AngularDrag", Num(_AngularDrag) + " is outside 0.." + Num(kMaxBodyDrag), "using " + Num(to));
        if (fix) _AngularDrag = to;
    }
    return out;
}

bool Water::ArraysFit(std::string& field, std::string& problem) const {
    // Expects _EdgeCount to be repaired already. `field` and `problem` are written only when the
    // result is false.
    const std::size_t n = static_cast<std::size_t>(_EdgeCount) + 1;
    // The vertices come two to a node, so their count is halved for the comparison. Halving drops
    // a remainder, 15 / 2 being 7, which is why the loop also compares the full count of _Vectors.
    const std::pair<const char*, std::size_t> sizes[] = {
        {"_NodeXs", _NodeXs.size()}, {"_NodeYs", _NodeYs.size()}, {"_Velocities", _Velocities.size()},
        {"_Accelerations", _Accelerations.size()}, {"_Tops", _Tops.size()}, {"_Bottoms", _Bottoms.size()},
        {"_Vectors", _Vectors.size() / 2}};
    // This loop has to come first: the checks below call front() and index up to n without looking
    // at the sizes again.
    for (auto& [name, size] : sizes)
        if (size != n || (std::string(name) == "_Vectors" && _Vectors.size() != 2 * n)) {
            field = name;
            problem = "has " + Num(name == std::string("_Vectors") ? _Vectors.size() : size) + " entries for " +
                      Num(_EdgeCount) + " columns";
            return false;
        }
    // The ends must sit where _Size puts them; a width changed by hand moves them.
    if (std::fabs(_NodeXs.front() + _Size.x / 2) > 1e-3f || std::fabs(_NodeXs.back() - _Size.x / 2) > 1e-3f) {
        field = "_NodeXs";
        problem = "runs from " + Num(_NodeXs.front()) + " to " + Num(_NodeXs.back()) + ", not across _Size.x " + Num(_Size.x);
        return false;
    }
    for (std::size_t i = 0; i < n; ++i)
        if (!std::isfinite(_NodeYs[i]) || !std::isfinite(_Velocities[i]) || !std::isfinite(_Tops[i]) ||
            !std::isfinite(_Bottoms[i])) {
            field = "_NodeYs";
            problem = "holds a number that is not finite at node " + Num(static_cast<double>(i));
            return false;
        }
    if (_Shape == Shape::TopEllipse && _ColliderPoints.size() != n) {
        field = "_ColliderPoints";
        problem = "has " + Num(static_cast<double>(_ColliderPoints.size())) + " points for " + Num(static_cast<double>(n)) + " nodes";
        return false;
    }
    // What the build put beside the arrays: the mesh and, for water that splashes, one trigger a column.
    if (!GetGameObject()) return true;
    // The mesh needs two vertices a node and six triangle indices a column, the layout
    // BuildSurface produces and UpdateWater writes into.
    const auto* mesh = GetComponent<sky::MeshRenderer>();
    if (!mesh || mesh->GetMesh().vertices.size() != 2 * n || mesh->GetMesh().triangles.size() != 6 * (n - 1)) {
        field = "MeshRenderer";
        problem = mesh ? "holds " + Num(static_cast<double>(mesh->GetMesh().vertices.size())) + " vertices for " +
                             Num(static_cast<double>(n)) + " nodes"
                       : "is missing";
        return false;
    }
    std::size_t triggers = 0;
    for (std::size_t i = 0; i < Go().ChildCount(); ++i)
        if (Go().Child(i)->Name() == "Trigger") ++triggers;
    // n - 1 is the number of columns. Animation water takes no splashes, so its triggers are not
    // counted against it.
    if (_Type == Type::Interaction && triggers != n - 1) {
        field = "Trigger";
        problem = "children number " + Num(static_cast<double>(triggers)) + " for " + Num(_EdgeCount) + " columns";
        return false;
    }
    return true;
}

// ---- build ---------------------------------------------------------------------------------------

Water::BuildResult Water::BuildSurface() {
    // Fills the component's own arrays and returns what belongs on other components, for
    // CreateWater to install. It can run before there is a mesh, because UpdateWater skips the
    // mesh while m_Mesh is empty.
    BuildResult r;
    const float w = _Size.x, h = _Size.y;
    const int E = _EdgeCount, N = E + 1;
    m_NodeCount = N;
    m_IdleForces.assign(N, 0.0f);
    m_IdleWaveCounter = 0;
    m_LastIdleWaveColumn = -1;
    _NodeXs.assign(N, 0);
    _NodeYs.assign(N, 0);
    _Velocities.assign(N, 0);
    _Accelerations.assign(N, 0);
    _Tops.assign(N, 0);
    _Bottoms.assign(N, 0);
    // Nodes run evenly from -w/2 to w/2. A width of 10 with 100 columns puts node 0 at -5, node 50
    // at 0 and node 100 at 5, so m_EdgeUnit is 0.1.
    for (int i = 0; i < N; ++i) _NodeXs[i] = -w / 2 + w * static_cast<float>(i) / static_cast<float>(E);
    m_EdgeUnit = _NodeXs[1] - _NodeXs[0];
    // Half an active window is added at each end: with 200 active nodes 0.1 apart the limits of a
    // 10 wide water are -15 and 15. With the camera further out, the window would not touch the
    // surface.
    m_MinX = _NodeXs[0] - m_EdgeUnit * static_cast<float>(_MaxActiveNodes) / 2;
    m_MaxX = _NodeXs[N - 1] + m_EdgeUnit * static_cast<float>(_MaxActiveNodes) / 2;
    // The pre-roll below does not call UpdateRange, so the window is opened to all nodes here.
    m_NodeFrom = 0;
    m_NodeTo = N;

    // Height of a circle of radius h at distance d from its centre. The max keeps rounding at the
    // rim from handing sqrt a negative number.
    auto root = [h](float d) { return std::sqrt(std::max(0.0f, h * h - d * d)); };
    _ColliderPoints.clear();
    for (int i = 0; i < N; ++i) {
        // Distance from the left edge, 0 to w; the shapes below scale it so that the rim falls
        // where d reaches h.
        const float u = w * static_cast<float>(i) / static_cast<float>(E);
        float top = h / 2, bottom = -h / 2;
        switch (_Shape) {
        case Shape::Rectangle: break;
        // With w 10 and h 4: at u 0 the root is 0 and the bottom meets the top at 2; at u 5 the
        // root is 4 and the bottom lies at -2.
        case Shape::BottomEllipse: bottom = h / 2 - root(h * (u - w / 2) / (w / 2)); break;
        // A quarter curve, deepest at the left edge and closing at the right one; the left half
        // below is its mirror image.
        case Shape::RightHalfBottomEllipse: bottom = h / 2 - root(h * u / w); break;
        case Shape::LeftHalfBottomEllipse: bottom = h / 2 - root(h * (u - w) / w); break;
        // Here the surface itself is curved: it rests at -h/2 at both ends and h/2 in the middle.
        // _Tops is therefore kept per node, and springs pull towards it rather than towards one
        // common level.
        case Shape::TopEllipse: top = -h / 2 + root(h * (u - w / 2) / (w / 2)); break;
        }
        _Tops[i] = top;
        _Bottoms[i] = bottom;
        _NodeYs[i] = top;
        if (_Shape == Shape::TopEllipse) _ColliderPoints.emplace_back(_NodeXs[i], top);
    }
    r.boxCollider = _Shape != Shape::TopEllipse;
    r.boxSize = {w, h};
    r.polygonCollider = _Shape == Shape::TopEllipse;

    // Mesh: a strip of two triangles per column. The surface edge takes the water's colour and the
    // bottom a deeper shade of it, the sea's two tones.
    _Vectors.assign(2 * N, sky::Vec3(0));
    r.uv.resize(2 * N);
    r.colors.resize(2 * N);
    const sky::Color deep{_Color.r * 0.62f, _Color.g * 0.72f, _Color.b * 0.79f, _Color.a};
    // Even entries are the bottom and odd ones the surface. UpdateWater and the triangle indices
    // below rely on this pairing.
    for (int i = 0; i < N; ++i) {
        _Vectors[2 * i] = {_NodeXs[i], _Bottoms[i], 0};
        _Vectors[2 * i + 1] = {_NodeXs[i], _NodeYs[i], 0};
        const float t = static_cast<float>(i) / static_cast<float>(E);
        r.uv[2 * i] = {t, 0};
        r.uv[2 * i + 1] = {t, 1};
        r.colors[2 * i] = deep;
        r.colors[2 * i + 1] = _Color;
    }
    r.triangles.reserve(6 * E);
    for (int k = 0; k < E; ++k) {
        const int n = 2 * k;
        // Column 0 gives 0, 1, 2 and 2, 1, 3. Both run clockwise with y up, so the two triangles
        // face the same way.
        r.triangles.insert(r.triangles.end(), {n, n + 1, n + 2, n + 2, n + 1, n + 3});
    }
    // One trigger per column, centred between its nodes and half a unit below the rest top of the
    // left one. Width 10 and 100 columns put the first centre at x -4.95.
    for (int k = 0; k < E; ++k)
        r.triggers.push_back({{-w / 2 + w * (static_cast<float>(k) + 0.5f) / static_cast<float>(E), _Tops[k] - 0.5f, 0},
                              w / static_cast<float>(E)});

    // Pre-roll, so the stored surface already moves when the level opens.
    if (N >= 10 * _IdleWaveNum) {
        // Sixty steps are 1.2 seconds at a step of 0.02 s. The condition matches the one in
        // IdleWave, which would start no wave with fewer than ten nodes to each.
        for (int s = 0; s < 60; ++s) {
            IdleWave();
            WaveLaw();
            UpdateWater();
        }
        if (_Type == Type::Animation) r.triggers.clear();
    }
    return r;
}

void Water::CreateWater() {
    // Components already on the object are reused, so building again replaces the water instead of
    // stacking a second mesh or collider on it. Both collider kinds are present afterwards, with
    // just the one the shape needs enabled.
    BuildResult r = BuildSurface();
    sky::GameObject& go = Go();
    sky::Engine& engine = GetEngine();

    auto* mesh = GetComponent<sky::MeshRenderer>();
    if (!mesh) mesh = go.AddComponent<sky::MeshRenderer>();
    sky::Mesh m;
    // A copy, because _Vectors stays the array that UpdateWater writes and then copies into the
    // mesh.
    m.vertices = _Vectors;
    m.uv = std::move(r.uv);
    m.colors = std::move(r.colors);
    m.triangles = std::move(r.triangles);
    mesh->SetMesh(std::move(m));
    m_Mesh = mesh;

    auto* box = GetComponent<sky::BoxCollider2D>();
    if (!box) box = go.AddComponent<sky::BoxCollider2D>();
    box->SetTrigger(true);
    box->SetOffset({0, 0});
    box->SetSize(r.boxSize);
    box->SetEnabled(r.boxCollider);
    auto* poly = GetComponent<sky::PolygonCollider2D>();
    if (!poly) poly = go.AddComponent<sky::PolygonCollider2D>();
    poly->SetTrigger(true);
    // The points are filled for TopEllipse alone and are empty for the other shapes.
    if (r.polygonCollider) poly->SetPoints(_ColliderPoints);
    poly->SetEnabled(r.polygonCollider);

    // Old column triggers go at once, so the new ones are the only "Trigger" children from here on.
    std::vector<sky::GameObject*> old;
    // Collected first and destroyed afterwards, since removing a child during the walk would shift
    // the indices.
    for (std::size_t i = 0; i < go.ChildCount(); ++i)
        if (go.Child(i)->Name() == "Trigger") old.push_back(go.Child(i));
    for (auto* c : old) engine.DestroyImmediate(c);
    m_Colliders.clear();
    for (auto& t : r.triggers) {
        sky::GameObject* c = engine.CreateGameObject("Trigger", &go);
        c->SetLayer(go.Layer());
        c->GetTransform().SetLocalPosition(t.position);
        c->GetTransform().SetLocalScale({t.width, 1, 1});
        c->AddComponent<sky::BoxCollider2D>()->SetTrigger(true);
        c->AddComponent<WaterDetector>();
        m_Colliders.emplace_back(c);
    }
}

// ---- run time ------------------------------------------------------------------------------------

void Water::Start() {
    const std::string who = "Water \"" + Go().Path() + "\": ";
    // Repairs come before ArraysFit and CreateWater, because both take their sizes from _EdgeCount
    // and the other settings.
    for (auto& i : CheckSettings(true)) sky::Log::Error(who + i.field + " " + i.problem + "; " + i.fallback);
    if (!(_Size.x > 0 && _Size.y > 0 && std::isfinite(_Size.x) && std::isfinite(_Size.y))) {
        // FixedUpdate and Splash both return at once while this is false, so Init and its reads of
        // the node arrays can be skipped.
        simulate_ = false;
        return;
    }
    std::string field, problem;
    if (!ArraysFit(field, problem)) {
        sky::Log::Error(who + field + " " + problem + "; the surface is built again now (run skylift_waterbuild on the level)");
        CreateWater();
    }
    Init();
}

void Water::Init() {
    // The size of gravity without its sign, so that buoyancy points up.
    m_Gravity = std::fabs(sky::Physics2D::Gravity().y);
    // These members are not among the reflected fields. When the stored arrays fit, BuildSurface
    // does not run, so they are worked out again here from the arrays.
    m_NodeCount = _EdgeCount + 1;
    m_IdleForces.assign(m_NodeCount, 0.0f);
    m_Mesh = GetComponent<sky::MeshRenderer>();
    // Without a main camera the handle stays empty and UpdateRange simulates the whole surface.
    if (auto* cam = sky::Camera::Main()) m_CameraTra = cam->GetGameObject();
    m_EdgeUnit = _NodeXs[1] - _NodeXs[0];
    m_MinX = _NodeXs[0] - m_EdgeUnit * static_cast<float>(_MaxActiveNodes) / 2;
    m_MaxX = _NodeXs[m_NodeCount - 1] + m_EdgeUnit * static_cast<float>(_MaxActiveNodes) / 2;
    m_NodeFrom = 0;
    m_NodeTo = m_NodeCount;
    m_Colliders.clear();
    for (std::size_t i = 0; i < Go().ChildCount(); ++i)
        if (Go().Child(i)->Name() == "Trigger") m_Colliders.emplace_back(Go().Child(i));
}

void Water::FixedUpdate() {
    // The node count also guards the calls below against running before Init has sized the arrays.
    if (!simulate_ || m_NodeCount < 2) return;
    // The order matters: the window bounds the loops of WaveLaw and UpdateWater, and the idle
    // forces must be set before WaveLaw reads them.
    UpdateRange();
    IdleWave();
    WaveLaw();
    UpdateWater();
    if (_UsePhysics && _Type == Type::Interaction) WaterPhysics();
}

void Water::UpdateRange() {
    const int N = m_NodeCount;
    sky::GameObject* cam = m_CameraTra.Get();
    if (!cam) {
        m_NodeFrom = 0;
        m_NodeTo = N;
        return;
    }
    // In the water's local space, where the node positions and the limits are, so a moved or
    // scaled water needs no other treatment.
    const float c = GetTransform().InverseTransformPoint(cam->GetTransform().Position()).x;
    if (c < m_MinX || c > m_MaxX) {
        // An empty window: the loops over nodes do nothing and the surface holds its shape until
        // the camera returns.
        m_NodeFrom = m_NodeTo = 0;
    } else if (N < _MaxActiveNodes) {
        m_NodeFrom = 0;
        m_NodeTo = N;
    } else {
        // With 401 nodes 0.1 apart from x -20 and 200 active, a camera at 0 gives half 10 and
        // nodes 100 up to but not including 300. At x -20 the lower end clamps to 0, leaving nodes
        // 0 to 99.
        const float half = static_cast<float>(_MaxActiveNodes) * m_EdgeUnit / 2;
        m_NodeFrom = std::clamp(RoundEven((c - half - _NodeXs[0]) / m_EdgeUnit), 0, N);
        m_NodeTo = std::clamp(RoundEven((c + half - _NodeXs[0]) / m_EdgeUnit), 0, N);
    }
}

void Water::IdleWave() {
    const int N = m_NodeCount;
    if (10 * _IdleWaveNum > N || _IdleWaveNum < 1 || _IdleWaveForce <= 0) return;
    // Each wave owns P nodes. With 101 nodes and 4 waves P is 25 and the columns are c, c + 25, c
    // + 50 and c + 75, at most 99, so the index stays inside the array.
    const int P = N / _IdleWaveNum;
    // Cleared every time, so that a push lasts one step.
    std::fill(m_IdleForces.begin(), m_IdleForces.end(), 0.0f);
    m_IdleWaveCounter = MoveTowards(m_IdleWaveCounter, static_cast<float>(P - 1), StepLength() * _IdleWavesSpeed);
    const int column = static_cast<int>(m_IdleWaveCounter);
    // The counter may stay within one column for several steps; comparing whole columns gives that
    // column a single push.
    if (column != m_LastIdleWaveColumn) {
        // Negative because WaveLaw subtracts the idle force: the node is accelerated upwards,
        // starting a crest.
        for (int k = 0; k < _IdleWaveNum; ++k) m_IdleForces[column + k * P] -= _IdleWaveForce;
        m_LastIdleWaveColumn = column;
    }
    // Wraps only after the last column has had its turn.
    if (m_IdleWaveCounter == static_cast<float>(P - 1)) m_IdleWaveCounter = 0;
}

void Water::WaveLaw() {
    const int N = m_NodeCount;
    const int from = m_NodeFrom, to = m_NodeTo;
    std::vector<float>& Y = _NodeYs;
    std::vector<float>& V = _Velocities;
    // The height moves by the old velocity before the velocity changes. A node 1 above rest with
    // tension 0.02 and no speed keeps its height in this loop and gets velocity -0.02; the next
    // step lowers it by that.
    for (int i = from; i < to; ++i) {
        const float a = -(_Tension * (Y[i] - _Tops[i]) + V[i] * _Damping + m_IdleForces[i]);
        _Accelerations[i] = a;
        Y[i] += V[i];
        V[i] += a;
    }
    spreadL_.assign(N, 0.0f);
    spreadR_.assign(N, 0.0f);
    std::vector<float>& L = spreadL_;
    std::vector<float>& R = spreadR_;
    // Each pass reads heights in the first loop and changes them in the second, so the result does
    // not depend on the direction of the walk. With spread 0.05 a single node 1 above its
    // neighbours drops to 0.9 in one pass, and each neighbour rises by 0.05.
    for (int pass = 0; pass < 8; ++pass) {
        for (int i = from; i < to; ++i) {
            if (i > 0) {
                L[i] = _Spread * (Y[i] - Y[i - 1]);
                // The neighbour lies outside the window, where no spring would damp it. Its
                // velocity is zeroed so that it does not store up speed and release it when the
                // window reaches it.
                if (i == from) V[i - 1] = 0;
                else V[i - 1] += L[i];
            }
            if (i < N - 1) {
                R[i] = _Spread * (Y[i] - Y[i + 1]);
                if (i == to - 1) V[i + 1] = 0;
                else V[i + 1] += R[i];
            }
        }
        for (int i = from; i < to; ++i) {
            // Both edges are guarded: the first node has no left neighbour and the last no right
            // one.
            if (i > 0) Y[i - 1] += L[i];
            if (i < N - 1) Y[i + 1] += R[i];
        }
    }
}

void Water::UpdateWater() {
    const int N = m_NodeCount;
    if (static_cast<int>(_Vectors.size()) < 2 * N) _Vectors.resize(2 * N, sky::Vec3(0));
    // Only nodes in the window can have moved by the springs, so the others keep their last
    // vertices.
    for (int i = m_NodeFrom; i < m_NodeTo; ++i) {
        _Vectors[2 * i] = {_NodeXs[i], _Bottoms[i], 0};
        _Vectors[2 * i + 1] = {_NodeXs[i], _NodeYs[i], 0};
    }
    if (sky::MeshRenderer* mesh = m_Mesh.Get()) {
        auto& v = mesh->GetMesh().vertices;
        if (v.size() == _Vectors.size()) std::copy(_Vectors.begin(), _Vectors.end(), v.begin());
        else v = _Vectors;
        mesh->MarkMeshChanged();
    }
    // Runs after the vertices are written, so the pinned heights first count in the next step.
    BufferEdge();

    // The last guard: a surface that ran away in spite of the checked settings (a script that wrote
    // the arrays, a splash from a body that moved at an absurd speed) is put back at rest.
    const float bound = std::max(_Size.y, 1.0f) * 100;
    for (int i = m_NodeFrom; i < m_NodeTo; ++i)
        if (!std::isfinite(_NodeYs[i]) || !std::isfinite(_Velocities[i]) || std::fabs(_NodeYs[i] - _Tops[i]) > bound) {
            // Resets the whole surface, not just this node, so there is nothing left to look for.
            ResetSurface("node " + Num(i) + " left the water by " + Num(_NodeYs[i] - _Tops[i]));
            break;
        }
}

void Water::BufferEdge() {
    const int N = m_NodeCount;
    // Pins the heights at both ends to rest and leaves the velocities alone. The right end borrows
    // the rest top of the mirrored left node, which holds because every shape's tops are
    // symmetric; a shape with unequal ends would need _Tops[N - 1 - i].
    for (int i = 0; i < kBufferNodes && i < N; ++i) {
        _NodeYs[i] = _Tops[i];
        _NodeYs[N - 1 - i] = _Tops[i];
    }
}

void Water::ResetSurface(const std::string& why) {
    // The flag keeps later resets out of the log, which could otherwise gain a line every step.
    if (!ranAway_) sky::Log::Error("Water \"" + (GetGameObject() ? Go().Path() : std::string("?")) + "\": " + why +
                                   "; the surface is put back at rest");
    ranAway_ = true;
    _NodeYs = _Tops;
    std::fill(_Velocities.begin(), _Velocities.end(), 0.0f);
    std::fill(_Accelerations.begin(), _Accelerations.end(), 0.0f);
}

double Water::SurfaceEnergy() const {
    // Motion, the pull back to rest, and the pull between neighbours that the eight spread passes
    // give (8 x spread per step): the measure the damping drains in every step.
    const std::size_t n = std::min({_NodeYs.size(), _Tops.size(), _Velocities.size()});
    // For one inner node 1 above rest, tension 0.02 and spread 0.05, the spring gives 0.02 and the
    // two links 0.4 each; halved, that is 0.41.
    double e = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double d = _NodeYs[i] - _Tops[i];
        e += static_cast<double>(_Velocities[i]) * _Velocities[i] + _Tension * d * d;
        if (i + 1 < n) {
            // Compares how far the two nodes are from rest, not their heights, so a curved surface
            // at rest counts as zero.
            const double g = (_NodeYs[i] - _NodeYs[i + 1]) - (_Tops[i] - _Tops[i + 1]);
            e += 8.0 * _Spread * g * g;
        }
    }
    return e / 2;
}

void Water::WaterPhysics() {
    // World height of the rest surface, taken at the top right corner; the waves do not change how
    // deep a body counts as being.
    const float s = GetTransform().TransformPoint({_Size.x / 2, _Size.y / 2, 0}).y;
    const float dt = StepLength();
    // A body destroyed while in the water leaves empty handles behind.
    for (std::size_t n = m_Rigidbodies.size(); n-- > 0;)
        if (m_Rigidbodies[n].Empty() || n >= m_FloatingObjects.size() || m_FloatingObjects[n].Empty()) {
            // Walked from the back so that erasing does not shift entries still to be visited.
            // Both lists lose the same index, because they are paired by position.
            m_Rigidbodies.erase(m_Rigidbodies.begin() + static_cast<long>(n));
            if (n < m_FloatingObjects.size()) m_FloatingObjects.erase(m_FloatingObjects.begin() + static_cast<long>(n));
        }
    for (std::size_t n = 0; n < m_Rigidbodies.size(); ++n) {
        sky::Rigidbody2D* b = m_Rigidbodies[n].Get();
        FloatingObject* f = n < m_FloatingObjects.size() ? m_FloatingObjects[n].Get() : nullptr;
        if (!b || !f || !b->InWorld()) continue;
        // Must come before the formula below, which divides by _Size.y and _Density.
        f->CheckSettings();
        const float mass = b->Mass();
        const sky::Vec2 pos = f->m_Pos();
        // Share of the height under water, 0 to 1. With the surface at 0, the centre at -0.25,
        // height 1 and no sink depth, the lower edge is at -0.75 and the share is 0.75.
        const float k = std::clamp((s - (pos.y - f->_Size.y / 2) - f->_SinikDepth) / f->_Size.y, 0.0f, 1.0f);
        // The share times the body's weight over the density: at density 0.5 a body balances half
        // submerged, and above 1 it sinks even when fully under.
        const sky::Vec2 buoyancy{0, k * mass * b->GravityScale() * m_Gravity / f->_Density};
        // Scaled by mass, so heavy and light bodies slow alike. At the limit of 25 and a step of
        // 0.02 s it takes half the speed in one step.
        const sky::Vec2 drag = -b->Velocity() * _Drag * mass;
        b->AddForce(buoyancy + drag);

        // The turning pushes are written for a body of the floating part's size; for a very small
        // body one step of them would overshoot, so they are held to what a step can take.
        const float inertia = mass * (f->_Size.x * f->_Size.x + f->_Size.y * f->_Size.y) / 12;
        const float stepTurn = inertia / (dt * dt * kRadToDeg); // a torque per degree that closes in one step
        if (f->_FixRotation) {
            // Folds the angle to between -180 and 180, so the body turns back the short way: 350
            // becomes -10 and is pushed by a positive torque.
            float z = std::fmod(b->Rotation(), 360.0f);
            if (z < 0) z += 360;
            const float signedZ = z > 180 ? z - 360 : z;
            // Mass 1 and size 1 x 1 at 0.02 s give a cap of about 1.8, so the stiffness is the
            // mass, 1. At size 0.2 x 0.2 the cap is about 0.07 and takes over.
            const float stiffness = std::min(mass, 0.25f * stepTurn);
            b->AddTorque(-signedZ * stiffness);
        }
        // Held so that one step removes at most half the turning speed.
        const float angularDrag = std::min(_AngularDrag, 0.5f * inertia / (dt * kRadToDeg));
        b->AddTorque(-b->AngularVelocity() * angularDrag);
    }
}

int Water::LiveSprays() const {
    // Counts filled handles only, as the list can hold emptied ones until the next splash tidies
    // it.
    int n = 0;
    for (auto& s : sprays_)
        if (s) ++n;
    return n;
}

void Water::Splash(float xpos, sky::Vec2 velocity) {
    if (_Type == Type::Animation || !simulate_ || m_NodeCount < 2) return;
    sky::Vec2 v = velocity * 0.1f;
    // A velocity that is not finite would enter the node and spread to its neighbours.
    if (!(std::isfinite(v.x) && std::isfinite(v.y))) return;
    const sky::Vec2 bound = 0.05f * glm::abs(_MaxVelocity);
    v.x = std::clamp(v.x * _VelocityScale.x, -bound.x, bound.x);
    // Velocity -20 with scale 1 and bound 20 becomes -2 and is clamped to -1.
    v.y = std::clamp(v.y * _VelocityScale.y, -bound.y, bound.y);
    const int N = m_NodeCount;
    if (xpos < _NodeXs[0] || xpos > _NodeXs[N - 1]) return;
    // Maps the local x to the nearest node: on 101 nodes from -5 to 5, 1.23 gives 62.
    const int i = std::clamp(RoundEven((xpos - _NodeXs[0]) / (_NodeXs[N - 1] - _NodeXs[0]) * static_cast<float>(N - 1)), 0, N - 1);
    // Sideways motion lifts the node whichever way it goes; vertical motion carries its sign, so a
    // falling body presses the surface down.
    _Velocities[i] += 0.8f * v.y + 0.2f * std::fabs(v.x);
    ++stats_.splashes;

    // The wave is already made; a missing effect or the rate only holds back the sound and the
    // spray.
    if (_Splash.Empty() || !(sky::Random::Value() < _SplashRate)) return;
    // Strength of the hit, used as the spray's lifetime in seconds and, halved, as the volume: v
    // (0, -1) gives 4.5.
    const float S = 2 * std::fabs(v.x) + 0.5f + 4 * std::fabs(v.y);

    sky::MeshRenderer* mesh = m_Mesh.Get();
    const double now = sky::Time::GameTime();
    // A body can reach several column triggers at nearly the same moment; the random gap keeps
    // them from all sounding.
    if (mesh && mesh->isVisible() && !_SplashAudios.empty() && _Type == Type::Interaction &&
        now - m_LastWaterAudioTime > sky::Random::Range(0.15f, 0.3f)) {
        PlaySound(_SplashAudios, S * 0.5f);
        m_LastWaterAudioTime = now;
        ++stats_.sounds;
    }

    // Handles of destroyed sprays go first, so that the limit counts live ones.
    sprays_.erase(std::remove_if(sprays_.begin(), sprays_.end(), [](auto& r) { return r.Empty(); }), sprays_.end());
    if (static_cast<int>(sprays_.size()) >= kMaxLiveSprays) {
        ++stats_.spraysHeld;
        return;
    }
    // The spray's cone emits along its local +y: turned from straight up by a degrees towards the
    // body's sideways motion.
    const float a = std::clamp(45 * v.x, -75.0f, 75.0f);
    const sky::Vec3 at = GetTransform().TransformPoint({_NodeXs[i], _NodeYs[i] - 0.5f, 0});
    sky::GameObject* spray = GetEngine().Instantiate(_Splash.name, at, sky::QuatFromEuler({0, 0, -a}), &Go());
    if (!spray) return;
    sprays_.emplace_back(spray);
    ++stats_.sprays;
    if (auto* ps = spray->GetComponentInChildren<sky::ParticleSystem>()) {
        if (isFollowColor) ps->startColor = _Color;
        // From 6 for a purely sideways hit to 17.25 at v.y -1.
        const float speed = std::pow(std::fabs(2.5f * v.y) + 1, 2.0f) + 5;
        ps->startSpeed = {speed, speed};
        ps->startLifetime = {S, S};
        // Just behind the water: drops rising above the surface show, drops falling back vanish
        // into it instead of being drawn over it.
        if (mesh) {
            ps->sortingLayerName = mesh->sortingLayerName;
            ps->sortingOrder = mesh->sortingOrder - 1;
        }
        ps->Play();
    }
    // Removed after the same S seconds that its drops live.
    GetEngine().Destroy(spray, S);
}

void Water::PlaySound(const std::vector<sky::AssetPath>& clips, float volume) {
    // The list must not be empty; both callers check that first.
    const sky::AssetPath& pick = clips[sky::Random::Range(0, static_cast<int>(clips.size()))];
    // Each sound gets an object of its own, so overlapping sounds do not cut each other off.
    sky::GameObject* go = GetEngine().CreateGameObject("Audio:" + ClipName(pick.path), &Go());
    auto* source = go->AddComponent<sky::AudioSource>();
    source->SetPlayOnAwake(false);
    source->SetClip(pick.path);
    auto clip = source->Clip();
    if (!clip) {
        GetEngine().Destroy(go);
        return;
    }
    source->SetVolume(volume);
    source->Play();
    // The object lasts as long as its clip, then removes itself.
    GetEngine().Destroy(go, static_cast<float>(clip->Length()));
}

// ---- bodies in the water -------------------------------------------------------------------------

namespace {
FloatingObject* FloatingOf(sky::Collider2D* c) {
    // The collider's own object is asked first, then that of its rigid body, so a body made of
    // child colliders is found through any of them.
    if (auto* f = c->Go().GetComponent<FloatingObject>()) return f;
    if (auto* b = c->AttachedRigidbody()) return b->Go().GetComponent<FloatingObject>();
    return nullptr;
}
} // namespace

void Water::OnTriggerEnter2D(sky::Collider2D* other) {
    FloatingObject* f = FloatingOf(other);
    if (!f) return;
    // A body with several colliders enters once for each; it must be listed once or it would be
    // pushed twice.
    for (auto& t : m_FloatingObjects)
        if (t.Get() == f) return;
    sky::Rigidbody2D* b = other->AttachedRigidbody();
    if (!_IntoWaterAudios.empty() && _Type == Type::Interaction)
        PlaySound(_IntoWaterAudios, b ? 0.05f * glm::length(b->Velocity()) : 1.0f);
    m_Rigidbodies.emplace_back(b);
    m_FloatingObjects.emplace_back(f);
}

void Water::OnTriggerExit2D(sky::Collider2D* other) {
    FloatingObject* f = FloatingOf(other);
    if (!f) return;
    for (std::size_t i = 0; i < m_FloatingObjects.size(); ++i)
        if (m_FloatingObjects[i].Get() == f) {
            // The same index goes from both lists, keeping each body beside its own settings.
            m_FloatingObjects.erase(m_FloatingObjects.begin() + static_cast<long>(i));
            m_Rigidbodies.erase(m_Rigidbodies.begin() + static_cast<long>(i));
            return;
        }
}
