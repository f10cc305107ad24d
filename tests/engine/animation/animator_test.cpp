// Animator: transitions on triggers, bools, numbers and exit times, any-state transitions,
// cross-fades, unknown names, frame sequences, transform clips, and the sample controller.
//
// fixtures/Animations/rig_controller.json drives the rig: idle (A, looping) -> walk (B at double
// speed) while "run"; idle -> jump (A once) on "go", back at jump's end; walk <-> dash on "speed"
// above or below 0.5; any state -> panic while "level" > 2, back to idle at 0.
#include "anim_test_support.hpp"
#include "engine/render/sprite_renderer.hpp"

using namespace sky;
using skytest::AnimationWorld;
using skytest::LogWatch;

namespace {

/// A sprite stand-in that remembers the pictures it was told to show.
struct FrameRecorder : Component, SpriteFrameTarget {
    // One entry per call, repeats included, so comparing the whole list also catches a picture
    // that is set again without having changed.
    std::vector<std::string> shown;
    void SetSpriteFrame(const std::string& path) override { shown.push_back(path); }
};

// Tests advance time in two ways: Run steps whole engine frames, so skeleton and animator move
// together, while Tick steps one animator alone by an exact amount.
class AnimatorTest : public AnimationWorld {
protected:
    /// An object with the rig's skeleton and the rig controller.
    Animator* Rigged(const std::string& name = "Bear") {
        skeleton = Rig(name);
        auto* an = skeleton->GetGameObject()->AddComponent<Animator>();
        // Set after AddComponent, so the controller cannot be read while the component is being
        // added; it is loaded later, on first use.
        an->controller.path = "Animations/rig_controller";
        return an;
    }
    // The skeleton of the latest Rigged call; a second call repoints it, and it stays null in
    // tests that build their own object.
    SkeletonAnimation* skeleton = nullptr;
};

} // namespace

TEST_F(AnimatorTest, StartsInTheDefaultStatePlayingItsClip) {
    Animator* an = Rigged();
    // No frame has run yet: asking for the state is enough to load the controller and enter idle.
    EXPECT_EQ(an->CurrentStateName(), "idle");
    EXPECT_EQ(skeleton->CurrentAnimationName(0), "A");
    EXPECT_TRUE(skeleton->TrackLoops(0));
}

TEST_F(AnimatorTest, TriggerMovesOnAndIsUsedUp) {
    Animator* an = Rigged();
    an->SetTrigger("go");
    // A trigger reads as a bool: true while it waits, false once a transition has taken it.
    EXPECT_TRUE(an->GetBool("go"));
    Run(0.02f);
    EXPECT_TRUE(an->IsInState("jump"));
    EXPECT_EQ(an->CurrentStateTag(), "air");
    EXPECT_FALSE(an->GetBool("go")) << "the transition used the trigger";
    EXPECT_EQ(skeleton->CurrentAnimationName(0), "A");
    // Idle and jump both play A, so the animation name cannot tell them apart; the loop flag can.
    EXPECT_FALSE(skeleton->TrackLoops(0));
}

TEST_F(AnimatorTest, ExitTimeWaitsForTheClipsEnd) {
    Animator* an = Rigged();
    an->Play("jump");
    // 45 frames of 0.02 s put the 1 s clip at 0.9, short of its end; the next 0.2 s carries it
    // past 1.0, where jump leaves for idle.
    Run(0.9f);
    EXPECT_TRUE(an->IsInState("jump"));
    EXPECT_NEAR(an->NormalizedTime(), 0.9f, 0.03f);
    Run(0.2f);
    EXPECT_TRUE(an->IsInState("idle"));
}

TEST_F(AnimatorTest, BoolTransitionsCrossFadeAtTheStatesSpeed) {
    Animator* an = Rigged();
    an->SetBool("run", true);
    // One frame is enough to take the transition. Walk is the current state from then on, even
    // though the fade is still running.
    Run(0.02f);
    ASSERT_TRUE(an->IsInState("walk"));
    EXPECT_TRUE(an->IsInTransition());
    EXPECT_EQ(skeleton->CurrentAnimationName(0), "B");
    Run(0.5f);
    EXPECT_FALSE(an->IsInTransition());
    // 0.5 s at double speed is 1.0 s on the track. B lasts 2 s, so the normalized time is 1.0 / 2
    // = 0.5; an animator that ignored the speed would report 0.25.
    EXPECT_NEAR(skeleton->TrackTime(0), 1.0f, 0.05f) << "walk plays at double speed";
    EXPECT_NEAR(an->NormalizedTime(), 0.5f, 0.03f) << "the animator's clock keeps pace with the skeleton";
    an->SetBool("run", false);
    Run(0.02f);
    EXPECT_TRUE(an->IsInState("idle"));
}

TEST_F(AnimatorTest, NumberConditions) {
    Animator* an = Rigged();
    an->SetBool("run", true);
    Run(0.02f);
    an->SetFloat("speed", 0.8f);
    Run(0.02f);
    EXPECT_TRUE(an->IsInState("dash"));
    // Exactly on the threshold neither direction holds, so the state stays what it was; only 0.2
    // brings walk back.
    an->SetFloat("speed", 0.5f);
    Run(0.02f);
    EXPECT_TRUE(an->IsInState("dash")) << "0.5 is not less than 0.5";
    an->SetFloat("speed", 0.2f);
    Run(0.02f);
    EXPECT_TRUE(an->IsInState("walk"));
    EXPECT_FLOAT_EQ(an->GetFloat("speed"), 0.2f);
}

TEST_F(AnimatorTest, TriggersWaitUntilATransitionUsesThemOrTheyAreReset) {
    Animator* an = Rigged();
    an->SetBool("run", true);
    Run(0.02f);
    an->SetTrigger("go"); // nothing leaves walk on "go"
    Run(0.2f);
    EXPECT_TRUE(an->IsInState("walk"));
    an->SetBool("run", false);
    // This frame ends in idle with the trigger still set, and jump comes a frame later: the two
    // transitions are not chained within one frame.
    Run(0.02f);
    EXPECT_TRUE(an->IsInState("idle"));
    Run(0.02f);
    EXPECT_TRUE(an->IsInState("jump")) << "the waiting trigger is taken in idle";

    // This also repoints the skeleton field to the new object. Parameters belong to an animator,
    // so "go" here is independent of the first one's.
    Animator* other = Rigged("Other");
    other->SetTrigger("go");
    // Reset before a frame has run, so no transition gets to see the trigger.
    other->ResetTrigger("go");
    Run(0.1f);
    EXPECT_TRUE(other->IsInState("idle"));
}

TEST_F(AnimatorTest, AnyStateTransitionDoesNotRestartItsTarget) {
    Animator* an = Rigged();
    an->SetBool("run", true);
    Run(0.02f);
    an->SetInteger("level", 3);
    Run(0.02f);
    ASSERT_TRUE(an->IsInState("panic"));
    // The level stays at 3, so the any-state condition holds throughout. If it could re-enter
    // panic, StateTime would keep falling back to about 0 instead of reaching 0.5.
    Run(0.5f);
    EXPECT_TRUE(an->IsInState("panic"));
    EXPECT_NEAR(an->StateTime(), 0.5f, 0.03f) << "entered once, not every frame";
    EXPECT_NEAR(an->NormalizedTime(), 0.5f, 0.03f) << "a state without a clip lasts a second";
    // This must also end the any-state condition, or idle would be pulled straight back to panic.
    an->SetInteger("level", 0);
    Run(0.02f);
    EXPECT_TRUE(an->IsInState("idle"));
    EXPECT_EQ(an->GetInteger("level"), 0);
}

TEST_F(AnimatorTest, PlayAndCrossFadeFromCode) {
    Animator* an = Rigged();
    an->Play("dash");
    EXPECT_TRUE(an->IsInState("dash"));
    EXPECT_FALSE(an->IsInTransition());
    EXPECT_EQ(skeleton->CurrentAnimationName(0), "B");
    // The target becomes the current state at once; IsInTransition tells only whether the blend is
    // still going. With a 0.3 s fade it is true at 0.2 s and false at 0.4 s.
    an->CrossFade("idle", 0.3f);
    EXPECT_TRUE(an->IsInState("idle"));
    Run(0.2f);
    EXPECT_TRUE(an->IsInTransition());
    Run(0.2f);
    EXPECT_FALSE(an->IsInTransition());
    // The fade lasts 0.5 x 1 s = 0.5 s: still going at 0.4 s, over at 0.6 s. Both checks come
    // before jump's own end at 1 s, which would bring in another transition.
    an->CrossFadeNormalized("jump", 0.5f); // half of idle's 1 s clip
    Run(0.4f);
    EXPECT_TRUE(an->IsInTransition());
    Run(0.2f);
    EXPECT_FALSE(an->IsInTransition());
}

TEST_F(AnimatorTest, UnknownNamesWarnOnceAndChangeNothing) {
    Animator* an = Rigged("Bear");
    // Created after the animator, so it collects only what the calls below cause.
    LogWatch log;
    an->SetTrigger("roar");
    an->SetTrigger("roar");
    an->SetBool("speed", true);
    EXPECT_EQ(an->GetInteger("run"), 0);
    an->Play("sleep");
    an->CrossFade("sleep", 1);
    EXPECT_FALSE(an->GetBool("nothing"));
    Run(0.1f);
    EXPECT_TRUE(an->IsInState("idle"));
    EXPECT_FLOAT_EQ(an->GetFloat("speed"), 0) << "a mistyped set leaves the value alone";
    // Seven bad calls give five messages: the second "roar" is silent, and Play and CrossFade
    // share the one about "sleep".
    ASSERT_EQ(log.lines.size(), 5u);
    EXPECT_EQ(log.Count("\"Bear\""), 5);
    EXPECT_EQ(log.Count("no parameter \"roar\""), 1);
    EXPECT_EQ(log.Count("parameter \"speed\" is a float, not a bool"), 1);
    EXPECT_EQ(log.Count("parameter \"run\" is a bool, not a int"), 1);
    EXPECT_EQ(log.Count("no state \"sleep\"; staying in \"idle\""), 1);
    EXPECT_EQ(log.Count("no parameter \"nothing\""), 1);
}

TEST_F(AnimatorTest, BadControllerFileLogsOneErrorNamingTheEntry) {
    // Serves one file from memory. Returning nullopt for other paths says this provider does not
    // have them. The animator's path has no extension; the lookup adds ".json".
    int provider = Resources::Instance().AddProvider([](const std::string& p) -> std::optional<std::string> {
        if (p == "Animations/typo.json")
            return std::string(R"({"states": [{"name": "a"}], "transitions": [{"from": "a", "to": "b", "exitTime": 1}]})");
        return std::nullopt;
    });
    LogWatch log;
    auto* an = engine.CreateGameObject("Typo")->AddComponent<Animator>();
    an->controller.path = "Animations/typo";
    an->SetTrigger("x");
    // Several frames after the failed load, to show that the failure is remembered and not
    // reported again in later frames.
    Run(0.1f);
    EXPECT_EQ(an->CurrentStateName(), "");
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("Animations/typo.json: transitions[0].to: no state named \"b\""), std::string::npos)
        << log.lines[0];
    // Resources is shared by the whole process, so a provider left in place would still answer in
    // later tests.
    Resources::Instance().RemoveProvider(provider);
}

TEST_F(AnimatorTest, FrameSequencesDriveTheRenderPiecesSprite) {
    auto* go = engine.CreateGameObject("Star");
    auto* sprite = go->AddComponent<SpriteRenderer>();
    auto* an = go->AddComponent<Animator>();
    an->controller.path = "Animations/frames_controller";
    // Tick moves only this animator, no engine frame runs. The three ticks reach 0.01, 0.11 and
    // 0.21 s, by which time the third picture is up.
    an->Tick(0.01f);
    EXPECT_EQ(sprite->sprite.path, "Textures/a.svg");
    an->Tick(0.1f);
    an->Tick(0.1f);
    EXPECT_EQ(sprite->sprite.path, "Textures/c.svg");
}

TEST_F(AnimatorTest, ANullFrameShowsNoPicture) {
    auto* go = engine.CreateGameObject("Balloon");
    auto* sprite = go->AddComponent<SpriteRenderer>();
    auto* an = go->AddComponent<Animator>();
    an->controller.path = "Animations/burst_controller";
    an->Tick(0.01f);
    EXPECT_EQ(sprite->sprite.path, "Textures/a.svg");
    an->Tick(0.1f);
    an->Tick(0.5f);
    EXPECT_EQ(sprite->sprite.path, "") << "the burst ends in nothing, and stays so";
}

TEST_F(AnimatorTest, FrameSequencesAndEvents) {
    auto* go = engine.CreateGameObject("Star");
    auto* sprite = go->AddComponent<FrameRecorder>();
    auto* an = go->AddComponent<Animator>();
    an->controller.path = "Animations/frames_controller";
    std::vector<std::string> events;
    // Subscribed before the first state is entered, so no event can slip by. The text joins name,
    // string value and clip, letting one comparison check all three.
    an->OnEvent([&](const AnimationEvent& e) { events.push_back(e.name + ":" + e.stringValue + "@" + e.animation); });
    EXPECT_EQ(an->CurrentStateName(), "flash") << "the first state is the default";
    // The first picture is there before any tick: entering the state shows it.
    EXPECT_EQ(sprite->shown, std::vector<std::string>{"Textures/a.svg"});
    an->Tick(0.05f);
    an->Tick(0.1f);
    an->Tick(0.1f);
    // The ticks reach 0.05, 0.15, 0.25 and 1.25 s; the long last one would expose a sequence that
    // starts over or repeats its event.
    an->Tick(1.0f);
    EXPECT_EQ(sprite->shown, (std::vector<std::string>{"Textures/a.svg", "Textures/b.svg", "Textures/c.svg"}))
        << "each frame once, and the last one held";
    EXPECT_EQ(events, std::vector<std::string>{"shine:b@flash"});
}

TEST_F(AnimatorTest, TransformClipsOffsetTheRestingTransform) {
    auto* go = engine.CreateGameObject("Spinner");
    // The controller starts in flash, a frame sequence, which needs something to show its pictures
    // on.
    go->AddComponent<FrameRecorder>();
    // The clip's movement is added to this position: half of 0.5 up gives y = 1 + 0.25 = 1.25 in
    // the first check below.
    go->GetTransform().SetLocalPosition({1, 1, 0});
    auto* an = go->AddComponent<Animator>();
    an->controller.path = "Animations/frames_controller";
    int halves = 0;
    an->OnEvent([&](const AnimationEvent& e) { halves += e.name == "half"; });
    an->SetTrigger("spin");
    // This tick only enters spin; its 0.01 s does not count towards the clip, so the times below
    // start from 0.
    an->Tick(0.01f);
    ASSERT_TRUE(an->IsInState("spin"));
    an->Tick(0.25f); // the clip is at 90 degrees and 0.5 up, half faded in
    Transform& t = go->GetTransform();
    EXPECT_NEAR(t.LocalEulerAngles().z, 45, 1e-3);
    EXPECT_NEAR(t.LocalPosition().y, 1.25f, 1e-4);
    // 0.55 x 360 = 198 degrees, and at 2 units a second y = 1 + 1.1 = 2.1. The tick also passes
    // the halfway point, which fires "half".
    an->Tick(0.3f); // fully in: 0.55 of the turn
    EXPECT_NEAR(t.LocalEulerAngles().z, 198, 1e-3);
    EXPECT_NEAR(t.LocalPosition().y, 2.1f, 1e-4);
    EXPECT_EQ(halves, 1);
    an->Tick(0.25f);
    EXPECT_TRUE(an->IsInState("spin")) << "\"again\" still holds it";
    an->SetBool("again", false);
    // The exit time was already behind at 0.80, while "again" blocked the way. It counts as
    // reached from 0.75 on, not just in the tick that crosses it.
    an->Tick(0.05f); // 0.85 of the loop: past the 0.75 exit time
    EXPECT_TRUE(an->IsInState("flash"));
    EXPECT_NEAR(t.LocalEulerAngles().z, 0, 1e-3) << "back to rest without a fade";
    EXPECT_NEAR(t.LocalPosition().y, 1, 1e-4);
    EXPECT_EQ(halves, 1) << "once in the one loop it got half way through";
}

TEST_F(AnimatorTest, StateWithoutItsPlayerWarnsOnce) {
    LogWatch log;
    auto* an = engine.CreateGameObject("Bare")->AddComponent<Animator>();
    an->controller.path = "Animations/rig_controller";
    an->Play("walk");
    // Both states play a skeleton animation this object cannot show; the second must not repeat
    // the warning.
    an->Play("idle");
    EXPECT_EQ(log.Count("has no SkeletonAnimation"), 1) << (log.lines.empty() ? "" : log.lines[0]);
}

TEST_F(AnimatorTest, SampleWaverWavesByItselfAndOnATrigger) {
    // The sample lives in the game's assets, not the fixtures, so the root changes before anything
    // is loaded. SetUp puts it back for the next test.
    Resources::Instance().SetRoot(SKYLIFT_TEST_ASSETS);
    auto* sa = Rig("Waver", "Animations/sample/waver");
    auto* an = sa->GetGameObject()->AddComponent<Animator>();
    an->controller.path = "Animations/sample/waver_controller";
    int waves = 0;
    sa->OnEvent([&](const AnimationEvent& e) { waves += e.name == "wave"; });
    // Ends just before 3 x 2 = 6 s, and the next 0.2 s steps over it, so the exit is pinned to
    // between 5.9 and 6.1 s.
    Run(5.9f, 0.05f);
    EXPECT_TRUE(an->IsInState("idle"));
    Run(0.2f, 0.05f); // three idle loops of 2 s
    EXPECT_TRUE(an->IsInState("wave"));
    EXPECT_EQ(sa->CurrentAnimationName(0), "wave");
    Run(2.1f, 0.05f); // two waves, then back
    EXPECT_TRUE(an->IsInState("idle"));
    EXPECT_EQ(waves, 4);
    an->SetTrigger("wave");
    // Set before the wave begins, so its end never finds the flag false. The 4 s that follow are
    // well beyond the roughly 2 s after which the first visit ended.
    an->SetBool("keepWaving", true);
    Run(4.0f, 0.05f);
    EXPECT_TRUE(an->IsInState("wave")) << "keeps waving while asked to";
    EXPECT_TRUE(sa->SetSkin("orange"));
}
