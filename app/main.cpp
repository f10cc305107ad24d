// skylift: the game. See app/run_options.cpp (or --help) for the command line.
#include "app/game_run.hpp"
#include "game/menu/MenuWaits.hpp"

#include <cstdio>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    sky::app::RunOptions options;
    std::string error;
    // Bad options print the usage to stderr and end with 2; help that was asked for goes to stdout
    // and ends with 0.
    if (!sky::app::ParseRunOptions(args, options, error)) {
        std::fprintf(stderr, "skylift: %s\n%s", error.c_str(), sky::app::UsageText());
        return 2;
    }
    if (options.help) {
        std::fputs(sky::app::UsageText(), stdout);
        return 0;
    }
    if (options.version) {
        std::fputs(sky::app::VersionText(), stdout);
        return 0;
    }
    // Has to come before RunGame, which returns only when the run is over.
    MenuWaits::SetSkipped(options.skipWaits);
    return sky::app::RunGame(options);
}
