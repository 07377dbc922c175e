#include "apps/ostmere/DownloadsCommand.h"

#include <CLI/CLI.hpp>

#include <iostream>

int main(int argc, char** argv) {
    CLI::App app{"ostmere: a gaze-driven, narrated 360-degree story"};
    app.require_subcommand(1);
    auto* play = app.add_subcommand("play", "play the story headless and print its timeline");
    DownloadsCommand downloads(app);
    CLI11_PARSE(app, argc, argv);
    if (downloads.Parsed()) {
        return downloads.Run();
    }
    if (play->parsed()) {
        std::cerr << "ostmere: the story is not built yet\n";
        return 2;
    }
    return 0;
}
