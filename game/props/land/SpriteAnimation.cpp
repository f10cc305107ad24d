/*
 * Flips a UI sprite through a sorted list of atlas frames on a timer. Play rebuilds the list, sets
 * the first index and raises _Active; Update then adds up time and moves _Index, and show puts
 * that frame on the sprite. Pausing and stopping only lower _Active, which Update checks first.
 * Visibility is separate: it is the sprite's alpha, so a hidden animation still advances.
 */
#include "game/props/land/SpriteAnimation.hpp"

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/ui/ui_atlas.hpp"
#include "engine/ui/ui_sprite.hpp"

#include <algorithm>

void SpriteAnimation::Reflect(sky::FieldList<SpriteAnimation>& f) {
    f.Field("m_Delay", &SpriteAnimation::m_Delay)
        .Field("m_Prefix", &SpriteAnimation::m_Prefix)
        .Field("m_Loop", &SpriteAnimation::m_Loop)
        .Field("m_AutoPlay", &SpriteAnimation::m_AutoPlay)
        .Field("m_StartHide", &SpriteAnimation::m_StartHide)
        .Field("m_PixelPerfect", &SpriteAnimation::m_PixelPerfect)
        .Field("m_LastFrameType", &SpriteAnimation::m_LastFrameType)
        .Field("m_DefaultDelta", &SpriteAnimation::m_DefaultDelta)
        .Field("m_StartFrame", &SpriteAnimation::m_StartFrame)
        .Field("m_FixedDeltas", &SpriteAnimation::m_FixedDeltas)
        .Field("_Sprite", &SpriteAnimation::_Sprite);
}

void SpriteAnimation::m_NamePrefix(const std::string& prefix) {
    if (prefix == m_Prefix) return;
    m_Prefix = prefix;
    RebuildSpriteList();
}

bool SpriteAnimation::m_IsHide() const { return _Sprite && _Sprite->color.a == 0; }

void SpriteAnimation::RebuildSpriteList() {
    if (!_Sprite) _Sprite = GetComponent<sky::UISprite>();
    // Cleared before the early returns, so without a sprite or a loadable atlas the list stays
    // empty and both show and Update do nothing.
    _SpriteNames.clear();
    sky::UISprite* sprite = _Sprite.Get();
    if (!sprite || sprite->atlas.Empty()) return;
    std::string error;
    auto atlas = sky::UIAtlas::Load(sprite->atlas.path, error);
    if (!atlas) {
        sky::Log::Error("SpriteAnimation on \"" + Go().Name() + "\": " + error);
        return;
    }
    for (const auto& [name, rect] : atlas->Sprites())
        if (m_Prefix.empty() || name.starts_with(m_Prefix)) _SpriteNames.push_back(name);
    // The order is by character, so "run10" comes before "run2"; numbers need leading zeros to
    // play in sequence.
    std::sort(_SpriteNames.begin(), _SpriteNames.end());
    // Existing times are kept even when their count differs from the number of frames.
    if (m_FixedDeltas.empty()) FixDeltas();
}

void SpriteAnimation::FixDeltas() {
    m_FixedDeltas.assign(_SpriteNames.size(), m_DefaultDelta);
}

void SpriteAnimation::Start() {
    RebuildSpriteList();
    if (!_Sprite) sky::Log::Error("SpriteAnimation on \"" + Go().Name() + "\" has no UISprite to play");
    // Both of these endings finish the run, so they override a loop set in the level.
    if (m_LastFrameType == LastFrameType::Empty || m_LastFrameType == LastFrameType::FirstFrame) m_Loop = false;
    // Play without a delay makes the sprite visible again at once, so with autoplay the hiding
    // lasts only when m_Delay is above 0.
    if (m_StartHide) setAlpha(0);
    if (m_AutoPlay) Play(true);
}

void SpriteAnimation::setAlpha(float a) {
    if (_Sprite) _Sprite->color.a = a;
}

void SpriteAnimation::Appear() { setAlpha(1); }
void SpriteAnimation::Disappear() { setAlpha(0); }

sky::Routine SpriteAnimation::appearAfter(float seconds) {
    co_await sky::WaitSeconds{seconds};
    Appear();
}

void SpriteAnimation::show(int index) {
    sky::UISprite* sprite = _Sprite.Get();
    if (!sprite || index < 0 || index >= int(_SpriteNames.size())) return;
    sprite->SetSprite(_SpriteNames[index]);
    if (m_PixelPerfect)
        if (const sky::UiAtlasSprite* s = sprite->Sprite()) sprite->size = sky::Vec2(s->rect.z, s->rect.w);
}

void SpriteAnimation::Play(bool isForward) {
    _IsForward = isForward;
    RebuildSpriteList();
    // An appearance still pending from an earlier Play would otherwise show the sprite before the
    // new delay is over.
    if (appear_) StopRoutine(appear_);
    if (m_Delay > 0) appear_ = StartRoutine(appearAfter(m_Delay));
    else Appear();
    _Active = true;
    // Counting from below zero holds the first frame through the delay: with m_Delay 1 and a frame
    // time of 0.1, the second frame comes after about 1.1 seconds.
    _TempDelta = -m_Delay;
    // Backward play goes on from the current frame and jumps to the last one only from index 0.
    if (_IsForward) _Index = m_StartFrame;
    else if (_Index == 0) _Index = int(_SpriteNames.size()) - 1;
    show(_Index);
}

void SpriteAnimation::Update() {
    if (!_Active || _SpriteNames.size() < 2 || m_FixedDeltas.size() < 2) return;
    _TempDelta += sky::Time::DeltaTime();
    // A frame past the end of the authored times keeps the last one.
    const float delay = m_FixedDeltas[std::clamp<size_t>(size_t(std::max(_Index, 0)), 0, m_FixedDeltas.size() - 1)];
    if (_TempDelta <= delay) return;
    // The overshoot is dropped and an update advances one frame at most, so a slow game stretches
    // the animation instead of skipping pictures.
    _TempDelta = 0;
    _Index += _IsForward ? 1 : -1;
    if (_Index < 0 || _Index >= int(_SpriteNames.size())) {
        // With Null and no loop neither branch runs, and the last picture stays on screen.
        if (m_LastFrameType == LastFrameType::FirstFrame) Stop();
        else if (m_LastFrameType == LastFrameType::Empty) setAlpha(0);
        _Index = m_StartFrame;
        _Active = m_Loop;
        if (!m_Loop) return;
    }
    show(_Index);
}

void SpriteAnimation::Stop() {
    _Active = false;
    _Index = 0;
    show(0);
}

// Unlike the version without a frame, this one also makes the sprite visible.
void SpriteAnimation::Stop(int frame) {
    _Active = false;
    _Index = frame;
    show(frame);
    Appear();
}
