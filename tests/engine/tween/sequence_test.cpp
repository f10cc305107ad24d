// Sequences: tweens, intervals and calls placed on one timeline, the way menus are built.
#include "tween_fixture.hpp"

using namespace sky;
using tween_test::Tint;

namespace {

// Builds timelines from tweens, intervals, calls and other sequences, then plays them through
// whole engine frames and checks what each moment should show. Parts go in through the sequence
// handle, at its end or at a given time, before the first frame runs it. From then on the tween
// system drives the sequence as one entry, and a part's own handle goes inactive when the part or
// the whole sequence ends. Linear easing and frames of 0.125 s put the checks right on the joints
// between parts, so the expected values are plain fractions. The log of calls and the counters
// show that calls come in order and are not repeated.
class SequenceTest : public tween_test::TweenWorld {};

TEST_F(SequenceTest, PlaysItsPartsAtTheirPlaceInTime) {
    GameObject* panel = Make("Panel");
    auto* tint = panel->AddComponent<Tint>();
    tint->color.a = 0;
    std::vector<std::string> log;
    int slideDone = 0, seqDone = 0;
    SequenceHandle seq = Tween::Sequence(panel);
    // Timeline in seconds: slide 0 to 0.5, gap to 0.75, "shown" at 0.75, scale 0.75 to 1.25. The
    // inserted fade covers 0 to 1 and "half" falls at 0.5, so neither of them moves the parts
    // appended before it.
    seq.Append(Tween::LocalMoveY(panel, 2, 0.5f).SetEase(Ease::Linear).OnComplete([&] { ++slideDone; }))
        .AppendInterval(0.25f)
        .AppendCallback([&] { log.push_back("shown"); })
        .Append(Tween::Scale(panel, 2.0f, 0.5f).SetEase(Ease::Linear))
        .Insert(0, Tween::Alpha(panel, 1, 1).SetEase(Ease::Linear))
        .InsertCallback(0.5f, [&] { log.push_back("half"); });
    seq.OnComplete([&] { ++seqDone; });
    // 0.5 + 0.25 + 0.5. Calls take no time, and the fade inserted at 0 ends at 1, inside the
    // length already there.
    EXPECT_FLOAT_EQ(seq.Length(), 1.25f);
    EXPECT_EQ(tweens->Count(), 1u) << "the parts run inside the sequence, not on their own";

    Run(0.25f);
    EXPECT_NEAR(panel->GetTransform().LocalPosition().y, 1, 1e-5f);
    EXPECT_NEAR(tint->color.a, 0.25f, 1e-5f) << "inserted at 0: plays alongside";
    EXPECT_EQ(panel->GetTransform().LocalScale(), Vec3(1)) << "not reached yet";
    Run(0.25f);
    EXPECT_EQ(panel->GetTransform().LocalPosition().y, 2);
    EXPECT_EQ(slideDone, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"half"}));
    // At exactly 0.75 the call is due and the scale has covered none of its time, so the log grows
    // while the scale still reads 1.
    Run(0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"half", "shown"}));
    EXPECT_EQ(panel->GetTransform().LocalScale(), Vec3(1)) << "the scale begins after the interval";
    Run(0.25f);
    EXPECT_NEAR(panel->GetTransform().LocalScale().x, 1.5f, 1e-5f);
    EXPECT_EQ(tint->color.a, 1);
    EXPECT_TRUE(seq.IsActive());
    Run(0.25f);
    EXPECT_EQ(panel->GetTransform().LocalScale(), Vec3(2));
    EXPECT_FALSE(seq.IsActive());
    EXPECT_EQ(seqDone, 1);
    // Frames after the end must not bring back any call: not the sequence's own, not a part's, not
    // those on the timeline.
    Run(0.5f);
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(seqDone, 1);
    EXPECT_EQ(slideDone, 1);
}

TEST_F(SequenceTest, AFrameThatCrossesTwoPartsFinishesTheFirstBeforeTheSecondReadsItsStart) {
    GameObject* go = Make("Door");
    SequenceHandle seq = Tween::Sequence();
    seq.Append(Tween::LocalMoveX(go, 1, 0.125f).SetEase(Ease::Linear))
        .Append(Tween::LocalMoveX(go, 0, 0.125f).SetEase(Ease::Linear));
    // (One frame counts at most 0.2 s of game time.)
    engine.Frame(0.1875f);
    // The frame runs 0.0625 s past the first part's end, which is half of the second part: from 1
    // towards 0 gives 0.5. Had the second part read its start before the first wrote its end
    // value, it would not have set out from 1.
    EXPECT_NEAR(go->GetTransform().LocalPosition().x, 0.5f, 1e-5f) << "the way back starts from 1";
    engine.Frame(0.1875f);
    EXPECT_EQ(go->GetTransform().LocalPosition().x, 0);
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, ASequenceInsideASequencePlaysInItsPlace) {
    GameObject* go = Make("Stars");
    std::vector<std::string> log;
    SequenceHandle inner = Tween::Sequence();
    inner.Append(Tween::Scale(go, 1.4f, 0.25f).SetEase(Ease::Linear))
        .AppendCallback([&] { log.push_back("star"); })
        .Append(Tween::Scale(go, 1.0f, 0.25f).SetEase(Ease::Linear));
    SequenceHandle outer = Tween::Sequence();
    outer.Append(Tween::LocalMoveX(go, 1, 0.25f).SetEase(Ease::Linear)).Append(inner).AppendCallback([&] {
        log.push_back("done");
    });
    // The inner sequence counts with its whole length: 0.25 for the move plus 0.5. It therefore
    // plays from 0.25 to 0.75, and its "star" call, 0.25 into it, comes at 0.5 on the outer
    // timeline.
    EXPECT_FLOAT_EQ(outer.Length(), 0.75f);
    Run(0.25f);
    EXPECT_EQ(go->GetTransform().LocalScale(), Vec3(1));
    Run(0.25f);
    EXPECT_NEAR(go->GetTransform().LocalScale().x, 1.4f, 1e-5f);
    EXPECT_EQ(log, (std::vector<std::string>{"star"}));
    Run(0.25f);
    EXPECT_EQ(go->GetTransform().LocalScale(), Vec3(1));
    EXPECT_EQ(log, (std::vector<std::string>{"star", "done"}));
    EXPECT_FALSE(outer.IsActive());
    EXPECT_FALSE(inner.IsActive());
}

TEST_F(SequenceTest, LoopsStartOverOrRunBackwards) {
    GameObject* a = Make("A");
    GameObject* b = Make("B");
    int calls = 0, partDone = 0, loops = 0;
    SequenceHandle restart = Tween::Sequence();
    // One pass takes 1 s: x first, then y. Using two axes shows which part is playing and whether
    // the other was put back.
    restart.Append(Tween::LocalMoveX(a, 2, 0.5f).SetEase(Ease::Linear).OnComplete([&] { ++partDone; }))
        .AppendCallback([&] { ++calls; })
        .Append(Tween::LocalMoveY(a, 2, 0.5f).SetEase(Ease::Linear));
    restart.SetLoops(2).OnLoop([&] { ++loops; });
    SequenceHandle pingpong = Tween::Sequence();
    pingpong.Append(Tween::LocalMoveX(b, 2, 0.5f).SetEase(Ease::Linear))
        .Append(Tween::LocalMoveY(b, 2, 0.5f).SetEase(Ease::Linear));
    pingpong.SetLoops(2, LoopType::PingPong);

    Run(1.25f);
    // 0.25 s into the second pass, x is half way to 2 again. That y reads 0 shows the restart also
    // undid the later part, which had reached 2.
    EXPECT_VEC3_NEAR(a->GetTransform().LocalPosition(), Vec3(1, 0, 0), 1e-5f) << "second pass starts from the start";
    // 0.25 s back from the end, the y part is half undone (2 to 1), while x keeps its end value
    // until the run reaches its part.
    EXPECT_VEC3_NEAR(b->GetTransform().LocalPosition(), Vec3(2, 1, 0), 1e-5f) << "running backwards";
    EXPECT_EQ(loops, 1);
    Run(0.5f);
    EXPECT_VEC3_NEAR(b->GetTransform().LocalPosition(), Vec3(1, 0, 0), 1e-5f);
    Run(0.25f);
    EXPECT_VEC3_NEAR(a->GetTransform().LocalPosition(), Vec3(2, 2, 0), 1e-5f);
    EXPECT_VEC3_NEAR(b->GetTransform().LocalPosition(), Vec3(0, 0, 0), 1e-5f);
    EXPECT_FALSE(restart.IsActive());
    EXPECT_FALSE(pingpong.IsActive());
    EXPECT_EQ(calls, 2) << "the call comes once per pass";
    EXPECT_EQ(partDone, 2);
    // The loop call comes at the end of the last pass too, so two passes give two calls.
    EXPECT_EQ(loops, 2);
}

TEST_F(SequenceTest, KillingASequenceOrAPartOfIt) {
    GameObject* go = Make("Menu");
    GameObject* doomed = Make("Doomed");
    int done = 0;
    TweenHandle slide = Tween::LocalMoveX(go, 4, 1).SetEase(Ease::Linear);
    TweenHandle grow = Tween::Scale(go, 2.0f, 1).SetEase(Ease::Linear);
    TweenHandle spin = Tween::LocalRotate(doomed, {0, 0, 90}, 1);
    SequenceHandle seq = Tween::Sequence();
    seq.Insert(0, slide).Insert(0, grow).Insert(0, spin).AppendCallback([&] { ++done; });
    Run(0.25f);
    EXPECT_TRUE(Tween::IsTweening(go, TweenKind::Scale)) << "parts of a sequence are found on their object";
    EXPECT_EQ(Tween::Kill(go, TweenKind::Scale), 1);
    EXPECT_FALSE(grow.IsActive());
    // The object goes at once, between frames, while its rotation is still a part of the running
    // sequence. The next frames have to drop that part and go on with the slide.
    engine.DestroyImmediate(doomed);
    Run(0.25f);
    EXPECT_FALSE(spin.IsActive());
    EXPECT_TRUE(seq.IsActive()) << "the rest plays on";
    EXPECT_NEAR(go->GetTransform().LocalPosition().x, 2, 1e-5f);
    // Killed at 0.25 s of a linear 1 to 2, so it holds 1.25 although the sequence plays on.
    EXPECT_NEAR(go->GetTransform().LocalScale().x, 1.25f, 1e-5f) << "the killed part stays where it stopped";

    seq.Kill(true);
    EXPECT_EQ(go->GetTransform().LocalPosition().x, 4) << "complete: every part jumps to its end";
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(slide.IsActive());

    // Without complete, the parts stop where they are and the calls never come.
    GameObject* other = Make("Other");
    int never = 0;
    SequenceHandle quiet = Tween::Sequence(other);
    TweenHandle part = Tween::LocalMoveX(other, 4, 1).SetEase(Ease::Linear);
    quiet.Append(part).AppendCallback([&] { ++never; });
    Run(0.25f);
    other->SetActive(false); // the sequence's owner going away ends it like Kill()
    Run(1);
    EXPECT_FALSE(quiet.IsActive());
    EXPECT_FALSE(part.IsActive());
    EXPECT_EQ(never, 0);
    // A quarter of the way to 4, where the last frame before the deactivation left it.
    EXPECT_NEAR(other->GetTransform().LocalPosition().x, 1, 1e-5f);
}

TEST_F(SequenceTest, RefusesWhatCannotBePlacedOnATimeline) {
    GameObject* go = Make("Thing");
    TweenHandle running = Tween::LocalMoveX(go, 1, 1);
    // A frame has to pass first: a tween may join a sequence until it has started to run by
    // itself, as the tweens made on the spot in the other tests do.
    Run(0.125f); // now it runs on its own
    SequenceHandle seq = Tween::Sequence();
    struct Case {
        const char* name;
        std::function<void()> add;
        const char* message;
    };
    const Case cases[] = {
        {"running", [&] { seq.Append(running); }, "it already runs on its own"},
        {"forever", [&] { seq.Append(Tween::Scale(go, 2.0f).SetLoops(-1)); }, "it loops for ever"},
        {"speed", [&] { seq.Append(Tween::LocalMoveY(go, 5, 2).SetSpeedBased()); }, "it is speed-based"},
        {"itself", [&] { seq.Append(seq); }, "it is the sequence itself"},
        {"empty", [&] { seq.Append(TweenHandle()); }, "the tween given has ended or was never made"},
        {"negative time", [&] { seq.Insert(-1, Tween::Scale(go, 2.0f)); }, "Insert(-1): a time in seconds is 0 or more"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Counted anew for each case, so that a refusal which logs twice, or not at all, fails
        // under its own name.
        auto errors = Log::Count(LogLevel::Error);
        c.add();
        EXPECT_EQ(Log::Count(LogLevel::Error), errors + 1);
        EXPECT_NE(LastLog().find(c.message), std::string::npos) << LastLog();
    }
    // None of the refused parts may leave any length behind on the timeline.
    EXPECT_EQ(seq.Length(), 0);
    EXPECT_TRUE(running.IsActive()) << "a refused tween is left as it was";

    SequenceHandle started = Tween::Sequence();
    // An interval is enough to make the sequence run, and one frame later its timeline is closed
    // to new parts.
    started.AppendInterval(1);
    Run(0.125f);
    auto errors = Log::Count(LogLevel::Error);
    started.AppendInterval(1);
    EXPECT_EQ(Log::Count(LogLevel::Error), errors + 1);
    EXPECT_NE(LastLog().find("after the sequence started"), std::string::npos) << LastLog();
}

} // namespace

TEST_F(SequenceTest, ALoopingSequenceWhosePartsObjectWasDestroyedByItsCallStartsOverWithoutIt) {
    GameObject* owner = Make("Owner");
    GameObject* bubble = Make("Bubble");
    int passes = 0;
    SequenceHandle seq = Tween::Sequence(owner);
    TweenHandle rise = Tween::LocalMoveY(bubble, 2, 0.5f).SetEase(Ease::Linear);
    // The bubble's part comes first in a pass, so the restart has to deal with the missing object
    // straight away, in the frame whose call destroyed it. The owner is another object and keeps
    // the sequence alive.
    seq.Append(rise)
        .Append(Tween::LocalMoveX(owner, 1, 0.5f).SetEase(Ease::Linear))
        .AppendCallback([&] {
            // The bubble pops at the end of the pass; the next pass begins in this same frame.
            ++passes;
            // Passes two and three no longer find the bubble, hence the test for null.
            if (GameObject* b = engine.Find("Bubble")) engine.DestroyImmediate(b);
        });
    seq.SetLoops(3);
    // Three passes of 1 s, and half a second more to show that no fourth one follows.
    Run(3.5f);
    EXPECT_EQ(passes, 3);
    EXPECT_FALSE(rise.IsActive());
    EXPECT_FALSE(seq.IsActive());
    EXPECT_NEAR(owner->GetTransform().LocalPosition().x, 1, 1e-5f) << "the rest of it played every pass";
}
