# Phases of a long script: a heading and the elapsed time for each, a summary
# at the end. Source it; set PHASE_LOG_DIR first (the summary rows go there,
# so that phases run in a background lane count too).

phase_begin_summary() {
  mkdir -p "$PHASE_LOG_DIR"
  : >"$PHASE_LOG_DIR/summary"
  PHASES_STARTED=$SECONDS
}

phase_elapsed() { printf '%dm%02ds' $(($1 / 60)) $(($1 % 60)); }

# phase NAME COMMAND...: runs COMMAND under a heading; returns its status.
phase() {
  local name=$1 start=$SECONDS status=0 result
  shift
  printf '\n==== %s ====\n' "$name"
  "$@" || status=$?
  if ((status == 0)); then result=ok; else result="FAILED (exit $status)"; fi
  printf '==== %s: %s after %s ====\n' "$name" "$result" "$(phase_elapsed $((SECONDS - start)))"
  printf '%-34s %8s  %s\n' "$name" "$(phase_elapsed $((SECONDS - start)))" "$result" >>"$PHASE_LOG_DIR/summary"
  return "$status"
}

# phase_summary: prints every phase's row; fails when any phase failed.
phase_summary() {
  printf '\n==== summary (%s in all) ====\n' "$(phase_elapsed $((SECONDS - PHASES_STARTED)))"
  cat "$PHASE_LOG_DIR/summary"
  ! grep -q 'FAILED' "$PHASE_LOG_DIR/summary"
}
