/*
 * Builds the wall of app cards from a configuration held in static members. Start colours the
 * background, wires the close button and passes ShownList to Layout. A single app is placed at
 * once in the centre, while any other list is laid out downwards by a routine that spreads the
 * cards over time. The static store helpers map the build's store to its link, list and maximum,
 * so Message must be filled before the wall starts.
 */
#include "game/ads/AdView.hpp"

#include "engine/core/log.hpp"
#include "game/core/GameLanguage.hpp"
#include "engine/net/web_client.hpp"
#include "game/ads/AdItem.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/core/MgrResource.hpp"

std::string AdView::AdUrlRoot;
std::int32_t AdView::MaxNum = 0;
AdMessage AdView::Message;
bool AdView::HasMessage = false;
std::vector<std::int32_t> AdView::RandomList;

// Clears the address root too, so it has to be set again before PictureUrl gives a full address.
void AdView::ResetShared() {
    AdUrlRoot.clear();
    MaxNum = 0;
    Message = AdMessage{};
    HasMessage = false;
    RandomList.clear();
}

void AdView::Reflect(sky::FieldList<AdView>& f) {
    f.Field("_Root", &AdView::_Root)
        .Field("_AdItem", &AdView::_AdItem)
        .Field("_AdSpace", &AdView::_AdSpace)
        .Field("_Close", &AdView::_Close)
        .Field("_MoveView", &AdView::_MoveView)
        .Field("_BG", &AdView::_BG)
        .Field("pos", &AdView::pos);
}

// Without an App the build counts as GoogleFree, which also means that NeedsNumLock answers false.
ExportType AdView::Store() {
    App* app = App::MgrConfig();
    return app ? app->_ExportType : ExportType::GoogleFree;
}

bool AdView::NeedsNumLock(ExportType store) {
    return store != ExportType::GoogleFree && store != ExportType::GooglePaid;
}

// The reference points into `item` and must not outlive it; StoreList does the same with its
// configuration.
const std::string& AdView::StoreLink(const AdItemMessage& item, ExportType store) {
    switch (store) {
    case ExportType::GoogleFree:
    case ExportType::GooglePaid: return item.GoogleAdd;
    case ExportType::AmazonFree:
    case ExportType::AmazonPaid: return item.AmazonAdd;
    case ExportType::HuaWeiFree:
    case ExportType::HuaWeiPaid: return item.HuaWeiAdd;
    case ExportType::ApplePay: return item.AppleAdd;
    }
    return item.AppleAdd;
}

const std::vector<std::int32_t>& AdView::StoreList(const AdMessage& m, ExportType store) {
    switch (store) {
    case ExportType::GoogleFree:
    case ExportType::GooglePaid: return m.GoogleList;
    case ExportType::AmazonFree:
    case ExportType::AmazonPaid: return m.AmazonList;
    case ExportType::HuaWeiFree:
    case ExportType::HuaWeiPaid: return m.HuaWeiList;
    case ExportType::ApplePay: return m.AppleList;
    }
    return m.AppleList;
}

std::int32_t AdView::StoreMaxNum(const AdMessage& m, ExportType store) {
    switch (store) {
    case ExportType::GoogleFree:
    case ExportType::GooglePaid: return m.GoogleMaxNum;
    case ExportType::AmazonFree:
    case ExportType::AmazonPaid: return m.AmazonMaxNum;
    case ExportType::HuaWeiFree:
    case ExportType::HuaWeiPaid: return m.HuaWeiMaxNum;
    case ExportType::ApplePay: return m.AppMaxNum;
    }
    return m.AppMaxNum;
}

// Layout skips the app with this number. Without an App it is 0, so a listed app numbered 0 is
// then the one skipped.
std::int32_t AdView::OwnAppID() {
    App* app = App::MgrConfig();
    return app ? app->_AppID : 0;
}

bool AdView::UseChinese() {
    return ShowsSimplifiedChinese();
}

// Only the name is escaped; the extension is appended as given. The root must end in a slash: name
// "card1" with ".png" gives the root followed by "Texture/card1.png".
std::string AdView::PictureUrl(const std::string& name, const char* extension) {
    return AdUrlRoot + "Texture/" + sky::WebClient::EncodeComponent(name) + extension;
}

// Returns a reference to shared state that a newer configuration can replace, so code that runs
// over several frames needs its own copy.
const std::vector<std::int32_t>& AdView::ShownList() {
    return Message.Type != 0 ? RandomList : StoreList(Message, Store());
}

void AdView::Start() {
    if (sky::UITexture* bg = _BG.Get()) bg->color = Message.BGColor.ToColor(true);
    if (sky::GameObject* close = _Close.Get()) {
        // The listener holds a checked reference instead of `this`, so a press after the wall is
        // gone finds null and does nothing.
        sky::Ref<AdView> self(this);
        sky::UIListener::Get(close)->AddPress([self](sky::GameObject*, bool pressed) {
            // The listener is told of releases as well; acting on the press alone closes the wall
            // once per tap.
            if (!pressed) return;
            if (AdView* v = self.Get()) v->Close();
        });
    }
    Layout(ShownList());
}

void AdView::Close() {
    if (MgrAudio* audio = App::MgrAudio()) audio->MultPlay("button_press");
    GetEngine().Destroy(GetGameObject());
    MgrResource::UnloadUnusedAssets();
}

// A list of one app is a special case: nothing is shown if it is this game, and a warning is
// logged if it has no description. An empty list takes the scrolling path and gets only the top
// spacer.
void AdView::Layout(const std::vector<std::int32_t>& list) {
    const std::int32_t own = OwnAppID();
    if (list.size() == 1) {
        if (list[0] == own) return;
        const AdItemMessage* item = Message.Find(list[0]);
        if (!item) {
            sky::Log::Warning("ad wall: the configuration lists app " + std::to_string(list[0]) + " but describes no such app");
            return;
        }
        if (sky::GameObject* move = _MoveView.Get()) {
            // One card needs no scrolling: it sits in the middle of the screen.
            if (auto* scroll = move->GetComponent<sky::UIScrollView>()) scroll->SetEnabled(false);
            auto* anchor = move->GetComponent<sky::UIAnchor>();
            // Reuses an anchor the template already has, since it would otherwise compete with a
            // second one for the position.
            if (!anchor) anchor = move->AddComponent<sky::UIAnchor>();
            anchor->side = sky::UiAnchorSide::Center;
            anchor->offset = {0, 0};
            anchor->SetEnabled(true);
        }
        AddCard(*item, {0, 0, 0});
        return;
    }
    // The top spacer takes 20 units and is placed by its middle, at -10; `pos` then moves to its
    // lower edge.
    AddSpace({0, -10, 0});
    pos -= 20;
    StartRoutine(IE_LayoutList(list));
}

// The list comes by value because the routine pauses between cards, and RandomList or Message may
// change meanwhile.
sky::Routine AdView::IE_LayoutList(std::vector<std::int32_t> list) {
    const std::int32_t own = OwnAppID();
    for (std::int32_t id : list) {
        if (id == own) continue;
        // A copy: a newer configuration may arrive while the cards are still being laid out.
        std::vector<AdItemMessage> matching;
        // Each description with this number gets a card, so duplicates appear twice. A number
        // without one is passed over silently, unlike in the single-app case.
        for (const auto& m : Message.ADItemMessages)
            if (m.AppID == id) matching.push_back(m);
        for (const auto& m : matching) {
            const std::int32_t h = AdItem::HeightFor(m);
            // Cards are placed by their middle. From pos -20 a card 200 high sits at -120 and
            // moves pos to -220; its spacer sits at -230 and pos ends at -240, the top of the next
            // card.
            AddCard(m, {0, static_cast<float>(pos - h / 2), 0});
            pos -= h;
            AddSpace({0, static_cast<float>(pos - 10), 0});
            pos -= 20;
            // Makes the cards appear one after another. Unscaled time keeps this going while the
            // game is paused.
            co_await sky::WaitUnscaled{0.2f};
        }
    }
}

// Uses the wall itself as parent if there is no _MoveView. A card joins cards_ only after Setup,
// so Cards() lists no card that has not been filled.
AdItem* AdView::AddCard(const AdItemMessage& item, const sky::Vec3& local) {
    sky::GameObject* parent = _MoveView.Get() ? _MoveView.Get() : GetGameObject();
    sky::GameObject* card = GetEngine().Instantiate(_AdItem.name, parent);
    if (!card) return nullptr;
    card->GetTransform().SetLocalPosition(local);
    AdItem* ad = card->GetComponent<AdItem>();
    if (!ad) {
        sky::Log::Error("ad wall: the card template \"" + _AdItem.name + "\" carries no AdItem");
        return nullptr;
    }
    ad->Setup(item);
    cards_.emplace_back(ad);
    return ad;
}

sky::GameObject* AdView::AddSpace(const sky::Vec3& local) {
    // With no spacer template nothing is made, but the callers still move `pos` by 20, so the gaps
    // remain.
    if (_AdSpace.Empty()) return nullptr;
    sky::GameObject* parent = _MoveView.Get() ? _MoveView.Get() : GetGameObject();
    sky::GameObject* space = GetEngine().Instantiate(_AdSpace.name, parent);
    if (space) space->GetTransform().SetLocalPosition(local);
    return space;
}
