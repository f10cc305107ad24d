#pragma once
// SpriteAnimation: plays a UI sprite through frames of its atlas. The frames are the atlas's
// sprites whose names start with `m_Prefix`, in name order ("run01", "run02" …), each shown for its
// own time (`m_FixedDeltas`) or `m_DefaultDelta`. After the last frame it loops, hides, or stops on
// the first frame.
#include "engine/core/engine.hpp"
#include "engine/core/reflect.hpp"

#include <string>
#include <vector>

namespace sky {
class UISprite;
}

enum class LastFrameType { Null = 0, Empty = 1, FirstFrame = 2 };
SKY_ENUM(LastFrameType, {"Null", 0}, {"Empty", 1}, {"FirstFrame", 2})

class SpriteAnimation : public sky::Component {
public:
    float m_Delay = 0;
    std::string m_Prefix;
    bool m_Loop = true;
    bool m_AutoPlay = true;
    bool m_StartHide = false;
    bool m_PixelPerfect = false;
    LastFrameType m_LastFrameType = LastFrameType::Null;
    float m_DefaultDelta = 0.1f;
    int m_StartFrame = 0;
    std::vector<float> m_FixedDeltas;

    bool _Active = false;
    int _Index = 0;
    sky::Ref<sky::UISprite> _Sprite;
    std::vector<std::string> _SpriteNames;
    float _TempDelta = 0;
    bool _IsForward = true;

    static void Reflect(sky::FieldList<SpriteAnimation>& f);

    const std::string& m_NamePrefix() const { return m_Prefix; }
    /// A different prefix rebuilds the frame list at once.
    void m_NamePrefix(const std::string& prefix);
    bool m_IsPlaying() const { return _Active; }
    bool m_IsHide() const;

    void Start() override;
    void Update() override;

    void Play(bool isForward);
    void Stop();
    void Stop(int frame);
    void Pause() { _Active = false; }
    void EndPause() { _Active = true; }
    void Appear();
    void Disappear();
    void RebuildSpriteList();
    /// Gives every frame the default time, for frame lists that came without their own.
    void FixDeltas();

private:
    void show(int index);
    void setAlpha(float a);
    sky::Routine appearAfter(float seconds);
    sky::RoutineHandle appear_;
};
