# Shared by tools/run and tools/test: install what is missing, then configure and build.
# Sourced, not run.

TARVIK_PACKAGES="build-essential cmake pkg-config googletest libgtest-dev libbenchmark-dev
  libgtkmm-3.0-dev libwebkit2gtk-4.1-dev libsecret-1-dev libicu-dev libpsl-dev libgnutls28-dev libgumbo-dev libstemmer-dev
  gnome-keyring dbus dbus-x11 xvfb xauth bubblewrap openbox xdotool xclip imagemagick
  at-spi2-core python3-gi gir1.2-atspi-2.0
  python3 fonts-dejavu-core fonts-liberation
  desktop-file-utils appstream dpkg-dev file"

# tools/package --install-check checks the package as Debian does.
TARVIK_PACKAGE_CHECK_PACKAGES="lintian"

# The fuzz targets need clang and its sanitizer and fuzzer runtimes.
TARVIK_FUZZ_PACKAGES="clang libclang-rt-14-dev"

# tarvik_missing_packages [PACKAGES]: those of the list (default: all the build needs) not yet
# installed.
tarvik_missing_packages() {
  local missing="" p
  for p in ${1:-$TARVIK_PACKAGES}; do
    dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$' ||
      missing="$missing $p"
  done
  echo "$missing"
}

tarvik_install() {
  local missing
  missing=$(tarvik_missing_packages "${1:-}")
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing:$missing" >&2
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q >&2
    # shellcheck disable=SC2086
    apt-get install -y -q --no-install-recommends $missing >&2
  else
    echo "These packages are missing. Install them, then run this again:" >&2
    echo "  sudo apt-get install --no-install-recommends$missing" >&2
    exit 1
  fi
}

# tarvik_build DIR [cmake options...]: configures and builds everything; TARVIK_CMAKE_ARGS adds
# more (CI: -DTARVIK_WERROR=ON).
tarvik_build() {
  local dir=$1
  shift
  tarvik_build_target "$dir" all "$@"
}

# tarvik_build_target DIR TARGET [cmake options...]: configures, then builds TARGET and what it
# needs only.
tarvik_build_target() {
  local dir=$1 target=$2
  shift 2
  # shellcheck disable=SC2086
  cmake -S "$TARVIK_ROOT" -B "$dir" "$@" ${TARVIK_CMAKE_ARGS:-} >/dev/null
  cmake --build "$dir" --target "$target" -j "$(nproc)"
}

# tarvik_ctest DIR [ctest options...]: runs the suite built in DIR, as many tests at a time as
# there are cores. No session around it: every test brings its own (tools/isolated). On a
# saturated machine a web engine's helper process now and then fails to start ("cannot open
# display", a short read from its socket) before the test has done anything; a test that fails
# runs once more from the start, in a session of its own, and fails the suite if it fails again.
# The first run's output stays in the log.
tarvik_ctest() {
  local dir=$1
  shift
  (cd "$dir" && ctest --output-on-failure --timeout 300 -j "$(nproc)" --repeat until-pass:2 "$@")
}

# tarvik_headless DIR COMMAND...: runs COMMAND in DIR with its own X server (Xvfb), its own
# session bus with an unlocked keyring, and fresh XDG directories, so nothing of the user's is
# touched and nothing of the user's is needed. The accessibility bus and its registry
# (at-spi2-core) start on demand through the session bus, at the first AT-SPI client's call; the
# GTK programs of the suite stay off it (NO_AT_BRIDGE=1), but for a test that drives the program
# through AT-SPI, which clears the variable for the program it starts (tests/app/TestAtspi.py).
# The tests need none of it (they run under tools/isolated); it is for running the program itself.
tarvik_headless() {
  local dir=$1 scratch runtime status=0
  shift
  scratch=$(mktemp -d)
  runtime=$(mktemp -d)
  chmod 700 "$runtime"
  # Some tests drop root for a step (a file root could read anyway): their temporary files must
  # be reachable by another user, so the scratch tree can be passed through and tmp is shared.
  chmod 711 "$scratch"
  mkdir -m 1777 "$scratch/tmp"
  (cd "$dir" &&
    XDG_DATA_HOME=$scratch/data XDG_CACHE_HOME=$scratch/cache XDG_CONFIG_HOME=$scratch/config \
    XDG_STATE_HOME=$scratch/state \
    XDG_RUNTIME_DIR=$runtime TMPDIR=$scratch/tmp NO_AT_BRIDGE=1 \
      xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- sh -c \
      'echo -n test | gnome-keyring-daemon --unlock --components=secrets >/dev/null && exec "$@"' \
      headless "$@") || status=$?
  rm -rf "$scratch" "$runtime"
  return $status
}
