#pragma once
// Skeleton files: bones, slots, skins, events and animations, read once per file and shared by
// every SkeletonAnimation that shows it. The JSON format is described in engine/animation/README.md.
//
// Units: positions and sizes are skeleton units (the object's local units, so 1 = one world unit
// at scale 1); angles are degrees, counter-clockwise; times are seconds.
#include "engine/core/math.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

struct BoneData {
    std::string name;
    int parent = -1;         // index in SkeletonData::bones, always below this bone's own; -1 for a root
    float x = 0, y = 0;      // setup position in the parent's space
    float rotation = 0;      // setup turn, degrees
    float scaleX = 1, scaleY = 1;
    float length = 0;        // the bone's tip is at (length, 0) in its own space; drawing ignores it
};

/// A picture fixed to a bone: its centre, turn and size in the bone's space.
struct RegionAttachment {
    std::string name;        // the name slots and timelines use for it
    std::string path;        // resource path of the SVG or PNG ("Textures/sample/waver_arm.svg")
    float x = 0, y = 0, rotation = 0;
    float width = 1, height = 1;
    /// Corners in the bone's space, counter-clockwise from the picture's bottom-left (derived).
    Vec2 corners[4];
};

struct SlotData {
    std::string name;
    int bone = 0;
    /// Every attachment name used for this slot by any skin; timelines and the pose refer to them
    /// by index into this list.
    std::vector<std::string> attachmentNames;
    int setupAttachment = -1; // index into attachmentNames, -1 for none
    Color color;
    int FindAttachmentName(std::string_view name) const;
};

/// A named set of pictures per slot. A slot's attachment is looked up in the chosen skin first,
/// then in the "default" skin.
struct Skin {
    std::string name;
    std::vector<RegionAttachment> regions;
    /// [slot][attachment name index] -> index into regions, or -1.
    std::vector<std::vector<int>> lookup;
    const RegionAttachment* Find(int slot, int attachmentName) const {
        if (attachmentName < 0 || slot < 0 || slot >= static_cast<int>(lookup.size())) return nullptr;
        const auto& row = lookup[static_cast<std::size_t>(slot)];
        if (attachmentName >= static_cast<int>(row.size())) return nullptr;
        int r = row[static_cast<std::size_t>(attachmentName)];
        return r < 0 ? nullptr : &regions[static_cast<std::size_t>(r)];
    }
};

/// An event declared by the file, with the values it carries unless a key overrides them.
struct EventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

/// Keys of `width` floats each; the curve of a key shapes the way to the next key.
struct Timeline {
    enum class Curve : std::uint8_t { Linear, Stepped, Bezier };
    static constexpr int kBezierSamples = 12;

    int target = 0;  // bone or slot index
    int width = 1;
    std::vector<float> times;
    std::vector<float> values;       // width floats per key
    std::vector<Curve> curves;       // per key
    std::vector<int> bezierStart;    // per key: first sample in `bezier`, or -1
    std::vector<float> bezier;       // kBezierSamples (x, y) pairs per bezier key, x increasing

    /// The values at `time` (clamped to the first and last key) written to out[0 .. width).
    void Evaluate(float time, float* out) const;
    /// Adds a bezier curve for the key just added from the two inner control points, normalised
    /// to the key's span (x in [0, 1]).
    void AddBezier(float cx1, float cy1, float cx2, float cy2);
};

struct AttachmentTimeline {
    int slot = 0;
    std::vector<float> times;
    std::vector<int> names; // per key: index into the slot's attachmentNames, -1 hides
    int Evaluate(float time) const;
};

struct EventKey {
    float time = 0;
    int event = 0; // index into SkeletonData::events
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

struct Animation {
    std::string name;
    float duration = 0; // the last key's time
    std::vector<Timeline> rotate, translate, scale, color;
    std::vector<AttachmentTimeline> attachments;
    std::vector<EventKey> events; // sorted by time
    /// Which channels this animation keys, for cross-fades: per bone bit 0 rotate, 1 translate,
    /// 2 scale; per slot bit 0 colour, 1 attachment.
    std::vector<std::uint8_t> boneKeyed, slotKeyed;
};

/// Most bones and slots a skeleton file may declare. Ours have about 30; names are looked up by
/// walking the lists, and posing, drawing and cross-fading all go over every bone each frame, so a
/// file with a hundred thousand would stall the loader (it grew with the square of the count) and
/// then every frame.
inline constexpr std::size_t kMaxSkeletonBones = 1024;
inline constexpr std::size_t kMaxSkeletonSlots = 1024;

struct SkeletonData {
    std::string file; // the resource path it was read from, for messages
    std::vector<BoneData> bones;
    std::vector<SlotData> slots; // in setup draw order: first is drawn first (furthest back)
    std::vector<Skin> skins;     // skins[0] is "default"
    std::vector<EventData> events;
    std::vector<Animation> animations;

    int FindBone(std::string_view name) const;
    int FindSlot(std::string_view name) const;
    const Skin* FindSkin(std::string_view name) const;
    const Animation* FindAnimation(std::string_view name) const;
    int FindEvent(std::string_view name) const;
};

/// Bad skeleton data; the message names the file and the entry ("bones[2] \"arm\": ...").
struct SkeletonDataError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// Builds skeleton data from parsed JSON; `file` is used in messages. Throws SkeletonDataError.
std::shared_ptr<const SkeletonData> ParseSkeletonData(const nlohmann::json& j, const std::string& file);

/// The skeleton file at a resource path ("Animations/sample/waver", ".json" optional), read through
/// sky::Resources and kept: every caller asking for the same file gets the same data until the
/// resources are switched or the cache is cleared. On failure returns null and sets `error` naming
/// the file and the entry; a failure is remembered too, so a broken file is parsed once.
std::shared_ptr<const SkeletonData> LoadSkeletonData(const std::string& path, std::string& error);
void ClearSkeletonDataCache();

} // namespace sky
