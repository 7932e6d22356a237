# Sourced by the end-to-end scripts: a work folder removed when the script ends (kept, and
# named, with KEEP=1), a count of failures, and the closing line with its status.
work=$(mktemp -d)
[ -n "${KEEP:-}" ] && echo "work folder: $work"
at_exit() { :; }  # a script that starts a server of its own (tmux) stops it here
trap 'at_exit; [ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Ends the script: "NAME: all passed" and status 0, or status 1 after any failure.
finish() {
  [ "$failures" -eq 0 ] && echo "$1: all passed"
  exit $((failures > 0))
}
