// Data files: every field kind round-trips; every kind of bad data fails whole with one clear error.
#include "engine/core/data.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"

#include <gtest/gtest.h>

using namespace sky;

namespace {
// The gap before 5 is deliberate for the checks: a loader that stored a name's position, 2 for
// "scared", would not produce Mood::scared.
enum class Mood { calm = 0, happy = 1, scared = 5 };
SKY_ENUM(Mood, {"calm", 0}, {"happy", 1}, {"scared", 5})

struct Target : Component {
    int hits = 0;
    static void Reflect(FieldList<Target>& f) { f.Field("hits", &Target::hits); }
};

// One component with a field of each kind under test. A new kind needs a member here, a line in
// Reflect, and a value in kGoodScene to be covered by the round trip.
struct AllKinds : Component {
    bool flag = false;
    int count = 0;
    float speed = 0;
    std::string label;
    Mood mood = Mood::calm;
    Vec2 size{0, 0};
    Vec3 offset{0, 0, 0};
    Color tint;
    std::vector<float> heights;
    std::vector<std::string> clips;
    Ref<GameObject> other;
    Ref<Target> target;
    std::vector<Ref<GameObject>> points;
    TemplateRef shell;
    AssetPath picture;
    // The strings are the keys used in the JSON, so renaming one breaks the scenes that use it,
    // whatever the member is called.
    static void Reflect(FieldList<AllKinds>& f) {
        f.Field("flag", &AllKinds::flag)
            .Field("count", &AllKinds::count)
            .Field("speed", &AllKinds::speed)
            .Field("label", &AllKinds::label)
            .Field("mood", &AllKinds::mood)
            .Field("size", &AllKinds::size)
            .Field("offset", &AllKinds::offset)
            .Field("tint", &AllKinds::tint)
            .Field("heights", &AllKinds::heights)
            .Field("clips", &AllKinds::clips)
            .Field("other", &AllKinds::other)
            .Field("target", &AllKinds::target)
            .Field("points", &AllKinds::points)
            .Field("shell", &AllKinds::shell)
            .Field("picture", &AllKinds::picture);
    }
};

// Counts Awake calls across all instances. Being static, the count carries over between tests, so
// a test that reads it sets it to 0 first.
struct Probe : Component {
    static int awakes;
    void Awake() override { ++awakes; }
};
int Probe::awakes = 0;

class Data : public ::testing::Test {
protected:
    // The type names must be registered before a scene mentions them, and file loads need the
    // fixtures folder as their root.
    void SetUp() override {
        ComponentRegistry::Instance().Register<AllKinds>("AllKinds");
        ComponentRegistry::Instance().Register<Target>("Target");
        ComponentRegistry::Instance().Register<Probe>("Probe");
        Resources::Instance().SetRoot(SKYLIFT_TEST_FIXTURES);
    }
    // googletest builds a new fixture object for each test, so each one starts with its own
    // engine.
    Engine engine;
};

// Holder refers to its own child and to Aim, which is listed after it, so references can only be
// resolved once the whole scene has been built.
const char* kGoodScene = R"({"objects": [
  {"name": "Holder", "tag": "Player", "layer": 3, "position": [1, 2], "rotation": [0, 0, 45], "scale": [2, 2, 1],
   "components": [{"type": "AllKinds", "flag": true, "count": 7, "speed": 2.5, "label": "hi", "mood": "scared",
                   "size": [3, 4], "offset": [1, 2, 3], "tint": "#FF800040", "heights": [1, 2.5],
                   "clips": ["a", "b"], "other": {"ref": "Holder/Kid"}, "target": {"ref": "Aim"},
                   "points": [{"ref": "Aim"}, {"ref": "Holder"}], "shell": "Cube", "picture": "Textures/dot.svg"}],
   "children": [{"name": "Kid", "active": false}]},
  {"name": "Aim", "components": [{"type": "Target", "hits": 3}, {"type": "Probe", "enabled": false}]}
]})";
} // namespace

TEST_F(Data, EveryFieldKindLoadsAndRoundTrips) {
    ASSERT_TRUE(engine.LoadSceneFromJson(Json::parse(kGoodScene), "good"));
    GameObject* holder = engine.Find("Holder");
    ASSERT_NE(holder, nullptr);
    auto* k = holder->GetComponent<AllKinds>();
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(holder->Tag(), "Player");
    EXPECT_EQ(holder->Layer(), 3);
    EXPECT_FLOAT_EQ(holder->GetTransform().LocalEulerAngles().z, 45);
    EXPECT_TRUE(k->flag);
    EXPECT_EQ(k->count, 7);
    EXPECT_FLOAT_EQ(k->speed, 2.5f);
    EXPECT_EQ(k->label, "hi");
    EXPECT_EQ(k->mood, Mood::scared);
    EXPECT_EQ(k->size, Vec2(3, 4));
    EXPECT_EQ(k->offset, Vec3(1, 2, 3));
    // The tint "#FF800040" is read as red, green, blue, alpha: 80 in hex is 128 and 40 is 64.
    EXPECT_FLOAT_EQ(k->tint.g, 128 / 255.0f);
    EXPECT_FLOAT_EQ(k->tint.a, 64 / 255.0f);
    EXPECT_EQ(k->heights, (std::vector<float>{1, 2.5f}));
    EXPECT_EQ(k->clips, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(k->other.Get(), holder->Find("Kid"));
    GameObject* aim = engine.Find("Aim");
    // The data names an object, but the field wants a Target, so the reference must end at that
    // object's component.
    EXPECT_EQ(k->target.Get(), aim->GetComponent<Target>());
    ASSERT_EQ(k->points.size(), 2u);
    EXPECT_EQ(k->points[1].Get(), holder);
    EXPECT_EQ(k->shell.name, "Cube");
    EXPECT_EQ(k->picture.path, "Textures/dot.svg");
    EXPECT_FALSE(aim->GetComponent<Probe>()->Enabled());

    // Written out and read back as a template, the copy holds the same values.
    Json saved = DataLoader::Save(holder);
    GameObject* copy = engine.InstantiateJson(saved, "saved");
    ASSERT_NE(copy, nullptr);
    auto* k2 = copy->GetComponent<AllKinds>();
    // Comparing the two saved texts covers all saved values at once, including ones not checked
    // singly here.
    EXPECT_EQ(DataLoader::Save(copy).dump(), saved.dump());
    EXPECT_EQ(k2->other.Get(), copy->Find("Kid")); // inside the copy: points into the copy
    EXPECT_EQ(k2->target.Get(), aim->GetComponent<Target>()); // outside: still the original
    EXPECT_EQ(k2->mood, Mood::scared);
    EXPECT_FALSE(copy->Find("Kid")->ActiveSelf());
}

TEST_F(Data, InstantiateCopiesALiveObjectWithDuplicateChildNames) {
    auto* chain = engine.CreateGameObject("chain");
    for (int i = 0; i < 3; ++i) engine.CreateGameObject("link", chain);
    auto* k = chain->AddComponent<AllKinds>();
    // The three children share one name, so looking up "link" could not tell them apart. The
    // reference to the third must lead to the copy's own third child, not to its first and not
    // back into the original.
    k->other = chain->Child(2);
    GameObject* copy = engine.Instantiate(chain);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->ChildCount(), 3u);
    EXPECT_EQ(copy->GetComponent<AllKinds>()->other.Get(), copy->Child(2));
}

TEST_F(Data, TemplatesWithInstancesAndOverrides) {
    // Comes from the fixtures folder by its full path; the second call further down uses the short
    // name.
    GameObject* go = engine.Instantiate("Prefabs/Boat");
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->Name(), "Boat");
    // The nested "Mast" instance had its Target.hits overridden by the Boat template.
    EXPECT_EQ(go->Find("Mast")->GetComponent<Target>()->hits, 9);
    // A template name without the folder finds it under Prefabs/.
    GameObject* placed = engine.Instantiate("Boat", Vec3(4, 5, 0), QuatFromEuler({0, 0, 90}));
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->GetTransform().Position(), Vec3(4, 5, 0));
}

// One row per kind of bad data: the load fails, one error names where, nothing joins the world.
struct BadCase {
    const char* name;
    const char* sceneFile; // under fixtures/Scenes
    // Up to three fragments, all of which must appear in the one error; unused places are nullptr
    // and are skipped.
    const char* mustMention[3];
};

// googletest calls this to print the parameter; without it a failing case would be shown as raw
// bytes.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

// Data already derives from ::testing::Test, so only the parameter interface is added.
class BadData : public Data, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadData, FailsWholeWithOneErrorAndTheOldSceneStays) {
    // A scene that is known to load goes in first, so the test can show that the failed load
    // leaves it in place.
    ASSERT_TRUE(engine.LoadSceneFromJson(Json::parse(R"({"objects":[{"name":"Old"}]})"), "old"));
    Probe::awakes = 0;
    // The log is shared with earlier tests, so the check is on the increase. Exactly one more
    // means the failure is neither silent nor reported twice.
    auto errors = Log::Count(LogLevel::Error);
    EXPECT_FALSE(engine.LoadSceneNow(GetParam().sceneFile));
    EXPECT_EQ(Log::Count(LogLevel::Error), errors + 1);
    std::string text = Log::Last(1).back().text;
    for (const char* m : GetParam().mustMention)
        if (m) EXPECT_NE(text.find(m), std::string::npos) << "error text: " << text << "\nmissing: " << m;
    EXPECT_NE(engine.Find("Old"), nullptr);
    EXPECT_EQ(engine.SceneName(), "old");
    EXPECT_EQ(Probe::awakes, 0); // nothing of the bad file ever woke up
}

// The large numbers are picked so that wrapping would give a believable value. 4294967301 is 2^32
// + 5 and would become 5, a real Mood; 4294967299 would become layer 3; 3000000000 is above the
// int limit of 2147483647. The final lambda names the tests, so each name must be unique and use
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadData,
    ::testing::Values(
        BadCase{"malformed", "bad_malformed", {"bad_malformed.json", "malformed JSON", nullptr}},
        BadCase{"unknown_type", "bad_unknown_type", {"Scenes/bad_unknown_type.json", "Root/Child", "\"Flyer\""}},
        BadCase{"unknown_field", "bad_unknown_field", {"Root", "AllKinds", "\"sped\""}},
        BadCase{"wrong_type", "bad_wrong_type", {"Root", "AllKinds.count", "whole number"}},
        BadCase{"dangling_ref", "bad_dangling", {"Root", "AllKinds.other", "Nowhere/Thing"}},
        BadCase{"template_cycle", "bad_cycle", {"template cycle", "Prefabs/LoopA", "Prefabs/LoopB"}},
        BadCase{"missing_template", "bad_missing_template", {"Root", "AllKinds.shell", "NoSuchThing"}},
        BadCase{"missing_scene", "no_such_scene", {"no_such_scene", nullptr, nullptr}},
        BadCase{"bad_enum", "bad_enum", {"AllKinds.mood", "grumpy", nullptr}},
        // Numbers the field cannot hold must not wrap round into some other value.
        BadCase{"int_range", "bad_int_range", {"AllKinds.count", "3000000000", "outside"}},
        BadCase{"int_from_float_range", "bad_int_float_range", {"AllKinds.count", "outside", nullptr}},
        BadCase{"float_range", "bad_float_range", {"AllKinds.speed", "too large", nullptr}},
        BadCase{"vector_range", "bad_vector_range", {"AllKinds.offset", "too large", nullptr}},
        BadCase{"enum_number_wraps", "bad_enum_number", {"AllKinds.mood", "4294967301", nullptr}},
        BadCase{"layer_wraps", "bad_layer_range", {"Root", "\"layer\"", "4294967299"}},
        // A number beyond a double is the parser's range error, not its syntax error.
        BadCase{"number_overflow", "bad_number_overflow", {"Scenes/bad_number_overflow.json", "out of range", nullptr}}),
    [](const auto& info) { return std::string(info.param.name); });

// Thousands of nested children, from a file and from a document built in code: one error each,
// never a stack overflow while building, waking or destroying the tree.
TEST_F(Data, DeepNestingIsRefusedWithOneError) {
    // The opening and closing loops must run equally often, or the text would fail as malformed
    // JSON and never reach the depth limit.
    constexpr int kLevels = 20000;
    std::string text = R"({"objects": [)";
    for (int i = 0; i < kLevels; ++i) text += R"({"name": "n", "children": [)";
    for (int i = 0; i < kLevels; ++i) text += "]}";
    text += "]}";
    // Serves the text as if it were a scene file and returns nothing for other paths. The lambda
    // holds text by reference, so the provider must be gone before text is.
    int id = Resources::Instance().AddProvider([&](const std::string& path) -> std::optional<std::string> {
        if (path == "Scenes/deep.json") return text;
        return std::nullopt;
    });
    ASSERT_TRUE(engine.LoadSceneFromJson(Json::parse(R"({"objects":[{"name":"Old"}]})"), "old"));
    auto errors = Log::Count(LogLevel::Error);
    EXPECT_FALSE(engine.LoadSceneNow("deep"));
    // Removed before the ASSERT lines, which can leave the test early and would otherwise keep a
    // provider pointing at a dead string.
    Resources::Instance().RemoveProvider(id);
    ASSERT_EQ(Log::Count(LogLevel::Error), errors + 1);
    EXPECT_NE(Log::Last(1).back().text.find("Scenes/deep.json: lists and objects nested deeper than"), std::string::npos)
        << Log::Last(1).back().text;

    // Built in code the document has no depth check of its own; the builder refuses it.
    Json deep = Json::object();
    // The pointer always stands on the innermost object. Each pass adds one child and steps into
    // it; the levels above are not touched again, so the pointer stays valid.
    Json* at = &deep;
    for (int i = 0; i < kLevels; ++i) {
        (*at)["name"] = "n";
        (*at)["children"] = Json::array({Json::object()});
        at = &(*at)["children"][0];
    }
    // Moved in, which avoids duplicating all 20000 levels.
    EXPECT_FALSE(engine.LoadSceneFromJson(Json{{"objects", Json::array({std::move(deep)})}}, "deep-in-code"));
    ASSERT_EQ(Log::Count(LogLevel::Error), errors + 2);
    // The limit is taken from the constant, so changing it does not break this check.
    EXPECT_NE(Log::Last(1).back().text.find("objects nested deeper than " + std::to_string(sky::kMaxObjectDepth)),
              std::string::npos)
        << Log::Last(1).back().text.substr(0, 300);
    EXPECT_NE(engine.Find("Old"), nullptr);

    // Just inside the limit still loads.
    Json ok = Json::object();
    at = &ok;
    // Starts at 1 because the root is already one level: with a limit of 4 the loop would run
    // three times and make four nested objects, exactly the deepest tree allowed.
    for (int i = 1; i < sky::kMaxObjectDepth; ++i) {
        (*at)["name"] = "n";
        (*at)["children"] = Json::array({Json::object()});
        at = &(*at)["children"][0];
    }
    EXPECT_TRUE(engine.LoadSceneFromJson(Json{{"objects", Json::array({std::move(ok)})}}, "deep-ok"));
}

TEST_F(Data, MissingOptionalAssetIsOnlyAWarning) {
    auto warnings = Log::Count(LogLevel::Warning);
    ASSERT_TRUE(engine.LoadSceneFromJson(
        Json::parse(R"({"objects":[{"name":"A","components":[{"type":"AllKinds","picture":"Textures/gone.svg"}]}]})"),
        "warn"));
    // The load has already succeeded above. A missing picture costs one warning that names the
    // path, whereas a missing template, as in the bad_missing_template case, fails the whole load.
    EXPECT_EQ(Log::Count(LogLevel::Warning), warnings + 1);
    EXPECT_NE(Log::Last(1).back().text.find("Textures/gone.svg"), std::string::npos);
}

TEST_F(Data, ASceneFromAFileWakesItsObjectsOnceEveryoneIsThere) {
    // Reset because other tests in the same process also wake Probes.
    Probe::awakes = 0;
    ASSERT_TRUE(engine.LoadSceneNow("good"));
    // Exactly one: 0 would mean the loaded Probe was never woken, and 2 that it was woken twice.
    EXPECT_EQ(Probe::awakes, 1);
    EXPECT_NE(engine.Find("Aim"), nullptr);
}
