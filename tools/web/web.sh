#!/usr/bin/env bash
# `ostmere web [--serve [--host ADDR] [--port N]] [--play [--trace FILE]]`: builds the browser
# version into build-web/site, then serves it or plays it headless. Usage errors exit 2.
set -euo pipefail
OSTMERE_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$OSTMERE_ROOT/tools/setup.sh"

usage() {
    cat <<'USAGE'
usage: ostmere web                                   build the browser version, print its folder
       ostmere web --serve [--host ADDR] [--port N]  build if needed and serve it on 127.0.0.1:8080,
                                                     or over HTTPS for phones on another address
       ostmere web --play [--trace FILE]             build if needed, play the story in headless
                                                     Chromium and write its trace (stdout or "-")
USAGE
}

usage_error() {
    echo "ostmere web: $1" >&2
    usage >&2
    exit 2
}

mode=build host="" port="" trace=""
while [ $# -gt 0 ]; do
    case "$1" in
    --serve | --play)
        [ "$mode" = build ] || usage_error "--serve and --play cannot be combined"
        mode="${1#--}" ;;
    --host | --port | --trace)
        [ $# -ge 2 ] || usage_error "$1 needs a value"
        case "$1" in
        --host) host="$2" ;;
        --port) port="$2" ;;
        --trace) trace="$2" ;;
        esac
        shift ;;
    -h | --help) usage; exit 0 ;;
    *) usage_error "unknown argument \"$1\"" ;;
    esac
    shift
done
if [ -n "$host$port" ] && [ "$mode" != serve ]; then
    usage_error "--host and --port need --serve"
fi
if [ -n "$trace" ] && [ "$mode" != play ]; then
    usage_error "--trace needs --play"
fi
if [ -n "$port" ] && ! [[ "$port" =~ ^[0-9]{1,5}$ && "$port" -ge 1 && "$port" -le 65535 ]]; then
    usage_error "--port takes a number from 1 to 65535, not \"$port\""
fi
if [ -n "$host" ] && ! [[ "$host" == localhost || "$host" =~ ^[0-9.]+$ || "$host" == *:* ]]; then
    usage_error "--host takes an IP address (0.0.0.0 for every network), not \"$host\""
fi

ostmere_install_web_packages
# The headless browser's driver: --play and tools/web/measure.mjs need it.
ostmere_install_node_modules

site="$(ostmere_build_web)"

case "$mode" in
build)
    echo "ostmere: the browser version is in (measure it with" \
        "node tools/web/measure.mjs --network fast4g --cpu 4)" >&2
    echo "$site" ;;
serve) exec node "$OSTMERE_ROOT/tools/web/serve.mjs" --root "$site" --host "${host:-127.0.0.1}" \
    --port "${port:-8080}" ;;
play) exec node "$OSTMERE_ROOT/tools/web/play.mjs" --root "$site" --trace "${trace:--}" ;;
esac
