/*
 * Parses the command line with CLI11 and hands the chosen subcommand's options to its Run
 * function, whose result becomes the exit code. In the headless build, main looks at argv[1] first
 * and replaces the process for a desktop command, before components are registered or options
 * parsed. The options write straight into locals of main through references that CLI11 keeps, so
 * those locals must live until the parse is over. Defaults go into them before the options are
 * added, because the help text copies them at that moment.
 */
#include "apps/player/DownloadsCommand.h"
#include "apps/player/PlayerComponents.h"
#include "apps/player/PlayCommand.h"
#include "apps/player/RenderCommand.h"
#include "apps/player/SceneCheck.h"
#include "apps/player/TimelineCommand.h"
#include "apps/player/ViewCommand.h"

#include <CLI/CLI.hpp>

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#ifndef OSTMERE_ASSETS_DIR
// A relative path: without a folder set by the build, the bundled scene is looked up from the
// working directory.
#define OSTMERE_ASSETS_DIR "assets"
#endif

// Two executables from this file: `ostmere` runs the headless commands (play, check-scene,
// timeline) and links neither SDL nor libcurl; it hands view, render and downloads, whole
// command line and all, to `ostmere-desktop` beside it (OSTMERE_DESKTOP_COMMANDS), which runs
// every command.
namespace {
#ifndef OSTMERE_DESKTOP_COMMANDS
bool IsDesktopCommand(std::string_view aCommand) {
    return aCommand == "view" || aCommand == "render" || aCommand == DownloadsCommand::kName;
}

// Runs ostmere-desktop in this process's place; returns only when that fails.
int RunDesktopExecutable(char** argv) {
    // The link /proc/self/exe names the running file itself, so a start through PATH or a symlink
    // still finds the real folder: /opt/story/ostmere gives /opt/story/ostmere-desktop. The
    // error_code overload reports a failed read instead of throwing, and argv[0] then takes its
    // place.
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    const auto desktop =
        (error ? std::filesystem::path(argv[0]) : self).parent_path() / "ostmere-desktop";
    // On success execv does not return, so the lines below are the failure path. It takes argv as
    // it came, with the closing null pointer that it needs to find the end.
    execv(desktop.c_str(), argv);
    std::cerr << "ostmere: " << argv[1] << " runs in " << desktop.string()
              << ", which could not be started: " << std::strerror(errno) << '\n';
    // The same code as a usage error in main.
    return 2;
}
#endif

const std::string kBundledScene = std::string(OSTMERE_ASSETS_DIR) + "/ostmere.scene.json";

// The options of a headless run, shared by play and timeline.
std::vector<CLI::Option*> AddRunOptions(CLI::App* aCommand, PlayOptions& aPlay) {
    // Must come before the options are added: capture_default_str copies the value the field holds
    // at that moment into the help text.
    aPlay.Scene = kBundledScene;
    // The options are handed back so that timeline can exclude each of them; play has no use for
    // the list. They hold references to aPlay, which must therefore outlive the parse.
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
#ifndef OSTMERE_DESKTOP_COMMANDS
    // Decided before CLI11 sees the line, so the desktop executable parses the options itself, and
    // `ostmere view --help` is answered there too.
    if (argc > 1 && IsDesktopCommand(argv[1])) {
        return RunDesktopExecutable(argv);
    }
#endif
    RegisterPlayerComponents();
    CLI::App app{"ostmere: a gaze-driven, narrated 360-degree story"};
    // Exactly one subcommand: none at all is a parse error and exits 2.
    app.require_subcommand(1);

    PlayOptions play;
    auto* playCommand =
        app.add_subcommand("play", "play the story headless and print its timeline");
    AddRunOptions(playCommand, play);
    playCommand->add_option("--trace", play.TraceFile, "JSON lines trace file, - for stdout");
    playCommand->add_option("--audio-out", play.AudioOut, "WAV file of the mixed sound (48 kHz)");
    // get_option finds only options already added, so --audio-out has to be registered above.
    // `play --loudness` without it is a usage error.
    playCommand
        ->add_flag("--loudness", play.Loudness,
                   "print the soundtrack's loudness, true peak and narration levels")
        ->needs(playCommand->get_option("--audio-out"));
    playCommand->add_option("--captions-out", play.CaptionsOut,
                            "WebVTT file of the narration's captions, in story time");
    playCommand->add_flag("--quiet", play.Quiet, "no timeline and no log on stderr");
    playCommand->add_flag("--bench", play.Bench, "print wall time, frames and speed");

    std::string checkedScene = kBundledScene;
    auto* checkCommand =
        app.add_subcommand("check-scene", "list what the story needs and a scene lacks");
    checkCommand->add_option("FILE", checkedScene, "scene file")->capture_default_str();

    // The options of view and render are registered in both builds, while the calls that run them
    // are compiled only into the desktop one.
    ViewOptions view;
    view.Scene = kBundledScene;
    auto* viewCommand = app.add_subcommand("view", "watch and hear the story in a window");
    viewCommand->add_option("--scene", view.Scene, "scene file")->capture_default_str();
    viewCommand->add_option("--set", view.Sets, "[OBJECTPATH:]Type.Field=JSON, before load");
    viewCommand->add_option("--data-dir", view.DataDir, "persistent data folder");
    viewCommand->add_option("--quit-after", view.QuitAfter, "close after this many seconds");
    viewCommand->add_option("--capture", view.Capture, "PNG of the last frame, on close");
    viewCommand->add_flag("--stereo", view.Stereo, "both eyes side by side, for a headset");
    viewCommand->add_flag("--no-lens", view.NoLens, "stereo: each eye straight into its half");
    viewCommand->add_option("--viewer-profile", view.ViewerProfile, "stereo: v1, v2 or FILE.json")
        ->capture_default_str();
    viewCommand->add_option("--screen-inches", view.ScreenInches, "stereo: the screen's diagonal")
        ->capture_default_str();
    viewCommand->add_flag("--captions", view.Captions, "show the narration's words");
    viewCommand->add_option("--viewer", view.ViewerKind, "auto or a viewer file looks around");
    viewCommand->add_option("--record", view.Record, "viewer script of your head and keys");
    viewCommand->add_option("--bench-frames", view.BenchFrames,
                            "time N offscreen frames of the living room");

    RenderOptions render;
    render.Scene = kBundledScene;
    auto* renderCommand =
        app.add_subcommand("render", "play headless to a time and render that frame as a PNG");
    // Without both --at and --out the parse fails, so RunRender can count on the two having been
    // given.
    renderCommand->add_option("--at", render.At, "story seconds")->required();
    renderCommand->add_option("--out", render.Out, "PNG file")->required();
    renderCommand->add_option("--yaw", render.Yaw, "degrees, the head's turn at that time");
    renderCommand->add_option("--pitch", render.Pitch, "degrees, positive looks down");
    renderCommand->add_flag("--stereo", render.Stereo, "both eyes, side by side");
    renderCommand->add_flag("--no-lens", render.NoLens, "stereo: each eye straight into its half");
    renderCommand
        ->add_option("--viewer-profile", render.ViewerProfile, "stereo: v1, v2 or FILE.json")
        ->capture_default_str();
    renderCommand
        ->add_option("--screen-inches", render.ScreenInches, "stereo: the screen's diagonal")
        ->capture_default_str();
    renderCommand->add_flag("--captions", render.Captions, "show the narration's words");
    renderCommand->add_option("--size", render.Size, "WxH pixels")->capture_default_str();
    renderCommand->add_option("--viewer", render.ViewerKind, "auto, none or a viewer file")
        ->capture_default_str();
    renderCommand->add_option("--scene", render.Scene, "scene file")->capture_default_str();
    renderCommand->add_option("--set", render.Sets, "[OBJECTPATH:]Type.Field=JSON, before load");
    renderCommand->add_option("--data-dir", render.DataDir, "persistent data folder");

    TimelineOptions timeline;
    auto* timelineCommand =
        app.add_subcommand("timeline", "draw one run of the story as an SVG picture");
    auto* timelineTrace = timelineCommand->add_option(
        "--trace", timeline.TraceFile, "a trace of `ostmere play --trace`; without it, play first");
    // A trace already holds a finished run, so options that shape a new run contradict it:
    // `timeline --trace run.jsonl --until end` exits 2. Only options given on the command line
    // count, so the defaults set above do not clash with --trace.
    for (CLI::Option* runOption : AddRunOptions(timelineCommand, timeline.Play)) {
        timelineTrace->excludes(runOption);
    }
    timelineCommand->add_option("--out", timeline.Out, "the SVG file to write")->required();

#ifdef OSTMERE_DESKTOP_COMMANDS
    // The constructor adds the subcommand to app, so this has to stand before the parse, and the
    // object must live on for the Parsed and Run calls below.
    DownloadsCommand downloads(app);
#else
    // Listed for --help; the command itself runs in ostmere-desktop.
    app.add_subcommand(DownloadsCommand::kName, DownloadsCommand::kDescription);
#endif

    try {
        // CLI11 throws for --help as well as for errors. app.exit prints the help or the message
        // and returns CLI11's own code, which differs by kind of error; all but 0 become 2 here.
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // Help exits 0; every usage error exits 2.
        return app.exit(error) == 0 ? 0 : 2;
    }
#ifdef OSTMERE_DESKTOP_COMMANDS
    if (downloads.Parsed()) {
        return downloads.Run();
    }
#endif
    // At most one subcommand has been parsed, so the order of these checks does not matter.
    if (checkCommand->parsed()) {
        return RunCheckScene(checkedScene);
    }
    if (playCommand->parsed()) {
        return RunPlay(play);
    }
    if (timelineCommand->parsed()) {
        return RunTimeline(timeline);
    }
#ifdef OSTMERE_DESKTOP_COMMANDS
    if (renderCommand->parsed()) {
        return RunRender(render);
    }
    if (viewCommand->parsed()) {
        return RunView(view);
    }
#endif
    return 0;
}
