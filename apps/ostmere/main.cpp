#include "apps/ostmere/DownloadsCommand.h"
#include "apps/ostmere/PlayCommand.h"
#include "apps/ostmere/RenderCommand.h"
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
    viewCommand->add_flag("--stereo", view.Stereo, "both eyes side by side, for a headset");
    viewCommand->add_flag("--no-lens", view.NoLens, "stereo without the lens pass");
    viewCommand->add_option("--viewer", view.ViewerKind, "auto or a viewer file looks around");
    viewCommand->add_option("--record", view.Record, "viewer script of your head and keys");
    viewCommand->add_option("--bench-frames", view.BenchFrames,
                            "time N offscreen frames of the living room");

    RenderOptions render;
    render.Scene = kBundledScene;
    auto* renderCommand =
        app.add_subcommand("render", "play headless to a time and render that frame as a PNG");
    renderCommand->add_option("--at", render.At, "story seconds")->required();
    renderCommand->add_option("--out", render.Out, "PNG file")->required();
    renderCommand->add_option("--yaw", render.Yaw, "degrees, the head's turn at that time");
    renderCommand->add_option("--pitch", render.Pitch, "degrees, positive looks down");
    renderCommand->add_flag("--stereo", render.Stereo, "both eyes, side by side");
    renderCommand->add_flag("--no-lens", render.NoLens, "stereo without the lens pass");
    renderCommand->add_option("--size", render.Size, "WxH pixels")->capture_default_str();
    renderCommand->add_option("--viewer", render.ViewerKind, "auto, none or a viewer file")
        ->capture_default_str();
    renderCommand->add_option("--scene", render.Scene, "scene file")->capture_default_str();
    renderCommand->add_option("--set", render.Sets, "[OBJECTPATH:]Type.Field=JSON, before load");
    renderCommand->add_option("--data-dir", render.DataDir, "persistent data folder");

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
    if (renderCommand->parsed()) {
        return RunRender(render);
    }
    if (viewCommand->parsed()) {
        return RunView(view);
    }
    return 0;
}
