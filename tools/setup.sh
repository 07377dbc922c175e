# Shared set-up of ./ostmere and ./test: installs the Debian packages the build needs,
# then configures and builds incrementally. Sourced, not run.
OSTMERE_PACKAGES=(cmake ninja-build g++ pkg-config libglm-dev nlohmann-json3-dev libgtest-dev
    libgmock-dev libbenchmark-dev libcli11-dev libcurl4-openssl-dev libstb-dev python3 curl
    libsdl2-dev libepoxy-dev libgl1-mesa-dri libegl-mesa0 fonts-dejavu-core libtinyxml2-dev
    libtweeny-dev libboost-dev espeak-ng glslang-tools)

ostmere_install_packages() {
    local missing=()
    for package in "${OSTMERE_PACKAGES[@]}"; do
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
