# Shared by run.sh and test.sh: install what is missing, then configure and build.
# Sourced, not run.

BVST_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BVST_BUILD_DIR=${BVST_BUILD_DIR:-$BVST_ROOT/build}

BVST_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libgl-dev
  libpugixml-dev libcurl4-openssl-dev libxlsxwriter-dev libzip-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev libsqlite3-dev
  cups-client xdg-utils ccache poppler-utils
  clang-format clang-tidy
  gnumeric
  python3 python3-pyftpdlib python3-openssl openssl
)

bvst_install_packages() {
  local missing=()
  local pkg
  for pkg in "${BVST_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

bvst_build() {
  if [ ! -f "$BVST_BUILD_DIR/build.ninja" ]; then
    local options=()
    # CI treats every compiler warning as an error.
    [ -n "${CI:-}" ] && options+=(-DBVST_WERROR=ON)
    cmake -S "$BVST_ROOT" -B "$BVST_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" ${BVST_CMAKE_ARGS:-}
  fi
  # moc does not always look again for a Q_OBJECT header added to a folder's
  # list in an existing build folder: make it (it only rewrites what changed).
  find "$BVST_BUILD_DIR" -path '*_autogen/timestamp' -delete 2>/dev/null || true
  # Paths below the checkout are hashed relative to it, so checkouts share the cache.
  export CCACHE_BASEDIR="$BVST_ROOT" CCACHE_NOHASHDIR=1
  cmake --build "$BVST_BUILD_DIR" --parallel "${BVST_JOBS:-$(nproc)}"
}
