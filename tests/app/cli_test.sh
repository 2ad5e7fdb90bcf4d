#!/usr/bin/env bash
# The command line as a player or a script meets it: exit codes and one-line messages.
set -u
bin="$1"
tmp=$(mktemp -d)
trap 'chmod -R u+w "$tmp"; rm -rf "$tmp"' EXIT
fail=0

expect() {  # expect CODE ARGS...
  local code=$1; shift
  "$bin" "$@" >"$tmp/out" 2>"$tmp/err"
  local got=$?
  if [ "$got" != "$code" ]; then
    echo "FAIL: '$*' exited $got, wanted $code"; cat "$tmp/err"; fail=1; return
  fi
  if [ "$code" = 2 ]; then
    if [ "$(wc -l <"$tmp/err")" != 1 ]; then
      echo "FAIL: '$*' printed other than one line:"; cat "$tmp/err"; fail=1
    fi
  fi
}

expect 0 --help
grep -q -- '--headless' "$tmp/out" || { echo "FAIL: --help lacks --headless"; fail=1; }
expect 0 --version
expect 0 --headless --frames 3 --seed 7 --data-dir "$tmp/data"
[ -f "$tmp/data/settings.db" ] || { echo "FAIL: no settings store in --data-dir"; fail=1; }
expect 2 --bogus
expect 2 --frames 0
expect 2 --frames abc --headless
expect 2 --seed
mkdir -p "$tmp/ro" && chmod 555 "$tmp/ro"
if [ "$(id -u)" != 0 ]; then
  expect 2 --headless --frames 1 --data-dir "$tmp/ro/sub"
fi
touch "$tmp/file"
expect 2 --headless --frames 1 --data-dir "$tmp/file/sub"

[ $fail = 0 ] && echo "cli: all cases passed"
exit $fail
