# Shared by tools/run and tools/test: install what is missing, then configure and build.
# Sourced, not run.

TARVIK_PACKAGES="build-essential cmake pkg-config googletest libgtest-dev libbenchmark-dev
  libgtkmm-3.0-dev libwebkit2gtk-4.1-dev libsecret-1-dev libicu-dev
  gnome-keyring dbus dbus-x11 xvfb xauth bubblewrap openbox xdotool xclip imagemagick
  python3 fonts-dejavu-core fonts-liberation
  desktop-file-utils appstream dpkg-dev file"

tarvik_missing_packages() {
  local missing="" p
  for p in $TARVIK_PACKAGES; do
    dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$' ||
      missing="$missing $p"
  done
  echo "$missing"
}

tarvik_install() {
  local missing
  missing=$(tarvik_missing_packages)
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

# tarvik_build DIR [cmake options...]
tarvik_build() {
  local dir=$1
  shift
  cmake -S "$TARVIK_ROOT" -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j "$(nproc)"
}
