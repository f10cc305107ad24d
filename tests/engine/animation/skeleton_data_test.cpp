// Skeleton and controller files: what a good file holds, every kind of bad entry named in its error,
// loading once through the resources, and the curves between keys.
#include "anim_test_support.hpp"

#include <nlohmann/json.hpp>

using namespace sky;
using skytest::AnimationWorld;

namespace {

// One rejected file: label goes into the failure trace, json is parsed as it stands, and mentions
// are searched for one by one, so their order in the message doesn't matter. Both the skeleton and
// the controller table use it.
struct BadCase {
    std::string label;
    std::string json;
    std::vector<std::string> mentions; // every one must appear in the error
};

// A bare member with no outer braces, so that Skel can splice more members after it. Entries built
// on it can name "root" or "arm" as a bone, while "leg" is the name the cases use for a bone that
// isn't there.
const char* kBones = R"("bones": [{"name": "root"}, {"name": "arm", "parent": "root"}])";

// Wraps kBones and rest into one JSON object. rest has to be complete members without outer braces
// or a leading comma; the comma is added here, and only when rest isn't empty, since JSON allows
// no trailing one. Skel(R"("bonez": [])") gives {"bones": [...], "bonez": []}.
std::string Skel(const std::string& rest) { return std::string("{") + kBones + (rest.empty() ? "" : ", " + rest) + "}"; }

} // namespace

TEST(SkeletonData, RigFileHoldsBonesSlotsSkinsAndAnimations) {
    // The root belongs to the shared Resources instance and the sample test points it at another
    // folder, so each test that loads files sets its own first. Clearing the cache as well makes
    // the load below start from the file, whatever ran earlier.
    Resources::Instance().SetRoot(SKYLIFT_TEST_FIXTURES);
    ClearSkeletonDataCache();
    std::string error;
    auto d = LoadSkeletonData("Animations/rig", error);
    // Fatal on failure, because the lines below dereference d.
    ASSERT_TRUE(d) << error;
    EXPECT_EQ(d->file, "Animations/rig.json");
    ASSERT_EQ(d->bones.size(), 3u);
    // A parent is an index into the same bones list, so bone 2 hangs from bone 1, the one whose
    // rotation is checked next.
    EXPECT_EQ(d->bones[2].parent, 1);
    EXPECT_FLOAT_EQ(d->bones[1].rotation, 90);
    ASSERT_EQ(d->slots.size(), 2u);
    // The position in this list is the second argument of Find below: on slot 1, 0 means "fist"
    // and 1 means "open". The red and blue fists can therefore share one attachment name and still
    // differ in path.
    EXPECT_EQ(d->slots[1].attachmentNames, (std::vector<std::string>{"fist", "open"}));
    ASSERT_TRUE(d->FindSkin("blue"));
    EXPECT_EQ(d->FindSkin("blue")->Find(1, 0)->path, "Textures/fist_blue.svg");
    EXPECT_EQ(d->FindSkin("blue")->Find(1, 1), nullptr) << "the blue skin has no open hand of its own";
    EXPECT_FLOAT_EQ(d->FindAnimation("A")->duration, 1);
    EXPECT_FLOAT_EQ(d->FindAnimation("B")->duration, 2);
    // An animation may last no time at all; its pose then simply holds.
    EXPECT_FLOAT_EQ(d->FindAnimation("hold")->duration, 0);
    // Events are kept in time order: "ping" at 0 is entry 0 and "step" at 1.5 is entry 1.
    const EventKey& step = d->FindAnimation("B")->events[1];
    EXPECT_EQ(step.intValue, 3) << "a key's own value overrides the declared one";
    EXPECT_EQ(step.stringValue, "left") << "values the key leaves out come from the declaration";

    auto again = LoadSkeletonData("Animations/rig", error);
    EXPECT_EQ(again.get(), d.get()) << "one copy of the data per file";
    Resources::Instance().SetRoot(SKYLIFT_TEST_FIXTURES); // drops the resources' parsed files
    // The cache isn't cleared by hand here, so the new root alone has to make the old entry stale.
    // d still holds the first copy, which keeps its address from being reused and makes the
    // pointer comparison meaningful.
    EXPECT_NE(LoadSkeletonData("Animations/rig", error).get(), d.get()) << "new resources, new data";
}

// Cross-checks files that refer to each other only by name: the skeleton's regions name pictures,
// and the controller's states name the skeleton's animations. Renaming an animation or moving a
// picture in the sample without updating the other side fails here.
TEST(SkeletonData, SampleWaverAndItsControllerAgree) {
    Resources::Instance().SetRoot(SKYLIFT_TEST_ASSETS);
    ClearSkeletonDataCache();
    ClearAnimatorControllerCache();
    std::string error;
    auto d = LoadSkeletonData("Animations/sample/waver", error);
    ASSERT_TRUE(d) << error;
    EXPECT_EQ(d->bones.size(), 2u);
    for (const char* a : {"idle", "wave"}) EXPECT_TRUE(d->FindAnimation(a)) << a;
    for (const char* s : {"default", "orange", "blue"}) EXPECT_TRUE(d->FindSkin(s)) << s;
    for (const Skin& skin : d->skins)
        for (const RegionAttachment& r : skin.regions) EXPECT_TRUE(Resources::Instance().Exists(r.path)) << r.path;
    auto c = LoadAnimatorController("Animations/sample/waver_controller", error);
    ASSERT_TRUE(c) << error;
    // States whose clip is of another kind name no skeleton animation, so they are passed over.
    for (const AnimatorState& s : c->states)
        if (s.clip.kind == AnimatorClip::Kind::Skeleton)
            EXPECT_TRUE(d->FindAnimation(s.clip.animation)) << "state " << s.name << " plays " << s.clip.animation;
}

// A chain of `bones` bones, each the parent of the next, and `slots` slots on the first.
std::string ManyBones(std::size_t bones, std::size_t slots = 0) {
    // b0 is written by hand because it is the only bone without a parent, which is why the loop
    // starts at 1. ManyBones(3) gives b0, b1 under b0 and b2 under b1, so parents come before
    // their children as the parser demands.
    std::string boneList = R"({"name": "b0"})", slotList;
    for (std::size_t i = 1; i < bones; ++i)
        boneList += R"(, {"name": "b)" + std::to_string(i) + R"(", "parent": "b)" + std::to_string(i - 1) + "\"}";
    // Here the list starts empty, so the first slot must go in without a comma. With slots = 0 the
    // result still has a "slots" member, an empty array.
    for (std::size_t i = 0; i < slots; ++i)
        slotList += std::string(i ? ", " : "") + R"({"name": "s)" + std::to_string(i) + R"(", "bone": "b0"})";
    return R"({"bones": [)" + boneList + R"(], "slots": [)" + slotList + "]}";
}

TEST(SkeletonData, BadEntriesAreNamed) {
    // The mentions show how an error spells out a place: object keys joined by dots, list entries
    // by index, followed by the quoted name where the entry has one, as in bones[0] "a".x. A case
    // that breaks one rule should keep the others, or a different error may be reported first.
    const std::vector<BadCase> cases = {
        // Name lookups walk the lists: a hundred thousand bones took half a minute before the limit.
        {"too many bones", ManyBones(kMaxSkeletonBones + 1), {"bones: 1025 bones; a skeleton may have at most 1024"}},
        {"far too many bones", ManyBones(100000), {"bones: 100000 bones"}},
        {"too many slots", ManyBones(1, kMaxSkeletonSlots + 1), {"slots: 1025 slots"}},
        {"no bones", R"({"slots": []})", {"missing \"bones\""}},
        {"unknown top key", Skel(R"("bonez": [])"), {"unknown key \"bonez\""}},
        {"parent after child", R"({"bones": [{"name": "a", "parent": "b"}, {"name": "b"}]})",
         {"bones[0] \"a\".parent", "no bone \"b\" declared before"}},
        {"two bones one name", R"({"bones": [{"name": "a"}, {"name": "a"}]})", {"bones[1] \"a\"", "second bone"}},
        {"misspelt bone key", R"({"bones": [{"name": "a", "rotaton": 3}]})", {"bones[0] \"a\"", "unknown key \"rotaton\""}},
        {"number as text", R"({"bones": [{"name": "a", "x": "1"}]})", {"bones[0] \"a\".x", "expected a number"}},
        {"slot on missing bone", Skel(R"("slots": [{"name": "s", "bone": "leg"}])"),
         {"slots[0] \"s\".bone", "no bone named \"leg\""}},
        {"setup attachment in no skin", Skel(R"("slots": [{"name": "s", "bone": "arm", "attachment": "pic"}])"),
         {"slots[0] \"s\".attachment", "no skin has an attachment \"pic\""}},
        {"skin for missing slot", Skel(R"("skins": {"default": {"nope": {}}})"), {"skins.default.nope", "no slot"}},
        {"region without size",
         Skel(R"("slots": [{"name": "s", "bone": "arm"}], "skins": {"red": {"s": {"p": {"path": "x.svg", "width": 1}}}})"),
         {"skins.red.s.p", "missing \"height\""}},
        {"region of no width",
         Skel(R"("slots": [{"name": "s", "bone": "arm"}], "skins": {"default": {"s": {"p": {"path": "x.svg", "width": 0, "height": 1}}}})"),
         {"skins.default.s.p.width", "greater than 0"}},
        {"keys out of order",
         Skel(R"("animations": {"wave": {"bones": {"arm": {"rotate": [{"time": 1, "angle": 0}, {"time": 0.5, "angle": 9}]}}}})"),
         {"animations.wave.bones.arm.rotate[1].time", "time order"}},
        {"bad curve",
         Skel(R"("animations": {"wave": {"bones": {"arm": {"rotate": [{"time": 0, "curve": "bouncy"}]}}}})"),
         {"animations.wave.bones.arm.rotate[0].curve", "\"bouncy\""}},
        {"bezier time outside the key",
         Skel(R"("animations": {"wave": {"bones": {"arm": {"scale": [{"time": 0, "curve": [1.5, 0, 0.5, 1]}]}}}})"),
         {"animations.wave.bones.arm.scale[0].curve", "0..1"}},
        {"timeline for missing bone", Skel(R"("animations": {"wave": {"bones": {"leg": {}}}})"),
         {"animations.wave.bones.leg", "no bone named \"leg\""}},
        {"empty timeline", Skel(R"("animations": {"wave": {"bones": {"arm": {"translate": []}}}})"),
         {"animations.wave.bones.arm.translate", "at least one key"}},
        {"undeclared event", Skel(R"("animations": {"wave": {"events": [{"time": 0, "name": "boom"}]}})"),
         {"animations.wave.events[0] \"boom\".name", "no event \"boom\""}},
        {"attachment key names no picture",
         Skel(R"("slots": [{"name": "s", "bone": "arm"}], "animations": {"wave": {"slots": {"s": {"attachment": [{"time": 0, "name": "ghost"}]}}}})"),
         {"animations.wave.slots.s.attachment[0].name", "\"ghost\""}},
        {"bad colour",
         Skel(R"("slots": [{"name": "s", "bone": "arm", "color": "#12"}])"), {"slots[0] \"s\".color", "colour"}},
        {"duration before last key",
         Skel(R"("animations": {"wave": {"duration": 0.5, "bones": {"arm": {"rotate": [{"time": 1}]}}}})"),
         {"animations.wave.duration", "shorter"}},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.label);
        try {
            // Parsing from memory leaves the resources and the cache out of it; the path is only
            // the name the error has to carry. The handler takes SkeletonDataError alone, so a
            // typo in a case's own JSON escapes as nlohmann's parse error instead of passing for a
            // rejection.
            ParseSkeletonData(nlohmann::json::parse(c.json), "Animations/bad.json");
            // Reached only when the parser threw nothing. It doesn't end the test, so the
            // remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const SkeletonDataError& e) {
            std::string msg = e.what();
            // rfind with position 0 can match only at the very start, so this checks that the
            // message begins with the file's path.
            EXPECT_EQ(msg.rfind("Animations/bad.json: ", 0), 0u) << msg;
            for (const std::string& m : c.mentions) EXPECT_NE(msg.find(m), std::string::npos) << "missing \"" << m << "\" in: " << msg;
        }
    }
}

TEST(SkeletonData, MissingAndMalformedFilesNameTheFile) {
    Resources::Instance().SetRoot(SKYLIFT_TEST_FIXTURES);
    ClearSkeletonDataCache();
    // Shared by all the loads below. Each check looks for a different file name, so a message left
    // over from an earlier load can't satisfy a later one.
    std::string error;
    EXPECT_FALSE(LoadSkeletonData("Animations/nowhere", error));
    EXPECT_NE(error.find("Animations/nowhere.json"), std::string::npos) << error;
    // Serves broken files from memory under ordinary resource paths, so no damaged fixtures are
    // needed on disk. Returning nullopt for any other path says that this provider doesn't have
    // it.
    int provider = Resources::Instance().AddProvider([](const std::string& p) -> std::optional<std::string> {
        // The text stops inside the array, so it already fails as JSON, before any bone is looked
        // at. "wrong" below is valid JSON with a number where a name belongs.
        if (p == "Animations/broken.json") return std::string("{\"bones\": [");
        if (p == "Animations/wrong.json") return std::string(R"({"bones": [{"name": 3}]})");
        // 1e400 is valid JSON syntax but beyond a double, whose largest value is about 1.8e308.
        if (p == "Animations/huge.json") return std::string(R"({"bones": [{"name": "a", "x": 1e400}]})");
        return std::nullopt;
    });
    // Asked for with its extension, while the two loads after it leave it out; both spellings must
    // lead to the same .json file.
    EXPECT_FALSE(LoadSkeletonData("Animations/broken.json", error));
    EXPECT_NE(error.find("Animations/broken.json"), std::string::npos) << error;
    EXPECT_FALSE(LoadSkeletonData("Animations/wrong", error));
    EXPECT_NE(error.find("Animations/wrong.json: bones[0].name: expected a text"), std::string::npos) << error;
    EXPECT_FALSE(LoadSkeletonData("Animations/huge", error));
    // No bones[0].x here, unlike the message above: the number fails while the text is being read,
    // before there are entries to name.
    EXPECT_NE(error.find("Animations/huge.json: a number is out of range"), std::string::npos) << error;
    // Exactly at the limits still loads.
    EXPECT_NO_THROW(ParseSkeletonData(nlohmann::json::parse(ManyBones(kMaxSkeletonBones, kMaxSkeletonSlots)), "Animations/max.json"));
    // The provider would otherwise go on answering in later tests, since Resources is shared. The
    // checks above are EXPECTs, which don't return early, so this line is still reached when one
    // of them fails.
    Resources::Instance().RemoveProvider(provider);
}

TEST(Timeline, CurvesShapeTheWayBetweenKeys) {
    // Two keys, 10 at t = 1 and 30 at t = 3, joined by the first key's curve.
    auto make = [](Timeline::Curve curve) {
        // times, values, curves and bezierStart run in parallel, one entry per key here, so both
        // keys have to add to all four. -1 in bezierStart stands for a key without a Bezier curve.
        Timeline tl;
        tl.times = {1};
        tl.values = {10};
        tl.curves = {curve};
        tl.bezierStart = {-1};
        // AddBezier is given only the two control points and no key, so it is called while the
        // first key is still the only one.
        if (curve == Timeline::Curve::Bezier) tl.AddBezier(0.42f, 0, 0.58f, 1); // ease in and out
        tl.times.push_back(3);
        tl.values.push_back(30);
        // No key follows this one, so its curve shapes nothing; past t = 3 the value stays at 30.
        tl.curves.push_back(Timeline::Curve::Linear);
        tl.bezierStart.push_back(-1);
        return tl;
    };
    Timeline linear = make(Timeline::Curve::Linear), stepped = make(Timeline::Curve::Stepped);
    Timeline ease = make(Timeline::Curve::Bezier);
    // Linear at t = 2 is (2 - 1) / (3 - 1) = 0.5 of the way, so 10 + 0.5 * 20 = 20. Times before
    // the first key and after the last, 0 and 9, must give that key's value exactly, hence
    // tolerance 0. Stepped holds 10 right up to t = 3. The eased cases allow 0.4, which still
    // shuts out the linear values 12 and 28.
    struct Case {
        const Timeline* tl;
        float time, want, tolerance;
    } cases[] = {
        {&linear, 0, 10, 0},      {&linear, 2, 20, 1e-5f}, {&linear, 9, 30, 0},
        {&stepped, 2.99f, 10, 0}, {&stepped, 3, 30, 0},
        {&ease, 2, 20, 0.05f},    // symmetric: half way at half time
        {&ease, 1.2f, 10.4f, 0.4f}, // slow out of the first key (linear would be at 12)
        {&ease, 2.8f, 29.6f, 0.4f}, // and slow into the second (linear: 28)
    };
    for (const Case& c : cases) {
        // No case expects a value near -1, so an Evaluate that wrote nothing would fail.
        float v = -1;
        c.tl->Evaluate(c.time, &v);
        EXPECT_NEAR(v, c.want, c.tolerance) << "at " << c.time;
    }
}

TEST(AnimatorControllerData, BadEntriesAreNamed) {
    // One parameter of each type, so that a condition can be set against a type it doesn't suit.
    const char* params = R"("parameters": [{"name": "go", "type": "trigger"}, {"name": "run", "type": "bool"},
                                           {"name": "speed", "type": "float"}, {"name": "n", "type": "int"}])";
    const char* states = R"("states": [{"name": "a"}, {"name": "b"}])";
    // Unlike Skel it writes the comma unconditionally, so rest must not be empty. Cases about the
    // parameters or states themselves spell out the whole file instead, as a second "states"
    // member would clash with this one.
    auto ctl = [&](const std::string& rest) { return std::string("{") + params + ", " + states + ", " + rest + "}"; };
    // Conditions depend on the parameter's type: a trigger is named alone, a bool needs a value to
    // compare with, and a float can't be tested with equals. A transition with neither conditions
    // nor an exitTime is refused, as it would be taken every frame.
    const std::vector<BadCase> cases = {
        {"no states", R"({"parameters": []})", {"missing \"states\""}},
        {"unknown parameter type", R"({"parameters": [{"name": "x", "type": "vector"}], "states": [{"name": "a"}]})",
         {"parameters[0] \"x\".type", "\"vector\""}},
        {"default for a trigger", R"({"parameters": [{"name": "x", "type": "trigger", "default": true}], "states": [{"name": "a"}]})",
         {"parameters[0] \"x\".default", "trigger"}},
        {"unknown default state", R"({"states": [{"name": "a"}], "defaultState": "b"})", {"defaultState", "\"b\""}},
        {"two clips in a state", R"({"states": [{"name": "a", "sprite": {"frames": ["x"]}, "skeleton": {"animation": "y"}}]})",
         {"states[0] \"a\"", "not several"}},
        {"sprite without frames", R"({"states": [{"name": "a", "sprite": {"frames": []}}]})", {"states[0] \"a\".sprite.frames"}},
        {"transition to nowhere", ctl(R"("transitions": [{"from": "a", "to": "z", "conditions": [{"parameter": "go"}]}])"),
         {"transitions[0].to", "no state named \"z\""}},
        {"condition on unknown parameter", ctl(R"("transitions": [{"from": "a", "to": "b", "conditions": [{"parameter": "jump"}]}])"),
         {"transitions[0].conditions[0].parameter", "\"jump\""}},
        {"bool tested like a trigger", ctl(R"("transitions": [{"from": "a", "to": "b", "conditions": [{"parameter": "run"}]}])"),
         {"transitions[0].conditions[0]", "is a bool"}},
        {"float tested for equality", ctl(R"("transitions": [{"from": "a", "to": "b", "conditions": [{"parameter": "speed", "equals": 1}]}])"),
         {"transitions[0].conditions[0]", "is a float"}},
        {"trigger given a value", ctl(R"("transitions": [{"from": "a", "to": "b", "conditions": [{"parameter": "go", "equals": true}]}])"),
         {"transitions[0].conditions[0]", "is a trigger"}},
        {"taken every frame", ctl(R"("transitions": [{"from": "a", "to": "b"}])"), {"transitions[0]", "every frame"}},
        {"negative duration", ctl(R"("transitions": [{"from": "a", "to": "b", "exitTime": 1, "duration": -1}])"),
         {"transitions[0].duration"}},
        {"transform keys of one number", R"({"states": [{"name": "a", "transform": {"position": [{"time": 0, "value": [1]}]}}]})",
         {"states[0] \"a\".transform.position[0].value"}},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.label);
        try {
            // Only AnimatorControllerError counts as a rejection here; any other exception leaves
            // the loop and fails the test.
            ParseAnimatorController(nlohmann::json::parse(c.json), "Animations/bad_controller.json");
            ADD_FAILURE() << "accepted";
        } catch (const AnimatorControllerError& e) {
            std::string msg = e.what();
            EXPECT_EQ(msg.rfind("Animations/bad_controller.json: ", 0), 0u) << msg;
            for (const std::string& m : c.mentions) EXPECT_NE(msg.find(m), std::string::npos) << "missing \"" << m << "\" in: " << msg;
        }
    }
}
