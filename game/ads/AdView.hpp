#pragma once
// The wall of our other apps: a scrolling column of cards (AdItem), or one card in the middle of the
// screen when the list has a single app, over a background in the configuration's colour. Made from
// the template "Ad/AdView" by the ad button when it is tapped; closed by its close button.
//
// The configuration and the random selection are kept here for the whole game (one copy, shared by
// every button and wall): the most recent button to fetch them wins, and a failed fetch keeps the
// last good one.
#include "engine/core/engine.hpp"
#include "engine/ui/ui.hpp"
#include "game/ads/AdMessage.hpp"
#include "game/core/App.hpp"

#include <cstdint>
#include <string>
#include <vector>

class AdItem;

class AdView : public sky::Component {
public:
    // Shared state ------------------------------------------------------------------------------
    /// Base address of the ad server ("…/ad/"); the ad button sets it from the build's store settings
    /// before anything is fetched. Empty until then: this build names no server by default.
    static std::string AdUrlRoot;
    /// How many apps the random selection keeps.
    static std::int32_t MaxNum;
    /// The parsed configuration of the most recent good fetch.
    static AdMessage Message;
    /// Whether Message holds a fetched configuration at all.
    static bool HasMessage;
    /// The random selection, in display order.
    static std::vector<std::int32_t> RandomList;
    /// Back to the state of a fresh launch (no configuration yet).
    static void ResetShared();

    // Authored on "Ad/AdView" -------------------------------------------------------------------
    sky::Ref<sky::GameObject> _Root;
    /// The card template (carries AdItem) and the spacer put between cards.
    sky::TemplateRef _AdItem;
    sky::TemplateRef _AdSpace;
    /// Pressing it closes the wall.
    sky::Ref<sky::GameObject> _Close;
    /// The moving content: the cards are its children; it carries the scroll view.
    sky::Ref<sky::GameObject> _MoveView;
    /// The background, coloured with the configuration's BGColor.
    sky::Ref<sky::UITexture> _BG;
    /// The next free y of the column (UI units, growing downwards from 0).
    std::int32_t pos = 0;

    static void Reflect(sky::FieldList<AdView>& f);

    void Start() override;

    /// The cards laid out so far, top first.
    const std::vector<sky::Ref<AdItem>>& Cards() const { return cards_; }

    // The store rules, shared with the button and the cards ------------------------------------
    static ExportType Store();
    /// Whether a store page needs the grown-ups' number lock first (every build but the Google ones).
    static bool NeedsNumLock(ExportType store);
    /// The app's page in `store`.
    static const std::string& StoreLink(const AdItemMessage& item, ExportType store);
    /// The configuration's fixed list and random maximum for `store`.
    static const std::vector<std::int32_t>& StoreList(const AdMessage& m, ExportType store);
    static std::int32_t StoreMaxNum(const AdMessage& m, ExportType store);
    /// This game's own number in the list (the root's _AppID).
    static std::int32_t OwnAppID();
    /// Chinese or Simplified Chinese device language: the Chinese pictures and heights are used.
    static bool UseChinese();
    /// A picture's address under AdUrlRoot ("Texture/" + name + extension), the name escaped so a
    /// server's odd name cannot reach outside the picture folder or into the query.
    static std::string PictureUrl(const std::string& name, const char* extension);

    /// The list the wall and the button show: RandomList for a random configuration, else the store's
    /// fixed list.
    static const std::vector<std::int32_t>& ShownList();

private:
    void Layout(const std::vector<std::int32_t>& list);
    sky::Routine IE_LayoutList(std::vector<std::int32_t> list);
    AdItem* AddCard(const AdItemMessage& item, const sky::Vec3& local);
    sky::GameObject* AddSpace(const sky::Vec3& local);
    void Close();

    std::vector<sky::Ref<AdItem>> cards_;
};
