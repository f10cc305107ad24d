// The menus before the islands, played in the real scenes (assets/Scenes/logo.json, title.json,
// select.json, splash.json) on a world with every system of the game: taps and drags go in as raw
// pointer events, so they take the gesture and UI paths a finger takes. Scene changes are read from
// the loader's "request accepted" event, which names the scene.
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/resources.hpp"
#include "engine/audio/audio.hpp"
#include "engine/input/input_system.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/ui.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/content/MgrLevel.hpp"
#include "game/core/App.hpp"
#include "game/core/MgrData.hpp"
#include "game/core/MgrTool.hpp"
#include "game/menu/Home.hpp"
#include "game/menu/MenuWaits.hpp"
#include "game/menu/PulseScale.hpp"
#include "game/menu/SplashScreen.hpp"
#include "game/menu/buttonControl.hpp"
#include "game/menu/logoMain.hpp"
#include "game/menu/selectHelicopter.hpp"
#include "game/menu/titleControl.hpp"
#include "game/setup/setup.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using sky::Json;
using sky::Vec2;
using sky::Vec3;

// Step handed to engine.Frame. Seconds() converts with a literal 60, so both must change together
// or every wait would last a different time than it says.
constexpr float kFrame = 1.0f / 60;

/// An engine put together by the game's one setup, on the real resource folder, in a language.
class MenuWorld {
public:
    // Order matters here: the components are registered and the resource folder is set before the
    // systems are installed, the data folder is emptied before setup is given it, and the random
    // seed is fixed before a scene is loaded so that a run can be repeated.
    explicit MenuWorld(const std::string& language = "en") {
        skylift::RegisterAllComponents();
        sky::Log::Reset();
        sky::Log::SetEcho(false);
        sky::Resources::Instance().SetRoot(SKYLIFT_TEST_ASSETS);
#ifdef SKYLIFT_GENERATED_AUDIO_DIR
        // A static initialised by a lambda runs once per process, so the overlay is added once
        // although each test builds a new world.
        static const bool overlaid = [] {
            sky::Resources::Instance().AddOverlay("Audios", SKYLIFT_GENERATED_AUDIO_DIR);
            return true;
        }();
        (void)overlaid;
#endif
        sky::Random::InitState(7);
        engine.Input().SetScreenSize({1280, 720});
        skylift::SetupDef def;
        // Emptied for every test: nothing an earlier test stored is seen.
        def.dataFolder = std::filesystem::path(SKYLIFT_TEST_SCRATCH) / ("menu-data-" + std::to_string(::getpid()));
        // The process id in the folder name keeps test programs running side by side apart. Within
        // one process the name is the same, so a second world built while the first is alive would
        // delete the first one's data.
        std::filesystem::remove_all(def.dataFolder);
        std::filesystem::create_directories(def.dataFolder);
        def.offline = true;
        def.language = language;
        // Answers as a failed open, with an error text, so no test starts a browser.
        def.openUrl = [](const std::string&, std::string& error) {
            error = "tests open nothing";
            return false;
        };
        std::string error;
        // A non-fatal failure is used because googletest's ASSERT macros return from the function,
        // which a constructor does not allow. The constructor runs on, and so would the test body.
        if (!skylift::InstallSystems(engine, def, error)) ADD_FAILURE() << error;
        MgrLevel* level = App::MgrLevel();
        if (!level) {
            ADD_FAILURE() << "no level loader";
            return;
        }
        // The listener captures this, so the world has to stay where it was built. Each entry
        // pairs the scene name with the game time of the request, not the time the scene appeared.
        level->Event_BeforeLoad.Add([this](const std::string& name) { loads.push_back({name, Now()}); });
    }
    // The skip switch is static and outlives the world. Setting it back here keeps a test that
    // skipped its waits from speeding up the next one.
    ~MenuWorld() { MenuWaits::SetSkipped(false); }

    bool Load(const std::string& scene) { return engine.LoadSceneNow(scene); }
    // The afterFrame hook runs after each step and sees the state that frame ended in. Tap and
    // Seconds come through here too, so a hook misses no frame while they run.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine.Frame(kFrame);
            if (afterFrame) afterFrame();
        }
    }
    // Rounds to the nearest whole frame: 0.2 s gives 12 frames, 0.3 s gives 18. A negative time
    // gives a negative count, and the loop in Frames then does nothing.
    void Seconds(double s) { Frames(static_cast<int>(std::lround(s * 60))); }
    double Now() { return engine.GetClock().gameTime; }

    // Pushes one event stamped with the unscaled clock, in pixels of the 1280 x 720 screen set in
    // the constructor. It does not step the engine, so the caller has to run a frame for the game
    // to react.
    void Touch(sky::InputEvent::Type type, Vec2 pixels) {
        sky::InputEvent e;
        e.type = type;
        e.time = engine.GetClock().unscaledTime;
        e.position = pixels;
        engine.Input().Push(e);
    }
    /// A quick tap: down, and up two frames later.
    void Tap(Vec2 pixels) {
        // The whole tap takes three frames, 0.05 s of game time, which callers that check times
        // have to allow for.
        Touch(sky::InputEvent::Type::Down, pixels);
        Frames(2);
        Touch(sky::InputEvent::Type::Up, pixels);
        Frames(1);
    }
    /// Input pixels of a UI object's position.
    Vec2 PixelsOfUi(sky::GameObject* go) {
        // The layout is brought up to date first, so the matrix tells where the object stands now.
        // Its fourth column holds the translation, which is then turned from UI units into input
        // pixels.
        auto* ui = sky::UISystem::Find(engine);
        ui->Layout();
        sky::Mat4 m;
        EXPECT_TRUE(sky::UISystem::ToUi(go, m));
        return ui->Space().ToScreen(Vec2(m[3].x, m[3].y));
    }
    // Goes through the main camera in two steps, world to screen point and then screen point to
    // input pixels, because touches are pushed in input pixels.
    Vec2 PixelsOfWorld(const Vec3& world) {
        sky::Camera* cam = sky::Camera::Main();
        Vec3 s = cam->WorldToScreenPoint(world);
        return cam->InputFromScreenPoint(Vec2(s.x, s.y));
    }
    template <class T> T* Find() { return engine.FindObjectOfType<T>(); }
    sky::GameObject* Object(const std::string& path) { return engine.Find(path); }
    // Counts accepted requests for a scene, whether or not it has come up yet.
    int Count(const std::string& scene) {
        int n = 0;
        for (auto& l : loads) n += l.scene == scene;
        return n;
    }
    /// One-shot copies of a clip alive now (MultPlay makes one object per play).
    int OneShots(const std::string& clip) {
        int n = 0;
        // The name has to match in full, so "press" does not count a longer clip name that starts
        // the same way. Objects no longer alive but still visited are left out.
        engine.ForEachObject([&](sky::GameObject* g) { n += g->IsAlive() && g->Name() == "Audio:" + clip; });
        return n;
    }
    // Looks for the text anywhere in a line, but at one exact level and in the last 200 lines. The
    // constructor resets the log, so lines of earlier tests are not found.
    static bool Logged(sky::LogLevel level, const std::string& part) {
        for (auto& l : sky::Log::Last(200))
            if (l.level == level && l.text.find(part) != std::string::npos) return true;
        return false;
    }

    struct LoadRequest {
        std::string scene;
        // Absolute game time in seconds; tests that start their own count subtract the time they
        // began at.
        double at;
    };
    sky::Engine engine;
    std::vector<LoadRequest> loads;
    // Hooks here usually capture a test's locals by reference, so they must not run once those
    // locals are gone.
    std::function<void()> afterFrame;
};

// ---- the brand splash and the logo ----------------------------------------------------------------

TEST(Splash, PlaysTheJingleSlidesTheBrandAwayAndAsksForTheLogoOnce) {
    MenuWorld w;
    ASSERT_TRUE(w.Load("splash"));
    sky::GameObject* brand = w.Object("Olven");
    ASSERT_NE(brand, nullptr);
    const float y0 = brand->GetTransform().Position().y;
    w.Frames(2);
    EXPECT_TRUE(App::MgrAudio()->IsPlaying("olvenmar_idea"));
    // The jingle's waits add up to 3.6 s; the 0.5 s slide runs during the last 0.5 s wait.
    w.Seconds(3.9);
    EXPECT_TRUE(w.loads.empty());
    // Two frames and 3.9 s make about 3.93 s, inside the slide that runs from 3.6 s to 4.1 s, so
    // the brand must have left its start without having reached the end.
    const float midway = brand->GetTransform().Position().y;
    EXPECT_LT(midway, y0 - 1);
    EXPECT_GT(midway, y0 - SplashScreen::kSlide);
    float atRequest = midway;
    // Keeps the height from the last frame that ended without a request. The frame that makes the
    // request no longer updates it, so the value shows where the brand was just before the logo
    // was asked for.
    w.afterFrame = [&] {
        if (w.loads.empty()) atRequest = brand->GetTransform().Position().y;
    };
    while (w.loads.empty() && w.Now() < 6) w.Frames(1);
    // Taken off before the logo replaces the splash, since the hook reads an object of the splash
    // scene.
    w.afterFrame = nullptr;
    ASSERT_EQ(w.loads.size(), 1u);
    EXPECT_EQ(w.loads[0].scene, "logo");
    EXPECT_NEAR(w.loads[0].at, 4.1, 0.05);
    EXPECT_NEAR(atRequest, y0 - SplashScreen::kSlide, 0.05) << "slid all the way down before the logo is asked for";
    w.Seconds(1);
    EXPECT_EQ(w.engine.SceneName(), "logo");
    EXPECT_EQ(w.Count("logo"), 1);
}

TEST(Splash, SkippedWaitsGoStraightOnToTheLogo) {
    MenuWorld w;
    // Set after the world is built and before the scene loads, so that the splash's first wait is
    // skipped as well. The world's destructor turns it off again.
    MenuWaits::SetSkipped(true);
    ASSERT_TRUE(w.Load("splash"));
    w.Frames(8);
    ASSERT_EQ(w.Count("logo"), 1);
    // One frame per skipped wait, no more.
    EXPECT_LE(w.loads[0].at, 0.11);
    // The logo's own leave comes while the loader is still busy with the logo's load (it stays
    // busy 0.3 s after a scene came): it is asked again until taken, not dropped.
    for (int i = 0; i < 300 && w.engine.SceneName() != "title"; ++i) w.Frames(1);
    EXPECT_EQ(w.engine.SceneName(), "title");
    // The repeated asking leaves one entry, because the event is raised for an accepted request
    // and not for each attempt.
    EXPECT_EQ(w.Count("title"), 1);
}

struct LogoCase {
    const char* name;
    std::vector<double> taps; // seconds after the scene opens
    double expectLoadAt;      // when "title" is asked for
};

class LogoTaps : public ::testing::TestWithParam<LogoCase> {};

// Plays one case on a clock that starts when the logo opens. The loop puts in each tap when its
// time comes, listens for the voice around 1.7 s, and stops shortly after a request. Running on to
// 9 s then shows that no second request follows.
TEST_P(LogoTaps, LeavesForTheTitleOnceAtTheRightMoment) {
    const LogoCase& c = GetParam();
    MenuWorld w;
    ASSERT_TRUE(w.Load("logo"));
    const double t0 = w.Now();
    std::size_t next = 0;
    bool welcomeBefore = false, welcomeAfter = false;
    // Long enough to pass the automatic leave at 7.367 s, which the cases without an accepted tap
    // wait for.
    while (w.Now() - t0 < 8.5) {
        if (next < c.taps.size() && w.Now() - t0 >= c.taps[next]) {
            // The tap itself runs three frames, and the loop then starts over to look at the clock
            // again before anything else is sampled.
            w.Tap({640, 360});
            ++next;
            continue;
        }
        w.Frames(1);
        const double t = w.Now() - t0;
        const bool playing = App::MgrAudio() && App::MgrAudio()->IsPlaying("welcome");
        // The stretch from 1.65 s to 1.75 s is left unjudged, so the voice may start a frame early
        // or late around 1.7 s without failing the test.
        if (t < 1.65) welcomeBefore |= playing;
        if (t > 1.75 && t < 1.9) welcomeAfter |= playing;
        // Past the first request the loader replaces the scene: stop before it does.
        if (!w.loads.empty() && t > w.loads.back().at - t0 + 0.1) break;
    }
    ASSERT_EQ(w.loads.size(), 1u) << c.name;
    EXPECT_EQ(w.loads[0].scene, "title");
    // The margin of 0.06 s covers the 0.05 s a tap takes, whether the logo reacts to the press or
    // to the lift.
    EXPECT_NEAR(w.loads[0].at - t0, c.expectLoadAt, 0.06) << c.name;
    // Holds for the two cases that leave at 7.367 s. The others have left at about 1 s, before the
    // voice is due, so the two flags say nothing about them.
    if (c.expectLoadAt > 1.8) {
        EXPECT_FALSE(welcomeBefore);
        EXPECT_TRUE(welcomeAfter) << "the welcome voice comes at 1.7 s";
    }
    // The automatic load at 7.367 s finds the scene already being left.
    w.Seconds(9 - (w.Now() - t0));
    EXPECT_EQ(w.Count("title"), 1);
}

// Taps at 0.2 s and 0.3 s come too early to count, while one at 1 s does. The case with both shows
// that an ignored tap does not use up the later one. The last argument names each test after its
// case, so names must be unique.
INSTANTIATE_TEST_SUITE_P(
    Logo, LogoTaps,
    ::testing::Values(LogoCase{"noTap", {}, 7.367}, LogoCase{"tapAtOneSecond", {1.0}, 1.0},
                      LogoCase{"earlyTapIgnoredThenTap", {0.2, 1.0}, 1.0},
                      LogoCase{"onlyAnEarlyTap", {0.3}, 7.367}, LogoCase{"twoTapsLeaveOnce", {1.0, 1.1}, 1.0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the title ------------------------------------------------------------------------------------

struct LanguageCase {
    const char* lang;
    bool chinese;
    // Clip expected with the drop; the test also checks that the other language's clip stays
    // silent.
    const char* sound;
};

class TitleLanguage : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(TitleLanguage, DropsTheTitleInTheDeviceLanguage) {
    const LanguageCase& c = GetParam();
    MenuWorld w(c.lang);
    ASSERT_TRUE(w.Load("title"));
    auto* title = w.Find<titleControl>();
    ASSERT_NE(title, nullptr);
    sky::GameObject* zh = title->chineseTitle.Get();
    sky::GameObject* en = title->englishTitle.Get();
    ASSERT_TRUE(zh && en);
    // The drop is due at 0.3 s, so the checks at 0.2 s and 0.4 s stand 0.1 s to either side of it.
    w.Seconds(0.2);
    EXPECT_FALSE(zh->ActiveSelf() || en->ActiveSelf()) << "nothing shows before the drop (0.2 s + 0.1 s)";
    w.Seconds(0.2);
    EXPECT_EQ(zh->ActiveSelf(), c.chinese);
    EXPECT_EQ(en->ActiveSelf(), !c.chinese);
    EXPECT_TRUE(App::MgrAudio()->IsPlaying(c.sound));
    EXPECT_FALSE(App::MgrAudio()->IsPlaying(c.chinese ? "worddown_eng" : "worddown"));
    EXPECT_TRUE(App::MgrAudio()->IsPlaying("bgm"));
    sky::AudioSource* pan = App::MgrAudio()->GetAudio("Helicopterpan");
    ASSERT_NE(pan, nullptr);
    EXPECT_TRUE(pan->Loop());
    EXPECT_FLOAT_EQ(pan->Volume(), 0.75f);
}

// Simplified Chinese and plain "zh" get the Chinese title. "zh-Hant" expects the English one, so
// testing just for a leading "zh" in the title code would break this case.
INSTANTIATE_TEST_SUITE_P(Title, TitleLanguage,
                         ::testing::Values(LanguageCase{"en", false, "worddown_eng"},
                                           LanguageCase{"zh-Hans", true, "worddown"},
                                           LanguageCase{"zh", true, "worddown"},
                                           LanguageCase{"zh-Hant", false, "worddown_eng"},
                                           LanguageCase{"fr", false, "worddown_eng"}),
                         [](const auto& info) {
                             // Googletest allows no hyphen in a parameter name, so "zh-Hans"
                             // becomes "zh_Hans".
                             std::string n = info.param.lang;
                             for (char& ch : n)
                                 if (ch == '-') ch = '_';
                             return n;
                         });

TEST(Title, TheLandscapeScrollsThroughTheRingOfBackgroundsWhileTheSkyBlends) {
    MenuWorld w;
    ASSERT_TRUE(w.Load("title"));
    w.Frames(1);
    auto* title = w.Find<titleControl>();
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(title->Ready());
    const int n = static_cast<int>(title->bgList.size());
    // Two backgrounds are switched on at a time, so at least three are needed for the check that
    // the rest are off to mean anything.
    ASSERT_GE(n, 3);
    sky::GameObject* rig = title->moveTarget.Get();
    // Read from the scene rather than assumed, because the title may start on any background of
    // the ring.
    const int first = title->curNum;
    // The camera rides on the rig, which starts on the chosen background.
    EXPECT_FLOAT_EQ(rig->GetTransform().Position().x, title->bgList[first]->GetTransform().Position().x);
    // The ring wraps: with 3 backgrounds and the first at index 2, the next is (2 + 1) % 3 = 0.
    EXPECT_EQ(title->nextNum, (first + 1) % n);
    // Entry i of bgInterval is the distance from background i to the one after it, so the lookup
    // uses the current index and not the next one.
    EXPECT_FLOAT_EQ(title->bgList[title->nextNum]->GetTransform().Position().x,
                    title->bgList[first]->GetTransform().Position().x + title->bgInterval[first]);

    // The first corner is the view's right edge in the play plane.
    sky::Camera* cam = title->mCam.Get();
    // HalfExtentsAt takes the depth with the opposite sign to GetCorners, hence the minus here and
    // none in the line below.
    const float halfWidth = cam->HalfExtentsAt(-title->distance).x;
    EXPECT_NEAR(title->GetCorners(title->distance)[0].x, cam->GetTransform().Position().x + halfWidth, 1e-3);

    const sky::Color back0 = title->behindRenderer->GetColor();
    const float x0 = rig->GetTransform().Position().x;
    std::vector<int> seen{first};
    // Looks once a second for 150 s. A change of background is noticed at the next look, so the
    // order check below relies on no two changes falling within the same second.
    for (int s = 0; s < 150; ++s) {
        w.Seconds(1);
        if (title->curNum != seen.back()) seen.push_back(title->curNum);
        // Only the background on screen and the one after it are switched on.
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(title->bgList[i]->ActiveSelf(), i == title->curNum || i == title->nextNum) << "background " << i;
        // The view's right edge never passes the next background (it would have been swapped).
        EXPECT_LE(title->GetCorners(title->distance)[0].x, title->bgList[title->nextNum]->GetTransform().Position().x + 0.05f);
    }
    // The rig moves on at a constant speed and does not jump back when the ring wraps, so the used
    // backgrounds have to be placed ahead of it again. 150 s must therefore give 150 times
    // moveSpeed.
    EXPECT_NEAR(rig->GetTransform().Position().x - x0, title->moveSpeed * 150, 0.2);
    // Four entries mean at least three changes of background, enough for the order check to have
    // something to compare.
    ASSERT_GE(seen.size(), 4u);
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_EQ(seen[i], (seen[i - 1] + 1) % n) << "the ring is used in turn";
    EXPECT_NE(title->behindRenderer->GetColor(), back0) << "the sky blends towards the next background's colour";
}

TEST(Title, ListsThatDoNotAgreeAreNamedAndNothingScrolls) {
    MenuWorld w;
    // The smallest scene with the mismatch: two backgrounds and two colours in each colour list,
    // but a single interval. The rest is complete, so the missing interval is what the title has
    // to report.
    Json scene = {{"objects",
                   Json::array({{{"name", "Rig"},
                                 {"children", Json::array({{{"name", "Cam"},
                                                             {"tag", "MainCamera"},
                                                             {"position", {0, 0, -10}},
                                                             {"components", Json::array({{{"type", "Camera"}}})}}})}},
                                {{"name", "bg0"}},
                                {{"name", "bg1"}},
                                {{"name", "Title"},
                                 {"components",
                                  Json::array({{{"type", "titleControl"},
                                                {"moveTarget", {{"ref", "Rig"}}},
                                                {"bgList", Json::array({{{"ref", "bg0"}}, {{"ref", "bg1"}}})},
                                                {"bgFrontColor", Json::array({"#FFFFFF", "#FFFFFF"})},
                                                {"bgBehindColor", Json::array({"#FFFFFF", "#FFFFFF"})},
                                                {"bgInterval", Json::array({40})}}})}}})}};
    ASSERT_TRUE(w.engine.LoadSceneFromJson(scene, "title"));
    w.Seconds(1);
    auto* title = w.Find<titleControl>();
    ASSERT_NE(title, nullptr);
    EXPECT_FALSE(title->Ready());
    EXPECT_TRUE(MenuWorld::Logged(sky::LogLevel::Error, "bgInterval has 1 entries for 2 backgrounds"));
    // The rig has no position in the scene and starts at 0; a second of frames must leave it
    // there.
    EXPECT_FLOAT_EQ(w.Object("Rig")->GetTransform().Position().x, 0);
}

TEST(Title, TheStartButtonPlaysOnceAndAsksForTheSelectOnce) {
    MenuWorld w;
    ASSERT_TRUE(w.Load("title"));
    w.Frames(2);
    auto* button = w.Find<buttonControl>();
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->canPress);
    ASSERT_TRUE(button->mTs && button->mTs->Playing());
    // Worked out before the first tap and used for all three, so they land on the same spot even
    // after the button has been pressed.
    const Vec2 at = w.PixelsOfUi(button->GetGameObject());
    w.Tap(at);
    w.Tap(at);
    // The two taps take six frames, 0.1 s, which is less than the 0.22 s the sound lasts. A second
    // play would still be alive here and make the count 2.
    EXPECT_EQ(w.OneShots("press"), 1);
    EXPECT_FALSE(button->canPress);
    EXPECT_FALSE(button->mTs->Playing());
    // The first press's sound (0.22 s) is over by now; a later tap brings no new one.
    w.Seconds(0.3);
    w.Tap(at);
    EXPECT_EQ(w.OneShots("press"), 0);
    // Only about 0.45 s have passed since the first tap (27 frames), less than the 0.5 s delay.
    // The request is thus accepted at the press, and the delay comes between it and the new scene.
    ASSERT_EQ(w.loads.size(), 1u);
    EXPECT_EQ(w.loads[0].scene, "select");
    // Delay 0.5 s, then through "Loading".
    w.Seconds(3);
    EXPECT_EQ(w.engine.SceneName(), "select");
    EXPECT_EQ(w.Count("select"), 1);
}

// ---- the home button ------------------------------------------------------------------------------

struct HomeCase {
    const char* name;
    std::vector<double> taps; // seconds after the first tap
    bool loads;
    int opened;               // times the button opened
};

class HomeTaps : public ::testing::TestWithParam<HomeCase> {};

TEST_P(HomeTaps, OpensOnTheFirstTapAndLeavesOnlyOnASecondWhileOpen) {
    const HomeCase& c = GetParam();
    MenuWorld w;
    // A camera, a UI root and the button's own template are enough to play the button without
    // loading an island.
    Json scene = {{"objects", Json::array({{{"name", "Main Camera"}, {"tag", "MainCamera"}, {"position", {0, 0, -10}},
                                            {"components", Json::array({{{"type", "Camera"}, {"orthographic", true}}})}},
                                           {{"name", "UI"},
                                            {"components", Json::array({{{"type", "UIRoot"}}})},
                                            {"children", Json::array({{{"name", "Home"}, {"template", "menu/Home"}}})}}})}};
    ASSERT_TRUE(w.engine.LoadSceneFromJson(scene, "ex1"));
    w.Frames(2);
    auto* home = w.Find<Home>();
    ASSERT_NE(home, nullptr);
    // Read from the template, so the requests counted below for "title" are the ones this button
    // makes.
    ASSERT_EQ(home->_NextLevel, "title");
    EXPECT_FLOAT_EQ(home->_UnlockSprite->GetTransform().LocalScale().x, 0);
    const Vec2 at = w.PixelsOfUi(home->GetGameObject());

    int opened = 0, confirms = 0;
    bool wasLocked = true;
    w.afterFrame = [&] {
        // Counts the change from locked to open from one frame to the next, so a button that stays
        // open for many frames adds one.
        if (wasLocked && !home->m_Lock) ++opened;
        wasLocked = home->m_Lock;
        // Adds one for each frame the sound is heard, not for each play, which is why it is later
        // compared with zero and not with a number.
        if (App::MgrAudio()->IsPlaying("button_confirm")) ++confirms;
    };
    const double t0 = w.Now();
    for (double t : c.taps) {
        // Waits just for what is left, since the tap before has already moved the clock. For taps
        // at 0 and 0.3 s the second wait is 0.25 s.
        w.Seconds(t - (w.Now() - t0));
        w.Tap(at);
    }
    w.Seconds(0.2);
    if (!c.loads) {
        // Still in the scene, the button closed again 2 s after it last opened.
        w.Seconds(2.2);
        // With the 0.2 s above this is 2.4 s after the last tap, past the 2 s the button stays
        // open.
        EXPECT_TRUE(home->m_Lock);
    }
    EXPECT_EQ(opened, c.opened) << c.name;
    EXPECT_EQ(w.Count("title"), c.loads ? 1 : 0) << c.name;
    EXPECT_EQ(confirms > 0, c.loads) << c.name;
    EXPECT_EQ(w.loads.size(), c.loads ? 1u : 0u);
}

// Taps at 0 and 3 s open the button twice, because it closed at about 2 s in between. At 0.3 s a
// tap is too early to confirm and does not open it again either, so the count stays 1. At 1 s the
// button is open and ready, and the tap leaves the scene.
INSTANTIATE_TEST_SUITE_P(Home, HomeTaps,
                         ::testing::Values(HomeCase{"tapWaitThreeSecondsTap", {0, 3}, false, 2},
                                           HomeCase{"tapThenTapAfterOneSecond", {0, 1}, true, 1},
                                           HomeCase{"secondTapWithinHalfASecondIgnored", {0, 0.3}, false, 1},
                                           HomeCase{"quickSecondTapIgnoredThenConfirm", {0, 0.3, 1.0}, true, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Home, TheOpenLookGrowsInAndTheClosedLookFadesOut) {
    MenuWorld w;
    Json scene = {{"objects", Json::array({{{"name", "UI"},
                                            {"components", Json::array({{{"type", "UIRoot"}}})},
                                            {"children", Json::array({{{"name", "Home"}, {"template", "menu/Home"}}})}}})}};
    ASSERT_TRUE(w.engine.LoadSceneFromJson(scene, "ex1"));
    w.Frames(2);
    auto* home = w.Find<Home>();
    ASSERT_NE(home, nullptr);
    // Called directly, because this test is about the two looks and not the path of a touch; the
    // scene has no camera either.
    home->OnClick();
    // The looks turn over 0.3 s, then the open one shakes (0.3 s + 0.45 s).
    w.Seconds(0.8);
    // Reads the alpha of the sprite itself, which has to reach 0 or 1 along with the scale.
    auto alpha = [](sky::GameObject* g) { return g->GetComponent<sky::UISprite>()->color.a; };
    EXPECT_NEAR(home->_UnlockSprite->GetTransform().LocalScale().x, 1, 0.05);
    EXPECT_NEAR(alpha(home->_UnlockSprite.Get()), 1, 0.01);
    EXPECT_NEAR(home->_LockSprite->GetTransform().LocalScale().x, 0, 0.01);
    EXPECT_NEAR(alpha(home->_LockSprite.Get()), 0, 0.01);
    // Makes 3.3 s since the click: the button closes at 2 s and needs another 0.3 s to turn its
    // looks back.
    w.Seconds(2.5);
    EXPECT_TRUE(home->m_Lock);
    EXPECT_NEAR(home->_LockSprite->GetTransform().LocalScale().x, 1, 0.05);
    EXPECT_NEAR(alpha(home->_UnlockSprite.Get()), 0, 0.01);
}

// ---- the helicopter select ------------------------------------------------------------------------

class Select : public ::testing::Test {
protected:
    // A fatal failure in here keeps googletest from running the test body, so the tests use sel
    // and row without checking them again.
    void SetUp() override {
        ASSERT_TRUE(w.Load("select"));
        w.Frames(1);
        sel = w.Find<selectHelicopter>();
        ASSERT_NE(sel, nullptr);
        row = sel->moveObject.Get();
        ASSERT_NE(row, nullptr);
    }
    /// Runs until the slide-in is over.
    void SlideIn() {
        // Runs to at least 0.6 s of game time even if isShow is already false, and gives up after
        // 600 frames, 10 s.
        for (int i = 0; i < 600 && (sel->isShow || w.Now() < 0.6); ++i) w.Frames(1);
        // A fatal failure in a helper returns from the helper alone, so the test that called it
        // goes on.
        ASSERT_FALSE(sel->isShow);
    }
    float RowX() const { return row->GetTransform().Position().x; }
    /// Drags the finger from `from` by `dx` pixels over `frames` frames, keeping it down.
    void DragBy(Vec2 from, float dx, int frames) {
        w.Touch(sky::InputEvent::Type::Down, from);
        w.Frames(1);
        for (int i = 1; i <= frames; ++i) {
            // Each position is worked out from the start point, so steps do not add up rounding.
            // With dx = -300 over 6 frames the finger moves 50 pixels a frame and ends exactly at
            // dx.
            w.Touch(sky::InputEvent::Type::Move, from + Vec2(dx * i / frames, 0));
            w.Frames(1);
        }
        last_ = from + Vec2(dx, 0);
    }
    // Lifts the finger where the last DragBy left it, so it has to follow a DragBy.
    void Lift() {
        w.Touch(sky::InputEvent::Type::Up, last_);
        w.Frames(1);
    }
    // Finds a copter by its full object name, skipping empty entries, and gives null when none
    // matches.
    sky::GameObject* Copter(const std::string& name) {
        for (auto& b : sel->helicopterList)
            if (b && b->GetGameObject()->Name() == name) return b->GetGameObject();
        return nullptr;
    }

    MenuWorld w;
    // Plain pointers into the select scene; they hold as long as that scene is loaded.
    selectHelicopter* sel = nullptr;
    sky::GameObject* row = nullptr;
    Vec2 last_{0, 0};
};

TEST_F(Select, TheRowSlidesInFromTheRightAndTheTwelveCoptersAreTheTemplates) {
    ASSERT_EQ(sel->helicopterList.size(), 12u);
    const std::vector<std::string> names{"ladder1", "absorb1", "extract1", "ladder2", "ladder3", "line1",
                                         "hand1",   "line2",   "extract2", "handbox1", "ladder4", "line3"};
    // The position in the list counts as well as the name: each copter must stand at its index and
    // have a template file of the same name.
    for (std::size_t i = 0; i < names.size(); ++i) {
        sky::GameObject* g = sel->helicopterList[i]->GetGameObject();
        EXPECT_EQ(g->Name(), "helicopter-" + names[i]);
        EXPECT_TRUE(g->CompareTag("Player"));
        EXPECT_NE(g->GetComponent<sky::Collider2D>(), nullptr);
        EXPECT_TRUE(sky::Resources::Instance().Exists("Prefabs/" + g->Name() + ".json"));
    }
    EXPECT_TRUE(sel->isShow);
    EXPECT_TRUE(App::MgrAudio()->IsPlaying("helicopter_music"));
    // A tap during the slide-in does nothing.
    w.Seconds(0.7);
    ASSERT_TRUE(sel->isShow);
    EXPECT_FLOAT_EQ(RowX() > sel->leftPosition.x ? 1.0f : 0.0f, 1.0f);
    // The touch lands on a copter, so it is the running slide-in that has to turn it away, not a
    // miss.
    w.Tap(w.PixelsOfWorld(sel->helicopterList[0]->GetGameObject()->GetTransform().Position()));
    EXPECT_FALSE(sel->isPressHelictoper);
    EXPECT_FALSE(sel->isPressed);
    SlideIn();
    EXPECT_NEAR(RowX(), sel->leftPosition.x, 0.011);
    EXPECT_LT(w.Now(), 4.0) << "the blend's factor grows with time, so the row settles in a few seconds";
}

TEST_F(Select, DraggingStopsAtTheLimitsAndARowReleasedBeyondItsEndsSpringsBack) {
    SlideIn();
    // Far to the left: the row stops at rightLimit.
    for (int i = 0; i < 3; ++i) {
        DragBy({1200, 400}, -1100, 20);
        w.Seconds(0.5);
        Lift();
    }
    DragBy({1200, 400}, -1100, 20);
    w.Seconds(1);
    // The limit holds the row while the finger is down. It lies beyond rightReturn, which is where
    // the row goes back to after the release.
    EXPECT_GE(RowX(), sel->rightLimit - 1e-4f);
    Lift();
    w.Frames(1);
    // Past rightReturn once released: springs back to it.
    EXPECT_LT(row->GetTransform().LocalPosition().x, sel->rightReturn);
    w.Seconds(3);
    EXPECT_NEAR(row->GetTransform().LocalPosition().x, sel->rightReturn, 0.1f);
    EXPECT_FALSE(sel->isPressed);

    // Far to the right: stops at leftLimit, springs back to leftReturn.
    for (int i = 0; i < 4; ++i) {
        // The row starts from its far end here, so one more stroke is made than in the other
        // direction.
        DragBy({100, 400}, 1100, 20);
        w.Seconds(0.5);
        Lift();
    }
    DragBy({100, 400}, 1100, 20);
    w.Seconds(1);
    EXPECT_NEAR(RowX(), sel->leftLimit, 1e-3);
    Lift();
    w.Seconds(3);
    EXPECT_NEAR(row->GetTransform().LocalPosition().x, sel->leftReturn, 0.1f);
}

TEST_F(Select, ReleasedInsideItsEndsTheRowGlidesForASecondThenStops) {
    SlideIn();
    const float x0 = RowX();
    DragBy({900, 400}, -300, 6);
    Lift();
    EXPECT_TRUE(sel->isPressed) << "the row keeps gliding towards the last drag target";
    const float atLift = RowX();
    // The checks at 0.9 s and 1.1 s after the lift stand on either side of the one second the
    // glide lasts.
    w.Seconds(0.9);
    EXPECT_TRUE(sel->isPressed);
    EXPECT_LT(RowX(), atLift);
    w.Seconds(0.2);
    EXPECT_FALSE(sel->isPressed);
    const float rest = RowX();
    w.Seconds(1);
    EXPECT_FLOAT_EQ(RowX(), rest);
    EXPECT_LT(rest, x0);
}

TEST_F(Select, ANewPressRightAfterAReleaseIsNotCutShortByTheOldReleasesCheck) {
    SlideIn();
    DragBy({900, 400}, -200, 4);
    Lift();
    w.Frames(10);
    // A new press inside the glide, dragged past the left end: the row follows the finger.
    DragBy({300, 400}, 700, 20);
    // Since the first lift 62 frames have passed (1 for the lift, 10, 21 for the drag, 30), a
    // little over a second. The old release's check has come due by now, with the new finger still
    // down.
    w.Seconds(0.5);
    EXPECT_TRUE(sel->isPressed);
    EXPECT_GT(row->GetTransform().LocalPosition().x, sel->leftReturn);
    Lift();
    w.Seconds(3);
    EXPECT_NEAR(row->GetTransform().LocalPosition().x, sel->leftReturn, 0.1f);
}

TEST_F(Select, TheSameCopterNeverHopsTwiceInARow) {
    SlideIn();
    std::vector<float> lastVy(sel->helicopterList.size(), 0);
    std::vector<int> hops;
    w.engine.OnAfterPhysicsStep([&] {
        // A hop is counted when the upward speed rises past 1 between two physics steps. Speeds of
        // 0, 3, 2 and 0.8 in turn make one hop, and the copter has to fall back to 1 or less
        // before it can count again.
        for (std::size_t i = 0; i < sel->helicopterList.size(); ++i) {
            float vy = sel->helicopterList[i]->Velocity().y;
            if (vy > 1.0f && lastVy[i] <= 1.0f) hops.push_back(static_cast<int>(i));
            lastVy[i] = vy;
        }
    });
    w.Seconds(30);
    // Also keeps the loop below from passing merely because too few hops were there to compare.
    ASSERT_GE(hops.size(), 15u);
    std::set<int> distinct(hops.begin(), hops.end());
    EXPECT_GE(distinct.size(), 5u);
    for (std::size_t i = 1; i < hops.size(); ++i) EXPECT_NE(hops[i], hops[i - 1]) << "hop " << i;
}

TEST_F(Select, TappingACopterShakesAndHopsItStoresItsNameAndGoesOnToTheIslands) {
    SlideIn();
    // Scroll to the far end, where the last copter, line3, stands on screen.
    sky::GameObject* line3 = Copter("helicopter-line3");
    ASSERT_NE(line3, nullptr);
    // The row is put in place directly instead of being dragged; the wait after it lets the
    // copters settle before their height and pixels are read.
    row->GetTransform().SetLocalPosition({sel->rightReturn, 0, 0});
    w.Seconds(1.5);
    auto* body = line3->GetComponent<sky::Rigidbody2D>();
    const float restY = line3->GetTransform().Position().y;
    const Vec2 at = w.PixelsOfWorld(line3->GetTransform().Position());
    // Counted from the lift, not the press: Tap runs two frames with the finger down before it
    // pushes the Up event.
    const double tapAt = w.Now() + 2 * kFrame;
    w.Tap(at);
    EXPECT_TRUE(sel->isPressHelictoper);
    EXPECT_EQ(w.OneShots("choice"), 1);
    EXPECT_EQ(App::MgrTool()->_TempGo.Get(), line3) << "the tapped copter is the one shaken";
    // Aimed at a different copter, so a second choice would show as another "choice" sound and as
    // another stored name further down.
    w.Tap(w.PixelsOfWorld(Copter("helicopter-line2")->GetTransform().Position()));
    EXPECT_EQ(w.OneShots("choice"), 1) << "a second tap is ignored";
    float highest = restY;
    // Follows the copter for half a second and keeps the highest point, because the moment of the
    // peak is not known.
    for (int i = 0; i < 30; ++i) {
        w.Frames(1);
        highest = std::max(highest, line3->GetTransform().Position().y);
    }
    EXPECT_GT(highest - restY, 0.3f) << "the tapped copter hops";
    EXPECT_NE(body, nullptr);
    // The stored name is the object's full name, prefix included, which is also the name of its
    // template file.
    EXPECT_EQ(App::MgrData()->chooseHelicopter, "helicopter-line3");
    w.Seconds(0.3);
    ASSERT_EQ(w.loads.size(), 1u);
    EXPECT_EQ(w.loads[0].scene, "selectmap");
    EXPECT_NEAR(w.loads[0].at - tapAt, 0.54, 0.04);
    EXPECT_EQ(App::MgrLevel()->m_LevelName, "selectmap");
}

TEST_F(Select, FingersOnTheHomeButtonAreNotDrags) {
    SlideIn();
    sky::GameObject* home = w.Object("UI/Home");
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(home->CompareTag("UI"));
    // Press and lift are checked apart: the press must not start a drag of the row, and the lift
    // must not choose a copter.
    w.Touch(sky::InputEvent::Type::Down, w.PixelsOfUi(home));
    w.Frames(2);
    EXPECT_FALSE(sel->isPressed);
    w.Touch(sky::InputEvent::Type::Up, w.PixelsOfUi(home));
    w.Frames(2);
    EXPECT_FALSE(sel->isPressHelictoper);
    auto* button = w.Find<Home>();
    ASSERT_NE(button, nullptr);
    // Without this, a touch that missed everything would pass the checks above too.
    EXPECT_FALSE(button->m_Lock) << "the tap went to the home button, which opened";
}

} // namespace
