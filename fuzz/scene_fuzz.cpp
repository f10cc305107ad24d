// Scenes and templates: the input is read as a scene file and as a template file, with the
// engine's own components registered so every field reader sees hostile values. A load either
// builds the whole file or logs one error; nothing may crash, leak or trip a sanitizer.
#include "fuzz_support.hpp"

#include "engine/animation/animation.hpp"
#include "engine/audio/audio.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/resources.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/render.hpp"
#include "engine/tween/tween.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static sky::Engine* engine = [] {
        fuzz::Init();
        sky::RegisterPhysicsComponents();
        sky::RegisterRenderComponents();
        sky::RegisterAnimationComponents();
        sky::RegisterTweenComponents();
        sky::RegisterAudioComponents();
        return new sky::Engine();
    }();
    std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        fuzz::ServeAs scene("Scenes/fuzz.json", bytes);
        engine->LoadSceneNow("fuzz");
    }
    {
        fuzz::ServeAs templ("Prefabs/fuzz.json", bytes);
        if (sky::GameObject* go = engine->Instantiate("fuzz")) engine->DestroyImmediate(go);
    }
    sky::Resources::Instance().ClearCache();
    return 0;
}
