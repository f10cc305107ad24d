// Skeletons and animator controllers: the input is read as both, through the resources as the
// game reads them. Bad data is one named error.
#include "fuzz_support.hpp"

#include "engine/animation/animator_controller.hpp"
#include "engine/animation/skeleton_data.hpp"
#include "engine/core/resources.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Init();
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    {
        fuzz::ServeAs file("Animations/fuzz.json", bytes);
        sky::LoadSkeletonData("Animations/fuzz.json", error);
        sky::LoadAnimatorController("Animations/fuzz.json", error);
    }
    sky::Resources::Instance().ClearCache();
    sky::ClearSkeletonDataCache();
    return 0;
}
