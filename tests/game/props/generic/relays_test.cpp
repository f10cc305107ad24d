// The relays and the visibility proxy with the real cameras and physics: what they pass on, to
// whom, and what a proxy with nothing to control does.
#include "props/generic/GenericWorld.hpp"

#include "engine/host/host_system.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "game/props/generic/Collider2DEvent.hpp"
#include "game/props/generic/VisibleEvent.hpp"
#include "game/props/generic/VisibleRange.hpp"

#include <string>
#include <vector>

namespace generictest {
namespace {

using RelaysTest = GenericWorld;

// The cloud starts at x = 30, outside the view, and is moved in and out by hand. Listener a hears
// both events and b only the visible one, so the two lists also show that the events are kept
// apart.
TEST_F(RelaysTest, VisibleEventTellsEveryListenerWhenTheObjectComesAndGoes) {
    ASSERT_TRUE(LoadScene(sky::Json::array({Seen("Cloud", {30, 0, 0})})));
    sky::GameObject* cloud = engine.Find("Cloud");
    VisibleEvent* relay = VisibleEvent::Get(cloud);
    ASSERT_NE(relay, nullptr);
    EXPECT_EQ(VisibleEvent::Get(cloud), relay) << "one relay per object";
    EXPECT_EQ(VisibleEvent::Get(nullptr), nullptr);
    std::vector<std::string> a, b;
    relay->Event_BecameVisible.Add([&] { a.push_back("visible"); });
    relay->Event_BecameInvisible.Add([&] { a.push_back("invisible"); });
    // This id is kept because b is the listener removed later. The listeners of a stay on, which
    // makes a the control that shows the event itself still fires after the removal.
    int bId = relay->Event_BecameVisible.Add([&] { b.push_back("visible"); });
    Frames(3);
    EXPECT_TRUE(a.empty()) << "off screen nothing is reported";
    cloud->GetTransform().SetPosition({1, 0, 0});
    Frames(2);
    cloud->GetTransform().SetPosition({-30, 0, 0});
    Frames(2);
    // Comparing whole lists also checks the count: the cloud spends two frames in view and two out
    // again, yet each change is logged once, not once per frame.
    EXPECT_EQ(a, (std::vector<std::string>{"visible", "invisible"}));
    EXPECT_EQ(b, (std::vector<std::string>{"visible"}));
    relay->Event_BecameVisible.Remove(bId);
    cloud->GetTransform().SetPosition({0, 0, 0});
    Frames(2);
    EXPECT_EQ(b.size(), 1u) << "a removed listener hears nothing more";
    EXPECT_EQ(a.back(), "visible");

    // Once the app is quitting the relay switches off rather than report the teardown.
    engine.GetSystem<sky::HostSystem>()->GetHost().Quit();
    // Switching the cloud off takes it out of view, which would normally end in "invisible". Quit
    // has to come first, so that the last entry of a staying "visible" shows the relay kept quiet.
    cloud->SetActive(false);
    Frames(1);
    EXPECT_EQ(a.back(), "visible");
    EXPECT_FALSE(relay->Enabled());
}

// The ball starts at y = 4, drops through the trigger around y = 2 and lands on the solid box
// around y = -2. The relays sit on the two boxes, so self is the box and the other party is the
// ball.
TEST_F(RelaysTest, ColliderEventRelaysEnterStayAndExitOfTriggersAndCollisions) {
    sky::Json zone = {{"name", "Zone"}, {"position", {0, 2, 0}},
                      {"components", sky::Json::array({{{"type", "BoxCollider2D"}, {"size", {4, 1}}, {"isTrigger", true}}})}};
    sky::Json ground = {{"name", "Ground"}, {"position", {0, -2, 0}},
                        {"components", sky::Json::array({{{"type", "BoxCollider2D"}, {"size", {10, 1}}}})}};
    sky::Json ball = {{"name", "Ball"}, {"position", {0, 4, 0}},
                      {"components", sky::Json::array({{{"type", "Rigidbody2D"}}, {{"type", "CircleCollider2D"}, {"radius", 0.3}}})}};
    ASSERT_TRUE(LoadScene(sky::Json::array({zone, ground, ball})));
    std::vector<std::string> zoneLog, groundLog;
    sky::GameObject* zoneGo = engine.Find("Zone");
    sky::GameObject* groundGo = engine.Find("Ground");
    auto* z = Collider2DEvent::Get(zoneGo);
    auto* g = Collider2DEvent::Get(groundGo);
    int stays = 0;
    z->Event_TriggerEnter2D = [&](sky::GameObject* self, sky::Collider2D* other) {
        EXPECT_EQ(self, zoneGo);
        zoneLog.push_back("enter " + other->Go().Name());
    };
    // Stays are counted rather than logged, because their number depends on how many physics steps
    // the ball spends inside the zone.
    z->Event_TriggerStay2D = [&](sky::GameObject*, sky::Collider2D*) { ++stays; };
    z->Event_TriggerExit2D = [&](sky::GameObject*, sky::Collider2D* other) { zoneLog.push_back("exit " + other->Go().Name()); };
    g->Event_ColliderEnter2D = [&](sky::GameObject* self, const sky::Collision2D& c) {
        EXPECT_EQ(self, groundGo);
        groundLog.push_back("enter " + c.gameObject->Name());
    };
    g->Event_ColliderStay2D = [&](sky::GameObject*, const sky::Collision2D&) {
        // Repeated stays collapse into one entry, so the expected log does not depend on the step
        // count. Reading back() needs a log that is not empty, which holds because the enter is
        // logged before the first stay.
        if (groundLog.back() != "stay") groundLog.push_back("stay");
    };
    g->Event_ColliderExit2D = [&](sky::GameObject*, const sky::Collision2D& c) { groundLog.push_back("exit " + c.gameObject->Name()); };
    Seconds(2);
    EXPECT_EQ(zoneLog, (std::vector<std::string>{"enter Ball", "exit Ball"})) << "it fell through the zone";
    EXPECT_GT(stays, 0);
    EXPECT_EQ(groundLog, (std::vector<std::string>{"enter Ball", "stay"})) << "and came to rest on the ground";
    engine.Find("Ball")->GetComponent<sky::Rigidbody2D>()->AddForce({0, 400});
    Seconds(0.5);
    EXPECT_EQ(groundLog.back(), "exit Ball") << "kicked up off the ground";
    // A switched-off relay stays quiet.
    z->SetEnabled(false);
    // The count is read here instead of being taken as 2, since the kick may have carried the ball
    // up into the zone again.
    const std::size_t heard = zoneLog.size();
    // This is the centre of the zone, where a relay that was still on would report an enter.
    engine.Find("Ball")->GetTransform().SetPosition({0, 2, 0});
    Seconds(0.5);
    EXPECT_EQ(zoneLog.size(), heard);
}

// The proxy is loaded as a child of the very tree it controls. It has to move out from under it,
// or switching the tree off would switch the proxy off too and nothing would notice the return.
TEST_F(RelaysTest, VisibleRangeSwitchesItsObjectAndShowsTheStateInItsName) {
    struct Case {
        const char* what;
        bool target;
    };
    for (const Case c : {Case{"with a target", true}, Case{"with _Target unset", false}}) {
        SCOPED_TRACE(c.what);
        // The case without a target writes _Target as a JSON null and does not leave the key out.
        sky::Json proxy = Seen("range", {0, 0, 0}, sky::Json::array({{{"type", "VisibleRange"}, {"_Target", c.target ? sky::Json{{"ref", "Tree"}} : sky::Json()}}}));
        sky::Json tree = {{"name", "Tree"}, {"position", {0, 0, 0}}, {"children", sky::Json::array({proxy})}};
        ASSERT_TRUE(LoadScene(sky::Json::array({tree})));
        Frames(1);
        sky::GameObject* treeGo = engine.Find("Tree");
        sky::GameObject* root = engine.Find(VisibleRange::kRootName);
        ASSERT_NE(root, nullptr);
        ASSERT_EQ(root->ChildCount(), 1u) << "the proxy moved under the shared root";
        sky::GameObject* p = root->Child(0);
        EXPECT_EQ(p->Name(), "( 0 0 )   range");
        EXPECT_TRUE(treeGo->ActiveSelf());

        p->GetTransform().SetPosition({40, 0, 0});
        Frames(2);
        EXPECT_EQ(p->Name(), "( -  - )   range");
        EXPECT_EQ(treeGo->ActiveSelf(), !c.target) << "off screen the target is switched off, and only a target";
        EXPECT_TRUE(p->ActiveInHierarchy()) << "the proxy itself stays alive to see it come back";

        // The point differs from the origin on purpose: the name still reads "( 0 0 )" at (1, 1),
        // so the zeros mark the visible state and are not coordinates.
        p->GetTransform().SetPosition({1, 1, 0});
        Frames(2);
        EXPECT_EQ(p->Name(), "( 0 0 )   range");
        EXPECT_TRUE(treeGo->ActiveSelf());
    }
}

TEST_F(RelaysTest, VisibleRangeOffScreenAtTheStartSwitchesItsTargetOffAtOnce) {
    sky::Json proxy = Seen("range", {50, 0, 0}, sky::Json::array({{{"type", "VisibleRange"}, {"_Target", {{"ref", "Rock"}}}}}));
    sky::Json rock = {{"name", "Rock"}, {"position", {50, 0, 0}}, {"children", sky::Json::array({proxy})}};
    // No frame is run by the test after this, so the target must already be off when LoadScene
    // returns.
    ASSERT_TRUE(LoadScene(sky::Json::array({rock})));
    sky::GameObject* rockGo = nullptr;
    // Rock is expected to be inactive, so the lookup walks the objects and the assertion below
    // confirms that the walk reaches one that is switched off.
    engine.ForEachObject([&](sky::GameObject* g) {
        if (g->Name() == "Rock") rockGo = g;
    });
    ASSERT_NE(rockGo, nullptr);
    EXPECT_FALSE(rockGo->ActiveSelf());
}

} // namespace
} // namespace generictest
