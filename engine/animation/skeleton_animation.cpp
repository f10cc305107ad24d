/*
 * Plays animations on a skeleton file and turns the result into textured quads. Tick loads the
 * file if needed, applies a newly assigned animationName, advances the tracks, tells the listeners
 * and calls Pose, which stores skeleton-space quads and bounds. Draw and WorldBounds then only
 * apply the object's transform to that stored result. EnsureLoaded guards the entry points that
 * need data and rebuilds everything when the path changes. Animations, quads and the current skin
 * are pointers into the loaded data, so they must be dropped together with it.
 */
#include "engine/animation/skeleton_animation.hpp"

#include "engine/animation/animation_system.hpp"
#include "engine/core/log.hpp"

#include <algorithm>
#include <cmath>

namespace sky {

namespace anim {
// The render piece's TextureCache (skeleton_textures.cpp).
TexturePtr DefaultTexture(const std::string& path, int pixelWidth, int pixelHeight);
} // namespace anim

namespace {
// A function-local static is built on first use, so the lookup can be set during another file's
// static initialisation. It is shared by all skeletons.
SkeletonTextureLookup& Lookup() {
    static SkeletonTextureLookup lookup;
    return lookup;
}

Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Gives the getters that return a reference something lasting to refer to when there is no name.
const std::string kNone;
} // namespace

void SetSkeletonTextureLookup(SkeletonTextureLookup lookup) { Lookup() = std::move(lookup); }

// ---- BoneRef ---------------------------------------------------------------------------------------

BoneRef::BoneRef(SkeletonAnimation* owner, std::string name) : owner_(owner), name_(std::move(name)) {}

// The index is cached for the data it was found in, and looked up again by name when the owner has
// other data. A missing bone is cached as -1 as well, so it does not cost a search on each call.
int BoneRef::Index() const {
    SkeletonAnimation* o = owner_.Get();
    if (!o || !o->skeleton_) return -1;
    const SkeletonData* d = &o->skeleton_->Data();
    if (d != data_) {
        data_ = d;
        index_ = d->FindBone(name_);
    }
    return index_;
}

bool BoneRef::Valid() const { return Index() >= 0; }

Vec2 BoneRef::SkeletonPosition() const {
    int i = Index();
    // An index of 0 or more proves that the owner and its skeleton exist, so both can be used
    // without another check. The other getters rely on this too.
    return i < 0 ? Vec2(0, 0) : owner_->skeleton_->BonePosition(i);
}

float BoneRef::SkeletonRotation() const {
    int i = Index();
    return i < 0 ? 0.0f : owner_->skeleton_->BoneRotation(i);
}

// The columns of the transform are the bone's axes; dividing by their lengths removes the scale.
// An unrotated bone at (1, 2) with scaleX 3 and offset (2, 0) gives (3, 2), not (7, 2). An axis
// scaled to zero stays zero, so the offset along it adds nothing.
Vec2 BoneRef::SkeletonPoint(Vec2 offset) const {
    int i = Index();
    if (i < 0) return Vec2(0, 0);
    const BoneAffine& m = owner_->skeleton_->BoneWorld(i);
    Vec2 ax(m.a, m.c), ay(m.b, m.d);
    float lx = glm::length(ax), ly = glm::length(ay);
    if (lx > 0) ax /= lx;
    if (ly > 0) ay /= ly;
    return Vec2(m.tx, m.ty) + ax * offset.x + ay * offset.y;
}

Vec3 BoneRef::WorldPosition() const {
    int i = Index();
    if (i < 0) return Vec3(0);
    return owner_->SkeletonToWorld(owner_->skeleton_->BonePosition(i));
}

float BoneRef::WorldRotation() const {
    int i = Index();
    if (i < 0) return 0;
    float rad = glm::radians(owner_->skeleton_->BoneRotation(i));
    // The w of 0 makes this a direction, so the object's position does not affect the angle.
    Vec4 dir = owner_->GetTransform().LocalToWorld() * Vec4(std::cos(rad), std::sin(rad), 0, 0);
    return glm::degrees(std::atan2(dir.y, dir.x));
}

// ---- SkeletonAnimation -----------------------------------------------------------------------------

void SkeletonAnimation::Reflect(FieldList<SkeletonAnimation>& f) {
    ReflectRenderer(f);
    f.Field("skeletonDataAsset", &SkeletonAnimation::skeletonDataAsset)
        .Field("initialSkinName", &SkeletonAnimation::initialSkinName)
        .Field("animationName", &SkeletonAnimation::animationName)
        .Field("loop", &SkeletonAnimation::loop)
        .Field("timeScale", &SkeletonAnimation::timeScale)
        .Field("flipX", &SkeletonAnimation::flipX)
        .Field("defaultMix", &SkeletonAnimation::defaultMix)
        .Field("useUnscaledTime", &SkeletonAnimation::useUnscaledTime)
        .Field("color", &SkeletonAnimation::color);
}

SkeletonAnimation::SkeletonAnimation() = default;

SkeletonAnimation::~SkeletonAnimation() {
    // Covers destruction while still enabled; OnDisable clears system_, so an object already
    // removed is not removed twice.
    if (system_) system_->Remove(this);
}

void SkeletonAnimation::OnEnable() {
    system_ = AnimationSystem::Of(GetEngine());
    if (system_) system_->Add(this);
}

void SkeletonAnimation::OnDisable() {
    if (system_) system_->Remove(this);
    system_ = nullptr;
}

std::string SkeletonAnimation::Describe() const {
    std::string who = GetGameObject() ? "\"" + GetGameObject()->Path() + "\"" : std::string("(no object)");
    return "SkeletonAnimation on " + who + " (" + (skeletonDataAsset.path.empty() ? "no skeleton file" : skeletonDataAsset.path) + ")";
}

// Warns once per object for each pair of what and name. The outcome is not part of the key, so the
// same missing name met in another situation stays silent.
void SkeletonAnimation::Warn(const std::string& what, const std::string& name, const char* outcome) {
    if (!warned_.insert(what + '\n' + name).second) return;
    Log::Warning(Describe() + ": no " + what + " \"" + name + "\"" + outcome);
}

bool SkeletonAnimation::EnsureLoaded() {
    // A failure is remembered like a success, so a bad path logs its error once instead of every
    // frame. Changing the path is what triggers another attempt.
    if (skeletonDataAsset.path == loadedPath_ && (skeleton_ || loadFailed_)) return skeleton_ != nullptr;
    loadedPath_ = skeletonDataAsset.path;
    skeleton_.reset();
    // The tracks hold pointers to animations of the old data and the quads to its regions, so both
    // go with the old skeleton.
    state_ = AnimationState();
    quads_.clear();
    // Assumed until the data arrives, so that the early returns below leave the path marked as
    // failed.
    loadFailed_ = true;
    if (loadedPath_.empty()) return false;
    std::string error;
    auto data = LoadSkeletonData(loadedPath_, error);
    if (!data) {
        Log::Error(Describe() + ": " + error);
        return false;
    }
    loadFailed_ = false;
    skeleton_ = std::make_unique<Skeleton>(data);
    // A new Skeleton already shows the first skin, so "default" needs no switch.
    if (!initialSkinName.empty() && initialSkinName != "default" && !skeleton_->SetSkin(initialSkinName))
        Warn("skin", initialSkinName, "; showing the default skin");
    if (!animationName.empty()) {
        // The mix is 0 because there is no earlier animation to fade from.
        if (const Animation* a = Find(animationName)) state_.SetAnimation(0, a, loop, 0);
        else Warn("animation", animationName, "; track 0 stays empty");
    }
    SyncAnimationName();
    Pose();
    return true;
}

const SkeletonData* SkeletonAnimation::Data() { return EnsureLoaded() ? &skeleton_->Data() : nullptr; }

const Animation* SkeletonAnimation::Find(const std::string& name) {
    return skeleton_ ? skeleton_->Data().FindAnimation(name) : nullptr;
}

// Makes both names equal to what track 0 plays. Tick takes any later difference between them as an
// assignment from outside, so every change to track 0 made here must end with this call.
void SkeletonAnimation::SyncAnimationName() {
    animationName = CurrentAnimationName(0);
    appliedName_ = animationName;
}

const Animation* SkeletonAnimation::Playable(int track, const std::string& name) {
    // Loading comes first, since Find answers null without a skeleton and a valid name would be
    // reported as unknown.
    if (!EnsureLoaded()) return nullptr;
    if (track < 0 || track >= AnimationState::kMaxTracks) {
        Warn("track", std::to_string(track), " (tracks are 0 to 15); ignored");
        return nullptr;
    }
    const Animation* a = Find(name);
    if (!a) Warn("animation", name, "; keeping what was playing");
    return a;
}

// The name may be animationName itself, as Tick passes it, so it has to be looked up before
// SyncAnimationName rewrites that string.
bool SkeletonAnimation::CrossFade(int track, const std::string& name, bool loopIt, float seconds) {
    const Animation* a = Playable(track, name);
    if (!a) return false;
    state_.SetAnimation(track, a, loopIt, seconds);
    if (track == 0) SyncAnimationName();
    return true;
}

bool SkeletonAnimation::SetAnimation(int track, const std::string& name, bool loopIt) {
    return CrossFade(track, name, loopIt, defaultMix);
}

bool SkeletonAnimation::AddAnimation(int track, const std::string& name, bool loopIt, float delay) {
    const Animation* a = Playable(track, name);
    if (!a) return false;
    state_.AddAnimation(track, a, loopIt, delay, defaultMix);
    // On an empty track the queued animation starts at once, so the name can change here too.
    if (track == 0) SyncAnimationName();
    return true;
}

void SkeletonAnimation::ClearTrack(int track) {
    state_.ClearTrack(track);
    if (track == 0) SyncAnimationName();
}

void SkeletonAnimation::ClearTracks() {
    state_.ClearTracks();
    SyncAnimationName();
}

void SkeletonAnimation::SetAnimationName(const std::string& name) {
    if (name.empty()) {
        ClearTrack(0);
        return;
    }
    // Without the restore, Tick would see a difference again and retry the unknown name every
    // frame.
    if (!SetAnimation(0, name, loop)) animationName = appliedName_; // unknown: keep showing the old one
}

const std::string& SkeletonAnimation::CurrentAnimationName(int track) const {
    const TrackEntry* e = state_.Current(track);
    return e ? e->animation->name : kNone;
}

float SkeletonAnimation::TrackTime(int track) const {
    const TrackEntry* e = state_.Current(track);
    // An entry's time can be below zero; it is reported as 0.
    return e ? std::max(e->time, 0.0f) : 0.0f;
}

bool SkeletonAnimation::TrackLoops(int track) const {
    const TrackEntry* e = state_.Current(track);
    return e && e->loop;
}

void SkeletonAnimation::SetTrackTimeScale(int track, float scale) { state_.SetTrackTimeScale(track, scale); }

bool SkeletonAnimation::HasAnimation(const std::string& name) { return EnsureLoaded() && Find(name); }

float SkeletonAnimation::AnimationDuration(const std::string& name) {
    const Animation* a = EnsureLoaded() ? Find(name) : nullptr;
    // -1 rather than 0, since an animation of zero length is possible.
    return a ? a->duration : -1.0f;
}

bool SkeletonAnimation::SetSkin(const std::string& name) {
    if (!EnsureLoaded()) return false;
    if (!skeleton_->SetSkin(name)) {
        Warn("skin", name, "; keeping the current skin");
        return false;
    }
    // Rebuilds the quads at once, so the new skin is drawn and measured without waiting for the
    // next Tick.
    Pose();
    return true;
}

const std::string& SkeletonAnimation::SkinName() const {
    return skeleton_ ? skeleton_->CurrentSkin().name : kNone;
}

// Returns a reference even when the bone is missing or nothing loaded. It resolves by name on use,
// so it becomes valid if a file loaded later has that bone.
BoneRef SkeletonAnimation::FindBone(const std::string& name) {
    if (EnsureLoaded() && skeleton_->Data().FindBone(name) < 0) Warn("bone", name, "");
    return BoneRef(this, name);
}

// Both kinds of listener draw ids from one counter and ids are not reused. RemoveListener can
// therefore erase an id from both maps without hitting someone else's handler.
int SkeletonAnimation::OnComplete(CompleteHandler fn) {
    completeHandlers_[nextListener_] = std::move(fn);
    return nextListener_++;
}

int SkeletonAnimation::OnEvent(EventHandler fn) {
    eventHandlers_[nextListener_] = std::move(fn);
    return nextListener_++;
}

void SkeletonAnimation::RemoveListener(int id) {
    completeHandlers_.erase(id);
    eventHandlers_.erase(id);
}

Vec3 SkeletonAnimation::SkeletonToWorld(Vec2 p) const {
    return Vec3(GetTransform().LocalToWorld() * Vec4(p.x, p.y, 0, 1));
}

void SkeletonAnimation::Tick(float dt) {
    if (!EnsureLoaded()) return;
    // Comes before Update so that a newly assigned animation already advances by this frame's dt.
    if (animationName != appliedName_) SetAnimationName(animationName);
    notices_.clear();
    state_.Update(dt * timeScale, notices_);
    if (!notices_.empty()) {
        // Listeners may set animations, remove themselves or destroy the object: work from a copy
        // of this frame's notices and of each handler.
        std::vector<AnimationNotice> notices;
        notices.swap(notices_);
        const SkeletonData* data = &skeleton_->Data();
        for (const AnimationNotice& n : notices) {
            // A handler may destroy the object or load another file. The remaining notices point
            // into the old data, so they are dropped.
            if (!IsAlive() || !skeleton_ || &skeleton_->Data() != data) break;
            if (n.kind == AnimationNotice::Kind::Complete) {
                // Copied because a handler that causes a reload can free the animation while later
                // handlers still need its name.
                const std::string name = n.animation->name;
                // Ids are collected first because handlers may change the map. One added during
                // the calls waits for the next notice, and one removed is skipped by the find
                // below.
                std::vector<int> ids;
                for (auto& [id, fn] : completeHandlers_) ids.push_back(id);
                for (int id : ids) {
                    auto it = completeHandlers_.find(id);
                    if (it == completeHandlers_.end()) continue;
                    CompleteHandler fn = it->second;
                    fn(name, n.track);
                }
            } else {
                AnimationEvent e;
                // The key stores only an index into the skeleton's event list, which holds the
                // name; the values come from the key itself.
                e.name = data->events[static_cast<std::size_t>(n.event->event)].name;
                e.intValue = n.event->intValue;
                e.floatValue = n.event->floatValue;
                e.stringValue = n.event->stringValue;
                e.time = n.event->time;
                e.animation = n.animation->name;
                e.track = n.track;
                std::vector<int> ids;
                for (auto& [id, fn] : eventHandlers_) ids.push_back(id);
                for (int id : ids) {
                    auto it = eventHandlers_.find(id);
                    if (it == eventHandlers_.end()) continue;
                    EventHandler fn = it->second;
                    fn(e);
                }
            }
        }
        notices.clear();
        if (notices_.empty()) notices_.swap(notices); // keep the buffer for the next frame
        if (!IsAlive() || !skeleton_) return;
    }
    // A listener may have assigned animationName; otherwise follow what track 0 moved on to.
    if (animationName != appliedName_) SetAnimationName(animationName);
    else SyncAnimationName();
    Pose();
}

// The order matters: flipX and the local poses must be set before UpdateWorldTransforms, and the
// corners need its result. Quads are pushed in slot order, which is the order they are drawn in.
void SkeletonAnimation::Pose() {
    if (!skeleton_) return;
    skeleton_->flipX = flipX;
    state_.Apply(*skeleton_);
    skeleton_->UpdateWorldTransforms();
    quads_.clear();
    bool any = false;
    for (std::size_t i = 0; i < skeleton_->slots.size(); ++i) {
        const RegionAttachment* r = skeleton_->SlotAttachment(static_cast<int>(i));
        if (!r) continue;
        const BoneAffine& m = skeleton_->BoneWorld(skeleton_->Data().slots[i].bone);
        Quad q;
        q.region = r;
        q.color = skeleton_->slots[i].color;
        for (int k = 0; k < 4; ++k) {
            q.corners[k] = m.Apply(r->corners[k]);
            if (!any) {
                // Starts the bounds at the first corner. Starting at zero would always include the
                // origin: corners from x = 5 to 7 would give 0 to 7.
                boundsMin_ = boundsMax_ = q.corners[k];
                any = true;
            }
            boundsMin_ = glm::min(boundsMin_, q.corners[k]);
            boundsMax_ = glm::max(boundsMax_, q.corners[k]);
        }
        quads_.push_back(q);
    }
    // With nothing visible the bounds shrink to the origin instead of keeping the last pose's box.
    if (!any) boundsMin_ = boundsMax_ = Vec2(0, 0);
}

void SkeletonAnimation::Draw(DrawList& out) {
    if (!EnsureLoaded()) return;
    const Mat4& m = GetTransform().LocalToWorld();
    const SkeletonTextureLookup& lookup = Lookup();
    for (const Quad& q : quads_) {
        // The component's colour is applied here and not in Pose, so a change shows without posing
        // again.
        Color c = Multiply(q.color, color);
        if (c.a <= 0) continue;
        Vec3 w[4];
        for (int k = 0; k < 4; ++k) w[k] = Vec3(m * Vec4(q.corners[k].x, q.corners[k].y, 0, 1));
        // Rasterise each picture at the size it covers on screen, so SVG parts stay sharp.
        Vec3 centre = (w[0] + w[2]) * 0.5f;
        float ppu = out.PixelsPerUnit(centre);
        // Corners 0 and 1 span the width, 0 and 3 the height. A side of 0.503 units at 100 pixels
        // per unit rounds up to 51, and the minimum of 1 keeps a collapsed quad from asking for an
        // empty texture.
        int pw = std::max(1, static_cast<int>(std::ceil(glm::length(w[1] - w[0]) * ppu)));
        int ph = std::max(1, static_cast<int>(std::ceil(glm::length(w[3] - w[0]) * ppu)));
        TexturePtr tex = lookup ? lookup(q.region->path, pw, ph) : anim::DefaultTexture(q.region->path, pw, ph);
        out.AddQuad(tex, w, c);
    }
}

// All four corners are transformed because rotation can make any of them the outermost: a 2 by 2
// box about the origin, turned 45 degrees, reaches about 1.41 each way. The box comes from the
// last pose.
void SkeletonAnimation::WorldBounds(Vec3& min, Vec3& max) const {
    const Mat4& m = GetTransform().LocalToWorld();
    const Vec2 corners[4] = {boundsMin_, {boundsMax_.x, boundsMin_.y}, boundsMax_, {boundsMin_.x, boundsMax_.y}};
    for (int k = 0; k < 4; ++k) {
        Vec3 w = Vec3(m * Vec4(corners[k].x, corners[k].y, 0, 1));
        if (k == 0) min = max = w;
        min = glm::min(min, w);
        max = glm::max(max, w);
    }
}

} // namespace sky
