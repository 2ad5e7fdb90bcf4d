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

# Empty values are refused alike for every option that takes one, and so are oversized windows.
for opt in --frames --seed --data-dir --scene --screenshot --log-file --events --assets \
           --portrait-base --window; do
  expect 2 --headless "$opt" ""
done
expect 2 --window 16384x16384
expect 2 --window 8192x8192
expect 2 --window 100x9000

# Output files: written beside the target and renamed; only an absent or regular target is
# replaced. A device node of our own stands in for /dev/full where we may make one.

full=/dev/full
if [ "$(id -u)" = 0 ] && mknod "$tmp/full" c 1 7 2>/dev/null; then full="$tmp/full"; fi
mkfifo "$tmp/pipe"
mkdir "$tmp/folder"
echo old >"$tmp/old.txt"
ln -s "$tmp/old.txt" "$tmp/link"
for opt in --events --log-file --screenshot; do
  # target, exit code, what the target must be afterwards
  while read -r target code after; do
    [ "$opt" = --screenshot ] && [ "$code" = 0 ] && continue  # a window case, below
    rm -f "$tmp/new.txt"; echo old >"$tmp/old.txt"
    expect "$code" --headless --frames 3 --seed 1 --data-dir "$tmp/data" "$opt" "$target"
    case "$after" in
      written) [ -f "$target" ] && ! grep -qx old "$target" ||
                 { echo "FAIL: $opt $target was not written"; fail=1; } ;;
      device) [ -c "$target" ] || { echo "FAIL: $opt replaced the device $target"; fail=1; } ;;
      pipe) [ -p "$target" ] || { echo "FAIL: $opt replaced the pipe"; fail=1; } ;;
      folder) [ -d "$target" ] || { echo "FAIL: $opt replaced the folder"; fail=1; } ;;
      link) [ -L "$target" ] && grep -qx old "$tmp/old.txt" ||
              { echo "FAIL: $opt replaced the link or what it points at"; fail=1; } ;;
      absent) [ ! -e "$target" ] || { echo "FAIL: $opt made $target"; fail=1; } ;;
    esac
  done <<EOF2
$tmp/new.txt 0 written
$tmp/old.txt 0 written
$full 2 device
$tmp/pipe 2 pipe
$tmp/folder 2 folder
$tmp/link 2 link
$tmp/missing/new.txt 2 absent
EOF2
done
# A write that fails ends with one line and exit 1, and leaves the target as it was. A file size
# limit of nothing stands in for a full disk (the store's own refused writes only warn).
for opt in --events --log-file; do
  echo old >"$tmp/old.txt"
  # Through a pipe: the limit would stop a file holding stderr too.
  err=$( (trap '' XFSZ; ulimit -f 0
          exec "$bin" --headless --frames 300 --seed 1 --data-dir "$tmp/data" "$opt" "$tmp/old.txt" \
            2>&1 >/dev/null) ); got=$?
  lines=$(grep -c '^tangle-arena:' <<<"$err")
  if [ "$got" != 1 ] || [ "$lines" != 1 ] || ! grep -q "writing '$tmp/old.txt' failed" <<<"$err"; then
    echo "FAIL: $opt into a full file exited $got with:"; echo "$err"; fail=1
  fi
  grep -qx old "$tmp/old.txt" || { echo "FAIL: $opt changed its target on failure"; fail=1; }
done
left=$(find "$tmp" -name '*.tmp-*' | wc -l)
[ "$left" = 0 ] || { echo "FAIL: $left temporary files left behind"; fail=1; }
# A piece of a match in a real (offscreen) window, clean under the sanitizers, and its screenshot.
if SDL_VIDEODRIVER=offscreen "$bin" --autopilot --frames 150 --seed 1 --data-dir "$tmp/data" \
     --screenshot "$tmp/shot.png" >"$tmp/out" 2>"$tmp/err"; then
  [ "$(head -c 4 "$tmp/shot.png" | tail -c 3)" = PNG ] || { echo "FAIL: no PNG written"; fail=1; }
else
  echo "FAIL: the windowed screenshot run failed:"; cat "$tmp/err"; fail=1
fi

[ $fail = 0 ] && echo "cli: all cases passed"
exit $fail
