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

# Runs "$@" with NAME, a file of the current folder, bound to the memory image of the process,
# which opens but cannot be read, in a mount namespace of its own (a link to that image would
# lead outside the application, and a run never reads such a file). Status 77 where this machine
# gives no mount namespace.
with_unreadable_file() {  # NAME command...
  local name=$1 user=()
  shift
  [ "$(id -u)" -eq 0 ] || user=(--map-root-user)
  : >"$name"
  unshare --mount "${user[@]}" sh -c \
    'mount --bind /proc/$$/mem "$1" 2>/dev/null || exit 77; shift; exec "$@"' sh "$name" "$@"
}
unreadable_file_possible() {
  [ -r /proc/self/mem ] && (cd "$work" && with_unreadable_file probe true >/dev/null 2>&1)
}

# Waits until the process $2 has a file of the folder $1 open (a nameless file there shows as
# "FOLDER/#inode (deleted)"), or has ended (status 1).
wait_for_fd_in() {  # FOLDER PID
  until ls -l "/proc/$2/fd" 2>/dev/null | grep "$1/" >/dev/null; do
    [ -e "/proc/$2" ] || return 1
    grep -q '^State:.*Z' "/proc/$2/status" 2>/dev/null && return 1
  done
  return 0
}
