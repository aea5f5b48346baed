# Shared by the scripts in this folder: Debian packages, builds and a display.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev binutils pkg-config
  libgtest-dev libgmock-dev
  libgl1-mesa-dev libgl1-mesa-dri libegl-dev libglu1-mesa-dev libglut-dev
  xvfb xauth libxtst-dev xdotool libpng-dev
)

# Installs whichever of the packages are missing, as root or through sudo.
install_packages() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return
  echo "installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Everything a developer's build makes besides the libraries; a bare
# configuration builds only the libraries and the smoke program.
everything=(-DTARSEL_BUILD_TESTS=ON -DTARSEL_BUILD_DEMO=ON -DTARSEL_BUILD_DOCS=ON)

# build DIR [cmake options...]
build() {
  local dir=$1
  shift
  cmake -S "$root" -B "$root/$dir" -G Ninja "$@" >/dev/null
  cmake --build "$root/$dir"
}

xvfb_pid=""
stop_display() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
}

# Starts Xvfb on a free display when there is none; stopped on exit.
ensure_display() {
  [ -n "${DISPLAY:-}" ] && return
  local n=99
  while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
  # -noreset: the server must outlive each test process that leaves it.
  Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  xvfb_pid=$!
  trap stop_display EXIT
  for _ in $(seq 100); do
    [ -e "/tmp/.X11-unix/X$n" ] && break
    sleep 0.1
  done
  export DISPLAY=":$n"
}
