// skylift_waterbuild: builds the surface of every Water object in the given scene or template
// files and writes each file back. See README.md.
#include "tools/waterbuild/waterbuild.hpp"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// Options and file names may come in any order, since nothing is built until all arguments are
// read. A file that fails doesn't stop the ones after it; it only turns the exit code to 1.
int main(int argc, char** argv) {
    bool check = false;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--check") == 0) check = true;
        else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) files.clear(), argc = 0;
        else if (argv[i][0] == '-') {
            std::fprintf(stderr, "skylift_waterbuild: unknown option %s\n", argv[i]);
            return 2;
        } else files.emplace_back(argv[i]);
    }
    // Also reached by --help, which empties the list and sets argc to 0 to end the loop.
    if (files.empty()) {
        std::fprintf(stderr,
                     "usage: skylift_waterbuild [--check] FILE.json...\n"
                     "  builds every Water object's surface (nodes, mesh, colliders, column triggers)\n"
                     "  from its authored settings and writes the file back; --check only reports\n"
                     "  whether the files are up to date (exit 1 if not)\n");
        return 2;
    }
    int status = 0;
    for (auto& f : files) {
        waterbuild::Outcome o = waterbuild::BuildFile(f, check);
        std::fprintf(o.ok ? stdout : stderr, "%s\n", o.message.c_str());
        // A changed file counts against the run only under --check; otherwise it's the wanted
        // result.
        if (!o.ok || (check && o.changed)) status = 1;
    }
    return status;
}
