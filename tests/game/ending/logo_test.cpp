// The self-running star display: the mask dims, the group grows in, the character blows, the three
// stars pop in turn and each star's sparkles fly off sideways and fall away; no sound, no count and
// no scene change.
#include "ending_world.hpp"

#include "engine/animation/skeleton_animation.hpp"
#include "game/ending/endLogoControl.hpp"

namespace ending_test {
namespace {

// Checks a star display that is driven purely by time, against a small scene built in code. Build
// assembles the scene with the display's references already wired, lets one frame pass and takes
// the clock reading that later times are measured from. The test then moves forward through RunTo
// and reads scales, active flags, positions and colours at chosen moments. Build has to come
// first, and the moments have to be visited in ascending order because game time only runs
// forward.
class StarDisplay : public EndingWorld {
protected:
    static Json Sparkles(const char* prefix, int n) {
        Json out = Json::array();
        // The temporary string lives until the whole expression ends, so the pointer from c_str()
        // stays valid throughout the Sprite call.
        for (int i = 0; i < n; ++i) out.push_back(Sprite((std::string(prefix) + std::to_string(i)).c_str(), {0, 0, 0}));
        return out;
    }
    void Build() {
        Json stars = Json::array();
        for (const char* s : {"Left", "Center", "Right"}) {
            Json star = Sprite((std::string("Star") + s).c_str(), {0, 0, 0});
            // Stars start at zero width and height, so a scale above zero later shows that the
            // display has begun to grow that star.
            star["scale"] = {0, 0, 1};
            stars.push_back(star);
        }
        Json mask = Sprite("Mask", {0, 0, 0});
        // Alpha starts at 0 so the dimming can be measured, and the tint is not white so that
        // overwriting the mask's own colour would show up in the test.
        mask["components"][0]["color"] = {0.1, 0.1, 0.2, 0};
        Json refs = Json::object();
        // Builds reference paths that must match the names and counts given to Sparkles below:
        // list("L", 3) yields All/L0, All/L1 and All/L2.
        auto list = [](const char* prefix, int n) {
            Json l = Json::array();
            for (int i = 0; i < n; ++i) l.push_back({{"ref", std::string("All/") + prefix + std::to_string(i)}});
            return l;
        };
        // The group also starts at zero scale. It sits at the origin, so once it has grown to 1 a
        // child's world position equals its local one.
        Json all = {{"name", "All"}, {"scale", {0, 0, 1}}, {"children", stars}};
        for (auto& s : Sparkles("L", 3)) all["children"].push_back(s);
        for (auto& s : Sparkles("C", 2)) all["children"].push_back(s);
        for (auto& s : Sparkles("R", 1)) all["children"].push_back(s);
        Json scene = {{"objects",
                       Json::array({mask, all,
                                    {{"name", "Herald"},
                                     {"components", Json::array({{{"type", "SkeletonAnimation"},
                                                                  {"skeletonDataAsset", "Animations/ending/herald"}}})}},
                                    {{"name", "Glow"}, {"active", false}},
                                    {{"name", "Display"},
                                     {"components",
                                      Json::array({{{"type", "endLogoControl"},
                                                    {"zhezhao", {{"ref", "Mask"}}},
                                                    {"dragonAnimation_", {{"ref", "Herald"}}},
                                                    {"starLeft", {{"ref", "All/StarLeft"}}},
                                                    {"starCenter", {{"ref", "All/StarCenter"}}},
                                                    {"starRight", {{"ref", "All/StarRight"}}},
                                                    {"smallLightStarLeft", list("L", 3)},
                                                    {"smallLightStarCenter", list("C", 2)},
                                                    {"smallLightStarRight", list("R", 1)},
                                                    {"allTarget", {{"ref", "All"}}},
                                                    {"par", {{"ref", "Glow"}}}}})}}})}};
        ASSERT_TRUE(engine.LoadSceneFromJson(scene, "stardisplay"));
        Frames(1);
        // Taken after the first frame, so the times in the test count from a display that is
        // already in the scene.
        start = Now();
    }
    // Goes through FindAny because sparkles are looked up while still switched off, which
    // Engine::Find would not see.
    sky::GameObject* Go(const char* path) {
        sky::GameObject* go = FindAny(path);
        EXPECT_NE(go, nullptr) << path;
        return go;
    }
    // Reads the local scale, so a star's value is not affected by the growth of its parent group.
    float ScaleOf(const char* path) { return Go(path)->GetTransform().LocalScale().x; }
    // Takes an absolute time since start and runs only the remainder, so frame rounding does not
    // add up from step to step. After RunTo(1.02), RunTo(2.02) runs about one more second.
    void RunTo(double t) { Seconds(start + t - Now()); }
    double start = 0;
};

TEST_F(StarDisplay, DimsGrowsThenPopsEveryStarWithItsSparkles) {
    Build();
    for (const char* s : {"All/L0", "All/L2", "All/C1", "All/R0"}) EXPECT_FALSE(Go(s)->ActiveSelf()) << s;
    RunTo(1.02);
    EXPECT_NEAR(Go("Mask")->GetComponent<sky::SpriteRenderer>()->color.a, 0.6f, 1e-3);
    EXPECT_NEAR(Go("Mask")->GetComponent<sky::SpriteRenderer>()->color.r, 0.1f, 1e-3) << "its own colour stays";
    RunTo(2.02);
    EXPECT_NEAR(ScaleOf("All"), 1, 1e-3);
    EXPECT_TRUE(Go("Glow")->ActiveSelf());
    EXPECT_EQ(Go("Herald")->GetComponent<sky::SkeletonAnimation>()->CurrentAnimationName(0), "1blow");

    // t = 0.5: the left star grows from 2.3 s and settles from 2.5 s, the centre one from 2.8 s,
    // the right one from 3.3 s.
    RunTo(2.45);
    // A star overshoots its final size: 0.15 s into its growth it is already past 1.2, and it is
    // back at 1 by the check at 2.95 s.
    EXPECT_GT(ScaleOf("All/StarLeft"), 1.2f);
    EXPECT_EQ(ScaleOf("All/StarCenter"), 0);
    EXPECT_FALSE(Go("All/L0")->ActiveSelf()) << "the sparkles wait t after the stars begin";
    // The stars begin at 2.0 s, so with t = 0.5 the left sparkles start at 2.5 s, the centre ones
    // at 3.0 s and the right one at 3.5 s. The checks here and at 3.1 s each fall between two of
    // these starts.
    RunTo(2.62);
    EXPECT_TRUE(Go("All/L0")->ActiveSelf());
    EXPECT_FALSE(Go("All/C0")->ActiveSelf());
    const sky::Vec3 l0 = Go("All/L0")->GetTransform().Position(), l2 = Go("All/L2")->GetTransform().Position();
    EXPECT_GT(l0.y, 0.2f) << "a sparkle first rises";
    EXPECT_LT(l0.x, 0) << "the first flies left";
    EXPECT_GT(l2.x, 0) << "the third flies right";
    RunTo(2.95);
    EXPECT_NEAR(ScaleOf("All/StarLeft"), 1, 1e-3);
    EXPECT_GT(ScaleOf("All/StarCenter"), 1.2f);
    RunTo(3.1);
    EXPECT_TRUE(Go("All/C0")->ActiveSelf());
    EXPECT_FALSE(Go("All/R0")->ActiveSelf());
    RunTo(5.0);
    EXPECT_NEAR(ScaleOf("All/StarCenter"), 1, 1e-3);
    EXPECT_NEAR(ScaleOf("All/StarRight"), 1, 1e-3);
    // Each sparkle ends 1.5 x its offset sideways, far below and faded.
    const sky::Vec3 l0End = Go("All/L0")->GetTransform().Position();
    // Offsets run -1, 0, 1 by index within a star's list, so L0 ends at 1.5 x -1 = -1.5 and L1
    // stays at 0.
    EXPECT_NEAR(l0End.x, -1.5f, 1e-3);
    EXPECT_LT(l0End.y, -9);
    EXPECT_NEAR(Go("All/L1")->GetTransform().Position().x, 0, 1e-3);
    EXPECT_NEAR(Go("All/L0")->GetComponent<sky::SpriteRenderer>()->color.a, 0, 1e-3);
    // The right sparkle starts about a second after the left ones, so its end position is read
    // later. As the first in its own list it takes offset -1, like L0.
    RunTo(5.6);
    EXPECT_NEAR(Go("All/R0")->GetTransform().Position().x, -1.5f, 1e-3) << "every star's sparkles start again at -1.5";

    // Well past the last star and sparkle, so a scene change that followed the stars would have
    // shown by now.
    RunTo(8);
    EXPECT_FALSE(Loader()->m_Loading);
    EXPECT_EQ(engine.SceneName(), "stardisplay");
    for (const char* clip : {"star", "piano", "dinosaurs_number"}) EXPECT_FALSE(App::MgrAudio()->IsPlaying(clip)) << clip;
}

} // namespace
} // namespace ending_test
