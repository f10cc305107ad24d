/*
 * Shows a skeleton as textured UI quads instead of letting the cameras draw it. Awake caches the
 * object's SkeletonAnimation and disables it, Update advances its pose by hand, and Draw reads
 * that pose and emits one quad per visible region in slot order. All three go through the same
 * handle, so a missing SkeletonAnimation leads to one warning and nothing drawn.
 */
#include "game/dialogs/UISkeletonGraphic.hpp"

#include "engine/core/log.hpp"
#include "engine/render/draw.hpp"

#include <algorithm>
#include <cmath>

namespace {
sky::Color Multiply(const sky::Color& a, const sky::Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
} // namespace

void UISkeletonGraphic::Awake() {
    m_Skeleton = GetComponent<sky::SkeletonAnimation>();
    // Disabled so that Tick in Update is what advances it; left enabled, it could also be advanced
    // and drawn by the engine.
    if (sky::SkeletonAnimation* sa = m_Skeleton.Get()) sa->SetEnabled(false);
}

void UISkeletonGraphic::Update() {
    sky::SkeletonAnimation* sa = m_Skeleton.Get();
    if (!sa) {
        if (!m_Warned) sky::Log::Warning("UISkeletonGraphic on \"" + Go().Path() + "\": the object has no SkeletonAnimation to show");
        m_Warned = true;
        return;
    }
    sa->Tick(sa->useUnscaledTime ? sky::Time::UnscaledDeltaTime() : sky::Time::DeltaTime());
}

void UISkeletonGraphic::Draw(const sky::UiDrawContext& ctx) {
    sky::SkeletonAnimation* sa = m_Skeleton.Get();
    if (!sa || !ctx.textures) return;
    const sky::Skeleton* sk = sa->GetSkeleton();
    if (!sk) return;
    const sky::Color tint = Multiply(sa->color, color);
    // Slot order is draw order: later slots are added after, and so over, earlier ones.
    for (std::size_t i = 0; i < sk->slots.size(); ++i) {
        const sky::RegionAttachment* r = sk->SlotAttachment(static_cast<int>(i));
        if (!r) continue;
        sky::Color c = Multiply(sk->slots[i].color, tint);
        c.a *= ctx.alpha;
        if (c.a <= 0) continue;
        const sky::BoneAffine& m = sk->BoneWorld(sk->Data().slots[i].bone);
        sky::Vec2 screen[4];
        for (int k = 0; k < 4; ++k) screen[k] = ctx.ToScreen(m.Apply(r->corners[k]));
        // Rasterise each picture at the pixels it covers, so the SVG parts stay sharp.
        const int pw = std::max(1, static_cast<int>(std::ceil(glm::length(screen[1] - screen[0]))));
        // Corner 3 is the top-left, so this edge is the height. Rounding up with a minimum of 1
        // turns 12.2 pixels into 13 and a collapsed edge into 1, never 0.
        const int ph = std::max(1, static_cast<int>(std::ceil(glm::length(screen[3] - screen[0]))));
        sky::TexturePtr tex = ctx.textures->Get(r->path, pw, ph);
        // Corners run counter-clockwise from the picture's bottom-left; on the screen v runs down.
        static const sky::Vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        std::vector<sky::DrawVertex> v(4);
        for (int k = 0; k < 4; ++k) {
            v[k].position = sky::Vec3(screen[k], 0);
            v[k].color = c;
            v[k].uv = uvs[k];
        }
        ctx.out.AddTriangles(tex, v, {0, 1, 2, 0, 2, 3});
    }
}
