#pragma once
// The dialog that asks before leaving a level for the title. While it is open the game stands
// still: time scale 0 and every sound of the scene paused. Its buttons still answer because the UI
// runs on unscaled time.
#include "engine/audio/audio_source.hpp"
#include "engine/core/engine.hpp"

#include <vector>

class ConfirmView : public sky::Component {
public:
    /// The language variants switched on by the device language.
    sky::Ref<sky::GameObject> _Chinese, _English;
    /// Further variants the template may carry; never switched on.
    sky::Ref<sky::GameObject> _Japanese, _Korean, _ChineseTr, _Russian, _Spanish, _French;
    /// Back to the game, and on to the title.
    sky::Ref<sky::GameObject> closeButton, trueButton;

    static void Reflect(sky::FieldList<ConfirmView>& f);

    void Start() override;
    /// A dialog that goes without a tap (its scene is replaced) still gives the game its time and
    /// its sound back, or everything after it would stand still.
    void OnDestroy() override;

    /// Whether this dialog holds the game paused now.
    bool Pausing() const { return m_Pausing; }

    /// The buttons' actions (also for a scene's own keys).
    void Close();
    void Confirm();

private:
    void Pause();
    void Resume();

    bool m_Pausing = false;
    bool m_Answered = false;
    /// The sounds this dialog paused, so only those resume.
    std::vector<sky::Ref<sky::AudioSource>> m_Paused;
};
