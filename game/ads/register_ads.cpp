/*
 * Ties each ad component type to the text name by which data files create it, so renaming one of
 * these strings breaks the files that use it.
 */
#include "game/ads/register_ads.hpp"

#include "engine/core/reflect.hpp"
#include "game/ads/AdButton.hpp"
#include "game/ads/AdItem.hpp"
#include "game/ads/AdSlideIn.hpp"
#include "game/ads/AdView.hpp"
#include "game/ads/FixAdView.hpp"

void RegisterAdsComponents() {
    auto& r = sky::ComponentRegistry::Instance();
    r.Register<AdButton>("AdButton");
    r.Register<AdView>("AdView");
    r.Register<AdItem>("AdItem");
    r.Register<FixAdView>("FixAdView");
    r.Register<AdSlideIn>("AdSlideIn");
}
