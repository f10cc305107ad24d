/*
 * Sets up the menu once in Start: chinese_ is settled first because the later text choices read
 * it, then the title and buttons get their texts, the picture download begins and the list rows
 * are built. Button and row texts go through Pick, and both kinds of object get their tap logging
 * from Listen. The download ends after Start has returned, so its callback carries its own
 * reference to the target and does not touch this component.
 */
#include "engine/ui/ui_menu_sample.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/host/host_system.hpp"
#include "engine/net/net_system.hpp"
#include "engine/render/draw.hpp"
#include "engine/ui/ui.hpp"

namespace sky {

namespace {
bool IsChinese(Language l) { return l == Language::Chinese || l == Language::ChineseSimplified; }

/// The text for slot `i`: the chosen language's, else the English one, else nothing.
std::string Pick(const std::vector<std::string>& english, const std::vector<std::string>& chinese, std::size_t i,
                 bool useChinese) {
    // Only a missing slot falls back to English; an empty Chinese entry is returned as it is.
    if (useChinese && i < chinese.size()) return chinese[i];
    return i < english.size() ? english[i] : std::string();
}
} // namespace

void UIMenuSample::Start() {
    if (language.empty()) {
        Host* host = HostSystem::Current();
        chinese_ = host && IsChinese(host->GetLanguage());
    } else {
        std::string error;
        auto parsed = ParseLanguage(language, error);
        if (!parsed) Log::Error("UIMenuSample on \"" + GetGameObject()->Path() + "\": " + error + "; showing English");
        chinese_ = parsed && IsChinese(*parsed);
    }

    if (GameObject* t = title.Get())
        if (auto* label = t->GetComponentInChildren<UILabel>()) label->text = chinese_ ? titleChinese : titleEnglish;

    for (std::size_t i = 0; i < buttons.size(); ++i) {
        GameObject* b = buttons[i].Get();
        // A missing button still uses up its index, so the buttons after it keep their own texts.
        if (!b) continue;
        std::string text = Pick(buttonsEnglish, buttonsChinese, i, chinese_);
        if (auto* label = b->GetComponentInChildren<UILabel>()) label->text = text;
        Listen(b, text);
        // Pressed buttons grow a little, so a child sees the press even before the lift.
        UIListener::Get(b)->AddPress([](GameObject* go, bool down) {
            // The scale is set outright, not multiplied, so a button is expected to rest at scale
            // 1.
            if (go) go->GetTransform().SetLocalScale(Vec3(down ? 1.1f : 1.0f, down ? 1.1f : 1.0f, 1));
        });
    }

    // Must stay ahead of the list code, whose early return without a content object would skip the
    // fetch.
    FetchPicture();

    GameObject* content = listContent.Get();
    if (!content) return;
    // With 5 English and 3 Chinese items, Chinese mode still builds 5 rows, the last two in
    // English; with 3 English and 5 Chinese, English mode builds 3.
    std::size_t rows = std::max(itemsEnglish.size(), chinese_ ? itemsChinese.size() : 0);
    for (std::size_t i = 0; i < rows; ++i) {
        std::string text = Pick(itemsEnglish, itemsChinese, i, chinese_);
        GameObject* row = GetEngine().CreateGameObject("Row" + std::to_string(i + 1), content);
        // Rows hang down from the content's top edge (y up, so further rows are further down).
        row->GetTransform().SetLocalPosition({0, -rowHeight * (static_cast<float>(i) + 0.5f), 0});
        auto* picture = row->AddComponent<UISprite>();
        picture->SetAtlas(atlas.path, rowSprite);
        picture->sliced = true;
        // Rows are rowHeight apart, so the default 90 gives sprites 80 high with 10 units between
        // neighbours.
        picture->size = {rowWidth, rowHeight - 10};
        row->AddComponent<UIHitArea>();
        GameObject* labelGo = GetEngine().CreateGameObject("Label", row);
        auto* label = labelGo->AddComponent<UILabel>();
        label->text = text;
        label->fontSize = rowHeight * 0.45f;
        label->depth = 1;
        label->color = Color{0.15f, 0.2f, 0.35f, 1};
        Listen(row, "list row " + std::to_string(i + 1) + " \"" + text + "\"");
    }
}

void UIMenuSample::FetchPicture() {
    if (pictureUrl.empty()) return;
    NetSystem* net = GetEngine().GetSystem<NetSystem>();
    if (!net) {
        Log::Warning("menu: no web client in this run; " + pictureUrl + " is not fetched");
        return;
    }
    // The callback runs in a later frame: the widget may be gone by then, so it holds a Ref.
    Ref<GameObject> target = webPicture;
    net->Client().GetPicture(pictureUrl, [target](const WebRequest& r) {
        if (!r.Ok()) {
            Log::Warning("menu: " + r.Error());
            return;
        }
        GameObject* go = target.Get();
        UITexture* widget = go ? go->GetComponent<UITexture>() : nullptr;
        if (!widget) return;
        std::vector<unsigned char> bytes(r.Body().begin(), r.Body().end());
        if (TexturePtr t = TextureCache::Instance().FromMemory(r.Url(), bytes)) {
            widget->SetTexture(t);
            Log::Info("menu: showing " + r.Url());
        }
    });
}

void UIMenuSample::Listen(GameObject* go, const std::string& what) {
    // The text is captured by value because the listener outlives this call and the caller's
    // string.
    UIListener::Get(go)->AddClick([what](GameObject*) { Log::Info("menu: tapped " + what); });
}

} // namespace sky
