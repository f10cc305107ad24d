// The picture cache: rasters shared by every sprite and across a scene change, let go when no scene
// uses them, capped in size, and kept on disk so the next start reads them instead; pictures long
// out of view let go of their pixels once the pictures together pass what may be kept.
#include "render_fixture.hpp"

#include "engine/render/gpu_texture.hpp"
#include "engine/render/texture_cache_impl.hpp"

#include <SDL.h>

#include <filesystem>
#include <fstream>

using namespace sky;
using namespace skytest;

namespace {

class PictureCacheTest : public RenderFixture {
protected:
    void TearDown() override {
        SdlTextureCache::Get().SetDiskCacheFolder({});
        RenderFixture::TearDown();
        TextureCache::Instance().Clear();
    }
    static Json SceneWith(std::initializer_list<const char*> pictures) {
        Json objects = Json::array();
        objects.push_back({{"name", "Camera"},
                           {"position", {0, 0, -10}},
                           {"components", {{{"type", "Camera"}, {"orthographic", true}, {"orthographicSize", 1}}}}});
        float x = -1;
        for (const char* p : pictures) {
            objects.push_back({{"name", p},
                               {"position", {x, 0, 0}},
                               {"components", {{{"type", "SpriteRenderer"}, {"sprite", p}, {"size", {0.5, 0.5}}}}}});
            x += 0.6f;
        }
        return Json{{"objects", objects}};
    }
    std::filesystem::path Scratch(const std::string& name) {
        auto dir = std::filesystem::path(SKYLIFT_TEST_SCRATCH) / name;
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        return dir;
    }
};

TEST_F(PictureCacheTest, SpritesShareOneRasterAndASceneChangeKeepsWhatTheNextSceneUses) {
    auto& cache = SdlTextureCache::Get();
    ASSERT_TRUE(engine->LoadSceneFromJson(SceneWith({"Textures/arrow.svg", "Textures/arrow.svg", "Textures/red_circle.svg"}), "a"));
    engine->Frame(1.0f / 60);
    auto sprites = engine->FindObjectsOfType<SpriteRenderer>();
    ASSERT_EQ(sprites.size(), 3u);
    EXPECT_EQ(sprites[0]->CurrentTexture(), sprites[1]->CurrentTexture()) << "same picture, same size: one raster";
    TexturePtr arrow = sprites[0]->CurrentTexture();
    std::weak_ptr<Texture> circle = sprites[2]->CurrentTexture();
    EXPECT_EQ(cache.Rasterisations("Textures/arrow.svg"), 1);
    arrow.reset();

    // What the game does before a change (release unused assets) while the old scene still stands.
    cache.Clear();
    ASSERT_TRUE(engine->LoadSceneFromJson(SceneWith({"Textures/arrow.svg", "Textures/blue_square.svg"}), "b"));
    engine->Frame(1.0f / 60);
    engine->Frame(1.0f / 60);
    sprites = engine->FindObjectsOfType<SpriteRenderer>();
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_EQ(cache.Rasterisations("Textures/arrow.svg"), 1) << "the next scene drew the same raster";
    EXPECT_TRUE(circle.expired()) << "only the old scene used it: gone after the new scene's first frame";
    EXPECT_EQ(cache.Rasterisations("Textures/red_circle.svg"), 0);
    EXPECT_EQ(cache.RasterCount(), 2u);
}

TEST_F(PictureCacheTest, AHugeDrawIsRasterisedAtTheCapAndWarnsOnce) {
    auto& cache = SdlTextureCache::Get();
    OrthoCamera(1);
    auto* s = Sprite("Textures/blue_square.svg", {0, 0, 0}, {1, 1});
    s->GetTransform().SetLocalScale({300, 300, 1});
    Draw();
    Draw();
    ASSERT_NE(s->CurrentTexture(), nullptr);
    const std::int64_t px = static_cast<std::int64_t>(s->CurrentTexture()->Width()) * s->CurrentTexture()->Height();
    // A small screen: the raster is held to the smallest budget (a full-HD screen's pixels).
    EXPECT_LE(px, kMinRasterBudget);
    EXPECT_GT(px, kMinRasterBudget / 2);
    EXPECT_EQ(Log::Count(LogLevel::Warning), 1u);
    EXPECT_NE(Log::Last(1).front().text.find("drawn scaled up"), std::string::npos);
    // It still covers the screen in its own colour: the software filler is handed triangles small
    // enough for a picture this large.
    for (auto [x, y] : {std::pair{0, 0}, {kW / 2, kH / 2}, {kW - 1, kH - 1}})
        EXPECT_TRUE(Near(Pixel(x, y), kBlue, 12)) << x << "," << y << " " << Pixel(x, y);
    EXPECT_LE(cache.RasterPixels(), kMinRasterBudget);
}

TEST_F(PictureCacheTest, TheDiskCacheServesTheNextStartAndADamagedEntryIsMadeAgain) {
    auto& cache = SdlTextureCache::Get();
    auto dir = Scratch("rasters");
    cache.SetDiskCacheFolder(dir);
    OrthoCamera(1);
    auto* s = Sprite("Textures/arrow.svg", {0, 0, 0}, {2, 1});
    Draw();
    Rgba first = Pixel(kW / 2 + 40, kH / 2);
    EXPECT_EQ(cache.Rasterisations("Textures/arrow.svg"), 1);
    std::vector<std::filesystem::path> files;
    for (auto& f : std::filesystem::directory_iterator(dir)) files.push_back(f.path());
    ASSERT_EQ(files.size(), 1u) << "one raster, no temporary left behind";

    // A fresh start: the picture is read from the disk, not rasterised, and looks the same.
    engine->DestroyImmediate(&s->Go());
    engine->Frame(1.0f / 60);
    cache.Clear();
    s = Sprite("Textures/arrow.svg", {0, 0, 0}, {2, 1});
    Draw();
    EXPECT_EQ(cache.Rasterisations("Textures/arrow.svg"), 0);
    EXPECT_TRUE(Near(Pixel(kW / 2 + 40, kH / 2), first, 0));

    // Cut short on disk (a crash while writing, a full disk): rasterised again and rewritten.
    std::filesystem::resize_file(files[0], 100);
    engine->DestroyImmediate(&s->Go());
    engine->Frame(1.0f / 60);
    cache.Clear();
    Sprite("Textures/arrow.svg", {0, 0, 0}, {2, 1});
    Draw();
    EXPECT_EQ(cache.Rasterisations("Textures/arrow.svg"), 1);
    EXPECT_TRUE(Near(Pixel(kW / 2 + 40, kH / 2), first, 0));
    EXPECT_GT(std::filesystem::file_size(files[0]), 100u);
    EXPECT_EQ(Log::Count(LogLevel::Warning), 0u);
}

std::int64_t Bytes(const TexturePtr& t) { return static_cast<std::int64_t>(t->Width()) * t->Height() * 4; }

TEST_F(PictureCacheTest, APictureLongOutOfViewLetsGoOfItsPixelsAndIsMadeAgainWhenSeenAgain) {
    auto& cache = SdlTextureCache::Get();
    render->SetKeptPictureBytes(1); // nothing that is out of view may stay
    Camera* cam = OrthoCamera(1);
    auto* arrow = Sprite("Textures/arrow.svg", {0, 0, 0}, {2, 1});
    auto* square = Sprite("Textures/blue_square.svg", {10, 0, 0}, {1, 1});
    engine->Frame(1.0f / 60);
    Draw();
    const Rgba first = Pixel(kW / 2 + 40, kH / 2);
    GpuTexture* arrowPicture = AsGpu(arrow->CurrentTexture());
    ASSERT_NE(arrowPicture, nullptr);
    EXPECT_TRUE(arrowPicture->HasPixels());

    cam->GetTransform().SetPosition({10, 0, -10});
    engine->Frame(0.1f);
    EXPECT_TRUE(arrowPicture->HasPixels()) << "drawn a moment ago: a picture that blinks out of view is kept";
    engine->Frame(1.0f);
    EXPECT_FALSE(arrowPicture->HasPixels()) << "a second out of view, over the kept bytes";
    ASSERT_NE(square->CurrentTexture(), nullptr);
    EXPECT_TRUE(AsGpu(square->CurrentTexture())->HasPixels()) << "what the frame draws stays, however little may be kept";
    EXPECT_EQ(GpuTexture::UploadedBytes(), Bytes(square->CurrentTexture()));
    EXPECT_EQ(arrow->CurrentTexture().get(), arrowPicture) << "the sprite's picture is still valid";

    cam->GetTransform().SetPosition({0, 0, -10});
    Draw();
    EXPECT_TRUE(Near(Pixel(kW / 2 + 40, kH / 2), first, 0)) << "made again, the same";
    EXPECT_EQ(cache.Rasterisations("Textures/arrow.svg"), 2) << "no disk cache here: rasterised again";
    EXPECT_EQ(GpuTexture::PendingBytes(), 0);
    EXPECT_EQ(Log::Count(LogLevel::Warning), 0u);

    // With room to keep it, a picture out of view keeps its pixels.
    render->SetKeptPictureBytes(0);
    cam->GetTransform().SetPosition({10, 0, -10});
    engine->Frame(1.0f);
    EXPECT_TRUE(arrowPicture->HasPixels());
}

TEST_F(PictureCacheTest, ASceneChangeLetsGoOfTheOldScenesPicturesBeforeTheNewScenesAreMade) {
    auto& cache = SdlTextureCache::Get();
    render->SetKeptPictureBytes(1);
    ASSERT_TRUE(engine->LoadSceneFromJson(SceneWith({"Textures/arrow.svg", "Textures/red_circle.svg"}), "a"));
    engine->Frame(1.0f / 60);
    auto sprites = engine->FindObjectsOfType<SpriteRenderer>();
    ASSERT_EQ(sprites.size(), 2u);
    std::weak_ptr<Texture> circle = sprites[1]->CurrentTexture();
    ASSERT_TRUE(AsGpu(circle.lock())->HasPixels());

    ASSERT_TRUE(engine->LoadSceneFromJson(SceneWith({"Textures/arrow.svg", "Textures/blue_square.svg"}), "b"));
    render->ResetPicturePeak();
    engine->Frame(1.0f / 60); // at once, well within the time a picture counts as just drawn
    sprites = engine->FindObjectsOfType<SpriteRenderer>();
    ASSERT_EQ(sprites.size(), 2u);
    const std::int64_t next = Bytes(sprites[0]->CurrentTexture()) + Bytes(sprites[1]->CurrentTexture());
    EXPECT_EQ(render->LastFrame().picturePeakBytes, next) << "the old scene's circle was let go first";
    EXPECT_EQ(cache.Rasterisations("Textures/arrow.svg"), 1) << "the picture both scenes draw was kept";
    if (auto c = circle.lock()) EXPECT_FALSE(AsGpu(c)->HasPixels());
}

} // namespace
