// The back key in each mode, and the confirm dialog that pauses the game under it.
#include "DialogWorld.hpp"

#include "game/audio/MgrAudio.hpp"
#include "game/content/MgrLevel.hpp"
#include "game/dialogs/ConfirmView.hpp"
#include "game/dialogs/QuitApp.hpp"

#include "engine/audio/audio_source.hpp"

namespace dialogtest {
namespace {

// Puts one back-key holder, chosen by the mode in its template name, into a small scene with a
// looping sound, presses the key and looks at the host, the level manager or the confirm dialog.
// In EXP mode the dialog sets the global time scale to 0 and pauses the sound, and the tests check
// that each way out, by a button or with the scene, brings time back. Helpers count engine frames
// rather than game time, so they keep running while the game is paused.
class BackKeyHandler : public DialogWorld {
protected:
    /// A level-like scene: the back-key holder of `mode` and a looping sound playing (the engine hum).
    void Scene(const std::string& mode, const Boot& b = {}) {
        Start(b);
        sky::Json hum = {{"name", "Hum"},
                         {"components", sky::Json::array({{{"type", "AudioSource"}, {"clip", "Audios/button_press"},
                                                           {"loop", true}, {"playOnAwake", true}}})}};
        ASSERT_TRUE(LoadScene(sky::Json::array(), sky::Json::array({Instance("dialogs/QuitApp-" + mode), hum})));
    }
    // Looks before each frame and once more after the last, so a scene that arrives on the final
    // frame still counts. 10 s allows 600 frames.
    bool RunUntilScene(const std::string& name, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (engine->SceneName() == name) return true;
            Frames(1);
        }
        return engine->SceneName() == name;
    }
};

TEST_F(BackKeyHandler, QuitModeEndsTheApp) {
    Scene("Quit");
    Frames(5);
    EXPECT_FALSE(Host().QuitRequested()) << "nothing before the key";
    BackKey();
    EXPECT_TRUE(Host().QuitRequested());
}

TEST_F(BackKeyHandler, TitleModeLoadsTheTitleOnceAndGoes) {
    Scene("Title");
    // Held by a Ref because the holder destroys itself when the key is handled.
    sky::Ref<sky::GameObject> holder(Find("QuitApp-Title"));
    ASSERT_TRUE(holder);
    BackKey();
    EXPECT_EQ(App::MgrLevel()->m_LevelName, "title");
    EXPECT_TRUE(App::MgrLevel()->m_Loading);
    EXPECT_FALSE(holder) << "the handler goes once the loader has taken the request";
    EXPECT_TRUE(RunUntilScene("title", 10)) << "ended in " << engine->SceneName();
}

TEST_F(BackKeyHandler, ExpModeOpensOneConfirmDialogThatPausesTimeAndSound) {
    Scene("EXP", {.lang = "zh-Hans"});
    auto* hum = Find("Hum")->GetComponent<sky::AudioSource>();
    ASSERT_TRUE(hum->IsPlaying());
    BackKey();
    Frames(1);
    BackKey(); // the game is paused under the dialog; a second press opens no second one
    Frames(1);
    EXPECT_EQ(Count("ConfirmView"), 1);
    auto* confirm = FindComponent<ConfirmView>();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->GetGameObject()->Parent(), Find("Canvas"));
    EXPECT_TRUE(confirm->_Chinese->ActiveSelf());
    EXPECT_FALSE(confirm->_English->ActiveSelf());
    EXPECT_EQ(sky::Time::TimeScale(), 0.0f);
    EXPECT_FALSE(hum->IsPlaying());
    // Paused rather than stopped, which is what lets the sound play on after the dialog closes.
    EXPECT_TRUE(hum->IsPaused());
    const double before = GameTime();
    // Still runs 60 engine frames, since Seconds() turns its argument into a frame count; with a
    // time scale of 0 they add nothing to game time, so the values must match exactly.
    Seconds(1);
    EXPECT_EQ(GameTime(), before) << "game time stands still while the dialog is up";

    // The button has to answer while the time scale is 0, or the player could not leave the pause.
    Tap(confirm->closeButton.Get());
    EXPECT_EQ(FindComponent<ConfirmView>(), nullptr);
    EXPECT_EQ(sky::Time::TimeScale(), 1.0f);
    EXPECT_TRUE(hum->IsPlaying()) << "the sound it paused plays on";
    EXPECT_GE(Count("Audio:button_press"), 1) << "the button's click";
    Seconds(0.5);
    EXPECT_GT(GameTime(), before + 0.4);
    EXPECT_EQ(engine->SceneName(), "dialogs");
}

TEST_F(BackKeyHandler, TheConfirmDialogsHomeButtonResumesAndGoesToTheTitle) {
    Scene("EXP");
    BackKey();
    Frames(1);
    auto* confirm = FindComponent<ConfirmView>();
    ASSERT_NE(confirm, nullptr);
    EXPECT_TRUE(confirm->_English->ActiveSelf());
    Tap(confirm->trueButton.Get());
    EXPECT_EQ(sky::Time::TimeScale(), 1.0f);
    EXPECT_EQ(App::MgrLevel()->m_LevelName, "title");
    EXPECT_TRUE(RunUntilScene("title", 10)) << "ended in " << engine->SceneName();
}

TEST_F(BackKeyHandler, AConfirmDialogThatGoesWithItsSceneGivesTheGameItsTimeBack) {
    Scene("EXP");
    BackKey();
    Frames(1);
    ASSERT_EQ(sky::Time::TimeScale(), 0.0f);
    // Loads another scene with no button pressed. The time scale belongs to no scene, so unless
    // the dialog restores it as it goes, the next scene would start frozen.
    ASSERT_TRUE(LoadScene(sky::Json::array(), sky::Json::array(), "next"));
    Frames(1);
    EXPECT_EQ(FindComponent<ConfirmView>(), nullptr);
    EXPECT_EQ(sky::Time::TimeScale(), 1.0f);
}

} // namespace
} // namespace dialogtest
