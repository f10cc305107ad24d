// The object sound controllers in a level: a loop that fades with an object's visibility (real
// cameras, silent audio device) and a volume that follows the helicopter's distance.
#include "props/generic/GenericWorld.hpp"

#include "game/audio/MgrAudio.hpp"
#include "game/audio/objects/audioControl.hpp"
#include "game/audio/objects/controlNearAudio.hpp"
#include "game/audio/objects/register_objects.hpp"

#include <memory>
#include <vector>

namespace generictest {
namespace {

class AudioObjectsTest : public GenericWorld {
protected:
    AudioObjectsTest() { RegisterAudioObjectComponents(); }

    /// Volumes of `as` after each physics step for `seconds`.
    std::vector<float> Trace(sky::AudioSource* as, double seconds) {
        // The engine keeps an after-step observer for the engine's life (there is no removing one),
        // so it must not hold this call's locals: it writes through shared state that is switched
        // off before Trace returns. (Holding `v` and `as` by reference read a dead stack frame in
        // every later step: the sanitizer build's report.)
        auto v = std::make_shared<std::vector<float>>();
        auto on = std::make_shared<bool>(true);
        engine.OnAfterPhysicsStep([v, on, as] {
            if (*on) v->push_back(as->Volume());
        });
        Seconds(seconds);
        *on = false;
        return *v;
    }
};

TEST_F(AudioObjectsTest, LoopStartsSilentAndFadesWithVisibility) {
    sky::Json sound = {{"name", "Sound"},
                       {"components", sky::Json::array({{{"type", "audioControl"}, {"VRVisit", {{"ref", "Volcano"}}},
                                                         {"audioName", "generic/loop"}, {"maxVolume", 0.8}}})}};
    ASSERT_TRUE(LoadScene(sky::Json::array({Seen("Volcano", {40, 0, 0}), sound})));
    auto* ctl = engine.Find("Sound")->GetComponent<audioControl>();
    sky::AudioSource* as = ctl->myAs.Get();
    ASSERT_NE(as, nullptr);
    EXPECT_TRUE(as->IsPlaying()) << "running before its object is ever seen";
    EXPECT_TRUE(as->Loop());
    EXPECT_EQ(as->Volume(), 0);
    EXPECT_EQ(as, App::MgrAudio()->GetAudio("generic/loop")) << "the clip's registered voice";
    Seconds(1);
    EXPECT_EQ(as->Volume(), 0);
    EXPECT_FALSE(ctl->isSee);

    engine.Find("Volcano")->GetTransform().SetPosition({2, 0, 0});
    std::vector<float> in = Trace(as, 3);
    EXPECT_TRUE(ctl->isSee);
    ASSERT_GT(in.size(), 100u);
    // The first step after the cameras saw it blends 2 x 0.02 of the way; then it rises steadily
    // and lands exactly on the top.
    std::size_t first = 0;
    while (first < in.size() && in[first] == 0) ++first;
    ASSERT_LT(first, 5u) << "the fade begins within a frame of being seen";
    EXPECT_NEAR(in[first], 0.8f * 0.04f, 1e-6);
    for (std::size_t i = 1; i < in.size(); ++i) ASSERT_GE(in[i], in[i - 1]);
    EXPECT_EQ(in.back(), 0.8f);

    engine.Find("Volcano")->GetTransform().SetPosition({-40, 0, 0});
    std::vector<float> out = Trace(as, 3);
    EXPECT_FALSE(ctl->isSee);
    for (std::size_t i = 1; i < out.size(); ++i) ASSERT_LE(out[i], out[i - 1]);
    EXPECT_EQ(out.back(), 0);
    EXPECT_TRUE(as->IsPlaying()) << "silent, not stopped";

    // Seen again half way through a fade-out: the fade-in takes over at once.
    engine.Find("Volcano")->GetTransform().SetPosition({0, 0, 0});
    Seconds(3);
    engine.Find("Volcano")->GetTransform().SetPosition({-40, 0, 0});
    Seconds(0.3);
    float low = as->Volume();
    ASSERT_GT(low, 0.1f);
    ASSERT_LT(low, 0.8f);
    engine.Find("Volcano")->GetTransform().SetPosition({0, 0, 0});
    std::vector<float> back = Trace(as, 0.5);
    EXPECT_GT(back.back(), low);
    for (std::size_t i = 3; i < back.size(); ++i) ASSERT_GE(back[i], back[i - 1]);
}

class NearAudioTest : public AudioObjectsTest {
protected:
    /// A level with the helicopter and a waterfall whose sound follows it.
    controlNearAudio* Waterfall(sky::Json fields) {
        sky::Json ctl = {{"type", "controlNearAudio"}, {"nearAudio", {{"ref", "Waterfall"}, {"component", "AudioSource"}}}};
        ctl.update(fields);
        gametest::LevelPlan plan;
        plan.helicopter = "fixture/helicopter-line1"; // a small flying helicopter of our own fixtures
        plan.extraObjects.push_back({{"name", "Waterfall"},
                                     {"position", {5, -21, 0}},
                                     {"components", sky::Json::array({{{"type", "AudioSource"}, {"volume", 1}}, ctl})}});
        if (!LoadLevel(plan)) {
            for (auto& l : sky::Log::Last(20)) ADD_FAILURE() << l.text;
            return nullptr;
        }
        return engine.Find("Waterfall")->GetComponent<controlNearAudio>();
    }
    float VolumeWithHelicopterAt(controlNearAudio* c, sky::Vec3 at) {
        heli->GetTransform().SetPosition(at);
        c->UpdateVolume();
        return c->nearAudio->Volume();
    }
};

TEST_F(NearAudioTest, HeightBandWithTheDefaults) {
    controlNearAudio* c = Waterfall({{"bandType", 0}});
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->checkDistance, 14);
    EXPECT_EQ(c->checkCenter, -28);
    EXPECT_EQ(c->helicopterPlayer.Get(), heli->GetGameObject()) << "found through the level";
    const struct {
        float y, volume;
    } cases[] = {{-28, 1}, {-21, 0.5f}, {-35, 0.5f}, {-14, 0}, {-10, 0}, {5, 0}, {-42, 0}, {-50, 0}};
    for (auto k : cases) EXPECT_NEAR(VolumeWithHelicopterAt(c, {100, k.y, 0}), k.volume, 1e-5) << "y = " << k.y;
}

TEST_F(NearAudioTest, SideBandAndCircle) {
    controlNearAudio* c = Waterfall({{"bandType", 1}, {"checkCenter", 10}, {"checkDistance", 4}});
    ASSERT_NE(c, nullptr);
    EXPECT_NEAR(VolumeWithHelicopterAt(c, {10, -99, 0}), 1, 1e-5);
    EXPECT_NEAR(VolumeWithHelicopterAt(c, {7, 50, 0}), 0.25f, 1e-5) << "3 of 4 units off the line";
    EXPECT_NEAR(VolumeWithHelicopterAt(c, {15, 0, 0}), 0, 1e-5);

    c->type = 2;
    c->checkDistance = 14;
    // The waterfall stands at (5, -21): exactly 14 away hears nothing.
    EXPECT_EQ(VolumeWithHelicopterAt(c, {5, -21 + 14, 0}), 0);
    EXPECT_EQ(VolumeWithHelicopterAt(c, {5 - 14, -21, 0}), 0);
    EXPECT_NEAR(VolumeWithHelicopterAt(c, {5, -14, 0}), 0.5f, 1e-5);
    EXPECT_NEAR(VolumeWithHelicopterAt(c, {5, -21, -30}), 1, 1e-5) << "depth does not count";

    c->type = 7;
    float before = c->nearAudio->Volume();
    EXPECT_EQ(VolumeWithHelicopterAt(c, {5, -21, 0}), before) << "another kind changes nothing";
}

TEST_F(NearAudioTest, FollowsEveryFrameWhileSwitchedOn) {
    controlNearAudio* c = Waterfall({{"bandType", 2}, {"checkDistance", 1000}});
    ASSERT_NE(c, nullptr);
    Frames(1);
    sky::Vec3 h = heli->GetTransform().Position();
    float expected = 1 - std::hypot(h.x - 5, h.y + 21) / 1000;
    EXPECT_NEAR(c->nearAudio->Volume(), expected, 1e-4) << "set by the frame, not by the test";
    c->controlSwitch = false;
    c->nearAudio->SetVolume(0.123f);
    Frames(3);
    EXPECT_EQ(c->nearAudio->Volume(), 0.123f);
}

TEST_F(AudioObjectsTest, WithoutAHelicopterTheSoundStaysSilent) {
    sky::Json fall = {{"name", "Waterfall"},
                      {"components", sky::Json::array({{{"type", "AudioSource"}, {"volume", 1}},
                                                       {{"type", "controlNearAudio"}, {"nearAudio", {{"ref", "Waterfall"}, {"component", "AudioSource"}}}}})}};
    ASSERT_TRUE(LoadScene(sky::Json::array({fall})));
    Frames(5);
    EXPECT_EQ(engine.Find("Waterfall")->GetComponent<sky::AudioSource>()->Volume(), 0) << "enabled: silent until it knows the helicopter";
}

} // namespace
} // namespace generictest
