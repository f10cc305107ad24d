/*
 * Runs a menu button's life as one coroutine: it waits for the network, finds the ad server,
 * downloads the configuration, picks an app, fetches its picture and only then listens for taps.
 * The configuration and the random selection are static state in AdView, so they outlive a single
 * button. ChooseApp depends on that state and must run after the download has been stored. A tap
 * removes its own listener, opens the wall and starts a second coroutine that listens again after
 * a short pause.
 */
#include "game/ads/AdButton.hpp"

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/resources.hpp"
#include "engine/host/host_system.hpp"
#include "engine/net/net_system.hpp"
#include "game/ads/AdItem.hpp"
#include "game/ads/AdPictures.hpp"
#include "game/ads/AdServer.hpp"
#include "game/ads/AdView.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/core/App.hpp"

#include <algorithm>
#include <sstream>

namespace {

// No host at all counts as no network, so callers need no check of their own.
bool NetworkUp() {
    sky::Host* host = sky::HostSystem::Current();
    return host && host->NetworkReachable();
}

std::string RandomQuery() {
    // A new number each time keeps caches between us and the server from answering with an old
    // configuration.
    std::ostringstream s;
    // With fixed notation this gives seven digits after the point: 0.25 becomes "0.2500000", never
    // an exponent form.
    s.precision(7);
    s << std::fixed << sky::Random::Value();
    return s.str();
}

} // namespace

void AdButton::Reflect(sky::FieldList<AdButton>& f) {
    f.Field("_Button", &AdButton::_Button).Field("_Tween", &AdButton::_Tween);
}

void AdButton::Start() { StartRoutine(IE_Start()); }

// Has two modes. A non-zero Type draws a random selection and stores it in AdView together with
// its limit; Type 0 takes the store's fixed list and leaves those two values alone.
std::int32_t AdButton::ChooseApp() {
    const AdMessage& m = AdView::Message;
    const ExportType store = AdView::Store();
    const std::int32_t own = AdView::OwnAppID();
    std::vector<std::int32_t> list;
    if (m.Type != 0) {
        for (const auto& item : m.ADItemMessages)
            if (item.RandomAd && !AdView::StoreLink(item, store).empty()) list.push_back(item.AppID);
        AdView::MaxNum = AdView::StoreMaxNum(m, store);
        // This game goes out before the trimming, so it can't use up one of the MaxNum places.
        list.erase(std::remove(list.begin(), list.end(), own), list.end());
        if (AdView::MaxNum == 0) {
            list.clear();
        } else {
            // Drops random entries until the limit is met: five candidates with a MaxNum of 3 lose
            // two. The index must stay below size(), because erasing end() is undefined.
            while (static_cast<std::int32_t>(list.size()) > AdView::MaxNum)
                list.erase(list.begin() + sky::Random::Range(0, static_cast<int>(list.size())));
            // Mixes the order by moving a random entry to the front MaxNum times. The others keep
            // their order: picking index 2 of 4, 7, 9 gives 9, 4, 7.
            for (std::int32_t i = 0; i < AdView::MaxNum && !list.empty(); ++i) {
                auto at = list.begin() + sky::Random::Range(0, static_cast<int>(list.size()));
                std::rotate(list.begin(), at, at + 1);
            }
        }
        AdView::RandomList = list;
    } else {
        list = AdView::StoreList(m, store);
    }
    if (list.empty()) return 0;
    // Matters for the fixed lists, which may start with this game. With own number 5, the list 5,
    // 8 gives 8, and 5 alone gives 0.
    if (list[0] != own) return list[0];
    return list.size() > 1 ? list[1] : 0;
}

// Each way out sets ready_, so code polling Ready() is not left waiting, whether the button
// listens, gives up or destroys itself.
sky::Routine AdButton::IE_Start() {
    sky::Host* host = sky::HostSystem::Current();
    // The network check runs on its own worker; its first answer comes a moment after start-up.
    for (float waited = 0; host && host->NetworkReachability() == sky::Reachability::Unknown && waited < kReachabilityWait;
         waited += 0.1f)
        co_await sky::WaitUnscaled{0.1f};
    // Also the way out when there is no host: the wait above then ends at once and this check
    // fails.
    if (!NetworkUp()) {
        sky::Log::Info("ad button: no network connection, so no ads");
        ready_ = true;
        GetEngine().Destroy(GetGameObject());
        co_return;
    }

    const ExportType store = AdView::Store();
    AdServerSettings servers;
    std::string error;
    if (!AdServerSettings::Load(sky::Resources::Instance(), servers, error)) {
        sky::Log::Error("ad button: " + error);
        ready_ = true;
        GetEngine().Destroy(GetGameObject());
        co_return;
    }
    const std::string& base = servers.BaseFor(store);
    if (base.empty()) {
        sky::Log::Info("ad button: this build names no ad server for its store, so no ads");
        ready_ = true;
        GetEngine().Destroy(GetGameObject());
        co_return;
    }
    // Must be set before the configuration's address is built from it below.
    AdView::AdUrlRoot = base;
    co_await sky::WaitSeconds{0.1f};

    sky::NetSystem* net = GetEngine().GetSystem<sky::NetSystem>();
    if (!net) {
        sky::Log::Error("ad button: this run has no web client");
        ready_ = true;
        co_return;
    }
    const std::string configUrl = AdView::AdUrlRoot + "AdConfig.json?t=" + RandomQuery();
    sky::WebRequestPtr config = net->Client().GetText(configUrl);
    // Named awaiters: GCC 12 destroys a temporary one holding captures twice.
    sky::WaitUntil configArrived{[config] { return config->Done(); }};
    co_await configArrived;
    // Parsed into a local and moved over only on success, so a failed download or a bad document
    // leaves an earlier configuration in place. HasMessage then still holds, and the button
    // carries on with the older one.
    if (config->Ok()) {
        AdMessage parsed;
        if (AdMessage::Parse(config->Body(), parsed, error)) {
            AdView::Message = std::move(parsed);
            AdView::HasMessage = true;
        } else {
            sky::Log::Error("ad button: " + error);
        }
    } else {
        sky::Log::Warning("ad button: " + config->Error());
    }
    App::Log(configUrl);
    if (!AdView::HasMessage) {
        // Nothing to show: the button keeps its authored look and takes no taps.
        ready_ = true;
        co_return;
    }

    chosen_ = ChooseApp();

    // The cache keeps only what this configuration still names, in either language.
    std::vector<std::string> named;
    // These addresses have to match the ones fetched later, .png for the button and .jpg for the
    // wall's cards, or KeepOnly would not recognise pictures still in use.
    for (const auto& item : AdView::Message.ADItemMessages) {
        for (const std::string* n : {&item.TitleButtonTexNameEn, &item.TitleButtonTexNameCn})
            if (!n->empty()) named.push_back(AdView::PictureUrl(*n, ".png"));
        for (const std::string* n : {&item.BigAdTexNameEn, &item.BigAdTexNameCn})
            if (!n->empty()) named.push_back(AdView::PictureUrl(*n, ".jpg"));
    }
    AdPictures::KeepOnly(named);

    if (chosen_ != 0) {
        // Copies the entries because the loop below suspends at co_await. AdView::Message is
        // shared and may be replaced meanwhile, which would leave references into it dangling.
        std::vector<AdItemMessage> matching;
        for (const auto& item : AdView::Message.ADItemMessages)
            if (item.AppID == chosen_) matching.push_back(item);
        // If several entries carry the chosen number, they are fetched in turn and each picture
        // that arrives replaces the one before.
        for (const auto& item : matching) {
            const std::string& name = AdView::UseChinese() ? item.TitleButtonTexNameCn : item.TitleButtonTexNameEn;
            const std::string url = AdView::PictureUrl(name, ".png");
            App::Log(url);
            AdPictureRequestPtr picture = AdPictures::Fetch(url);
            sky::WaitUntil pictureArrived{[picture] { return picture->Done(); }};
            co_await pictureArrived;
            // A failed picture is not tried again here, unlike on the wall's cards; the loop moves
            // on to the next matching entry.
            if (!picture->Ok()) {
                sky::Log::Warning("ad button: " + picture->Error());
                continue;
            }
            // Looked up after the wait, since the button object may have gone while the picture
            // was on its way.
            sky::GameObject* button = _Button.Get();
            sky::UITexture* tex = button ? button->GetComponent<sky::UITexture>() : nullptr;
            if (!tex) continue;
            tex->SetTexture(picture->Texture());
            tex->MakePixelSize(0.5f);
            pictureShown_ = true;
            if (AdSlideIn* slide = _Tween.Get()) slide->SetEnabled(true);
        }
    }
    // Reached even when no app was chosen or no picture arrived, so a tap can still open the wall.
    Listen();
    ready_ = true;
}

// Can be called repeatedly: a non-zero listener_ means a handler is already attached, and a second
// one would open two walls per tap. The handler holds a Ref and checks it, so a tap after this
// component is gone does nothing.
void AdButton::Listen() {
    sky::GameObject* button = _Button.Get();
    if (!button || listener_ != 0) return;
    sky::Ref<AdButton> self(this);
    listener_ = sky::UIListener::Get(button)->AddClick([self](sky::GameObject*) {
        if (AdButton* b = self.Get()) b->OnTap();
    });
}

// The listener goes first, so quick repeated taps can't stack several walls. Without a network no
// wall opens, but listening still resumes.
void AdButton::OnTap() {
    if (sky::GameObject* button = _Button.Get())
        if (auto* l = button->GetComponent<sky::UIListener>()) l->Remove(listener_);
    listener_ = 0;
    if (MgrAudio* audio = App::MgrAudio()) audio->MultPlay("button_press");
    if (NetworkUp()) {
        sky::UIRoot* ui = sky::UIRoot::Find(GetEngine());
        if (!ui) sky::Log::Error("ad button: the scene has no UI root to open the ad wall under");
        else if (sky::GameObject* wall = GetEngine().Instantiate("Ad/AdView", ui->GetGameObject()))
            wall->SetLayer(ui->Go().Layer());
    }
    StartRoutine(IE_Relisten());
}

sky::Routine AdButton::IE_Relisten() {
    co_await sky::WaitUnscaled{0.3f};
    Listen();
}
