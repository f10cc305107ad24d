#pragma once
// AE_Audio: sound hooks for animations. Animation events authored on the object's skeleton or its
// animator are named after a hook and carry the clip name (or, for AE_PlayRandomAudio, several
// names separated by spaces) as their text:
//
//     "events": [{"time": 0.4, "name": "AE_PlayAudio", "string": "dino_step"}]
//
// The "only while seen" hooks stay quiet while no camera sees the object's renderer, so a herd of
// walking dinosaurs off screen makes no noise. Events with other names are left to other listeners.
#include "engine/core/engine.hpp"
#include "engine/render/draw.hpp"

#include <string>

class AE_Audio : public sky::Component {
public:
    /// The renderer whose visibility counts as "seen" (the object's sprite, or its skeleton).
    sky::Ref<sky::Renderer> m_Sprite;

    static void Reflect(sky::FieldList<AE_Audio>& f);

    void AE_DefaultPlayAudio(const std::string& audioName);
    void AE_DefaultMultPlayAudio(const std::string& audioName);
    void AE_PlayAudio(const std::string& audioName);
    void AE_MultPlayAudio(const std::string& audioName);
    void AE_StopAudio(const std::string& audioName);
    void AE_PlayLoopAudio(const std::string& audioName);
    void AE_PlayRandomAudio(const std::string& audioNames);

    /// Calls the hook named `hook` with `text`; false when there is no hook of that name.
    bool Call(const std::string& hook, const std::string& text);

    void Start() override;
    void OnDestroy() override;

private:
    bool Seen() const;
    int skeletonListener_ = 0;
    int animatorListener_ = 0;
};
