// skylift-pack: packs one scene or template with everything it references into an asset archive.
//
//   skylift-pack --assets DIR (--scene NAME | --template NAME) --out FILE [--depfile FILE]
//                [--overlay PREFIX=DIR]...
//
// The build runs it for every scene and template under assets/. The output's file name must be the
// archive name the game will look for (<name>.skypack, a template's name escaped), so a build rule
// that names it differently fails here rather than in a player's hands.
#include "engine/archive/archive_format.hpp"
#include "tools/pack/pack.hpp"

#include <cstdio>
#include <string>

namespace {
int Usage(const std::string& why) {
    std::fprintf(stderr,
                 "skylift-pack: %s\n"
                 "usage: skylift-pack --assets DIR (--scene NAME | --template NAME) --out FILE\n"
                 "                    [--depfile FILE] [--overlay PREFIX=DIR]...\n",
                 why.c_str());
    return 2;
}
} // namespace

int main(int argc, char** argv) {
    sky::pack::PackOptions options;
    std::string scene, templ, out, depfile;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& v) {
            if (i + 1 >= argc) return false;
            v = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--assets" && value(v)) options.assets = v;
        else if (a == "--scene" && value(v)) scene = v;
        else if (a == "--template" && value(v)) templ = v;
        else if (a == "--out" && value(v)) out = v;
        else if (a == "--depfile" && value(v)) depfile = v;
        else if (a == "--overlay" && value(v)) {
            auto eq = v.find('=');
            if (eq == std::string::npos || eq == 0) return Usage("--overlay wants PREFIX=DIR, got \"" + v + "\"");
            options.overlays.emplace_back(v.substr(0, eq), v.substr(eq + 1));
        } else return Usage("unknown or incomplete option \"" + a + "\"");
    }
    if (options.assets.empty()) return Usage("--assets is needed");
    if (out.empty()) return Usage("--out is needed");
    if (scene.empty() == templ.empty()) return Usage("give exactly one of --scene and --template");

    auto kind = scene.empty() ? sky::pack::PackKind::Template : sky::pack::PackKind::Scene;
    const std::string& name = scene.empty() ? templ : scene;
    std::string expected = sky::pack::ArchiveNameFor(kind, name) + std::string(sky::kArchiveSuffix);
    std::filesystem::path outPath(out);
    if (outPath.filename() != expected) {
        std::fprintf(stderr, "skylift-pack: %s: the archive of %s \"%s\" must be named %s\n", out.c_str(),
                     scene.empty() ? "template" : "scene", name.c_str(), expected.c_str());
        return 1;
    }
    sky::pack::PackResult result;
    std::string error;
    if (!sky::pack::Pack(options, kind, name, outPath, result, error)) {
        std::fprintf(stderr, "skylift-pack: %s\n", error.c_str());
        return 1;
    }
    if (!depfile.empty() && !sky::pack::WriteDepfile(depfile, outPath, result.inputs, error)) {
        std::fprintf(stderr, "skylift-pack: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
