# Shared by the scripts in this folder: Debian packages, builds and a display.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev binutils pkg-config
  libgtest-dev libgmock-dev
  libgl1-mesa-dev libgl1-mesa-dri libegl-dev libglu1-mesa-dev libglut-dev
  xvfb xauth libxtst-dev xdotool libpng-dev
  dpkg-dev file lintian patchelf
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

# configure DIR [cmake options...]
configure() {
  local dir=$1
  shift
  cmake -S "$root" -B "$root/$dir" -G Ninja "$@" >/dev/null
}

# build DIR [cmake options...]
build() {
  configure "$@"
  cmake --build "$root/$1"
}

# The clang build with AddressSanitizer and UndefinedBehaviorSanitizer, in
# build-san/; it holds the fuzzer too.  With debug information, so that a
# crash's stack names files and lines.
san_build=("${everything[@]}" -DTARSEL_WERROR=ON -DTARSEL_SANITIZE=ON -DCMAKE_CXX_COMPILER=clang++
  -DTARSEL_BUILD_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo)

fuzz_work=$root/build-san

# fuzz [libFuzzer options...]: runs build-san's fuzzer on $DISPLAY, from
# fuzz/corpus/, growing a working corpus in build-san/corpus/; a crash is
# written to build-san/ and fails the run.  While it runs, its process id is
# in build-san/fuzz.pid.
fuzz() {
  mkdir -p "$fuzz_work/corpus"
  cp -n "$root"/fuzz/corpus/* "$fuzz_work/corpus/"
  # Mesa and GLX leave memory at exit from a driver already unloaded.
  ASAN_OPTIONS=detect_leaks=0 "$fuzz_work/bin/tarsel_fuzz" "$@" -timeout=20 -rss_limit_mb=4096 \
    -artifact_prefix="$fuzz_work/" -print_final_stats=1 "$fuzz_work/corpus" &
  local fuzzer=$!
  echo "$fuzzer" >"$fuzz_work/fuzz.pid"
  local status=0
  wait "$fuzzer" || status=$?
  rm -f "$fuzz_work/fuzz.pid"
  return "$status"
}

# merge_corpus: fuzz/corpus/ minimised anew, with -merge=1, from itself and
# the working corpus: a unit is kept if it reaches an edge of the code that
# no unit kept before it reaches (how often it runs one is not counted, which
# would keep three times the units).
merge_corpus() {
  local merged=$fuzz_work/corpus-merged
  rm -rf "$merged"
  mkdir -p "$merged"
  ASAN_OPTIONS=detect_leaks=0 "$fuzz_work/bin/tarsel_fuzz" -merge=1 -use_counters=0 -timeout=20 \
    -rss_limit_mb=4096 "$merged" "$root/fuzz/corpus" "$fuzz_work/corpus"
  rm -rf "$root/fuzz/corpus"
  mv "$merged" "$root/fuzz/corpus"
}

source "$root/scripts/displays.sh"
