// skylift-artcheck [--assets DIR] [--png OUT_DIR] [FOLDER ...]
// Checks every SVG under DIR/Textures (or under each FOLDER given) as the game will rasterise it;
// prints one line per problem and exits with 1 if there was any. --png also writes each picture's
// large raster to OUT_DIR, to look at without starting the game.
#include "tools/artcheck/artcheck.hpp"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    std::filesystem::path assets = SKYLIFT_ARTCHECK_ASSETS;
    std::filesystem::path png;
    std::vector<std::filesystem::path> folders;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--assets") && i + 1 < argc) assets = argv[++i];
        else if (!std::strcmp(argv[i], "--png") && i + 1 < argc) png = argv[++i];
        else if (!std::strcmp(argv[i], "--help")) {
            std::puts("usage: skylift-artcheck [--assets DIR] [--png OUT_DIR] [FOLDER ...]");
            return 0;
        } else if (argv[i][0] == '-') {
            std::fprintf(stderr, "skylift-artcheck: unknown option %s\n", argv[i]);
            return 2;
        } else folders.emplace_back(argv[i]);
    }
    if (folders.empty()) folders.push_back(assets / "Textures");
    int pictures = 0, bad = 0;
    for (const auto& folder : folders) {
        if (!std::filesystem::is_directory(folder)) {
            std::fprintf(stderr, "skylift-artcheck: %s is not a folder\n", folder.string().c_str());
            return 2;
        }
        for (const auto& r : sky::artcheck::CheckTree(folder, {}, png)) {
            ++pictures;
            if (!r.Ok()) ++bad;
            for (const auto& p : r.problems) std::printf("%s/%s\n", folder.string().c_str(), p.c_str());
        }
    }
    std::printf("%d pictures checked, %d with problems\n", pictures, bad);
    return bad ? 1 : 0;
}
