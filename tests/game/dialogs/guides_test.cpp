// The finger guides' timing and the guide button that only the helicopter sends away.
#include "DialogWorld.hpp"

#include "game/dialogs/FingerGuideClick.hpp"
#include "game/dialogs/FingerGuideSlide.hpp"
#include "game/dialogs/GuideButton.hpp"
#include "game/dialogs/GuideTween.hpp"

#include "engine/render/sprite_renderer.hpp"

namespace dialogtest {
namespace {

// Loads one guide template into a new world, steps the engine in fixed frames of 1/60 s and reads
// scales, positions, alpha and active flags in between, so a delay shows up as a number of frames.
// The two finger guides sit under the Canvas and are watched over time. The guide button is a
// world object instead, and the test drives it by moving physics bodies into its trigger area.
// Times are seen to the nearest frame, so the limits leave some slack.
class Guides : public DialogWorld {};

TEST_F(Guides, TheSlideGuideStartsTheSecondHandAFifthOfASecondAfterTheFirstAndStartsOver) {
    Start();
    ASSERT_TRUE(LoadScene(sky::Json::array({Instance("dialogs/FingerGuideSlide")})));
    auto* guide = FindComponent<FingerGuideSlide>();
    ASSERT_NE(guide, nullptr);
    ASSERT_EQ(guide->myFinger.size(), 2u);
    sky::GameObject* hand1 = guide->myFinger[0].hand.Get();
    sky::GameObject* hand2 = guide->myFinger[1].hand.Get();
    ASSERT_TRUE(hand1 && hand2 && guide->myFinger[0].depthTween);
    EXPECT_EQ(hand1->GetTransform().LocalScale().x, 0.0f) << "hidden at first";
    const double t0 = GameTime();
    double start1 = -1, start2 = -1, back = -1;
    // Stops as soon as the reset is seen; the 5 s limit ends the wait for a guide that never
    // resets.
    while (GameTime() - t0 < 5 && back < 0) {
        Frames(1);
        const double t = GameTime() - t0;
        if (start1 < 0 && hand1->GetTransform().LocalPosition().x > 0.01f) start1 = t;
        if (start2 < 0 && hand2->GetTransform().LocalPosition().x > 0.01f) start2 = t;
        // Hand 1 also stands at x = 0 before its first slide. Without the check on start2, the
        // first frame would already pass for the reset.
        if (start2 > 0 && hand1->GetTransform().LocalPosition().x == 0.0f) back = t;
    }
    ASSERT_GT(start1, 0);
    ASSERT_GT(start2, 0);
    // 0.2 s is 12 frames. Both starts are rounded to a frame, so their difference can be one frame
    // off.
    EXPECT_NEAR(start2 - start1, 0.2, 1.5 * kFrame);
    // shown after 1 s, then 0.5 + 0.1 + 0.3 s of pressing before the first slide
    EXPECT_NEAR(start1, 1.9, 3 * kFrame);
    EXPECT_EQ(hand1->GetTransform().LocalScale().x, 1.0f);
    ASSERT_GT(back, 0) << "the hands never went back to the start";
    // the second hand's slide starts at 2.1 s and ends a duration later; then they reset
    EXPECT_NEAR(back, start2 + guide->duration, 3 * kFrame);
    EXPECT_EQ(guide->myFinger[1].fingerPoint->GetTransform().LocalScale().x, 0.0f);
    EXPECT_NEAR(guide->myFinger[0].depthTween->GetTransform().LocalPosition().y, 0.0f, 1e-4);
}

TEST_F(Guides, TheTapGuideGrowsInAfterASecondPlaysItsTweensAndFadesAway) {
    Start();
    ASSERT_TRUE(LoadScene(sky::Json::array({Instance("dialogs/FingerGuideClick")})));
    auto* guide = FindComponent<FingerGuideClick>();
    ASSERT_NE(guide, nullptr);
    // The guide destroys itself at the end, so the test watches it through a Ref, which turns
    // false when the object goes.
    sky::Ref<sky::GameObject> go(guide->GetGameObject());
    auto* fingerTween = GuideTween::Find(guide->finger.Get(), GuideTweenKind::Scale);
    ASSERT_NE(fingerTween, nullptr);
    Seconds(0.9);
    EXPECT_EQ(go->GetTransform().LocalScale().x, 0.0f);
    EXPECT_FALSE(fingerTween->IsPlaying());
    // 0.9 + 0.65 s is about 1.55 s, past the one-second wait and the growing.
    Seconds(0.65);
    EXPECT_NEAR(go->GetTransform().LocalScale().x, 1.0f, 1e-3);
    Seconds(0.5);
    EXPECT_TRUE(fingerTween->IsPlaying());
    EXPECT_TRUE(GuideTween::Find(guide->circular2.Get(), GuideTweenKind::Alpha)->IsPlaying());
    guide->FingerGuideDestroy();
    EXPECT_GE(guide->allSprites.size(), 4u);
    Seconds(0.2);
    ASSERT_TRUE(go);
    auto* finger = guide->finger->GetComponent<sky::UISprite>();
    EXPECT_LT(finger->color.a, 0.9f);
    // 12 + 9 frames, about 0.35 s after the call, is the time the guide has to be gone.
    Seconds(0.15);
    EXPECT_FALSE(go);
}

TEST_F(Guides, TheGuideButtonIgnoresADinosaurAndGoesWhenTheHelicopterArrives) {
    // Boot leaves physics off by default, and the trigger needs it to notice the bodies.
    Start({.physics = true});
    auto body = [](const char* name, const char* tag, sky::Vec3 at) {
        return sky::Json{{"name", name},
                         {"tag", tag},
                         {"position", {at.x, at.y, at.z}},
                         {"components", sky::Json::array({{{"type", "Rigidbody2D"}, {"gravityScale", 0}},
                                                          {{"type", "BoxCollider2D"}, {"size", {0.5, 0.5}}}})}};
    };
    sky::Json button = Instance("dialogs/GuideButton");
    ASSERT_TRUE(LoadScene(sky::Json::array(), sky::Json::array({button, body("Dino", "Helper", {20, 0, 0}),
                                                                   body("Heli", "Player", {-20, 0, 0})})));
    auto* guide = FindComponent<GuideButton>();
    ASSERT_NE(guide, nullptr);
    sky::GameObject* go = guide->GetGameObject();
    auto* sprite = go->GetComponent<sky::SpriteRenderer>();
    auto* collider = go->GetComponent<sky::Collider2D>();
    Seconds(0.6);
    EXPECT_NEAR(sprite->color.a, 1.0f, 0.02f) << "it fades in";
    EXPECT_TRUE(collider->Enabled());
    const sky::Vec3 area = guide->disappearTrigger->GetTransform().Position();

    Find("Dino")->GetTransform().SetPosition(area);
    // Longer than the half-second fade, so a button wrongly set off by the dinosaur would be
    // inactive by now.
    Seconds(0.6);
    EXPECT_FALSE(guide->Leaving());
    EXPECT_TRUE(guide->disappearTrigger->ActiveSelf());
    EXPECT_TRUE(go->ActiveSelf());

    Find("Heli")->GetTransform().SetPosition(area + sky::Vec3(0.3f, 0, 0));
    Seconds(0.1);
    EXPECT_TRUE(guide->Leaving());
    EXPECT_FALSE(guide->disappearTrigger->ActiveSelf());
    EXPECT_TRUE(go->ActiveSelf()) << "it fades for half a second first";
    Seconds(0.5);
    // The button is switched off, not destroyed, so the sprite pointer can still be read here.
    EXPECT_LT(sprite->color.a, 0.05f);
    EXPECT_FALSE(go->ActiveSelf());
}

} // namespace
} // namespace dialogtest
