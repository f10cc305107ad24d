#pragma once
// One of our other apps as the ad server's configuration describes it ("ADItemMessages" entry).
// Keys are the field names exactly; a key that is absent keeps the value below.
#include <cstdint>
#include <string>

struct AdItemMessage {
    /// The app's number; compared with the root's _AppID so that this game never advertises itself.
    std::int32_t AppID = 0;
    std::string Name;   ///< read, not used
    std::int32_t SortID = 0; ///< read, not used
    std::string IcoName; ///< read, not used
    /// The app may be drawn into the random selection.
    bool RandomAd = false;
    /// The app's page in each store. An empty page keeps the app out of that store's random selection.
    std::string AppleAdd, GoogleAdd, AmazonAdd, HuaWeiAdd;
    std::string OthersAdd; ///< read, not used
    /// Picture names (without folder or extension) for the ad button, English and Chinese.
    std::string TitleButtonTexNameEn, TitleButtonTexNameCn;
    /// Picture names for the wall's card, English and Chinese.
    std::string BigAdTexNameEn, BigAdTexNameCn;
    /// The card picture's height in UI units, English and Chinese.
    std::int32_t BigAdTexHeightEn = 0, BigAdTexHeightCn = 0;
};
