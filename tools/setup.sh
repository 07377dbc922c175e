# Shared set-up of ./ostmere and ./test: installs the Debian packages the build needs,
# then configures and builds incrementally. Sourced, not run.
OSTMERE_PACKAGES=(cmake ninja-build g++ pkg-config libglm-dev nlohmann-json3-dev libgtest-dev
    libgmock-dev libbenchmark-dev libcli11-dev libcurl4-openssl-dev libstb-dev python3 curl
    libsdl2-dev libepoxy-dev libgl1-mesa-dri libegl-mesa0 fonts-dejavu-core libtinyxml2-dev
    libtweeny-dev libboost-dev espeak-ng vorbis-tools glslang-tools libebur128-dev)
# The browser build and its tools: only `ostmere web` and ./test install these, so a user who
# only plays never downloads a browser.
OSTMERE_WEB_PACKAGES=(emscripten nodejs chromium openssl python3-fonttools nginx
    libnginx-mod-http-brotli-static)

# ostmere_install_packages [PACKAGE...]: installs what is missing of OSTMERE_PACKAGES and the
# packages named.
ostmere_install_packages() {
    local missing=()
    for package in "${OSTMERE_PACKAGES[@]}" "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "ostmere: missing packages; install them with:" >&2
        echo "  sudo apt-get install -y ${missing[*]}" >&2
        exit 2
    fi
    echo "ostmere: installing ${missing[*]}" >&2
    (apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}") \
        >/dev/null || { echo "ostmere: apt-get install failed" >&2; exit 2; }
}

# ostmere_build DIR TARGET [CMAKE OPTIONS...]: configures DIR once, then builds what changed
# of TARGET ("all" for everything the default build holds).
ostmere_build() {
    local dir="$1" target="$2"
    shift 2
    if [ ! -f "$dir/build.ninja" ]; then
        cmake -S "$OSTMERE_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" \
            >/dev/null || { echo "ostmere: cmake configure failed in $dir" >&2; exit 2; }
    fi
    local output
    if ! output="$(cmake --build "$dir" --target "$target" -- --quiet 2>&1)"; then
        echo "$output" >&2
        echo "ostmere: build failed in $dir" >&2
        exit 2
    fi
}

# ostmere_install_web_packages: what the browser build, its server and its headless browser
# need. Debian's nodejs comes without npm; other builds of nodejs carry their own (and conflict
# with Debian's npm), so npm is installed only when the command is missing.
ostmere_install_web_packages() {
    local extra=()
    command -v npm >/dev/null || extra+=(npm)
    ostmere_install_packages "${OSTMERE_WEB_PACKAGES[@]}" "${extra[@]}"
}

# ostmere_install_node_modules: installs the locked npm packages when node_modules is missing
# or older than the lock file. The browser comes from Debian, never from playwright.
ostmere_install_node_modules() {
    local stamp="$OSTMERE_ROOT/node_modules/.package-lock.json"
    [ -f "$stamp" ] && [ ! "$OSTMERE_ROOT/package-lock.json" -nt "$stamp" ] && return 0
    echo "ostmere: installing the npm packages of package-lock.json" >&2
    (cd "$OSTMERE_ROOT" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund \
        --loglevel=error) >&2 || { echo "ostmere: npm ci failed" >&2; exit 2; }
}

# ostmere_build_web: builds the browser version incrementally and prints its site folder; on
# failure prints the build's output and exits 2.
ostmere_build_web() {
    local output
    if ! output="$("$OSTMERE_ROOT/tools/web-build.sh")"; then
        printf '%s\n' "$output" >&2
        echo "ostmere: the browser build failed" >&2
        exit 2
    fi
    echo "${output##*$'\n'}"
}
