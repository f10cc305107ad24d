/*
 * Tests the SVG checker on the game's own pictures and on small fixtures, each spoiled in one
 * known way or good. Single fixtures are read here and go to CheckSvg, where one message or
 * measurement matters; folders go through CheckTree, where names, order and PNG output matter.
 * Joined turns a result's problems into one text, so a test can search it or compare it whole, and
 * a failed check prints the messages themselves.
 */
#include "tools/artcheck/artcheck.hpp"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using sky::artcheck::CheckSvg;
using sky::artcheck::CheckTree;
using sky::artcheck::Result;

namespace {

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Joined(const Result& r) {
    std::string all;
    for (const auto& p : r.problems) all += p + "\n";
    return all;
}

} // namespace

// The real pictures: everything under assets/Textures must come out of the game's rasteriser with
// something visible, at a phone size and a large one.
TEST(ArtCheck, EveryPictureInTheAssetsRasterises) {
    auto results = CheckTree(fs::path(SKYLIFT_TEST_ASSETS) / "Textures");
    std::string failures;
    for (const auto& r : results) failures += Joined(r);
    EXPECT_EQ(failures, "");
    // The walk must really reach the pictures (a wrong root would pass with nothing checked).
    auto has = [&](const std::string& name) {
        return std::any_of(results.begin(), results.end(), [&](const Result& r) { return r.name == name; });
    };
    EXPECT_TRUE(has("helicopters/ladder1/body.svg"));
    EXPECT_TRUE(has("helicopters/shared/elec_1.svg"));
    EXPECT_TRUE(has("pilot/head.svg"));
}

struct BadCase {
    const char* file;
    const char* expected; // part of the problem text
};

class ArtCheckBad : public ::testing::TestWithParam<BadCase> {};

TEST_P(ArtCheckBad, IsReported) {
    const BadCase& c = GetParam();
    Result r = CheckSvg(Read(fs::path(SKYLIFT_TEST_FIXTURES) / c.file), c.file);
    EXPECT_FALSE(r.Ok());
    EXPECT_NE(Joined(r).find(c.expected), std::string::npos) << Joined(r);
    // rfind with position 0 can only match at the very start, so this is a "starts with" test.
    EXPECT_EQ(Joined(r).rfind(c.file, 0), 0u) << "messages start with the picture's name";
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ArtCheckBad,
                         ::testing::Values(BadCase{"empty.svg", "empty or see-through"},
                                           BadCase{"ghost.svg", "empty or see-through"},
                                           BadCase{"text_only.svg", "uses text"},
                                           BadCase{"text_only.svg", "empty or see-through"},
                                           BadCase{"styled.svg", "uses a stylesheet"},
                                           BadCase{"not_svg.svg", "is not an SVG"}));

TEST(ArtCheck, EmptyBytesAreReported) {
    Result r = CheckSvg("", "nothing.svg");
    // The whole text is compared, so a second problem after this one would fail the test.
    EXPECT_EQ(Joined(r), "nothing.svg: is an empty file\n");
}

TEST(ArtCheck, AGoodPictureKeepsItsShapeAndCoverageAtBothSizes) {
    Result r = CheckSvg(Read(fs::path(SKYLIFT_TEST_FIXTURES) / "good.svg"), "good.svg");
    EXPECT_TRUE(r.Ok()) << Joined(r);
    EXPECT_EQ(r.naturalWidth, 60);
    EXPECT_EQ(r.naturalHeight, 40);
    // The ellipse with its outline is 55 x 35 of the 60 x 40 box: pi/4 of that, at any size.
    EXPECT_NEAR(r.smallCoverage, 0.63, 0.04);
    // pi/4 x 55 x 35 is about 1512 of 2400, or 0.63. The small raster gets the wider tolerance
    // because edge pixels are a larger share of it.
    EXPECT_NEAR(r.largeCoverage, 0.63, 0.02);
}

TEST(ArtCheck, TreeIsSortedRelativeAndWritesPngsToLookAt) {
    fs::path out = fs::path(SKYLIFT_TEST_SCRATCH) / "png";
    // Clears PNGs of an earlier run, so the files looked for below can only come from this one.
    fs::remove_all(out);
    auto results = CheckTree(SKYLIFT_TEST_FIXTURES, {}, out);
    std::vector<std::string> names;
    for (const auto& r : results) names.push_back(r.name);
    EXPECT_EQ(names, (std::vector<std::string>{"empty.svg", "ghost.svg", "good.svg", "not_svg.svg",
                                               "styled.svg", "text_only.svg"}));
    SDL_Surface* png = IMG_Load((out / "good.png").string().c_str());
    ASSERT_NE(png, nullptr) << IMG_GetError();
    EXPECT_EQ(png->w, 512); // the large raster: longest side 512, shape kept
    // 40 x 512 / 60 is 341.33, rounded to 341.
    EXPECT_EQ(png->h, 341);
    SDL_FreeSurface(png);
    EXPECT_FALSE(fs::exists(out / "not_svg.png"));
}

TEST(ArtCheck, MissingFolderIsAProblemNotASilentPass) {
    auto results = CheckTree(fs::path(SKYLIFT_TEST_SCRATCH) / "no-such-folder");
    // Must stop the test on failure, because the next line reads the first element.
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].Ok());
}
