/*
 * Turns a skeleton's JSON into one SkeletonData and evaluates its keyed timelines at a given time.
 * ParseSkeletonData runs the readers in dependency order: bones, slots, skins, events, then
 * animations, each resolving names to indices in the lists built before it. Bad input ends the
 * parse through Entry::Fail, whose EntryError is rethrown as SkeletonDataError, and later steps
 * index without rechecking because of that. LoadSkeletonData puts a process-wide cache in front of
 * the parser and hands out shared read-only data. Timelines keep parallel arrays per key, with
 * Bezier curves sampled during parsing so that Evaluate only searches and interpolates.
 */
#include "engine/animation/skeleton_data.hpp"

#include "engine/animation/json_entry.hpp"
#include "engine/animation/parsed_file_cache.hpp"
#include "engine/core/resources.hpp"

#include <algorithm>
#include <cmath>
#include <map>

namespace sky {

// ---- lookups ---------------------------------------------------------------------------------------

int SlotData::FindAttachmentName(std::string_view n) const {
    // The returned index is the attachment's identity across skins: it selects the column in
    // Skin::lookup and is what attachment timelines store. Reordering this list after ReadSkins
    // would break both.
    for (std::size_t i = 0; i < attachmentNames.size(); ++i)
        if (attachmentNames[i] == n) return static_cast<int>(i);
    // Not found is -1, the same value that means "no attachment" in stored data, so the parser
    // checks the result before keeping it.
    return -1;
}

// ReadBones calls this while the list is still growing, so during parsing it sees just the bones
// declared so far. Both the duplicate check and the parent-before-child rule rest on that.
int SkeletonData::FindBone(std::string_view n) const {
    for (std::size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == n) return static_cast<int>(i);
    return -1;
}

// ReadSlots refuses duplicate names, so the first match is the sole match in parsed data.
int SkeletonData::FindSlot(std::string_view n) const {
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (slots[i].name == n) return static_cast<int>(i);
    return -1;
}

// The result points into the skins vector: it stays usable while the SkeletonData lives and the
// vector doesn't grow. Callers should keep their shared_ptr for as long as they use it.
const Skin* SkeletonData::FindSkin(std::string_view n) const {
    for (auto& s : skins)
        if (s.name == n) return &s;
    return nullptr;
}

// As with FindSkin, the pointer belongs to this SkeletonData and doesn't keep it alive.
const Animation* SkeletonData::FindAnimation(std::string_view n) const {
    for (auto& a : animations)
        if (a.name == n) return &a;
    return nullptr;
}

int SkeletonData::FindEvent(std::string_view n) const {
    for (std::size_t i = 0; i < events.size(); ++i)
        if (events[i].name == n) return static_cast<int>(i);
    return -1;
}

// ---- timelines -------------------------------------------------------------------------------------

void Timeline::AddBezier(float cx1, float cy1, float cx2, float cy2) {
    // The key's entry in bezierStart must already exist, which ReadCurve sees to. The offset
    // counts floats, not pairs: with 12 samples of two floats, the second Bezier key of a timeline
    // starts at 24.
    bezierStart.back() = static_cast<int>(bezier.size());
    // Sampled once here so evaluating is a short search and a lerp, whatever the curve.
    for (int k = 1; k <= kBezierSamples; ++k) {
        // Sampling starts at k = 1 because the curve's start (0, 0) is implied; Evaluate begins
        // from it. The last sample has s = 1 and is exactly (1, 1), so a search for a fraction up
        // to 1 finds a sample.
        float s = static_cast<float>(k) / kBezierSamples;
        float u = 1 - s;
        // Cubic Bezier with end points (0, 0) and (1, 1). For control points (0.5, 0) and (1, 1),
        // the sample at s = 0.5 is x = 0.1875 + 0.375 + 0.125 = 0.6875 and y = 0.375 + 0.125 =
        // 0.5.
        float x = 3 * u * u * s * cx1 + 3 * u * s * s * cx2 + s * s * s;
        float y = 3 * u * u * s * cy1 + 3 * u * s * s * cy2 + s * s * s;
        bezier.push_back(x);
        bezier.push_back(y);
    }
}

void Timeline::Evaluate(float time, float* out) const {
    const std::size_t n = times.size();
    const std::size_t w = static_cast<std::size_t>(width);
    // Without keys `out` is left untouched, so the caller's values stay in place.
    if (n == 0) return;
    if (time <= times[0] || n == 1) {
        std::copy_n(values.begin(), w, out);
        return;
    }
    // This return also guarantees that a key i + 1 exists below. It means the last key's curve is
    // parsed but has no effect.
    if (time >= times[n - 1]) {
        std::copy_n(values.begin() + static_cast<long>((n - 1) * w), w, out);
        return;
    }
    // upper_bound finds the first key later than `time`, so i is the last key at or before it.
    // Between the first and last times, keys sharing a time act as a jump: with keys at 0, 1, 1
    // and 2, time 1 picks the second key at 1. It also keeps the divisor below above zero, since
    // times[i + 1] is strictly later than times[i].
    std::size_t i = static_cast<std::size_t>(std::upper_bound(times.begin(), times.end(), time) - times.begin()) - 1;
    const float* a = &values[i * w];
    const float* b = &values[(i + 1) * w];
    // Fraction of the way to the next key: with keys at 0 and 2, time 0.5 gives 0.25, and linear
    // angles of 10 and 30 give 15.
    float t = (time - times[i]) / (times[i + 1] - times[i]);
    switch (curves[i]) {
    // Holds the earlier key's values right up to the next key's time, where the search above moves
    // on to that key.
    case Curve::Stepped: std::copy_n(a, w, out); return;
    case Curve::Bezier: {
        const float* s = &bezier[static_cast<std::size_t>(bezierStart[i])];
        // The curve's implied start (0, 0), which the stored samples leave out.
        float px = 0, py = 0;
        for (int k = 0; k < kBezierSamples; ++k) {
            float x = s[2 * k], y = s[2 * k + 1];
            // The first sample at or past t closes the segment that holds it, which needs x never
            // to decrease from sample to sample. The time fraction is then replaced by the curve's
            // height there: between (0.2, 0.1) and (0.4, 0.3), t = 0.3 becomes 0.2.
            if (x >= t) {
                t = x > px ? py + (y - py) * (t - px) / (x - px) : y;
                break;
            }
            px = x;
            py = y;
        }
        break;
    }
    case Curve::Linear: break;
    }
    // Linear and Bezier keys share this blend. A Bezier height may lie outside 0..1, in which case
    // the result overshoots the two keys.
    for (std::size_t k = 0; k < w; ++k) out[k] = a[k] + (b[k] - a[k]) * t;
}

// Three kinds of answer: -2 before the first key, -1 to hide the slot, otherwise an index into the
// slot's attachmentNames. With keys at 0.5 (index 0) and 1 (null), time 0.2 gives -2, 0.7 gives 0,
// and 1 or later gives -1. Names aren't blended, so a key holds until the next one.
int AttachmentTimeline::Evaluate(float time) const {
    if (times.empty() || time < times[0]) return -2; // before the first key: leave the slot alone
    auto i = std::upper_bound(times.begin(), times.end(), time) - times.begin() - 1;
    return names[static_cast<std::size_t>(i)];
}

// ---- parsing ---------------------------------------------------------------------------------------

namespace {

using anim::Entry;

// Called once per key, after its time and values are appended.
void ReadCurve(const Entry& key, Timeline& tl) {
    // Both defaults are pushed before anything is read, so curves and bezierStart stay as long as
    // times on each path out. The branches below then change the last entry in place.
    tl.curves.push_back(Timeline::Curve::Linear);
    tl.bezierStart.push_back(-1);
    if (!key.Has("curve")) return;
    Entry c = key.At("curve");
    const auto& j = c.Json();
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (s == "linear") return;
        if (s == "stepped") {
            tl.curves.back() = Timeline::Curve::Stepped;
            return;
        }
        c.Fail("expected \"linear\", \"stepped\" or [cx1, cy1, cx2, cy2], got \"" + s + "\"");
    }
    if (!j.is_array() || j.size() != 4)
        c.Fail("expected \"linear\", \"stepped\" or [cx1, cy1, cx2, cy2]");
    float v[4];
    for (std::size_t i = 0; i < 4; ++i) {
        if (!j[i].is_number()) c.At(i).Fail("expected a number");
        v[i] = j[i].get<float>();
    }
    // Control times within 0..1 keep the curve's x from ever turning back, which the sample search
    // in Evaluate depends on. The heights are left unrestricted so that a curve can overshoot.
    if (v[0] < 0 || v[0] > 1 || v[2] < 0 || v[2] > 1)
        c.Fail("the control points' times (first and third numbers) must lie in 0..1");
    tl.curves.back() = Timeline::Curve::Bezier;
    tl.AddBezier(v[0], v[1], v[2], v[3]);
}

// Callers start `previous` at 0 and pass each result back in for the next key. Equal times are
// accepted, which allows instant jumps; the order is what the binary searches in both Evaluate
// methods need.
float ReadKeyTime(const Entry& key, float previous) {
    float t = key.RequiredNumber("time");
    if (t < 0) key.At("time").Fail("time must not be negative");
    if (t < previous) key.At("time").Fail("keys must be in time order (this one is before the previous key)");
    return t;
}

/// A list of keys: each {"time", <value keys>, "curve"}; `read` appends the key's values.
template <class ReadValues>
Timeline ReadTimeline(const Entry& list, int target, int width, std::initializer_list<std::string_view> keys,
                      ReadValues read) {
    // `read` must append exactly `width` floats per key, because Evaluate finds key i at values[i
    // * width]; one float too few would shift each later key. `keys` lists the accepted fields,
    // including "time" and "curve", which are read here and not by `read`.
    list.ExpectArray();
    if (list.Json().empty()) list.Fail("a timeline needs at least one key");
    Timeline tl;
    tl.target = target;
    tl.width = width;
    float prev = 0;
    for (std::size_t i = 0; i < list.Json().size(); ++i) {
        Entry key = list.At(i);
        key.AllowKeys(keys);
        prev = ReadKeyTime(key, prev);
        tl.times.push_back(prev);
        read(key, tl.values);
        ReadCurve(key, tl);
    }
    return tl;
}

// `name` is the attachment's key in the skin, while the picture's file comes from "path", so
// several attachments can show the same picture.
RegionAttachment ReadRegion(const Entry& e, const std::string& name) {
    e.AllowKeys({"path", "x", "y", "rotation", "width", "height"});
    RegionAttachment r;
    r.name = name;
    r.path = e.RequiredString("path");
    r.x = e.Number("x", 0);
    r.y = e.Number("y", 0);
    r.rotation = e.Number("rotation", 0);
    r.width = e.RequiredNumber("width");
    r.height = e.RequiredNumber("height");
    if (r.width <= 0) e.At("width").Fail("must be greater than 0");
    if (r.height <= 0) e.At("height").Fail("must be greater than 0");
    float rad = glm::radians(r.rotation);
    float c = std::cos(rad), s = std::sin(rad);
    const Vec2 local[4] = {{-r.width / 2, -r.height / 2}, {r.width / 2, -r.height / 2}, {r.width / 2, r.height / 2},
                           {-r.width / 2, r.height / 2}};
    // Turns each corner about the picture's centre, then moves it to (x, y), so the trigonometry
    // is done once at load. A 4 by 2 picture at (10, 0) turned by 90 degrees has its bottom-left
    // corner (-2, -1) land at (11, -2).
    for (int k = 0; k < 4; ++k)
        r.corners[k] = Vec2(r.x + local[k].x * c - local[k].y * s, r.y + local[k].x * s + local[k].y * c);
    return r;
}

void ReadBones(const Entry& top, SkeletonData& d) {
    if (!top.Has("bones")) top.Fail("missing \"bones\"");
    Entry bones = top.At("bones");
    bones.ExpectArray();
    if (bones.Json().empty()) bones.Fail("a skeleton needs at least one bone");
    // Checked before the loop, because each bone triggers one or two walks over the list built so
    // far.
    if (bones.Json().size() > kMaxSkeletonBones)
        bones.Fail(std::to_string(bones.Json().size()) + " bones; a skeleton may have at most " +
                   std::to_string(kMaxSkeletonBones));
    for (std::size_t i = 0; i < bones.Json().size(); ++i) {
        Entry b = bones.Item(i);
        b.AllowKeys({"name", "parent", "x", "y", "rotation", "scaleX", "scaleY", "length"});
        BoneData bd;
        bd.name = b.RequiredString("name");
        if (d.FindBone(bd.name) >= 0) b.Fail("a second bone named \"" + bd.name + "\"");
        if (b.Has("parent")) {
            std::string p = b.RequiredString("parent");
            // The bone itself isn't in the list yet, so a parent always has a lower index, and
            // neither a cycle nor a bone being its own parent can occur. Without "parent" the
            // index stays -1; several roots are accepted.
            bd.parent = d.FindBone(p);
            if (bd.parent < 0) b.At("parent").Fail("no bone \"" + p + "\" declared before this one");
        }
        bd.x = b.Number("x", 0);
        bd.y = b.Number("y", 0);
        bd.rotation = b.Number("rotation", 0);
        bd.scaleX = b.Number("scaleX", 1);
        bd.scaleY = b.Number("scaleY", 1);
        bd.length = b.Number("length", 0);
        if (bd.length < 0) b.At("length").Fail("must not be negative");
        d.bones.push_back(std::move(bd));
    }
}

// Slots are optional. Setup attachments are only collected by name here, one entry per slot in
// slot order, because attachmentNames stays empty until ReadSkins has gone through the skins.
void ReadSlots(const Entry& top, SkeletonData& d, std::vector<std::string>& setupNames) {
    if (!top.Has("slots")) return;
    Entry slots = top.At("slots");
    slots.ExpectArray();
    if (slots.Json().size() > kMaxSkeletonSlots)
        slots.Fail(std::to_string(slots.Json().size()) + " slots; a skeleton may have at most " +
                   std::to_string(kMaxSkeletonSlots));
    for (std::size_t i = 0; i < slots.Json().size(); ++i) {
        Entry s = slots.Item(i);
        s.AllowKeys({"name", "bone", "attachment", "color"});
        SlotData sd;
        sd.name = s.RequiredString("name");
        if (d.FindSlot(sd.name) >= 0) s.Fail("a second slot named \"" + sd.name + "\"");
        std::string bone = s.RequiredString("bone");
        sd.bone = d.FindBone(bone);
        if (sd.bone < 0) s.At("bone").Fail("no bone named \"" + bone + "\"");
        std::string att;
        // A missing attachment and an explicit null both leave the name empty, which ReadSkins
        // takes as "nothing shown in the setup pose".
        if (s.Has("attachment") && !s.Json()["attachment"].is_null()) att = s.RequiredString("attachment");
        sd.color = s.ColorValue("color", Color{});
        setupNames.push_back(att);
        d.slots.push_back(std::move(sd));
    }
}

void ReadSkins(const Entry& top, SkeletonData& d, const std::vector<std::string>& setupNames) {
    // Pushed before the file's skins are read, so index 0 is "default" even when the file has no
    // such skin or no skins at all. A "default" entry in the file fills this one instead of adding
    // another.
    d.skins.push_back(Skin{"default", {}, {}});
    // First pass: the attachments of every skin, by slot and name, and the name list of each slot.
    struct Pending {
        // An index and not a pointer, since adding later skins can reallocate d.skins.
        int skin, slot;
        RegionAttachment region;
    };
    std::vector<Pending> pending;
    if (top.Has("skins")) {
        Entry skins = top.At("skins");
        skins.ExpectObject();
        // nlohmann::json walks an object by sorted key, so skins after the first are in name
        // order, not file order. The attachment indices follow the same walk.
        for (auto it = skins.Json().begin(); it != skins.Json().end(); ++it) {
            Entry skin = skins.At(it.key());
            skin.ExpectObject();
            if (it.key().empty()) skin.Fail("a skin needs a name");
            int skinIndex = 0;
            if (it.key() != "default") {
                skinIndex = static_cast<int>(d.skins.size());
                d.skins.push_back(Skin{it.key(), {}, {}});
            }
            for (auto st = skin.Json().begin(); st != skin.Json().end(); ++st) {
                Entry slotEntry = skin.At(st.key());
                int slot = d.FindSlot(st.key());
                if (slot < 0) slotEntry.Fail("no slot named \"" + st.key() + "\"");
                slotEntry.ExpectObject();
                for (auto at = slotEntry.Json().begin(); at != slotEntry.Json().end(); ++at) {
                    // An empty name is how setupNames marks "none", so an attachment with that
                    // name could not be chosen as a setup attachment.
                    if (at.key().empty()) slotEntry.Fail("an attachment needs a name");
                    pending.push_back({skinIndex, slot, ReadRegion(slotEntry.At(at.key()), at.key())});
                    auto& names = d.slots[static_cast<std::size_t>(slot)].attachmentNames;
                    // A name used by several skins gets one shared index per slot, so switching
                    // skins needs no change to timelines.
                    if (std::find(names.begin(), names.end(), at.key()) == names.end()) names.push_back(at.key());
                }
            }
        }
    }
    // Rows can be sized only now that the name lists are complete. If "default" has "open" for a
    // slot and a skin "knight" has "fist", the slot's names are [open, fist]; the rows end up as
    // [0, -1] for default and [-1, 0] for knight.
    for (auto& skin : d.skins) {
        skin.lookup.resize(d.slots.size());
        for (std::size_t s = 0; s < d.slots.size(); ++s) skin.lookup[s].assign(d.slots[s].attachmentNames.size(), -1);
    }
    for (auto& p : pending) {
        Skin& skin = d.skins[static_cast<std::size_t>(p.skin)];
        int name = d.slots[static_cast<std::size_t>(p.slot)].FindAttachmentName(p.region.name);
        // The region's index is the list's size before the push, so this must come before the
        // push_back. The name is certain to be found, as the first pass added it to this slot.
        skin.lookup[static_cast<std::size_t>(p.slot)][static_cast<std::size_t>(name)] = static_cast<int>(skin.regions.size());
        skin.regions.push_back(std::move(p.region));
    }
    // Resolved after all skins, so an attachment that exists in just one non-default skin is still
    // accepted as the setup attachment.
    for (std::size_t s = 0; s < d.slots.size(); ++s) {
        if (setupNames[s].empty()) continue;
        int name = d.slots[s].FindAttachmentName(setupNames[s]);
        if (name < 0)
            top.At("slots").Item(s).At("attachment").Fail("no skin has an attachment \"" + setupNames[s] +
                                                          "\" for this slot");
        d.slots[s].setupAttachment = name;
    }
}

void ReadEvents(const Entry& top, SkeletonData& d) {
    if (!top.Has("events")) return;
    Entry events = top.At("events");
    events.ExpectObject();
    for (auto it = events.Json().begin(); it != events.Json().end(); ++it) {
        Entry e = events.At(it.key());
        e.AllowKeys({"int", "float", "string"});
        // Names come from object keys and are therefore unique, so no duplicate check is needed.
        // The values kept here are the fallbacks for fields that an animation's event key leaves
        // out.
        d.events.push_back(EventData{it.key(), e.Integer("int", 0), e.Number("float", 0), e.String("string", "")});
    }
}

// Needs bones, slots with their attachment names, and events to be complete, since each name is
// turned into an index on the spot. The animation is added to `d` at the very end, once all its
// checks have passed.
void ReadAnimation(const Entry& a, const std::string& name, SkeletonData& d) {
    a.AllowKeys({"bones", "slots", "events", "duration"});
    Animation an;
    an.name = name;
    // One byte per bone and per slot, starting at "nothing keyed". A bone with rotate and scale
    // timelines ends up with 1 | 4 = 5.
    an.boneKeyed.assign(d.bones.size(), 0);
    an.slotKeyed.assign(d.slots.size(), 0);
    float last = 0;
    if (a.Has("bones")) {
        Entry bones = a.At("bones");
        bones.ExpectObject();
        for (auto it = bones.Json().begin(); it != bones.Json().end(); ++it) {
            Entry b = bones.At(it.key());
            int bone = d.FindBone(it.key());
            if (bone < 0) b.Fail("no bone named \"" + it.key() + "\"");
            b.AllowKeys({"rotate", "translate", "scale"});
            auto& keyed = an.boneKeyed[static_cast<std::size_t>(bone)];
            if (b.Has("rotate")) {
                an.rotate.push_back(ReadTimeline(b.At("rotate"), bone, 1, {"time", "angle", "curve"},
                                                 [](const Entry& k, std::vector<float>& v) {
                                                     v.push_back(k.Number("angle", 0));
                                                 }));
                keyed |= 1;
            }
            if (b.Has("translate")) {
                an.translate.push_back(ReadTimeline(b.At("translate"), bone, 2, {"time", "x", "y", "curve"},
                                                    [](const Entry& k, std::vector<float>& v) {
                                                        v.push_back(k.Number("x", 0));
                                                        v.push_back(k.Number("y", 0));
                                                    }));
                keyed |= 2;
            }
            if (b.Has("scale")) {
                an.scale.push_back(ReadTimeline(b.At("scale"), bone, 2, {"time", "x", "y", "curve"},
                                                [](const Entry& k, std::vector<float>& v) {
                                                    // A scale part left out of a key counts as 1,
                                                    // whereas missing angles and offsets count as 0.
                                                    v.push_back(k.Number("x", 1));
                                                    v.push_back(k.Number("y", 1));
                                                }));
                keyed |= 4;
            }
        }
    }
    if (a.Has("slots")) {
        Entry slots = a.At("slots");
        slots.ExpectObject();
        for (auto it = slots.Json().begin(); it != slots.Json().end(); ++it) {
            Entry s = slots.At(it.key());
            int slot = d.FindSlot(it.key());
            if (slot < 0) s.Fail("no slot named \"" + it.key() + "\"");
            s.AllowKeys({"attachment", "color"});
            if (s.Has("color")) {
                an.color.push_back(ReadTimeline(s.At("color"), slot, 4, {"time", "color", "curve"},
                                                [](const Entry& k, std::vector<float>& v) {
                                                    // Colour has no default, unlike the bone channels:
                                                    // each key must give one. Its four parts are then
                                                    // interpolated separately.
                                                    if (!k.Has("color")) k.Fail("missing \"color\"");
                                                    Color c = k.At("color").AsColor();
                                                    v.insert(v.end(), {c.r, c.g, c.b, c.a});
                                                }));
                an.slotKeyed[static_cast<std::size_t>(slot)] |= 1;
            }
            if (s.Has("attachment")) {
                Entry list = s.At("attachment");
                list.ExpectArray();
                if (list.Json().empty()) list.Fail("a timeline needs at least one key");
                // Built by hand and not through ReadTimeline, because its values are indices that
                // can't be blended; "curve" is not an accepted field here.
                AttachmentTimeline tl;
                tl.slot = slot;
                float prev = 0;
                const SlotData& sd = d.slots[static_cast<std::size_t>(slot)];
                for (std::size_t i = 0; i < list.Json().size(); ++i) {
                    Entry key = list.At(i);
                    key.AllowKeys({"time", "name"});
                    prev = ReadKeyTime(key, prev);
                    if (!key.Has("name")) key.Fail("missing \"name\" (null hides the slot)");
                    // Stays -1 for a null name, which hides the slot from this key on. A name that
                    // isn't known to the slot is an error, so a typing mistake can't silently hide
                    // it.
                    int nameIndex = -1;
                    if (!key.Json()["name"].is_null()) {
                        std::string n = key.RequiredString("name");
                        nameIndex = sd.FindAttachmentName(n);
                        if (nameIndex < 0) key.At("name").Fail("no skin has an attachment \"" + n + "\" for this slot");
                    }
                    tl.times.push_back(prev);
                    tl.names.push_back(nameIndex);
                }
                an.attachments.push_back(std::move(tl));
                an.slotKeyed[static_cast<std::size_t>(slot)] |= 2;
            }
        }
    }
    if (a.Has("events")) {
        Entry events = a.At("events");
        // An empty event list is accepted, unlike an empty timeline. Several events may share a
        // time and keep their order in the file.
        events.ExpectArray();
        float prev = 0;
        for (std::size_t i = 0; i < events.Json().size(); ++i) {
            Entry e = events.Item(i);
            e.AllowKeys({"time", "name", "int", "float", "string"});
            prev = ReadKeyTime(e, prev);
            std::string n = e.RequiredString("name");
            int ev = d.FindEvent(n);
            if (ev < 0) e.At("name").Fail("no event \"" + n + "\" in the file's \"events\"");
            const EventData& ed = d.events[static_cast<std::size_t>(ev)];
            // Each field left out falls back to the event's declared value separately, so a key
            // can override the number and keep the string.
            an.events.push_back(EventKey{prev, ev, e.Integer("int", ed.intValue), e.Number("float", ed.floatValue),
                                         e.String("string", ed.stringValue)});
        }
    }
    // Works for both timeline types, as it touches just their times. Keys are in order, so each
    // list's last time is its largest.
    auto widen = [&](const auto& list) {
        for (auto& tl : list)
            if (!tl.times.empty()) last = std::max(last, tl.times.back());
    };
    widen(an.rotate);
    widen(an.translate);
    widen(an.scale);
    widen(an.color);
    widen(an.attachments);
    if (!an.events.empty()) last = std::max(last, an.events.back().time);
    an.duration = last;
    // A given duration may extend the animation past its last key but not cut keys off: with a
    // last key at 1.5, 2 is accepted and 1 fails. With neither keys nor a duration the length is
    // 0.
    if (a.Has("duration")) {
        float dur = a.Number("duration", 0);
        if (dur < last) a.At("duration").Fail("shorter than the animation's last key");
        an.duration = dur;
    }
    d.animations.push_back(std::move(an));
}

} // namespace

// Nothing is returned on failure: the half-built data is released as the exception leaves.
std::shared_ptr<const SkeletonData> ParseSkeletonData(const nlohmann::json& j, const std::string& file) {
    auto d = std::make_shared<SkeletonData>();
    d->file = file;
    try {
        Entry top(j, file, "");
        top.AllowKeys({"bones", "slots", "skins", "events", "animations"});
        ReadBones(top, *d);
        // Lives just between ReadSlots, which fills it, and ReadSkins, which resolves it.
        std::vector<std::string> setupNames;
        ReadSlots(top, *d, setupNames);
        ReadSkins(top, *d, setupNames);
        ReadEvents(top, *d);
        if (top.Has("animations")) {
            Entry anims = top.At("animations");
            anims.ExpectObject();
            for (auto it = anims.Json().begin(); it != anims.Json().end(); ++it) {
                if (it.key().empty()) anims.Fail("an animation needs a name");
                ReadAnimation(anims.At(it.key()), it.key(), *d);
            }
        }
    } catch (const anim::EntryError& e) {
        throw SkeletonDataError(e.what());
    }
    return d;
}

// ---- the cache -------------------------------------------------------------------------------------

namespace {
// A function-local static is built on first use, so loading works even from another file's static
// initialisation. Load and clear go through here and so share one instance.
ParsedFileCache<SkeletonData, SkeletonDataError>& Cache() {
    static ParsedFileCache<SkeletonData, SkeletonDataError> cache;
    return cache;
}
} // namespace

std::shared_ptr<const SkeletonData> LoadSkeletonData(const std::string& path, std::string& error) {
    return Cache().Load(path, "skeleton", &ParseSkeletonData, error);
}

// Data already handed out stays alive for as long as its holders keep their shared_ptr; a later
// load may then give a different object for the same path.
void ClearSkeletonDataCache() { Cache().Clear(); }

} // namespace sky
