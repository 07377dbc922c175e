#include "apps/player/DownloadsCommand.h"
#include "apps/player/PlayerComponents.h"
#include "apps/player/PlayCommand.h"
#include "apps/player/SceneCheck.h"
#include "apps/player/TimelineCommand.h"
#include "apps/player/ViewCommand.h"

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

#ifndef OSTMERE_ASSETS_DIR
#define OSTMERE_ASSETS_DIR "assets"
#endif

namespace {
const std::string kBundledScene = std::string(OSTMERE_ASSETS_DIR) + "/ostmere.scene.json";

// The options of a headless run, shared by play and timeline.
std::vector<CLI::Option*> AddRunOptions(CLI::App* aCommand, PlayOptions& aPlay) {
    aPlay.Scene = kBundledScene;
    return {
        aCommand->add_option("--scene", aPlay.Scene, "scene file")->capture_default_str(),
        aCommand->add_option("--viewer", aPlay.ViewerKind, "auto, none or a viewer file of steps")
            ->capture_default_str(),
        aCommand->add_option("--until", aPlay.Until, "end, end:N (N reloads) or a state name")
            ->capture_default_str(),
        aCommand->add_option("--max-seconds", aPlay.MaxSeconds, "simulated seconds at most")
            ->capture_default_str(),
        aCommand->add_option("--set", aPlay.Sets, "[OBJECTPATH:]Type.Field=JSON, before load"),
        aCommand->add_option("--data-dir", aPlay.DataDir, "persistent data folder"),
    };
}
} // namespace

int main(int argc, char** argv) {
    RegisterPlayerComponents();
    CLI::App app{"ostmere: a gaze-driven, narrated 360-degree story"};
    app.require_subcommand(1);

    PlayOptions play;
    auto* playCommand =
        app.add_subcommand("play", "play the story headless and print its timeline");
    AddRunOptions(playCommand, play);
    playCommand->add_option("--trace", play.TraceFile, "JSON lines trace file, - for stdout");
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

    TimelineOptions timeline;
    auto* timelineCommand =
        app.add_subcommand("timeline", "draw one run of the story as an SVG picture");
    auto* timelineTrace = timelineCommand->add_option(
        "--trace", timeline.TraceFile, "a trace of `ostmere play --trace`; without it, play first");
    for (CLI::Option* runOption : AddRunOptions(timelineCommand, timeline.Play)) {
        timelineTrace->excludes(runOption);
    }
    timelineCommand->add_option("--out", timeline.Out, "the SVG file to write")->required();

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
    if (timelineCommand->parsed()) {
        return RunTimeline(timeline);
    }
    if (viewCommand->parsed()) {
        return RunView(view);
    }
    return 0;
}
