#!/usr/bin/env bash
# Compiles one-line probes with the flags of a library's own sources (from the build's
# compile_commands.json) and checks that each library sees the folders it depends on and no
# others: a header of a library above it, or beside it, must fail to compile.
#   tools/check-include-boundaries.sh BUILD_DIR
set -euo pipefail
build="$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)"
commands="$build/compile_commands.json"
[ -f "$commands" ] || { echo "no $commands: configure the build first" >&2; exit 2; }
probe_dir="$(mktemp -d)"
trap 'rm -rf "$probe_dir"' EXIT

# LIBRARY SOURCE | HEADER | sees or blind
rows=(
    "engine/core/Scene.cpp|engine/core/GameObject.h|sees"
    "engine/core/Scene.cpp|engine/platform/TextFile.h|blind"
    "engine/core/Scene.cpp|engine/scenefile/SceneReader.h|blind"
    "engine/media/Texture.cpp|engine/platform/TextFile.h|sees"
    "engine/media/Texture.cpp|engine/scenefile/AssetCatalogue.h|blind"
    "engine/scenefile/SceneReader.cpp|engine/media/Material.h|sees"
    "engine/scenefile/SceneReader.cpp|framework/EventDispatcher.h|blind"
    "framework/EventDispatcher.cpp|engine/scenefile/SceneReader.h|sees"
    "framework/EventDispatcher.cpp|story/StoryController.h|blind"
    "framework/EventDispatcher.cpp|audio/AudioController.h|blind"
    "interaction/GazeButton.cpp|effects/SpriteBehaviour.h|sees"
    "interaction/GazeButton.cpp|story/StoryController.h|blind"
    "ui/UIPanel.cpp|framework/EventDispatcher.h|sees"
    "ui/UIPanel.cpp|interaction/GazeButton.h|blind"
    "downloads/DownloadService.cpp|ui/UIPanel.h|blind"
    "story/StoryController.cpp|interaction/GazeButton.h|sees"
    "story/StoryController.cpp|window/SceneRenderer.h|blind"
)

command_of() {
    python3 - "$commands" "$1" <<'PY'
import json, shlex, sys
for entry in json.load(open(sys.argv[1])):
    if entry["file"].endswith("/" + sys.argv[2]):
        args = shlex.split(entry["command"])
        # Drop the output and the source; keep every flag.
        out, skip = [], False
        for arg in args:
            if skip:
                skip = False
                continue
            if arg in ("-o", "-c", "-MF", "-MT"):
                skip = True
                continue
            if arg == "-MD" or arg == entry["file"]:
                continue
            out.append(arg)
        print(entry["directory"])
        print(shlex.join(out))
        break
PY
}

status=0
for row in "${rows[@]}"; do
    IFS='|' read -r source header expected <<<"$row"
    mapfile -t found < <(command_of "$source")
    if [ ${#found[@]} -ne 2 ]; then
        echo "MISS  $source is not in $commands" >&2
        status=1
        continue
    fi
    printf '#include "%s"\n' "$header" >"$probe_dir/probe.cpp"
    if (cd "${found[0]}" && eval "${found[1]} -fsyntax-only $probe_dir/probe.cpp") \
        >"$probe_dir/out" 2>&1; then
        result=sees
    elif grep -q "$header: No such file or directory" "$probe_dir/out"; then
        result=blind
    else
        result="an error other than a missing header"
    fi
    if [ "$result" = "$expected" ]; then
        verb="$([ "$result" = sees ] && echo sees || echo "cannot see")"
        echo "ok    ${source%/*} $verb $header"
    else
        verb="$([ "$expected" = sees ] && echo see || echo "not see")"
        echo "FAIL  ${source%/*} should $verb $header ($result)"
        [ "$result" = sees ] || sed -n 1,5p "$probe_dir/out"
        status=1
    fi
done
exit $status
