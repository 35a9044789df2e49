# Installs the Debian packages a script needs, only those that are missing. Sourced by play.sh and
# test.sh: `need_packages pkg...`.

# What building and playing need.
QUILLET_BUILD_PACKAGES="cmake g++ make pkg-config zlib1g-dev libminizip-dev libjpeg62-turbo-dev libpng-dev
  libsdl2-dev libcairo2-dev libpango1.0-dev libfontconfig-dev fonts-dejavu-core libopenmpt-dev
  libgtest-dev libbenchmark-dev"
# What the tests, fuzzers and the peers the tests compare against need on top.
QUILLET_TEST_PACKAGES="clang libclang-rt-14-dev libgif-dev lib3ds-dev libsndfile1-dev libosmesa6-dev
  xvfb xauth unzip zip"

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
