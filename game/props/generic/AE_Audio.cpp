/*
 * Turns animation events into sounds. Start subscribes one callback to the object's skeleton and
 * animator, whichever exist; the callback passes an event's name and text to Call, which finds the
 * hook of that name in a table and runs it. Some hooks first ask Seen whether the renderer is
 * visible, and the Default ones play regardless.
 */
#include "game/props/generic/AE_Audio.hpp"

#include "engine/animation/animator.hpp"
#include "engine/animation/skeleton_animation.hpp"
#include "engine/core/random.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/core/App.hpp"

#include <sstream>
#include <vector>

void AE_Audio::Reflect(sky::FieldList<AE_Audio>& f) { f.Field("m_Sprite", &AE_Audio::m_Sprite); }

void AE_Audio::Start() {
    // A renderer set in the data wins; otherwise a sprite is preferred over any other kind of
    // renderer.
    if (!m_Sprite) {
        sky::Renderer* rd = GetComponent<sky::SpriteRenderer>();
        if (!rd) rd = GetComponent<sky::Renderer>();
        m_Sprite = rd;
    }
    sky::Ref<AE_Audio> self(this);
    // The result of Call is dropped, so an event that names no hook simply passes by.
    auto relay = [self](const sky::AnimationEvent& e) {
        if (auto* a = self.Get()) a->Call(e.name, e.stringValue);
    };
    if (auto* sk = GetComponent<sky::SkeletonAnimation>()) skeletonListener_ = sk->OnEvent(relay);
    if (auto* an = GetComponent<sky::Animator>()) animatorListener_ = an->OnEvent(relay);
}

void AE_Audio::OnDestroy() {
    if (auto* sk = GetComponent<sky::SkeletonAnimation>()) sk->RemoveListener(skeletonListener_);
    if (auto* an = GetComponent<sky::Animator>()) an->RemoveListener(animatorListener_);
}

bool AE_Audio::Call(const std::string& hook, const std::string& text) {
    using Hook = void (AE_Audio::*)(const std::string&);
    // Names are compared whole and with case. A new hook needs a row here, or its events are
    // ignored.
    static const std::pair<const char*, Hook> hooks[] = {
        {"AE_DefaultPlayAudio", &AE_Audio::AE_DefaultPlayAudio},
        {"AE_DefaultMultPlayAudio", &AE_Audio::AE_DefaultMultPlayAudio},
        {"AE_PlayAudio", &AE_Audio::AE_PlayAudio},
        {"AE_MultPlayAudio", &AE_Audio::AE_MultPlayAudio},
        {"AE_StopAudio", &AE_Audio::AE_StopAudio},
        {"AE_PlayLoopAudio", &AE_Audio::AE_PlayLoopAudio},
        {"AE_PlayRandomAudio", &AE_Audio::AE_PlayRandomAudio},
    };
    for (auto& [name, fn] : hooks)
        if (hook == name) {
            (this->*fn)(text);
            return true;
        }
    return false;
}

// Without a renderer the object counts as unseen, so the hooks that check this stay silent.
bool AE_Audio::Seen() const {
    auto* rd = m_Sprite.Get();
    return rd && rd->isVisible();
}

void AE_Audio::AE_DefaultPlayAudio(const std::string& audioName) {
    if (auto* audio = App::MgrAudio()) audio->Play(audioName, false, 1, 1);
}

void AE_Audio::AE_DefaultMultPlayAudio(const std::string& audioName) {
    if (auto* audio = App::MgrAudio()) audio->MultPlay(audioName, 1, 1);
}

void AE_Audio::AE_PlayAudio(const std::string& audioName) {
    if (Seen()) AE_DefaultPlayAudio(audioName);
}

void AE_Audio::AE_MultPlayAudio(const std::string& audioName) {
    if (Seen()) AE_DefaultMultPlayAudio(audioName);
}

// Not tied to visibility, so a sound can still be stopped after the object has left the screen.
void AE_Audio::AE_StopAudio(const std::string& audioName) {
    if (auto* audio = App::MgrAudio()) audio->Stop(audioName);
}

void AE_Audio::AE_PlayLoopAudio(const std::string& audioName) {
    if (auto* audio = App::MgrAudio()) audio->Play(audioName, true, 1, 1);
}

void AE_Audio::AE_PlayRandomAudio(const std::string& audioNames) {
    if (!Seen()) return;
    std::vector<std::string> names;
    std::istringstream in(audioNames);
    for (std::string n; in >> n;) names.push_back(n);
    // Text that is empty or only spaces yields no names, and the pick below needs at least one.
    if (names.empty()) return;
    // Relies on the upper bound being left out: three names give an index of 0 to 2. A repeated
    // name is likelier, so "roar roar growl" picks "roar" two times in three.
    const std::string& pick = names[static_cast<std::size_t>(sky::Random::Range(0, static_cast<int>(names.size())))];
    AE_DefaultMultPlayAudio(pick);
}
