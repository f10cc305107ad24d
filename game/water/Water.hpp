#pragma once
// Water: a strip of spring-connected surface nodes drawn as a generated mesh. It ripples by itself
// (idle waves), is disturbed by bodies crossing its surface (the column triggers' WaterDetector calls
// Splash), and pushes, drags and rights the bodies carrying a FloatingObject.
//
// The surface is laid out once, when the level is authored: `skylift_waterbuild` runs BuildSurface()
// on the authored settings and stores the node arrays, the mesh, the colliders and the column
// triggers in the level file. At run time Start() only works out the working values and every
// physics step advances the simulation:
//     UpdateRange, IdleWave, WaveLaw, UpdateWater (ending with BufferEdge), then WaterPhysics.
// A level whose stored surface does not fit its settings (hand-edited, or never built) is built
// again when it starts, with one error saying which array disagrees.
//
// Everything is in the water object's local space; the object's position is the centre of its
// `_Size` rectangle. Heights and velocities of nodes are in height units per physics step, as the
// spring constants are tuned per step rather than per second.
#include "engine/core/engine.hpp"
#include "engine/physics/contact.hpp"

#include <string>
#include <vector>

namespace sky {
class MeshRenderer;
class Rigidbody2D;
class Collider2D;
struct Mesh;
} // namespace sky
class FloatingObject;

class Water : public sky::Component, public sky::ContactListener {
public:
    enum class Type { Animation = 0, Interaction = 1 };
    enum class Shape { Rectangle = 0, BottomEllipse = 1, RightHalfBottomEllipse = 2, LeftHalfBottomEllipse = 3, TopEllipse = 4 };

    /// The fewest columns a surface may have: the edge buffer holds six nodes still at each end.
    static constexpr int kMinEdgeCount = 5;
    /// Nodes at each end that the edge buffer keeps at rest.
    static constexpr int kBufferNodes = 6;

    // Authored settings --------------------------------------------------------------------------
    Type _Type = Type::Interaction;
    Shape _Shape = Shape::Rectangle;
    sky::Color _Color{0, 0, 0, 0};       // water, and the spray when isFollowColor
    sky::Vec2 _Size{0, 0};               // width and height of the body of water, units
    int _EdgeCount = 0;                  // surface columns; the surface has _EdgeCount + 1 nodes
    int _MaxActiveNodes = 200;           // nodes simulated round the camera
    float _Tension = 0.02f;              // pull back to the rest height, per step
    float _Damping = 0.04f;              // share of a node's velocity lost per step
    float _Spread = 0.05f;               // share of a height difference passed on per spread pass
    int _IdleWaveNum = 0;                // crests running at once; 0 = no idle waves
    float _IdleWaveForce = 0;            // upward kick of a crest; <= 0 = no idle waves
    float _IdleWavesSpeed = 0;           // columns per second
    sky::TemplateRef _Splash;            // spray template (with a ParticleSystem); none = no spray
    float _SplashRate = 0.1f;            // chance that a splash sprays (and may sound)
    std::vector<sky::AssetPath> _SplashAudios;
    std::vector<sky::AssetPath> _IntoWaterAudios;
    sky::Vec2 _VelocityScale{1, 1};      // per-axis scale of a crossing body's velocity
    sky::Vec2 _MaxVelocity{30, 30};      // the scaled velocity is held to +-0.05 x this
    bool _UsePhysics = true;             // buoyancy for floating bodies (Interaction water only)
    float _Drag = 0.4f;                  // linear drag on floating bodies, per kg
    float _AngularDrag = 0.1f;           // angular drag on floating bodies
    bool isFollowColor = true;

    // Surface arrays, written by the build and stored with the level -----------------------------
    std::vector<float> _NodeXs, _NodeYs, _Velocities, _Accelerations, _Tops, _Bottoms;
    std::vector<sky::Vec3> _Vectors;        // 2i: bottom of node i, 2i+1: its surface
    std::vector<sky::Vec2> _ColliderPoints; // outline of the TopEllipse shape

    // Working state -------------------------------------------------------------------------------
    float m_Gravity = 9.81f;
    std::vector<sky::Ref<sky::Rigidbody2D>> m_Rigidbodies;
    std::vector<sky::Ref<FloatingObject>> m_FloatingObjects;
    std::vector<sky::Ref<sky::GameObject>> m_Colliders;
    sky::Ref<sky::MeshRenderer> m_Mesh;
    int m_NodeCount = 0;
    int m_NodeFrom = 0, m_NodeTo = 0;
    float m_MinX = 0, m_MaxX = 0;
    float m_EdgeUnit = 0;
    double m_LastWaterAudioTime = 0;
    float m_IdleWaveCounter = 0;
    int m_LastIdleWaveColumn = -1;
    std::vector<float> m_IdleForces;
    sky::Ref<sky::GameObject> m_CameraTra;

    static void Reflect(sky::FieldList<Water>& f);

    // The build ------------------------------------------------------------------------------------
    /// Where one column trigger goes (local position and x scale of its unit box).
    struct TriggerPlace {
        sky::Vec3 position;
        float width = 1;
    };
    /// What the build makes besides the Water's own arrays: the mesh, the trigger layout, and which
    /// of the two outline colliders the shape uses.
    struct BuildResult {
        std::vector<sky::Vec2> uv;
        std::vector<sky::Color> colors;
        std::vector<int> triangles;
        std::vector<TriggerPlace> triggers; // empty for Animation water
        bool boxCollider = true;            // the four shapes with a flat top: a (w, h) box
        sky::Vec2 boxSize{0, 0};
        bool polygonCollider = false;       // TopEllipse: the dome outline of _ColliderPoints
    };
    /// One authored setting outside what the surface can run with.
    struct SettingIssue {
        std::string field;    // "_Damping"
        std::string problem;  // "0 is outside 0.03..0.9 (...)"
        std::string fallback; // "using 0.04"
    };
    /// Every setting outside its safe range, in field order. With `fix` each is replaced by its
    /// fallback (the run time does this, with one error each); the authoring tool refuses instead.
    std::vector<SettingIssue> CheckSettings(bool fix);
    /// Lays out the nodes, rest heights, mesh, outline and triggers from the authored settings and
    /// pre-rolls the idle waves, touching no scene object (the authoring tool runs it on a detached
    /// component). The settings must have passed CheckBuildSettings.
    BuildResult BuildSurface();
    /// The whole build on the live object: BuildSurface, then the mesh, both outline colliders and
    /// fresh column triggers.
    void CreateWater();

    // Run time ---------------------------------------------------------------------------------
    /// The working values; called on the first frame (Start).
    void Init();
    void UpdateRange();
    void IdleWave();
    void WaveLaw();
    void UpdateWater();
    void BufferEdge();
    void WaterPhysics();
    /// Disturbs the surface at local x `xpos` by a body moving with `velocity` (m/s, world).
    void Splash(float xpos, sky::Vec2 velocity);

    /// The surface's energy: motion, the springs' pull back to rest and the pull between
    /// neighbours; it falls in every step once nothing disturbs the surface.
    double SurfaceEnergy() const;
    /// Sprays this water has alive now.
    int LiveSprays() const;
    /// What the splashes did since the level started: surface kicks, sprays started, sprays left
    /// out because kMaxLiveSprays were alive, and splash sounds played.
    struct SplashStats {
        int splashes = 0, sprays = 0, spraysHeld = 0, sounds = 0;
    };
    const SplashStats& Stats() const { return stats_; }

    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter2D(sky::Collider2D* other) override;
    void OnTriggerExit2D(sky::Collider2D* other) override;

    /// Most sprays one water keeps alive at once: a body as wide as the water crosses every column
    /// in one step and would otherwise start a spray at one in ten of them.
    static constexpr int kMaxLiveSprays = 6;

private:
    bool ArraysFit(std::string& field, std::string& problem) const;
    void PlaySound(const std::vector<sky::AssetPath>& clips, float volume);
    void ResetSurface(const std::string& why);
    bool ranAway_ = false; // the run-away guard has fired once (its error is not repeated)
    bool simulate_ = true;  // false when the settings leave nothing to simulate
    std::vector<float> spreadL_, spreadR_;
    std::vector<sky::Ref<sky::GameObject>> sprays_;
    SplashStats stats_;
};

SKY_ENUM(Water::Type, {"Animation", 0}, {"Interaction", 1})
SKY_ENUM(Water::Shape, {"Rectangle", 0}, {"BottomEllipse", 1}, {"RightHalfBottomEllipse", 2},
         {"LeftHalfBottomEllipse", 3}, {"TopEllipse", 4})
