/*
 * Keeps the points of a line renderer on the world positions of the rope's segments. Awake
 * collects the segments, finds or adds the line and hides the sprites; Update then copies the
 * positions each frame and destroys the object once it has no children. Both return at once unless
 * UseLineRenderer is set, so such a rope keeps its sprites and is not removed here.
 */
#include "game/rope/Rope.hpp"

#include "engine/render/sprite_renderer.hpp"

void Rope::Reflect(sky::FieldList<Rope>& f) {
    f.Field("UseLineRenderer", &Rope::UseLineRenderer)
        .Field("Width", &Rope::Width)
        .Field("RenderOrder", &Rope::RenderOrder)
        .Field("RopeMaterial", &Rope::RopeMaterial)
        .Field("Chains", &Rope::Chains)
        .Field("Tr", &Rope::Tr)
        .Field("LineRend", &Rope::LineRend)
        .Field("SegmentSprites", &Rope::SegmentSprites)
        .Field("SegmentsMode", &Rope::SegmentsMode)
        .Field("OverflowMode", &Rope::OverflowMode)
        .Field("useBendLimit", &Rope::useBendLimit)
        .Field("bendLimit", &Rope::bendLimit)
        .Field("HangFirstSegment", &Rope::HangFirstSegment)
        .Field("HangLastSegment", &Rope::HangLastSegment)
        .Field("FirstSegmentConnectionAnchor", &Rope::FirstSegmentConnectionAnchor)
        .Field("LastSegmentConnectionAnchor", &Rope::LastSegmentConnectionAnchor)
        .Field("BreakableJoints", &Rope::BreakableJoints)
        .Field("BreakForce", &Rope::BreakForce)
        .Field("overlapFactor", &Rope::overlapFactor)
        .Field("nodes", &Rope::nodes)
        .Field("EnablePhysics", &Rope::EnablePhysics);
}

void Rope::Awake() {
    if (!UseLineRenderer) return;
    Tr = &Go();
    if (Chains.empty())
        for (std::size_t i = 0; i < Go().ChildCount(); ++i) Chains.emplace_back(Go().Child(i));
    // A line already on the object keeps its own point count; only one added here is sized to the
    // segments.
    if (!Chains.empty() && !GetComponent<sky::LineRenderer>()) {
        auto* line = Go().AddComponent<sky::LineRenderer>();
        line->SetPositionCount(static_cast<int>(Chains.size()));
        line->texture = RopeMaterial;
    }
    LineRend = GetComponent<sky::LineRenderer>();
    if (sky::LineRenderer* line = LineRend.Get()) {
        if (Width <= 0) Width = 0.5f;
        line->sortingOrder = RenderOrder;
        line->SetWidth(Width, Width);
    }
    // The line stands in for the segments' own pictures.
    for (auto* sprite : Go().GetComponentsInChildren<sky::SpriteRenderer>(true)) sprite->SetEnabled(false);
    FollowChains();
}

void Rope::Update() {
    if (!UseLineRenderer) return;
    // Children are counted, not Chains, so segments listed from elsewhere do not keep the rope
    // alive.
    if (Go().ChildCount() == 0) {
        GetEngine().Destroy(&Go());
        return;
    }
    FollowChains();
}

void Rope::FollowChains() {
    sky::LineRenderer* line = LineRend.Get();
    if (!line) return;
    // The smaller count wins: 8 segments on a 5-point line place only the first 5. A destroyed
    // segment's point stays where it was last put.
    for (std::size_t i = 0; i < Chains.size() && static_cast<int>(i) < line->PositionCount(); ++i)
        if (sky::GameObject* chain = Chains[i].Get()) line->SetPosition(static_cast<int>(i), chain->GetTransform().Position());
}
