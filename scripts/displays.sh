# X servers of a script's own (sourced by common.sh): each on a free display
# number, stopped by its process id when the script exits.

displays=()
display_pids=()
# The first display number tried; one with a lock file or a socket is taken.
next_display=${TARSEL_DISPLAY_FIRST:-100}

stop_displays() {
  local pid
  for pid in "${display_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${display_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  display_pids=()
}

# launch_display LOG [Xvfb options...]: starts Xvfb on the next free number;
# sets `launched` (its name) and `launched_pid`.
launch_display() {
  local log=$1 n=$next_display
  shift
  while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
  next_display=$((n + 1))
  # -noreset: the server must outlive each test process that leaves it.
  Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp -noreset "$@" >>"$log" 2>&1 &
  launched=":$n"
  launched_pid=$!
}

# start_displays COUNT LOG [Xvfb options...]: starts COUNT servers at once and
# appends their names to `displays` once each listens.  A server that lost its
# number to another starting at the same moment is started again on the next.
start_displays() {
  local count=$1 log=$2 i j tries
  shift 2
  local names=() pids=()
  trap stop_displays EXIT
  for ((i = 0; i < count; i++)); do
    launch_display "$log" "$@"
    names+=("$launched") pids+=("$launched_pid")
  done
  display_pids+=("${pids[@]}")
  for ((i = 0; i < count; i++)); do
    tries=0
    until [ -S "/tmp/.X11-unix/X${names[i]#:}" ]; do
      if ((++tries > 200)); then
        echo "Xvfb ${names[i]} did not start: see $log" >&2
        return 1
      fi
      if ! kill -0 "${pids[i]}" 2>/dev/null; then
        launch_display "$log" "$@"
        for j in "${!display_pids[@]}"; do
          [ "${display_pids[j]}" != "${pids[i]}" ] || display_pids[j]=$launched_pid
        done
        names[i]=$launched pids[i]=$launched_pid
      fi
      sleep 0.05
    done
  done
  displays+=("${names[@]}")
}

# Starts Xvfb on a free display when there is none.
ensure_display() {
  [ -n "${DISPLAY:-}" ] && return
  start_displays 1 /dev/null
  export DISPLAY=${displays[0]}
}
