#!/usr/bin/env bash
# Compiler launcher of a build whose warnings are errors (ORVANE_WERROR): runs the compile it is
# given and fails it when the compiler printed a warning. -Werror itself is left off the command
# line, so a build that fails on warnings and one that only prints them compile with the same
# command and share the compiler cache; ccache replays a cached unit's warnings, which fail it
# here again.
#   fail_on_warning.sh COMPILER ARGS...
set -u
log=$(mktemp)
trap 'rm -f "$log"' EXIT
"$@" 2>"$log"
status=$?
cat "$log" >&2
if [ "$status" -eq 0 ] && grep -q ': warning: ' "$log"; then
  # Remove the object, or the next build would take the unit for done.
  previous=
  for arg in "$@"; do
    [ "$previous" = -o ] && rm -f "$arg"
    previous=$arg
  done
  echo "error: warnings are errors in this build (ORVANE_WERROR=ON)" >&2
  status=1
fi
exit "$status"
