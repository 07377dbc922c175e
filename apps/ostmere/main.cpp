#include "apps/ostmere/DownloadsCommand.h"
#include "apps/ostmere/PlayCommand.h"
#include "apps/ostmere/SceneCheck.h"
#include "apps/ostmere/ViewCommand.h"

#include <CLI/CLI.hpp>

#include <string>

#ifndef OSTMERE_ASSETS_DIR
#define OSTMERE_ASSETS_DIR "assets"
#endif

namespace {
const std::string kBundledScene = std::string(OSTMERE_ASSETS_DIR) + "/ostmere.scene.json";
}

int main(int argc, char** argv) {
    CLI::App app{"ostmere: a gaze-driven, narrated 360-degree story"};
    app.require_subcommand(1);

    PlayOptions play;
    play.Scene = kBundledScene;
    auto* playCommand =
        app.add_subcommand("play", "play the story headless and print its timeline");
    playCommand->add_option("--scene", play.Scene, "scene file")->capture_default_str();
    playCommand->add_option("--viewer", play.ViewerKind, "auto, none or a viewer file of steps")
        ->capture_default_str();
    playCommand->add_option("--until", play.Until, "end, end:N (N reloads) or a state name")
        ->capture_default_str();
    playCommand->add_option("--max-seconds", play.MaxSeconds, "simulated seconds at most")
        ->capture_default_str();
    playCommand->add_option("--set", play.Sets, "[OBJECTPATH:]Type.Field=JSON, before load");
    playCommand->add_option("--data-dir", play.DataDir, "persistent data folder");
    playCommand->add_option("--trace", play.TraceFile, "JSON lines trace file, - for stdout");
    playCommand->add_option("--audio-out", play.AudioOut, "WAV file of the mixed sound (48 kHz)");
    playCommand->add_flag("--quiet", play.Quiet, "no timeline and no log on stderr");
    playCommand->add_flag("--bench", play.Bench, "print wall time, frames and speed");

    std::string checkedScene = kBundledScene;
    auto* checkCommand =
        app.add_subcommand("check-scene", "list what the story needs and a scene lacks");
    checkCommand->add_option("FILE", checkedScene, "scene file")->capture_default_str();

    ViewOptions view;
    view.Scene = kBundledScene;
    auto* viewCommand = app.add_subcommand("view", "watch and hear the story in a window");
    viewCommand->add_option("--scene", view.Scene, "scene file")->capture_default_str();
    viewCommand->add_option("--set", view.Sets, "[OBJECTPATH:]Type.Field=JSON, before load");
    viewCommand->add_option("--data-dir", view.DataDir, "persistent data folder");
    viewCommand->add_option("--quit-after", view.QuitAfter, "close after this many seconds");
    viewCommand->add_option("--capture", view.Capture, "PNG of the last frame, on close");

    DownloadsCommand downloads(app);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // Help exits 0; every usage error exits 2.
        return app.exit(error) == 0 ? 0 : 2;
    }
    if (downloads.Parsed()) {
        return downloads.Run();
    }
    if (checkCommand->parsed()) {
        return RunCheckScene(checkedScene);
    }
    if (playCommand->parsed()) {
        return RunPlay(play);
    }
    if (viewCommand->parsed()) {
        return RunView(view);
    }
    return 0;
}
