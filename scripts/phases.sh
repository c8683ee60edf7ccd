# Phases of a long script in lanes that run side by side: a heading and the
# elapsed time for each phase, each result on the terminal as it ends, a line
# per running lane every minute, a summary at the end. Source it; set
# PHASE_LOG_DIR first (lane logs, lane states and summary rows go there).
#
#   phase_begin_summary          once, first
#   lane NAME FUNCTION [followed]
#                                runs FUNCTION in the background as lane NAME,
#                                its output in PHASE_LOG_DIR/NAME-lane.log
#                                ("followed": shown by lane_follow)
#   lane_follow NAME             shows lane NAME's output as it comes until the
#                                lane ends; returns its status
#   lanes_wait                   waits for the other lanes, prints their logs;
#                                fails when any failed
#   phase NAME COMMAND...        runs COMMAND as a phase of the current lane
#   phase_summary LANE...        every row, lane by lane in the order given;
#                                fails when any phase failed

PHASE_LANE=main
PHASE_FOLLOWED=1  # this shell's output is on the terminal
declare -A PHASE_LANE_PIDS=()
PHASE_LANES=()

phase_begin_summary() {
  mkdir -p "$PHASE_LOG_DIR"
  rm -f "$PHASE_LOG_DIR"/*.summary "$PHASE_LOG_DIR"/*.now "$PHASE_LOG_DIR"/*-lane.log
  PHASES_STARTED=$SECONDS
  # Results and progress reach the terminal also from a lane whose output
  # goes to its log.
  exec {PHASE_TERMINAL}>&1
}

phase_elapsed() { printf '%dm%02ds' $(($1 / 60)) $(($1 % 60)); }

# phase NAME COMMAND...: runs COMMAND under a heading; returns its status.
phase() {
  local name=$1 start=$SECONDS status=0 result took row
  shift
  printf '%s %s\n' "$start" "$name" >"$PHASE_LOG_DIR/$PHASE_LANE.now"
  printf '\n==== %s ====\n' "$name"
  "$@" || status=$?
  rm -f "$PHASE_LOG_DIR/$PHASE_LANE.now"
  if ((status == 0)); then result=ok; else result="FAILED (exit $status)"; fi
  took=$(phase_elapsed $((SECONDS - start)))
  printf '==== %s: %s after %s ====\n' "$name" "$result" "$took"
  row=$(printf '%-42s %8s  %s' "$name" "$took" "$result")
  echo "$row" >>"$PHASE_LOG_DIR/$PHASE_LANE.summary"
  if [ -z "$PHASE_FOLLOWED" ]; then printf '(%s lane) %s\n' "$PHASE_LANE" "$row" >&"$PHASE_TERMINAL"; fi
  return "$status"
}

lane() {
  local name=$1 function=$2
  : >"$PHASE_LOG_DIR/$name-lane.log"
  (
    PHASE_LANE=$name
    PHASE_FOLLOWED=
    if [ "${3-}" = followed ]; then PHASE_FOLLOWED=1; fi
    "$function"
  ) >>"$PHASE_LOG_DIR/$name-lane.log" 2>&1 &
  PHASE_LANE_PIDS[$name]=$!
  PHASE_LANES+=("$name")
}

lane_follow() {
  local pid=${PHASE_LANE_PIDS[$1]}
  tail -n +1 -f --pid="$pid" "$PHASE_LOG_DIR/$1-lane.log"
  unset "PHASE_LANE_PIDS[$1]"
  wait "$pid"
}

lanes_wait() {
  local name status=0
  for name in "${PHASE_LANES[@]}"; do
    [ -n "${PHASE_LANE_PIDS[$name]-}" ] || continue
    wait "${PHASE_LANE_PIDS[$name]}" || status=1
    unset "PHASE_LANE_PIDS[$name]"
    printf '\n==== output of the %s lane ====\n' "$name"
    cat "$PHASE_LOG_DIR/$name-lane.log"
  done
  return "$status"
}

# phase_progress_line LANE: what the lane does now, from its state and the
# last line of its output; nothing when it runs no phase.
phase_progress_line() {
  local lane=$1 start name last detail
  read -r start name <"$PHASE_LOG_DIR/$lane.now" 2>/dev/null || return 0
  # the last line the running phase wrote (a heading starts afresh)
  last=$(tail -n 50 "$PHASE_LOG_DIR/$lane-lane.log" 2>/dev/null | awk '/^==== /{l=""; next} NF{l=$0} END{print l}') || true
  if [[ $last =~ ^\[([0-9]+)/([0-9]+)\] ]]; then
    detail="building, ${BASH_REMATCH[1]} of ${BASH_REMATCH[2]} targets"
  elif [[ $last =~ ^[[:space:]]*([0-9]+)/([0-9]+)\ Test ]]; then
    detail="${BASH_REMATCH[1]} of ${BASH_REMATCH[2]} tests done"
  elif [ -n "$last" ]; then
    detail="last output: ${last:0:80}"
  else
    detail="no output yet"
  fi
  printf '%s lane: %s, %s (%s)\n' "$lane" "$name" "$detail" "$(phase_elapsed $((SECONDS - start)))"
}

# phase_progress: every minute, a line per lane that runs a phase, until it
# is ended by PID. It waits in the shell itself (no sleeping child is left).
phase_progress() {
  local state
  while :; do
    read -rt 60 <> <(:) || true
    for state in "$PHASE_LOG_DIR"/*.now; do
      [ -e "$state" ] || continue
      state=${state##*/}
      phase_progress_line "${state%.now}"
    done
  done >&"$PHASE_TERMINAL"
}

# phase_summary LANE...: prints every phase's row; fails when any phase failed.
phase_summary() {
  local name
  printf '\n==== summary (%s in all) ====\n' "$(phase_elapsed $((SECONDS - PHASES_STARTED)))"
  for name in "$@"; do
    if [ -f "$PHASE_LOG_DIR/$name.summary" ]; then cat "$PHASE_LOG_DIR/$name.summary"; fi
  done
  ! cat "$PHASE_LOG_DIR"/*.summary 2>/dev/null | grep -q 'FAILED'
}
