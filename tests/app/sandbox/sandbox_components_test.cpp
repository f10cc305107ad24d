// The sandbox behaviours on small scenes of their own: the cases the showcase scenes never meet
// (two visitors, a visitor destroyed inside, switching a behaviour off and on) and every bad setup,
// each refused with one error naming the object and what is wrong.
#include "app/sandbox/ground_fill.hpp"
#include "app/sandbox/path_mover.hpp"
#include "app/sandbox/skin_cycler.hpp"
#include "app/sandbox/trigger_tint.hpp"
#include "engine/animation/skeleton_animation.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/render.hpp"
#include "tests/app/sandbox/sandbox_fixture.hpp"

#include <vector>

using namespace sky;
using namespace sky::sandbox;
using sky::sandbox::testing::SandboxEngine;

namespace {

// Wraps the objects in the one-member scene document that Load takes. Their order in the list is
// the order they have in the scene JSON.
Json Scene(std::vector<Json> objects) { return Json{{"objects", objects}}; }

// A floating crate (no gravity) that the test moves by hand.
Json Crate(const std::string& name, Vec2 at, const std::string& tag = "Crate") {
    // The box is 0.5 wide, so a crate reaches 0.25 each way from its position: one at x -0.3
    // covers -0.55 to -0.05. Crates at -0.3 and 0.3 therefore stand 0.1 apart and don't push each
    // other, while both lie inside a zone 2 units wide.
    return Json{{"name", name}, {"tag", tag}, {"position", {at.x, at.y}},
                {"components", Json::array({Json{{"type", "Rigidbody2D"}, {"gravityScale", 0}},
                                            Json{{"type", "BoxCollider2D"}, {"size", {0.5, 0.5}}}})}};
}

// The starting grey differs from the tint and from plain white, so a test can tell the lamp's own
// colour being put back from a reset to white.
const Json kLamp = Json::parse(R"({"name": "Lamp", "components": [
    {"type": "SpriteRenderer", "sprite": "Textures/sandbox/lamp_bulb.svg", "color": [0.5, 0.5, 0.5, 1]}]})");

// The caller gives the whole TriggerTint component, so each test chooses its own target, colour
// and tag filter. The 2 x 2 trigger box reaches 1 unit each way from the zone's position.
Json Zone(Json tint) {
    Json zone = Json::parse(R"({"name": "Zone", "components": [{"type": "BoxCollider2D", "isTrigger": true, "size": [2, 2]}]})");
    zone["components"].push_back(tint);
    return zone;
}

} // namespace

class SandboxComponents : public SandboxEngine {
protected:
    // A failed load is a fatal assertion, but it leaves only this helper: the calling test carries
    // on with its next line.
    void Load(const Json& scene) { ASSERT_TRUE(World().LoadSceneFromJson(scene, "test")) << Complaints(); }
};

// Follows the visitor count through 2, 1, 0 and back up, checking the lamp's colour at each stage.
// The tint must depend on the count reaching zero, not on any single exit.
TEST_F(SandboxComponents, TriggerTintStaysTintedUntilTheLastCountedVisitorLeaves) {
    Load(Scene({kLamp, Zone(Json::parse(R"({"type": "TriggerTint", "target": {"ref": "Lamp"}, "tint": [1, 0.8, 0.2, 1],
                                            "onlyTag": "Crate"})")),
                Crate("A", {-0.3f, 0}), Crate("B", {0.3f, 0}), Crate("Bird", {4, 0}, "Untagged")}));
    // These two pointers are kept for the whole test, which works because neither the zone nor the
    // lamp is destroyed. Crates are looked up by name on each move instead, so moveTo must not be
    // given "B" once it is gone.
    auto* tinter = Must("Zone")->GetComponent<TriggerTint>();
    auto* lamp = Must("Lamp")->GetComponent<SpriteRenderer>();
    const Color grey{0.5f, 0.5f, 0.5f, 1}, tint{1, 0.8f, 0.2f, 1};
    auto moveTo = [&](const char* name, Vec2 p) { Must(name)->GetComponent<Rigidbody2D>()->SetPosition(p); };

    // Contacts are found by the simulation, so frames have to run after a load, a move or a
    // destroy before the count can be read.
    Run(0.1);
    EXPECT_EQ(tinter->Inside(), 2);
    EXPECT_EQ(lamp->color, tint);

    moveTo("Bird", {0, 0.7f}); // not a crate: not counted
    moveTo("A", {5, 0});       // one crate out, the other still in
    Run(0.1);
    // One number checks both moves: had the Bird been counted the result would be 2, and had A's
    // exit been missed it would also be too high.
    EXPECT_EQ(tinter->Inside(), 1);
    EXPECT_EQ(lamp->color, tint);

    World().Destroy(Must("B")); // destroyed inside: it has left
    Run(0.1);
    EXPECT_EQ(tinter->Inside(), 0);
    EXPECT_EQ(lamp->color, grey);

    // A colour given to the picture while the zone is empty is the one it gets back.
    lamp->color = Color{0.2f, 0.4f, 1, 1};
    // The Bird still lies in the zone at y 0.7, covering 0.45 to 0.95, so A at the origin,
    // reaching up to 0.25, comes in without touching it.
    moveTo("A", {0, 0});
    Run(0.1);
    EXPECT_EQ(lamp->color, tint);
    tinter->SetEnabled(false); // switched off with a visitor inside: the picture is itself again
    // No frame runs between switching off and these checks: the colour and the count must be put
    // right within SetEnabled itself.
    EXPECT_EQ(lamp->color, (Color{0.2f, 0.4f, 1, 1}));
    EXPECT_EQ(tinter->Inside(), 0);
    EXPECT_EQ(Log::Count(LogLevel::Warning) + Log::Count(LogLevel::Error), 0u) << Complaints();
}

TEST_F(SandboxComponents, PathMoverStopsWhenSwitchedOffAndSetsOffAgainWhenSwitchedOn) {
    // With playOnAwake off, the completion clip is the only sound expected from the source, so the
    // one-shot count below measures arrivals alone.
    Load(Scene({Json::parse(R"({"name": "Bird", "components": [
        {"type": "SpriteRenderer", "sprite": "Textures/sandbox/bird.svg"},
        {"type": "AudioSource", "playOnAwake": false},
        {"type": "PathMover", "points": [[2, 0], [-2, 0]], "duration": 0.5, "completionClip": "Audios/bird pip"}]})")}));
    GameObject* bird = Must("Bird");
    auto* mover = bird->GetComponent<PathMover>();
    Run(0.3);
    EXPECT_LT(bird->GetTransform().Position().x, 2.0f);
    EXPECT_TRUE(bird->GetComponent<SpriteRenderer>()->flipX) << "flying left, it faces left";
    // Now 0.6 s in all, past the 0.5 s trip: exactly one arrival and one clip are due.
    Run(0.3);
    EXPECT_EQ(mover->Completions(), 1);
    EXPECT_EQ(bird->GetComponent<AudioSource>()->OneShotCount(), 1u);

    mover->SetEnabled(false);
    const Vec3 held = bird->GetTransform().Position();
    // Twice the trip's duration, long enough for a mover that was still running to shift the bird
    // or count another arrival.
    Run(1.0);
    EXPECT_EQ(bird->GetTransform().Position(), held);
    EXPECT_EQ(mover->Completions(), 1);

    mover->SetEnabled(true); // a fresh trip from the first point
    // Again 0.6 s for a 0.5 s trip, so the second arrival falls inside this run.
    Run(0.6);
    EXPECT_EQ(mover->Completions(), 2);
    EXPECT_EQ(Log::Count(LogLevel::Warning) + Log::Count(LogLevel::Error), 0u) << Complaints();
}

TEST_F(SandboxComponents, SkinCyclerLeavesOutNamesTheSkeletonLacksAndCyclesTheRest) {
    // Two names are missing from the skeleton, "purple" and "dance", one in each list, which gives
    // the two errors counted below. The skeleton starts on "idle", so finding "wave" later shows
    // that the cycler set it.
    Load(Scene({Json::parse(R"({"name": "Waver", "components": [
        {"type": "SkeletonAnimation", "skeletonDataAsset": "Animations/sample/waver", "animationName": "idle", "loop": true},
        {"type": "SkinCycler", "skins": ["default", "purple", "blue"], "animations": ["wave", "dance"], "interval": 0.5}]})")}));
    auto* skeleton = Must("Waver")->GetComponent<SkeletonAnimation>();
    Run(0.1);
    EXPECT_EQ(Log::Count(LogLevel::Error), 2u) << Complaints();
    const std::string log = Complaints();
    EXPECT_NE(log.find("SkinCycler on \"Waver\": the skeleton \"Animations/sample/waver\" has no skin \"purple\""), std::string::npos) << log;
    EXPECT_NE(log.find("has no animation \"dance\""), std::string::npos) << log;
    // The first entries are applied at the start, without waiting for an interval to pass.
    EXPECT_EQ(skeleton->SkinName(), "default");
    EXPECT_EQ(skeleton->CurrentAnimationName(0), "wave");
    // Checks fall at about 0.1, 0.6 and 1.1 s, each 0.1 s clear of a change at 0.5 or 1.0 s.
    // "blue" comes straight after "default", so the missing skin takes up no turn, and the third
    // check shows the list wrapping round.
    Run(0.5);
    EXPECT_EQ(skeleton->SkinName(), "blue");
    Run(0.5);
    EXPECT_EQ(skeleton->SkinName(), "default");
    EXPECT_EQ(skeleton->CurrentAnimationName(0), "wave"); // the only animation left
}

TEST_F(SandboxComponents, GroundFillDrawsTheEarthUnderTheEdgeAndItsOutline) {
    // The object stands away from the origin on purpose: if its position leaked into the mesh or
    // the line, the local coordinates expected below would be off by (1, 2).
    Load(Scene({Json::parse(R"({"name": "Ground", "position": [1, 2], "components": [
        {"type": "EdgeCollider2D", "points": [[-3, 0], [0, 1], [3, -0.5]]},
        {"type": "MeshRenderer"}, {"type": "LineRenderer"}, {"type": "GroundFill", "depth": 2}]})")}));
    GameObject* ground = Must("Ground");
    const Mesh& mesh = ground->GetComponent<MeshRenderer>()->GetMesh();
    std::string problem;
    EXPECT_TRUE(mesh.Validate(problem)) << problem;
    // Each of the three edge points gives a column of two vertices, one on the edge and one at the
    // bottom.
    ASSERT_EQ(mesh.vertices.size(), 6u);
    // The count is of indices: 2 gaps between columns x 2 triangles x 3 corners = 12.
    EXPECT_EQ(mesh.triangles.size(), 12u); // two triangles between each pair of columns
    Vec3 min, max;
    mesh.Bounds(min, max);
    // The lowest edge point is at y -0.5, and depth 2 below it gives -2.5.
    EXPECT_EQ(min, Vec3(-3, -2.5f, 0)); // 2 below the lowest point, in the object's own space
    EXPECT_EQ(max, Vec3(3, 1, 0));
    auto* line = ground->GetComponent<LineRenderer>();
    // The points are in the object's own space, so the line must be drawn in that space too or it
    // would part from the mesh.
    EXPECT_FALSE(line->useWorldSpace);
    EXPECT_EQ(line->positions, (std::vector<Vec3>{{-3, 0, 0}, {0, 1, 0}, {3, -0.5f, 0}}));
    EXPECT_EQ(Log::Count(LogLevel::Warning) + Log::Count(LogLevel::Error), 0u) << Complaints();
}

// Each bad setup gives one error naming the object and the fault, and nothing else goes wrong.
TEST_F(SandboxComponents, BadSetupsAreRefusedWithOneClearError) {
    struct Case {
        const char* object; // JSON of the object "X" (plus the lamp, for references)
        const char* says;
    };
    // Where the fault is in a value, the rest of the setup is complete, so that only the fault
    // under test can complain. The TriggerTint without a target is reported against "X" itself.
    const std::vector<Case> cases = {
        {R"({"name": "X", "components": [{"type": "BoxCollider2D"}, {"type": "TriggerTint", "target": {"ref": "Lamp"}}]})",
         "TriggerTint on \"X\": the object has no trigger collider"},
        {R"({"name": "X", "components": [{"type": "BoxCollider2D", "isTrigger": true}, {"type": "TriggerTint"}]})",
         "TriggerTint on \"X\": \"X\" has nothing to tint"},
        {R"({"name": "X", "components": [{"type": "PathMover", "points": [[0, 0]]}]})",
         "PathMover on \"X\": \"points\" has 1 point(s); a path needs at least two"},
        {R"({"name": "X", "components": [{"type": "PathMover", "points": [[0, 0], [1, 1]], "duration": 0}]})",
         "PathMover on \"X\": \"duration\" must be a number of seconds above 0"},
        {R"({"name": "X", "components": [{"type": "PathMover", "points": [[0, 0], [1, 1]], "completionClip": "Audios/star"}]})",
         "PathMover on \"X\": \"completionClip\" is set but the object has no AudioSource"},
        {R"({"name": "X", "components": [{"type": "SkinCycler", "skins": ["blue"]}]})",
         "SkinCycler on \"X\": the object has no SkeletonAnimation"},
        {R"({"name": "X", "components": [{"type": "SkeletonAnimation", "skeletonDataAsset": "Animations/sample/waver"},
                                         {"type": "SkinCycler", "interval": -1}]})",
         "SkinCycler on \"X\": \"interval\" must be a number of seconds above 0"},
        {R"({"name": "X", "components": [{"type": "EdgeCollider2D"}, {"type": "GroundFill"}]})",
         "GroundFill on \"X\": needs an EdgeCollider2D (the ground's outline) and a MeshRenderer"},
        {R"({"name": "X", "components": [{"type": "EdgeCollider2D"}, {"type": "MeshRenderer"}, {"type": "GroundFill", "depth": 0}]})",
         "GroundFill on \"X\": \"depth\" must be a number of world units above 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        // Clears the count before loading, since a complaint may come during the load or in the
        // first frames. Without it the second case would already see two errors.
        Log::Reset();
        Load(Scene({kLamp, Json::parse(c.object)}));
        Run(0.1);
        EXPECT_EQ(Log::Count(LogLevel::Error), 1u) << Complaints();
        EXPECT_EQ(Log::Count(LogLevel::Warning), 0u) << Complaints();
        // Matches part of the log, so a case may give just the start of the message.
        EXPECT_NE(Complaints().find(c.says), std::string::npos) << Complaints();
    }
}
