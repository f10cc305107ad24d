// Gradients in a shape's bounding box written as plain numbers: the rasteriser reads x2="1" as one
// unit, so a two-colour sky came out in its last colour. The fix-up writes them in percent and
// leaves everything else alone; the raster then runs from the first colour to the last.
#include "engine/render/svg_gradients.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
    const char* what;
    const char* in;
    const char* out;
};

TEST(SvgGradients, PlainBoundingBoxCoordinatesBecomePercentAndNothingElseChanges) {
    const Case cases[] = {
        {"linear, plain numbers", R"(<linearGradient id="g" x1="0" y1="0" x2="0" y2="1">)",
         R"(<linearGradient id="g" x1="0%" y1="0%" x2="0%" y2="100%">)"},
        {"fractions and single quotes", R"(<linearGradient x1='0.25' x2=' 0.5 ' gradientUnits="objectBoundingBox">)",
         R"(<linearGradient x1='25%' x2='50%' gradientUnits="objectBoundingBox">)"},
        {"radial", R"(<radialGradient cx="0.5" cy="0.4" r="0.6" fx=".5" fy="0.3">)",
         R"(<radialGradient cx="50%" cy="40%" r="60%" fx="50%" fy="30%">)"},
        {"user space is left", R"(<linearGradient gradientUnits="userSpaceOnUse" x1="0" y2="300">)",
         R"(<linearGradient gradientUnits="userSpaceOnUse" x1="0" y2="300">)"},
        {"a reference may bring its own units", R"(<linearGradient xlink:href="#base" x2="1">)",
         R"(<linearGradient xlink:href="#base" x2="1">)"},
        {"percent and units are left", R"(<linearGradient x1="10%" x2="3px">)", R"(<linearGradient x1="10%" x2="3px">)"},
        {"other elements are left", R"(<rect x="0" y="1" width="1"/><line x1="0" x2="1"/>)",
         R"(<rect x="0" y="1" width="1"/><line x1="0" x2="1"/>)"},
        {"an unfinished tag is left", R"(<svg><linearGradient x2="1")", R"(<svg><linearGradient x2="1")"},
    };
    for (const Case& c : cases) EXPECT_EQ(sky::GradientsInPercent(c.in), c.out) << c.what;
}

/// The colour of the raster's middle column at `share` of its height.
SDL_Color At(SDL_Surface* s, float share) {
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    const int y = static_cast<int>(share * (argb->h - 1));
    const Uint32 p = static_cast<const Uint32*>(argb->pixels)[y * (argb->pitch / 4) + argb->w / 2];
    SDL_Color c;
    SDL_GetRGBA(p, argb->format, &c.r, &c.g, &c.b, &c.a);
    SDL_FreeSurface(argb);
    return c;
}

TEST(SvgGradients, ASkyFromRedToBlueRunsFromRedToBlue) {
    const std::string picture = sky::GradientsInPercent(
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="40" viewBox="0 0 20 40">)svg"
        R"svg(<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#FF0000"/>)svg"
        R"svg(<stop offset="1" stop-color="#0000FF"/></linearGradient></defs>)svg"
        R"svg(<rect x="0" y="0" width="20" height="40" fill="url(#g)"/></svg>)svg");
    SDL_RWops* rw = SDL_RWFromConstMem(picture.data(), static_cast<int>(picture.size()));
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, 40, 80);
    SDL_RWclose(rw);
    ASSERT_NE(s, nullptr) << IMG_GetError();
    const SDL_Color top = At(s, 0.02f), middle = At(s, 0.5f), bottom = At(s, 0.98f);
    SDL_FreeSurface(s);
    EXPECT_GT(top.r, 220);
    EXPECT_LT(top.b, 35);
    EXPECT_NEAR(middle.r, 128, 20);
    EXPECT_NEAR(middle.b, 128, 20);
    EXPECT_LT(bottom.r, 35);
    EXPECT_GT(bottom.b, 220);
}

} // namespace
