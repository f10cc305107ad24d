#pragma once
// The frame of the content-loading tests: the fixture resource folder (its own App template and
// small scenes), a streaming-assets folder of the test's own, and archives written with the
// engine's archive writer exactly as the packer writes them.
#include "support/GameTest.hpp"

#include "game/content/FadeScene.hpp"
#include "game/content/MgrLevel.hpp"

#include "engine/archive/archive_writer.hpp"
#include "engine/archive/streaming_assets.hpp"

#include <map>

namespace gametest {

class ContentTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        streaming = scratch / "StreamingAssets";
        fs::create_directories(streaming);
        sky::SetStreamingAssetsFolder(streaming);
    }
    void StartContent(AssetType source) {
        App::SetBuildSettings({.assetType = source});
        Start({.resourceRoot = SKYLIFT_TEST_FIXTURES});
        ASSERT_TRUE(engine->LoadSceneNow("start"));
        level = App::MgrLevel();
        ASSERT_NE(level, nullptr);
    }

    /// Writes <streaming>/<archive>.skypack holding `files` (resource path -> (kind, text)).
    void WriteArchive(const std::string& archive, const std::string& main,
                      const std::map<std::string, std::pair<sky::AssetKind, std::string>>& files) {
        sky::ArchiveWriter w(archive);
        std::string error;
        for (auto& [path, kindText] : files) ASSERT_TRUE(w.Add(path, kindText.first, kindText.second, error)) << error;
        w.SetMain(main);
        ASSERT_TRUE(w.Write(streaming / (archive + ".skypack"), error)) << error;
    }
    /// A scene "name" whose one object is named `marker`, in its own archive, and nowhere else.
    void WriteSceneArchive(const std::string& name, const std::string& marker) {
        const std::string scene = R"({"objects": [{"name": ")" + marker +
                                  R"(", "components": [{"type": "SpriteRenderer", "sprite": "Textures/packed.svg"}]}]})";
        const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 4 4"><rect width="4" height="4" fill="#F3D48B"/></svg>)";
        WriteArchive(name, "Scenes/" + name + ".json",
                     {{"Scenes/" + name + ".json", {sky::AssetKind::Scene, scene}},
                      {"Textures/packed.svg", {sky::AssetKind::Picture, svg}}});
    }

    float Alpha() const { return FadeScene::_Fade ? FadeScene::_Fade->m_Color.a : 0; }
    float Dir() const { return FadeScene::_Fade ? FadeScene::_Fade->m_Dir : 0; }

    /// What each frame showed: the scene and the fade.
    struct Sample {
        double t;
        std::string scene;
        float dir, alpha;
        bool loading;
        bool operator==(const Sample& o) const {
            return scene == o.scene && dir == o.dir && alpha == o.alpha && loading == o.loading;
        }
    };
    std::vector<Sample> Trace(double seconds) {
        std::vector<Sample> out;
        const double start = sky::Time::UnscaledTime();
        for (int i = 0; i < static_cast<int>(std::lround(seconds * 60)); ++i) {
            Step();
            out.push_back({sky::Time::UnscaledTime() - start, engine->SceneName(), Dir(), Alpha(), level->m_Loading});
        }
        return out;
    }
    /// The time of the first sample from `from` on that satisfies `p`, or -1.
    template <class P> static double FirstTime(const std::vector<Sample>& s, P p, double from = 0) {
        for (auto& x : s)
            if (x.t >= from - 1e-9 && p(x)) return x.t;
        return -1;
    }

    fs::path streaming;
    MgrLevel* level = nullptr;
};

} // namespace gametest
