#pragma once
// The sandbox menu's own behaviour (assets/Scenes/sandbox/menu.json): fills in the texts of its
// buttons and its scroll list in English or Chinese, builds the list's rows at run time and logs
// every tap. A working example of the toolkit rather than part of it.
#include "engine/core/reflect.hpp"

#include <string>
#include <vector>

namespace sky {

class UIMenuSample : public Component {
public:
    /// Which texts to show: empty follows the device language (the host piece's, English without
    /// one); otherwise a language name or locale tag ("English", "Chinese", "zh-Hans"). Chinese and
    /// Simplified Chinese get the Chinese texts, everything else the English ones.
    std::string language;

    /// The title label's object and its two texts.
    Ref<GameObject> title;
    std::string titleEnglish, titleChinese;
    /// Buttons: objects with a hit area and a UILabel on a child; texts in the same order.
    std::vector<Ref<GameObject>> buttons;
    std::vector<std::string> buttonsEnglish, buttonsChinese;
    /// The scroll list's content object; one row per text is built under it, `rowHeight` apart.
    Ref<GameObject> listContent;
    std::vector<std::string> itemsEnglish, itemsChinese;
    float rowHeight = 90;
    float rowWidth = 400;
    /// The atlas the rows are drawn from, and the sprite of one row.
    AssetPath atlas;
    std::string rowSprite = "row";

    /// A picture fetched from the web on the first frame and shown in `webPicture`'s UITexture
    /// (empty: none). While it loads, and if it fails, the texture's own picture stays.
    std::string pictureUrl;
    Ref<GameObject> webPicture;

    /// Whether the Chinese texts are shown (decided on the first frame).
    bool Chinese() const { return chinese_; }

    void Start() override;

    static void Reflect(FieldList<UIMenuSample>& f) {
        f.Field("language", &UIMenuSample::language)
            .Field("title", &UIMenuSample::title)
            .Field("titleEnglish", &UIMenuSample::titleEnglish)
            .Field("titleChinese", &UIMenuSample::titleChinese)
            .Field("buttons", &UIMenuSample::buttons)
            .Field("buttonsEnglish", &UIMenuSample::buttonsEnglish)
            .Field("buttonsChinese", &UIMenuSample::buttonsChinese)
            .Field("listContent", &UIMenuSample::listContent)
            .Field("itemsEnglish", &UIMenuSample::itemsEnglish)
            .Field("itemsChinese", &UIMenuSample::itemsChinese)
            .Field("rowHeight", &UIMenuSample::rowHeight)
            .Field("rowWidth", &UIMenuSample::rowWidth)
            .Field("atlas", &UIMenuSample::atlas)
            .Field("rowSprite", &UIMenuSample::rowSprite)
            .Field("pictureUrl", &UIMenuSample::pictureUrl)
            .Field("webPicture", &UIMenuSample::webPicture);
    }

private:
    void Listen(GameObject* go, const std::string& what);
    void FetchPicture();
    bool chinese_ = false;
};

} // namespace sky
