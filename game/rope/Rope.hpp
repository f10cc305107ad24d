#pragma once
// Rope: draws a chain of linked segments (the rope object's children) as one line, and removes
// itself once every segment is gone. The layout fields record how the segments were laid out when
// the chain was authored; nothing reads them at run time.
#include "engine/core/engine.hpp"
#include "engine/render/line_renderer.hpp"

#include <cstdint>
#include <vector>

/// How the segment pictures were picked along the chain.
enum class RopeSegmentsMode { Random = 0, Sequence = 1 };
SKY_ENUM(RopeSegmentsMode, {"Random", 0}, {"Sequence", 1})
/// What was done with the part of the path left over after the last whole segment.
enum class RopeOverflowMode { Shrink = 0, Extend = 1 };
SKY_ENUM(RopeOverflowMode, {"Shrink", 0}, {"Extend", 1})

class Rope : public sky::Component {
public:
    // Used at run time.
    bool UseLineRenderer = false;
    /// Line width; 0 or less becomes 0.5.
    float Width = 0.5f;
    std::int32_t RenderOrder = 0;
    /// The picture stretched along the line.
    sky::AssetPath RopeMaterial;
    /// The segments, in order; empty: the rope's direct children.
    std::vector<sky::Ref<sky::GameObject>> Chains;
    sky::Ref<sky::GameObject> Tr;
    sky::Ref<sky::LineRenderer> LineRend;

    // How the chain was laid out (authoring only).
    std::vector<sky::AssetPath> SegmentSprites;
    RopeSegmentsMode SegmentsMode = RopeSegmentsMode::Random;
    RopeOverflowMode OverflowMode = RopeOverflowMode::Shrink;
    bool useBendLimit = true;
    float bendLimit = 45;
    bool HangFirstSegment = false;
    bool HangLastSegment = false;
    sky::Vec2 FirstSegmentConnectionAnchor{0, 0};
    sky::Vec2 LastSegmentConnectionAnchor{0, 0};
    bool BreakableJoints = false;
    float BreakForce = 100;
    float overlapFactor = 0;
    std::vector<sky::Vec3> nodes{{-3, 0, 0}, {3, 0, 0}};
    bool EnablePhysics = true;

    static void Reflect(sky::FieldList<Rope>& f);

    void Awake() override;
    void Update() override;

private:
    void FollowChains();
};
