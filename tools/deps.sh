# What play.sh and test.sh share: installing the Debian packages a script needs (only those that are
# missing: `need_packages pkg...`), checking that the tree can be built in, and configuring a preset.

# What building and playing need.
QUILLET_BUILD_PACKAGES="cmake g++ make pkg-config zlib1g-dev libminizip-dev libjpeg62-turbo-dev libpng-dev
  libsdl2-dev libcairo2-dev libpango1.0-dev libfontconfig-dev fonts-dejavu-core libopenmpt-dev
  libgtest-dev libbenchmark-dev ccache"
# What the tests, fuzzers and the peers the tests compare against need on top.
QUILLET_TEST_PACKAGES="clang libclang-rt-14-dev libgif-dev lib3ds-dev libsndfile1-dev libosmesa6-dev
  xvfb xauth unzip zip sox"

need_packages() {
    local missing=()
    local p
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$p")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing packages: ${missing[*]}" >&2
        echo "Install them with: sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
        return 1
    fi
    echo "Installing ${missing[*]} ..." >&2
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq >/dev/null && apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# A clone the user cannot write to would end in a raw CMake error about its cache; say what is wrong.
check_writable_tree() {
    if ! [ -w . ]; then
        echo "This folder ($(pwd)) cannot be written to, and the build goes into it." >&2
        echo "Clone the project to a folder of your own, or make this one writable." >&2
        exit 1
    fi
}

# Configures a preset quietly (its output is shown only when it fails). Compiled objects are reused
# between runs and between clones through ccache when it is there: paths are taken relative to the
# tree and the working folder is left out of the hash, so a fresh clone elsewhere still hits.
configure_preset() {
    local preset=$1
    local extra=()
    if command -v ccache >/dev/null; then
        extra=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
        export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
    fi
    local out
    if ! out=$(cmake --preset "$preset" "${extra[@]}" 2>&1); then
        printf '%s\n' "$out" >&2
        echo "configuring the $preset build failed" >&2
        exit 1
    fi
}
