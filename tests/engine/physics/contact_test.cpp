// Trigger and collision calls: the enter / stay / exit sequence, both sides told, contact data,
// destruction and disabling from inside a call, and the layer collision matrix.
#include "physics_fixture.hpp"

#include "engine/core/resources.hpp"

#include <functional>

using namespace sky;
using namespace sky::test;

namespace {

/// Notes every call as "<object>:<kind>:<other object>", in one list shared by all recorders.
struct Recorder : Component, ContactListener {
    static std::vector<std::string> calls;
    std::function<void(Recorder&, const std::string& kind, Collider2D* other)> react;
    Collision2D last;
    std::vector<ContactPoint2D> lastContacts;

    void Note(const std::string& kind, Collider2D* other) {
        calls.push_back(Go().Name() + ":" + kind + ":" + other->Go().Name());
        if (react) react(*this, kind, other);
    }
    void Keep(const Collision2D& c) {
        last = c;
        auto points = c.Contacts();
        lastContacts.assign(points.begin(), points.end());
    }
    void OnTriggerEnter2D(Collider2D* o) override { Note("TriggerEnter", o); }
    void OnTriggerStay2D(Collider2D* o) override { Note("TriggerStay", o); }
    void OnTriggerExit2D(Collider2D* o) override { Note("TriggerExit", o); }
    void OnCollisionEnter2D(const Collision2D& c) override { Keep(c); Note("CollisionEnter", c.collider); }
    void OnCollisionStay2D(const Collision2D& c) override { Keep(c); Note("CollisionStay", c.collider); }
    void OnCollisionExit2D(const Collision2D& c) override { Keep(c); Note("CollisionExit", c.collider); }
};
std::vector<std::string> Recorder::calls;

class Contacts : public PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        Recorder::calls.clear();
    }
    /// The calls since the last look, compressed: runs of the same call become "call xN".
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        int run = 0;
        for (std::size_t i = 0; i < Recorder::calls.size(); ++i) {
            ++run;
            if (i + 1 == Recorder::calls.size() || Recorder::calls[i + 1] != Recorder::calls[i]) {
                out.push_back(Recorder::calls[i] + (run > 1 ? " x" + std::to_string(run) : ""));
                run = 0;
            }
        }
        Recorder::calls.clear();
        return out;
    }
    /// A trigger zone at the origin and a ball flying through it from the left at 5 m/s.
    std::pair<Recorder*, Recorder*> FlyThrough() {
        GameObject* zone = StaticBox("zone", {0, 0}, {1, 1}, true);
        Rigidbody2D* ball = Ball("ball", {-2, 0}, 0.25f, 0);
        ball->SetVelocity({5, 0});
        return {zone->AddComponent<Recorder>(), ball->Go().AddComponent<Recorder>()};
    }
};

TEST_F(Contacts, TriggerEnterStayExitToBothSides) {
    FlyThrough();
    Steps(60);
    // The zone was made first, so each step it is told first; Stay comes from the step after Enter.
    const auto& c = Recorder::calls;
    ASSERT_GE(c.size(), 6u);
    EXPECT_EQ(c[0], "zone:TriggerEnter:ball");
    EXPECT_EQ(c[1], "ball:TriggerEnter:zone");
    for (std::size_t i = 2; i + 2 < c.size(); i += 2) {
        EXPECT_EQ(c[i], "zone:TriggerStay:ball") << i;
        EXPECT_EQ(c[i + 1], "ball:TriggerStay:zone") << i;
    }
    EXPECT_EQ(c[c.size() - 2], "zone:TriggerExit:ball");
    EXPECT_EQ(c[c.size() - 1], "ball:TriggerExit:zone");
    EXPECT_EQ(physics->PairCount(), 0u);
}

TEST_F(Contacts, StayIsCalledEveryStepWhileOverlapping) {
    auto [zone, ball] = FlyThrough();
    int enter = -1, exit = -1, stays = 0;
    for (int step = 0; step < 60; ++step) {
        Steps(1);
        for (auto& c : Recorder::calls) {
            if (c == "zone:TriggerEnter:ball") enter = step;
            if (c == "zone:TriggerStay:ball") ++stays;
            if (c == "zone:TriggerExit:ball") exit = step;
        }
        Recorder::calls.clear();
    }
    ASSERT_GE(enter, 0);
    ASSERT_GT(exit, enter);
    EXPECT_EQ(stays, exit - enter - 1); // every step strictly between Enter and Exit
    EXPECT_NEAR(exit - enter, 15, 1);
}

namespace {
// Takes Enter and Exit only, like a water column that splashes on the way in and out. Its Stay
// counts and then does what the default does, which is how the system learns it takes none.
struct EnterExitOnly : Component, ContactListener {
    int enters = 0, exits = 0, stays = 0;
    void OnTriggerEnter2D(Collider2D*) override { ++enters; }
    void OnTriggerStay2D(Collider2D* o) override {
        ++stays;
        ContactListener::OnTriggerStay2D(o);
    }
    void OnTriggerExit2D(Collider2D*) override { ++exits; }
};
} // namespace

// A listener that takes no Stay calls is not made to (after the first, which tells the system so);
// one beside it that does take them still gets every one, and Enter and Exit reach both.
TEST_F(Contacts, StayCallsStopForAListenerThatDoesNotTakeThem) {
    auto [zone, ball] = FlyThrough();
    auto* quiet = zone->Go().AddComponent<EnterExitOnly>();
    int stays = 0;
    for (int step = 0; step < 60; ++step) {
        Steps(1);
        for (auto& c : Recorder::calls) stays += c == "zone:TriggerStay:ball";
        Recorder::calls.clear();
    }
    EXPECT_NEAR(stays, 14, 1) << "the recorder beside it is still told every step";
    EXPECT_EQ(quiet->enters, 1);
    EXPECT_EQ(quiet->exits, 1);
    EXPECT_EQ(quiet->stays, 1) << "told once, then never again";
}

TEST_F(Contacts, DestroyImmediateInsideEnterEndsThePairForTheSurvivor) {
    auto [zone, ball] = FlyThrough();
    zone->react = [this](Recorder&, const std::string& kind, Collider2D* other) {
        if (kind == "TriggerEnter") engine.DestroyImmediate(other->GetGameObject());
    };
    Steps(60);
    // The ball is gone before it hears its own Enter; the zone hears Exit at once.
    EXPECT_EQ(Take(), (std::vector<std::string>{"zone:TriggerEnter:ball", "zone:TriggerExit:ball"}));
    EXPECT_EQ(physics->PairCount(), 0u);
    EXPECT_EQ(physics->BodyCount(), 0u);
}

TEST_F(Contacts, DestroyOfSelfInsideStayIsSafe) {
    auto [zone, ball] = FlyThrough();
    int stays = 0;
    ball->react = [&](Recorder& me, const std::string& kind, Collider2D*) {
        if (kind == "TriggerStay" && ++stays == 3) engine.DestroyImmediate(me.GetGameObject());
    };
    Steps(60);
    auto seq = Take();
    ASSERT_FALSE(seq.empty());
    EXPECT_EQ(seq.back(), "zone:TriggerExit:ball");
    EXPECT_EQ(std::count(seq.begin(), seq.end(), "ball:TriggerExit:zone"), 0);
}

TEST_F(Contacts, DeferredDestroyEndsThePairAtTheEndOfTheFrame) {
    auto [zone, ball] = FlyThrough();
    zone->react = [this](Recorder&, const std::string& kind, Collider2D* other) {
        if (kind == "TriggerEnter") engine.Destroy(other->GetGameObject());
    };
    Steps(60);
    // Destroy waits for the frame's end: the ball still hears its Enter in that step.
    EXPECT_EQ(Take(), (std::vector<std::string>{"zone:TriggerEnter:ball", "ball:TriggerEnter:zone",
                                                "zone:TriggerExit:ball"}));
}

TEST_F(Contacts, DisablingAColliderOrDeactivatingItsObjectEndsItsPairs) {
    auto [zone, ball] = FlyThrough();
    Steps(20); // inside the zone now
    Take();
    auto* circle = ball->Go().GetComponent<CircleCollider2D>();
    circle->SetEnabled(false);
    EXPECT_EQ(Take(), (std::vector<std::string>{"zone:TriggerExit:ball"})); // at once, the survivor only
    Steps(1);
    EXPECT_TRUE(Take().empty());
    circle->SetEnabled(true);
    Steps(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"zone:TriggerEnter:ball", "ball:TriggerEnter:zone"}));
    zone->Go().SetActive(false);
    EXPECT_EQ(Take(), (std::vector<std::string>{"ball:TriggerExit:zone"}));
}

TEST_F(Contacts, CollisionCarriesTheOtherSidePointsNormalAndImpactVelocity) {
    GameObject* ground = StaticBox("ground", {0, -0.5f}, {10, 1});
    ground->SetTag("Terrain");
    Rigidbody2D* rb = Ball("ball", {0, 2}, 0.5f);
    auto* groundRec = ground->AddComponent<Recorder>();
    auto* ballRec = rb->Go().AddComponent<Recorder>();
    Steps(40);
    auto seq = Take();
    ASSERT_GE(seq.size(), 2u);
    EXPECT_EQ(seq[0], "ground:CollisionEnter:ball");
    EXPECT_EQ(seq[1], "ball:CollisionEnter:ground");

    const Collision2D& b = ballRec->last;
    EXPECT_EQ(b.gameObject, ground);
    EXPECT_TRUE(b.gameObject->CompareTag("Terrain"));
    EXPECT_EQ(b.rigidbody, nullptr);
    EXPECT_EQ(b.ownRigidbody, rb);
    ASSERT_FALSE(ballRec->lastContacts.empty());
    EXPECT_NEAR(ballRec->lastContacts[0].normal.y, 1, 1e-4f); // from the ground towards the ball
    EXPECT_NEAR(ballRec->lastContacts[0].point.y, 0, 0.02f);
    EXPECT_NEAR(groundRec->lastContacts[0].normal.y, -1, 1e-4f);
    EXPECT_GT(ballRec->lastContacts[0].normalImpulse, 0);

    // Enter's relative velocity is the impact; check it with a fresh drop.
    Recorder::calls.clear();
    rb->SetPosition({0, 2});
    rb->SetVelocity({0, 0});
    Steps(1);
    // It falls 1.5 m again and meets the ground at about 5.4 m/s.
    Vec2 impact(0);
    ballRec->react = [&](Recorder& me, const std::string& kind, Collider2D*) {
        if (kind == "CollisionEnter") impact = me.last.relativeVelocity;
    };
    Steps(40);
    EXPECT_NEAR(impact.y, std::sqrt(2 * 9.81f * 1.5f), 0.3f);
    EXPECT_NEAR(impact.x, 0, 1e-3f);

    // Resting: Stay every step. Lifted away: Exit with no contacts.
    Take();
    Steps(3);
    EXPECT_EQ(Take(), (std::vector<std::string>{"ground:CollisionStay:ball", "ball:CollisionStay:ground",
                                                "ground:CollisionStay:ball", "ball:CollisionStay:ground",
                                                "ground:CollisionStay:ball", "ball:CollisionStay:ground"}));
    rb->SetPosition({0, 5});
    Steps(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"ground:CollisionExit:ball", "ball:CollisionExit:ground"}));
    EXPECT_TRUE(ballRec->lastContacts.empty());
}

TEST_F(Contacts, ChildCollidersReportToTheBodysObjectToo) {
    // The helicopter: one body, its collider on a child tagged "Player"; the component on the body's
    // object hears the child's contacts, with ownCollider saying which collider touched.
    GameObject* ground = StaticBox("ground", {0, -0.5f}, {10, 1});
    GameObject* heli = Make("heli", {0, 1});
    auto* rb = heli->AddComponent<Rigidbody2D>();
    GameObject* hull = Make("hull", {0, 0}, heli);
    hull->SetTag("Player");
    auto* hullBox = hull->AddComponent<BoxCollider2D>();
    auto* heliRec = heli->AddComponent<Recorder>();
    auto* hullRec = hull->AddComponent<Recorder>();
    ground->AddComponent<Recorder>();
    Steps(40);
    auto seq = Take();
    ASSERT_GE(seq.size(), 3u);
    EXPECT_EQ(std::count(seq.begin(), seq.end(), "heli:CollisionEnter:ground"), 1);
    EXPECT_EQ(std::count(seq.begin(), seq.end(), "hull:CollisionEnter:ground"), 1);
    EXPECT_EQ(heliRec->last.ownCollider, hullBox);
    EXPECT_EQ(heliRec->last.ownRigidbody, rb);
    EXPECT_EQ(hullRec->last.ownRigidbody, rb);
}

TEST_F(Contacts, TriggerFlagChangeEndsPairsAndTheyBeginAgainAsTheNewKind) {
    GameObject* ground = StaticBox("ground", {0, -0.5f}, {10, 1});
    Rigidbody2D* rb = Ball("ball", {0, 0.5f}, 0.5f, 0);
    ground->AddComponent<Recorder>();
    Steps(2);
    Take();
    ground->GetComponent<BoxCollider2D>()->SetTrigger(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"ground:CollisionExit:ball"}));
    Steps(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"ground:TriggerEnter:ball"}));
    (void)rb;
}

// ---- the layer collision matrix -------------------------------------------------------------------

PhysicsSettings MatrixSettings() {
    auto project = nlohmann::json::parse(R"({
        "layers": {"0": "Default", "4": "Water", "5": "UI", "14": "Rope"},
        "physics": {"gravity": [0, -9.81], "ignoreCollisions": [["Water", "UI"], [14, 14]]}
    })");
    PhysicsSettings s;
    std::string error;
    EXPECT_TRUE(PhysicsSettings::FromProjectJson(project, s, error)) << error;
    return s;
}

class Matrix : public PhysicsFixture {
protected:
    Matrix() : PhysicsFixture(MatrixSettings()) {}
};

TEST_F(Matrix, IgnoredLayerPairsNeverTouch) {
    EXPECT_FALSE(physics->Settings().LayersCollide(4, 5));
    EXPECT_FALSE(physics->Settings().LayersCollide(5, 4));
    EXPECT_FALSE(physics->Settings().LayersCollide(14, 14));
    EXPECT_TRUE(physics->Settings().LayersCollide(4, 4));
    EXPECT_TRUE(physics->Settings().LayersCollide(0, 14));

    GameObject* floor = StaticBox("floor", {0, -0.5f}, {20, 1});
    floor->SetLayer(5);
    Rigidbody2D* through = Ball("through", {-3, 1}, 0.5f);
    through->Go().SetLayer(4);
    Rigidbody2D* lands = Ball("lands", {3, 1}, 0.5f);
    lands->Go().SetLayer(0);
    GameObject* zone = StaticBox("zone", {-3, -3}, {2, 2}, true);
    zone->SetLayer(5);
    zone->AddComponent<Recorder>(); // triggers obey the matrix too
    lands->Go().AddComponent<Recorder>();
    Steps(60);
    EXPECT_LT(through->Position().y, -5);
    EXPECT_NEAR(lands->Position().y, 0.5f, 0.05f);
    ASSERT_FALSE(Recorder::calls.empty());
    for (auto& c : Recorder::calls) EXPECT_EQ(c.rfind("lands:Collision", 0), 0u) << c; // nothing from the zone

    // Moving an object to another layer takes effect in the next step, with an Exit.
    Recorder::calls.clear();
    lands->Go().SetLayer(4);
    Steps(1);
    ASSERT_FALSE(Recorder::calls.empty());
    EXPECT_EQ(Recorder::calls.front(), "lands:CollisionExit:floor");
    Steps(30);
    EXPECT_LT(lands->Position().y, -1);
    // And at run time.
    physics->IgnoreLayerCollision(4, 5, false);
    Rigidbody2D* again = Ball("again", {8, 1}, 0.5f);
    again->Go().SetLayer(4);
    Steps(60);
    EXPECT_NEAR(again->Position().y, 0.5f, 0.05f);
}

TEST(PhysicsSettingsFile, BadSectionsAreRefusedWholeWithTheFaultNamed) {
    struct Case {
        const char* json;
        const char* fault;
    } cases[] = {
        {R"({"physics": {"ignoreCollisions": []}})", "no \"gravity\""},
        {R"({"physics": {"gravity": [0]}})", "physics.gravity"},
        {R"({"physics": {"gravity": [0, -9.81], "ignoreCollisions": [[1, 40]]}})", "item 0: layer 40 is outside 0..31"},
        {R"({"physics": {"gravity": [0, -9.81], "ignoreCollisions": [[1, 2], ["Fog", 2]]}})", "item 1: no layer named \"Fog\""},
        {R"({"physics": {"gravity": [0, -9.81], "ignoreCollisions": [[1, 2, 3]]}})", "expected [layerA, layerB]"},
        {R"({"physics": {"gravity": [0, -9.81], "ignoreCollisions": {"a": 1}}})", "expected a list"},
        {R"({"physics": {"gravity": [0, -9.81], "gravityy": 1}})", "unknown setting \"gravityy\""},
        {R"({"physics": {"gravity": [0, -9.81], "velocityIterations": 0}})", "velocityIterations"},
        {R"({"layers": {"x": "Water"}, "physics": {"gravity": [0, -9.81]}})", "layers: \"x\""},
    };
    for (auto& c : cases) {
        PhysicsSettings s;
        s.gravity = {1, 2};
        std::string error;
        EXPECT_FALSE(PhysicsSettings::FromProjectJson(nlohmann::json::parse(c.json), s, error)) << c.json;
        EXPECT_NE(error.find(c.fault), std::string::npos) << "got: " << error;
        EXPECT_EQ(s.gravity, Vec2(1, 2)); // untouched
        EXPECT_TRUE(s.LayersCollide(1, 2));
    }
}

TEST(PhysicsSettingsFile, TheProjectsOwnFileLoads) {
    Resources::Instance().SetRoot(SKYLIFT_TEST_ASSETS);
    Log::Reset();
    PhysicsSettings s = PhysicsSettings::LoadProjectSettings();
    EXPECT_EQ(Log::Count(LogLevel::Error), 0u);
    EXPECT_FLOAT_EQ(s.gravity.y, -9.81f);
}

} // namespace
