// Many objects going at once (a scene change, a frame's Destroy calls): the dead leave their lists
// in one sweep, and what the dying do meanwhile still sees a consistent world.
#include "engine/core/engine.hpp"

#include <gtest/gtest.h>

using namespace sky;

namespace {

std::vector<std::string> events;

// Looks around while it dies: the sweep keeps the dead in their lists until it ends, and nobody
// may find them meanwhile.
struct Onlooker : Component {
    std::string id;
    std::string peer; // a root it tries to find from OnDestroy
    void Start() override { events.push_back(id + ".Start"); }
    void OnDestroy() override {
        GameObject* seen = GetEngine().Find(peer);
        events.push_back(id + ".OnDestroy sees " + (seen ? seen->Name() : std::string("nothing")));
    }
};

// Destroys a sibling from its own OnDestroy, and leaves a survivor at the root.
struct TakesOneAlong : Component {
    Ref<GameObject> sibling;
    Ref<GameObject> rescue;
    void OnDestroy() override {
        if (sibling) GetEngine().DestroyImmediate(sibling.Get());
        if (rescue) rescue->SetParent(nullptr);
    }
};

struct Spawner : Component {
    std::vector<GameObject*> kids;
    bool done = false;
    void Update() override {
        if (done) return;
        done = true;
        for (std::size_t i = 0; i < kids.size(); ++i) kids[i]->AddComponent<Onlooker>()->id = "k" + std::to_string(i);
        for (std::size_t i = 0; i < kids.size(); i += 2) GetEngine().Destroy(kids[i]);
        // One dying object takes a live sibling along and moves another out to the root.
        auto* along = kids[10]->AddComponent<TakesOneAlong>();
        along->sibling = Ref<GameObject>(kids[11]);
        along->rescue = Ref<GameObject>(kids[13]);
    }
};

// Makes a root from its OnDestroy and takes another old root along.
struct LeavesSomethingBehind : Component {
    Ref<GameObject> other;
    void OnDestroy() override {
        GetEngine().CreateGameObject("made while leaving");
        if (other) GetEngine().DestroyImmediate(other.Get());
    }
};

// Hangs a new child on its parent as it dies.
struct ReplacesItself : Component {
    void OnDestroy() override { GetEngine().CreateGameObject("replacement", GetGameObject()->Parent()); }
};

std::vector<std::string> RootNames(const Engine& e) {
    std::vector<std::string> out;
    for (auto& r : e.Roots()) out.push_back(r->Name());
    return out;
}

int LiveRoots(const Engine& e) {
    int n = 0;
    for (auto& r : e.Roots()) n += r->IsAlive();
    return n;
}

} // namespace

TEST(Teardown, SceneChangeTakesEveryOldRootAndKeepsThePersistentInOrder) {
    events.clear();
    Engine e;
    GameObject* keep1 = e.CreateGameObject("keep1");
    e.DontDestroyOnLoad(keep1);
    for (int i = 0; i < 50; ++i) {
        auto* o = e.CreateGameObject("old" + std::to_string(i))->AddComponent<Onlooker>();
        o->id = "old" + std::to_string(i);
        o->peer = "old" + std::to_string(49 - i);
    }
    GameObject* keep2 = e.CreateGameObject("keep2");
    e.DontDestroyOnLoad(keep2);
    e.Frame(1.0f / 60);
    events.clear();

    ASSERT_TRUE(e.LoadSceneFromJson(Json{{"objects", Json::array({{{"name", "fresh"}}})}}, "next"));
    // The old roots go one by one in their order: each finds the ones after it (not dead yet) and
    // none of those before it, although those are still in the list until the change is done.
    ASSERT_EQ(events.size(), 50u);
    for (int i = 0; i < 50; ++i) {
        int peer = 49 - i;
        std::string want = "old" + std::to_string(i) + ".OnDestroy sees " + (peer > i ? "old" + std::to_string(peer) : "nothing");
        EXPECT_EQ(events[i], want);
    }
    ASSERT_EQ(e.Roots().size(), 3u) << "the dead are out of the list as soon as the change is done";
    EXPECT_EQ(e.Roots()[0].get(), keep1);
    EXPECT_EQ(e.Roots()[1].get(), keep2);
    EXPECT_EQ(e.Roots()[2]->Name(), "fresh");
    e.Frame(1.0f / 60);
    EXPECT_EQ(LiveRoots(e), 3);
}

TEST(Teardown, ASceneChangeThatKeepsNothingTakesEveryOldRootButNothingMadeMeanwhile) {
    Engine e;
    std::vector<Ref<GameObject>> old;
    for (int i = 0; i < 30; ++i) {
        GameObject* root = e.CreateGameObject("old" + std::to_string(i));
        e.CreateGameObject("child", root);
        old.emplace_back(root);
    }
    old[5]->AddComponent<LeavesSomethingBehind>()->other = old[20];
    e.Frame(1.0f / 60);

    // What a dying root makes is not part of the old scene: it stays, after everything else went.
    ASSERT_TRUE(e.LoadSceneFromJson(Json{{"objects", Json::array({{{"name", "fresh"}}})}}, "next"));
    EXPECT_EQ(RootNames(e), (std::vector<std::string>{"made while leaving", "fresh"}));
    for (auto& r : old) EXPECT_FALSE(r) << "an old root is still alive";
    e.Frame(1.0f / 60);
    EXPECT_EQ(LiveRoots(e), 2);

    // Nothing is made on the way out: every root goes at once.
    ASSERT_TRUE(e.LoadSceneFromJson(Json{{"objects", Json::array({{{"name", "last"}}})}}, "last"));
    EXPECT_EQ(RootNames(e), (std::vector<std::string>{"last"}));
    e.Frame(1.0f / 60);
    EXPECT_EQ(LiveRoots(e), 1);
    EXPECT_NE(e.Find("last"), nullptr);
}

TEST(Teardown, AllOfAnObjectsChildrenGoingInOneFrameLeaveItEmptyButForWhatTheyMadeMeanwhile) {
    Engine e;
    GameObject* parent = e.CreateGameObject("parent");
    std::vector<Ref<GameObject>> kids;
    for (int i = 0; i < 20; ++i) kids.emplace_back(e.CreateGameObject("k" + std::to_string(i), parent));
    kids[7]->AddComponent<ReplacesItself>();
    e.Frame(1.0f / 60);

    for (auto& k : kids) e.Destroy(k.Get());
    e.Frame(1.0f / 60);
    for (auto& k : kids) EXPECT_FALSE(k);
    ASSERT_EQ(parent->ChildCount(), 1u) << "what a dying child made stays";
    EXPECT_EQ(parent->Child(0)->Name(), "replacement");

    // Every child goes, nothing is made: the list is empty, and the parent takes new ones.
    e.Destroy(parent->Child(0));
    e.Frame(1.0f / 60);
    EXPECT_EQ(parent->ChildCount(), 0u);
    GameObject* again = e.CreateGameObject("again", parent);
    EXPECT_EQ(parent->ChildCount(), 1u);
    EXPECT_EQ(again->Parent(), parent);
    EXPECT_EQ(e.Find("parent/again"), again);
    e.Frame(1.0f / 60);
}

TEST(Teardown, ManyDestroysInOneFrameLeaveSiblingsInOrderAndNeverStartTheDead) {
    events.clear();
    Engine e;
    GameObject* parent = e.CreateGameObject("parent");
    std::vector<GameObject*> kids;
    for (int i = 0; i < 40; ++i) kids.push_back(e.CreateGameObject("k" + std::to_string(i), parent));
    e.Frame(1.0f / 60);
    // Made during the frame, after its Start calls, so their Start is still queued when they die at
    // its end; the queue must forget them before their memory goes (and keep the living ones).
    e.CreateGameObject("spawner")->AddComponent<Spawner>()->kids = kids;
    e.Frame(1.0f / 60);
    e.Frame(1.0f / 60);

    std::vector<std::string> names;
    for (std::size_t i = 0; i < parent->ChildCount(); ++i) names.push_back(parent->Child(i)->Name());
    std::vector<std::string> expected;
    for (int i = 1; i < 40; i += 2)
        if (i != 11 && i != 13) expected.push_back("k" + std::to_string(i));
    EXPECT_EQ(names, expected);
    EXPECT_EQ(e.Find("k13"), kids[13]) << "moved to the root by a dying sibling, and alive";
    EXPECT_EQ(e.Find("k11"), nullptr) << "taken along by a dying sibling";
    EXPECT_EQ(kids[13]->Parent(), nullptr);

    int starts = 0;
    for (const std::string& ev : events) {
        if (ev.ends_with(".Start")) {
            ++starts;
            int n = std::stoi(ev.substr(1));
            EXPECT_TRUE(n % 2 == 1 && n != 11) << ev << " started although it was destroyed";
        }
    }
    EXPECT_EQ(starts, 19) << "every survivor starts once";
}
