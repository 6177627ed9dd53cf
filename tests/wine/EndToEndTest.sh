#!/usr/bin/env bash
# EndToEndTest.sh: runs quarnel.exe under Wine on the HOSTS file of the Wine prefix and checks
# the exact bytes of standard output, the exit code and the HOSTS file left behind. Wine sets
# WINDIR itself, so the program edits the prefix's own HOSTS file: the cases run one at a time,
# each from a HOSTS file of its own, and the prefix gets its old file back at the end.
# Usage: EndToEndTest.sh <case> <quarnel.exe> <wine-run.sh> <wine prefix>
set -euo pipefail
[ $# -eq 4 ] || { echo "usage: $0 <case> <quarnel.exe> <wine-run.sh> <wine prefix>" >&2; exit 2; }
readonly case_name="$1" program="$2" wine_run="$3"
export QUARNEL_WINEPREFIX="$(realpath -m "$4")"
readonly hosts="$QUARNEL_WINEPREFIX/drive_c/windows/system32/drivers/etc/hosts"
# The HOSTS path as the program names it: the resolver's folder as Wine's registry gives it
# (DataBasePath), then "hosts".
readonly hosts_windows_path='C:\windows\system32\drivers\etc\hosts'
readonly invalid_line=$'Invalid command line. Run quarnel /? for usage.\r\n'

work="$(mktemp -d)"
failures=0
"$wine_run" wineboot >/dev/null 2>&1
cp -p "$hosts" "$work/original-hosts" 2>/dev/null || true
restore_hosts() {
  rm -f "$hosts"
  [ -f "$work/original-hosts" ] && cp -p "$work/original-hosts" "$hosts"
  rm -rf "$work"
}
trap restore_hosts EXIT

fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

# A fresh HOSTS file with `bytes` (printf escapes allowed); a new file loses every attribute.
set_hosts() {
  rm -f "$hosts"
  printf "$1" >"$hosts"
}

# Runs the program with the arguments; its output lands in $work/out, its exit code in $status.
run_quarnel() {
  status=0
  "$wine_run" "$program" "$@" >"$work/out" 2>"$work/run-err" </dev/null || status=$?
}

expect_status() {
  [ "$status" -eq "$1" ] && return
  fail "$2: exit code $status, expected $1"
  # What Wine or the program said on the standard error stream, to tell the two apart.
  [ ! -s "$work/run-err" ] || sed 's/^/  stderr: /' "$work/run-err" >&2
}

# Compares the bytes of `file` with `expected` (printf escapes allowed).
expect_bytes() {
  local what="$1" expected="$2" file="$3"
  printf "$expected" >"$work/expected"
  if ! cmp -s "$work/expected" "$file"; then
    fail "$what differs"
    echo "--- expected" >&2
    od -c "$work/expected" | head -20 >&2
    echo "--- actual" >&2
    od -c "$file" | head -20 >&2
  fi
}

# Compares the first bytes of `file` with `expected` (printf escapes allowed), for output whose
# end holds words of the system.
expect_start() {
  local what="$1" expected="$2" file="$3"
  head -c "$(printf "$expected" | wc -c)" "$file" >"$work/start"
  expect_bytes "$what" "$expected" "$work/start"
}

# An error line ends with the system's words without their full stop, then CR LF. The words
# themselves are Wine's, not Windows', so they are not compared.
expect_error_line_ending() {
  local last_line
  last_line="$(tail -n 1 "$work/out")"
  case "$last_line" in
    *$'\r') ;;
    *) fail "$1: the error line does not end in CR LF" ;;
  esac
  case "${last_line%$'\r'}" in
    *'". '[A-Za-z]*[!.\ ]) ;;
    *) fail "$1: no system words after the path, or a full stop or blank after them" ;;
  esac
}

case_AddThenRemove() {
  set_hosts '127.0.0.1 localhost\r\n'
  run_quarnel /a 0.0.0.0 ads.example
  expect_status 0 "/a"
  expect_bytes "/a output" 'Adding entry to HOSTS file...\r\nDone.\r\n' "$work/out"
  expect_bytes "/a HOSTS file" '127.0.0.1 localhost\r\n0.0.0.0 ads.example\r\n' "$hosts"

  # The command word is lowered and host names compare without regard to ASCII case.
  run_quarnel /R ADS.Example
  expect_status 0 "/r"
  expect_bytes "/r output" 'Removing entry from HOSTS file...\r\nDone.\r\n' "$work/out"
  expect_bytes "/r HOSTS file" '127.0.0.1 localhost\r\n' "$hosts"
}

# The HOSTS file is the one the resolver reads: where DataBasePath names a folder, there.
case_ResolverDataFolder() {
  local key='HKLM\SYSTEM\CurrentControlSet\Services\Tcpip\Parameters'
  local moved="$QUARNEL_WINEPREFIX/drive_c/windows/moved"
  local saved
  saved="$("$wine_run" reg query "$key" /v DataBasePath 2>/dev/null | tr -d '\r' |
    awk '$1 == "DataBasePath" {print $2 "\t" substr($0, index($0, $3))}')"
  restore_value() {
    rm -rf "$moved"
    if [ -n "$saved" ]; then
      "$wine_run" reg add "$key" /v DataBasePath /t "${saved%%$'\t'*}" /d "${saved#*$'\t'}" /f \
        >/dev/null 2>&1
    else
      "$wine_run" reg delete "$key" /v DataBasePath /f >/dev/null 2>&1 || true
    fi
  }
  trap 'restore_value; restore_hosts' EXIT
  mkdir -p "$moved"
  set_hosts '127.0.0.1 localhost\r\n'
  "$wine_run" reg add "$key" /v DataBasePath /t REG_EXPAND_SZ /d '%SystemRoot%\moved' /f \
    >/dev/null 2>&1 || fail "cannot set DataBasePath"
  run_quarnel /a 0.0.0.0 moved.example
  expect_status 0 "/a with DataBasePath set"
  expect_bytes "/a output" 'Adding entry to HOSTS file...\r\nDone.\r\n' "$work/out"
  [ "$(tail -n 1 "$moved/hosts" 2>/dev/null)" = $'0.0.0.0 moved.example\r' ] ||
    fail "the entry is not in the HOSTS file of the folder that DataBasePath names"
  expect_bytes "the file under WINDIR" '127.0.0.1 localhost\r\n' "$hosts"

  # A value that names no folder: the file under WINDIR, as without the value.
  "$wine_run" reg add "$key" /v DataBasePath /t REG_SZ /d 'C:\nowhere' /f >/dev/null 2>&1
  run_quarnel /a 0.0.0.0 windir.example
  expect_status 0 "/a with DataBasePath naming no folder"
  expect_bytes "the file under WINDIR" '127.0.0.1 localhost\r\n0.0.0.0 windir.example\r\n' "$hosts"

  "$wine_run" reg delete "$key" /v DataBasePath /f >/dev/null 2>&1
  run_quarnel /r windir.example
  expect_status 0 "/r without DataBasePath"
  expect_bytes "the file under WINDIR" '127.0.0.1 localhost\r\n' "$hosts"
  restore_value
}

case_MissingHostsGetsDefaultText() {
  rm -f "$hosts"
  run_quarnel /a ::1 ads.example
  expect_status 0 "/a without a HOSTS file"
  expect_bytes "/a output" 'Adding entry to HOSTS file...\r\nDone.\r\n' "$work/out"
  [ "$(grep -c $'\r$' "$hosts")" -eq 22 ] || fail "not 21 default lines and the entry, each with CR LF"
  [ "$(head -n 1 "$hosts")" = $'# Copyright (c) 1993-2009 Microsoft Corp.\r' ] ||
    fail "the default text does not start the file"
  [ "$(tail -n 1 "$hosts")" = $'::1 ads.example\r' ] || fail "the entry is not the last line"
}

case_Utf16Hosts() {
  rm -f "$hosts"
  printf '\xff\xfe' >"$hosts"
  printf '127.0.0.1 localhost\r\n# caf\xc3\xa9\r\n' | iconv -f UTF-8 -t UTF-16LE >>"$hosts"
  run_quarnel /a 10.0.0.1 example.test
  expect_status 0 "/a on UTF-16"
  expect_bytes "/a output" 'Adding entry to HOSTS file...\r\nDone.\r\n' "$work/out"
  # Written back as UTF-8 without a byte-order mark.
  expect_bytes "HOSTS file" '127.0.0.1 localhost\r\n# caf\xc3\xa9\r\n10.0.0.1 example.test\r\n' \
    "$hosts"
}

case_HostsThroughLink() {
  # Wine shows a Unix symbolic link as a plain file, so only the program's own resolving of the
  # final path keeps the link and writes the file it leads to.
  local -r real="$work/real-hosts"
  printf '127.0.0.1 localhost\r\n' >"$real"
  rm -f "$hosts"
  ln -s "$real" "$hosts"
  run_quarnel /a 0.0.0.0 ads.example
  expect_status 0 "/a through a link"
  expect_bytes "/a output" 'Adding entry to HOSTS file...\r\nDone.\r\n' "$work/out"
  [ -L "$hosts" ] || fail "the link was replaced by a file"
  expect_bytes "the file the link leads to" '127.0.0.1 localhost\r\n0.0.0.0 ads.example\r\n' "$real"
  [ -z "$(find "$(dirname "$hosts")" -name '*.tmp*')" ] || fail "a temporary file remains"
}

case_ErrorReport() {
  set_hosts '127.0.0.1 localhost\r\n'
  run_quarnel /am 'C:\quarnel-missing-list.txt'
  expect_status 1 "/am with a missing entry file"
  expect_start "/am output" \
    'Adding entries to HOSTS file...\r\nEFOpenError: Cannot open file "C:\\quarnel-missing-list.txt". ' \
    "$work/out"
  [ "$(wc -l <"$work/out")" -eq 2 ] || fail "/am: not two lines"
  expect_error_line_ending "/am"
  expect_bytes "HOSTS file after /am" '127.0.0.1 localhost\r\n' "$hosts"

  # Under Wine as root the system would create the file anew; the program refuses it itself.
  run_quarnel /attr r
  expect_status 0 "/attr r"
  run_quarnel /rip 127.0.0.1 10.0.0.2
  expect_status 1 "/rip on a read-only HOSTS file"
  expect_start "/rip output" \
    "Replacing IP 127.0.0.1 with 10.0.0.2 ...\r\nEFCreateError: Cannot create file \"${hosts_windows_path//\\/\\\\}\". " \
    "$work/out"
  expect_error_line_ending "/rip"
  expect_bytes "HOSTS file after /rip" '127.0.0.1 localhost\r\n' "$hosts"
}

case_InvalidCommandLine() {
  set_hosts '127.0.0.1 localhost\r\n'
  local -a command_lines=(
    '/x'                       # no such command
    '/a 0.0.0.0'               # too few arguments
    '/a 1.2.3 host'            # an address that fails the check
    '/rip 1.2.3.4 fe80::1%4'   # the second address fails
    '/fdns now'                # an operand where none is taken
  )
  local command_line
  for command_line in "${command_lines[@]}"; do
    # shellcheck disable=SC2086  # the words are the arguments
    run_quarnel $command_line
    expect_status 2 "$command_line"
    expect_bytes "$command_line: output" "$invalid_line" "$work/out"
  done
  # A host with a line break would forge a second entry; the blank makes Wine quote it whole.
  run_quarnel /a 0.0.0.0 $'x.example\r\n6.6.6.6 bank.example'
  expect_status 2 "a host with CR LF"
  expect_bytes "a host with CR LF: output" "$invalid_line" "$work/out"
  expect_bytes "HOSTS file" '127.0.0.1 localhost\r\n' "$hosts"
}

case_RedirectedOutputCodePage() {
  set_hosts '127.0.0.1 localhost\r\n'
  # A UTF-8 locale carries the non-ASCII argument into Wine; Wine's ANSI code page stays 1252.
  local expected='Adding entries to HOSTS file...\r\nEFOpenError: Cannot open file "C:\\caf\xe9-?.txt". '
  local -r path=$'C:\\caf\xc3\xa9-\xe4\xb8\xad.txt'
  local how
  for how in file pipe; do
    status=0
    if [ "$how" = file ]; then
      QUARNEL_WINE_LOCALE=C.UTF-8 "$wine_run" "$program" /am "$path" >"$work/out" </dev/null ||
        status=$?
    else
      QUARNEL_WINE_LOCALE=C.UTF-8 "$wine_run" "$program" /am "$path" </dev/null |
        cat >"$work/out" || status=$?
    fi
    expect_status 1 "output to a $how"
    # In code page 1252, e-acute is the byte E9 and the CJK character becomes "?".
    expect_start "output to a $how in code page 1252" "$expected" "$work/out"
    expect_error_line_ending "output to a $how"
  done
}

# The Windows form of a Linux path: Wine's Z: drive is the Linux root.
windows_path() {
  local path="${1//\//\\}"
  printf 'Z:%s' "$path"
}

case_EntryFileEditsAndReplacement() {
  set_hosts '# list\r\n127.0.0.1 localhost\r\n0.0.0.0 Ads.Example old\r\n'
  printf '0.0.0.0 ads.example\r\n0.0.0.0 tracker.example # new\r\nbare.example\r\n' >"$work/list.txt"
  run_quarnel /AM "$(windows_path "$work/list.txt")"
  expect_status 0 "/am"
  expect_bytes "/am output" 'Adding entries to HOSTS file...\r\nDone.\r\n' "$work/out"
  expect_bytes "HOSTS file after /am" \
    '# list\r\n127.0.0.1 localhost\r\n0.0.0.0 ads.example\r\n0.0.0.0 tracker.example\r\n' "$hosts"

  run_quarnel /rip 0.0.0.0 127.0.0.2
  expect_status 0 "/rip"
  expect_bytes "/rip output" 'Replacing IP 0.0.0.0 with 127.0.0.2 ...\r\nDone.\r\n' "$work/out"
  expect_bytes "HOSTS file after /rip" \
    '# list\r\n127.0.0.1 localhost\r\n127.0.0.2 ads.example\r\n127.0.0.2 tracker.example\r\n' "$hosts"

  run_quarnel /rm "$(windows_path "$work/list.txt")"
  expect_status 0 "/rm"
  expect_bytes "/rm output" 'Removing entries from HOSTS file...\r\nDone.\r\n' "$work/out"
  expect_bytes "HOSTS file after /rm" '# list\r\n127.0.0.1 localhost\r\n' "$hosts"
}

case_BackupAndRestore() {
  set_hosts '127.0.0.1 localhost\n# last line without a break'
  local -r backup="$work/new/folder/hosts.bak"
  run_quarnel /b "$(windows_path "$backup")"
  expect_status 0 "/b"
  expect_bytes "/b output" 'Creating HOSTS file backup...\r\nDone.\r\n' "$work/out"
  expect_bytes "backup file" '127.0.0.1 localhost\r\n# last line without a break\r\n' "$backup"

  run_quarnel /res
  expect_status 0 "/res alone"
  expect_bytes "/res output" 'Restoring HOSTS file...\r\nDone.\r\n' "$work/out"
  [ "$(grep -c $'\r$' "$hosts")" -eq 21 ] || fail "/res alone: not the 21 default lines"

  run_quarnel /Res "$(windows_path "$backup")"
  expect_status 0 "/res from the backup"
  expect_bytes "HOSTS file after /res" '127.0.0.1 localhost\r\n# last line without a break\r\n' \
    "$hosts"

  run_quarnel /res "$(windows_path "$work/missing.bak")"
  expect_status 1 "/res from a missing file"
  expect_start "/res output" 'Restoring HOSTS file...\r\nEFOpenError: Cannot open file "Z:' \
    "$work/out"
  expect_error_line_ending "/res"
  expect_bytes "HOSTS file after a failed /res" \
    '127.0.0.1 localhost\r\n# last line without a break\r\n' "$hosts"
}

case_AttributesFlushAndUsage() {
  set_hosts '127.0.0.1 localhost\r\n'
  run_quarnel /attr A
  expect_status 0 "/attr A"
  expect_bytes "/attr output" 'Changing Attributes for HOSTS file...\r\nDone.\r\n' "$work/out"
  run_quarnel /rip 127.0.0.1 10.0.0.2
  expect_status 0 "/rip after /attr a"
  expect_bytes "HOSTS file after /rip" '10.0.0.2 localhost\r\n' "$hosts"

  run_quarnel /fdns
  expect_status 0 "/fdns"
  expect_bytes "/fdns output" '' "$work/out"

  run_quarnel '/?'
  expect_status 0 "/?"
  [ "$(grep -c $'\r$' "$work/out")" -eq 36 ] || fail "/?: not 36 lines"
  expect_start "/? output" 'Command line utility for editing Windows HOSTS file.\r\n\r\nUsage :\r\n' \
    "$work/out"

  # Without arguments the screen waits for a line; standard input at its end ends the wait.
  run_quarnel
  expect_status 0 "no arguments"
  [ "$(grep -c $'\r$' "$work/out")" -eq 29 ] || fail "usage screen: not 29 lines"
  [ "$(tail -n 1 "$work/out")" = $'Press any key to continue . . .\r' ] ||
    fail "usage screen: no prompt at the end"
}

# --- The console, the raw command line, HOSTS encodings, long lines, buffered output, slashes ---

# Runs the program on a pseudo-terminal (Wine gives it a console: a character device); what the
# terminal shows lands in $work/out without Wine's cursor sequences, the exit code in $status.
run_on_console() {
  local command_line="" argument
  for argument in "$wine_run" "$program" "$@"; do command_line+=" $(printf '%q' "$argument")"; done
  status=0
  # No CR before LF of the terminal's own: the bytes are the program's.
  script -qec "stty -onlcr; exec $command_line </dev/null" /dev/null >"$work/tty" || status=$?
  sed 's/\x1b\[?25[lh]//g' "$work/tty" >"$work/out"
}

case_ConsoleOutput() {
  set_hosts '127.0.0.1 localhost\r\n'
  run_on_console /a 0.0.0.0 ads.example
  expect_status 0 "/a on a console"
  expect_bytes "/a on a console" 'Adding entry to HOSTS file...\r\nDone.\r\n' "$work/out"
  expect_bytes "HOSTS file after /a" '127.0.0.1 localhost\r\n0.0.0.0 ads.example\r\n' "$hosts"

  # The console's output code page has e-acute, and Wine's console shows it in the terminal's
  # UTF-8; the CJK character is not in it and comes out as "?".
  QUARNEL_WINE_LOCALE=C.UTF-8 run_on_console /am $'C:\\caf\xc3\xa9-\xe4\xb8\xad.txt'
  expect_status 1 "/am on a console"
  expect_start "/am on a console" \
    'Adding entries to HOSTS file...\r\nEFOpenError: Cannot open file "C:\\caf\xc3\xa9-?.txt". ' \
    "$work/out"
  expect_error_line_ending "/am on a console"
}

# Runs the program with exactly `command_line` through the launcher built beside it; output in
# $work/out, the exit code in $status.
run_launched() {
  [ -n "${QUARNEL_LAUNCHER:-}" ] || { fail "QUARNEL_LAUNCHER names no launcher"; return; }
  status=0
  QUARNEL_LAUNCH_PROGRAM="$(windows_path "$(realpath "$program")")" \
    QUARNEL_LAUNCH_COMMAND_LINE="$1" "$wine_run" "$QUARNEL_LAUNCHER" >"$work/out" </dev/null ||
    status=$?
}

case_RawCommandLine() {
  set_hosts '127.0.0.1 localhost\r\n'
  # A quoted stretch inside a word joins the word; the program name is argument 0, whatever it is.
  run_launched '"odd name" /A 0.0.0.0 a"b c"d'
  expect_status 0 "quotes inside the host name"
  expect_bytes "/a output" 'Adding entry to HOSTS file...\r\nDone.\r\n' "$work/out"
  expect_bytes "HOSTS file after /a" '127.0.0.1 localhost\r\n0.0.0.0 ab cd\r\n' "$hosts"

  # Tabs are blanks, and an empty quoted argument vanishes with the blanks around it.
  run_launched $'x\t""\t/r\t"" "a"b'
  expect_status 0 "empty quoted arguments and tabs"
  expect_bytes "/r output" 'Removing entry from HOSTS file...\r\nDone.\r\n' "$work/out"
  expect_bytes "HOSTS file after /r" '127.0.0.1 localhost\r\n' "$hosts"

  # A backslash before the closing quote stays in the argument: the folder it names is made,
  # and no file can be created under that name.
  run_launched "x /b \"$(windows_path "$work/new dir")\\\""
  expect_status 1 "a backslash before the closing quote"
  expect_start "/b output" 'Creating HOSTS file backup...\r\nEFCreateError: ' "$work/out"
  [ -d "$work/new dir" ] || fail "the folder named before the closing quote was not made"
}

case_HostsEncodings() {
  # UTF-8 with its mark, and UTF-16 big-endian with its mark, are written back as UTF-8 alone.
  set_hosts '\xef\xbb\xbf# caf\xc3\xa9\r\n127.0.0.1 localhost\r\n'
  run_quarnel /a 10.0.0.1 example.test
  expect_status 0 "/a on UTF-8 with a mark"
  expect_bytes "HOSTS file from UTF-8 with a mark" \
    '# caf\xc3\xa9\r\n127.0.0.1 localhost\r\n10.0.0.1 example.test\r\n' "$hosts"

  rm -f "$hosts"
  printf '\xfe\xff' >"$hosts"
  printf '# caf\xc3\xa9 \xf0\x9f\x98\x80\n127.0.0.1 localhost' | iconv -f UTF-8 -t UTF-16BE >>"$hosts"
  run_quarnel /r localhost
  expect_status 0 "/r on UTF-16 big-endian"
  expect_bytes "/r output" 'Removing entry from HOSTS file...\r\nDone.\r\n' "$work/out"
  expect_bytes "HOSTS file from UTF-16 big-endian" '# caf\xc3\xa9 \xf0\x9f\x98\x80\r\n' "$hosts"

  # Ill-formed UTF-8 stops the edit before anything is written.
  set_hosts '# caf\xe9\r\n127.0.0.1 localhost\r\n'
  run_quarnel /a 10.0.0.1 example.test
  expect_status 1 "/a on ill-formed UTF-8"
  expect_start "/a output" 'Adding entry to HOSTS file...\r\nEEncodingError: ' "$work/out"
  [ "$(wc -l <"$work/out")" -eq 2 ] || fail "/a on ill-formed UTF-8: not two lines"
  expect_bytes "HOSTS file with ill-formed UTF-8" '# caf\xe9\r\n127.0.0.1 localhost\r\n' "$hosts"
}

case_LongAddress() {
  # 2,000 groups outrun the pattern engine's JIT stack; the line is an entry all the same.
  local address
  address="$(printf '1:%.0s' {1..2000})1"
  set_hosts "# keep\r\n$address victim\r\n"
  run_quarnel /r victim
  expect_status 0 "/r of a long-address entry"
  expect_bytes "HOSTS file after /r" '# keep\r\n' "$hosts"

  run_quarnel /a "$address" victim
  expect_status 0 "/a with a long address"
  expect_bytes "/a output" 'Adding entry to HOSTS file...\r\nDone.\r\n' "$work/out"
  expect_bytes "HOSTS file after /a" "# keep\r\n$address victim\r\n" "$hosts"
}

case_BufferedRedirectedOutput() {
  # A pipe whose reader has gone: the lines wait in the buffer, the edit runs, and the failed
  # last write at the end of the run is not reported.
  set_hosts '127.0.0.1 localhost\r\n0.0.0.0 victim\r\n'
  mkfifo "$work/pipe"
  exec {reader}<>"$work/pipe" {writer}>"$work/pipe"
  exec {reader}<&-
  status=0
  "$wine_run" "$program" /r victim >&"$writer" 2>"$work/err" </dev/null || status=$?
  exec {writer}>&-
  expect_status 0 "/r into a pipe without reader"
  expect_bytes "HOSTS file after /r into a pipe without reader" '127.0.0.1 localhost\r\n' "$hosts"
  expect_bytes "standard error after /r into a pipe without reader" '' "$work/err"

  # An error line longer than the buffer reaches a file whole, after the progress line.
  local -r name="C:\\$(printf 'm%.0s' {1..200}).txt"
  run_quarnel /am "$name"
  expect_status 1 "/am with a long missing path"
  expect_start "/am output" \
    "Adding entries to HOSTS file...\r\nEFOpenError: Cannot open file \"${name//\\/\\\\}\". " \
    "$work/out"
  [ "$(wc -l <"$work/out")" -eq 2 ] || fail "/am with a long missing path: not two lines"
  expect_error_line_ending "/am with a long missing path"
}

case_BackupPathWithSlashes() {
  set_hosts '127.0.0.1 localhost\r\n'
  run_quarnel /b "Z:$work/new1/new2/hosts.bak"
  expect_status 0 "/b with slashes"
  expect_bytes "/b output" 'Creating HOSTS file backup...\r\nDone.\r\n' "$work/out"
  expect_bytes "backup file behind slashes" '127.0.0.1 localhost\r\n' "$work/new1/new2/hosts.bak"
}

# The guarded edits keep ReadOnly through the rewrite; /rip still refuses a ReadOnly file.
case_ProtectionKeptThroughEdits() {
  set_hosts '127.0.0.1 localhost\r\n'
  run_quarnel /attr r
  expect_status 0 "/attr r"
  run_quarnel /a 0.0.0.0 kept.example
  expect_status 0 "/a on a ReadOnly file"
  expect_bytes "/a output" 'Adding entry to HOSTS file...\r\nDone.\r\n' "$work/out"
  expect_bytes "HOSTS file after /a" '127.0.0.1 localhost\r\n0.0.0.0 kept.example\r\n' "$hosts"
  [ -w "$hosts" ] && [ "$(id -u)" -ne 0 ] && fail "/a: the HOSTS file lost ReadOnly"
  run_quarnel /rip 127.0.0.1 10.0.0.1
  expect_status 1 "/rip on the still ReadOnly file"
  expect_start "/rip output" \
    "Replacing IP 127.0.0.1 with 10.0.0.1 ...\r\nEFCreateError: Cannot create file \"${hosts_windows_path//\\/\\\\}\". " \
    "$work/out"
  expect_bytes "HOSTS file after /rip" '127.0.0.1 localhost\r\n0.0.0.0 kept.example\r\n' "$hosts"
  local leftovers
  leftovers="$(find "$(dirname "$hosts")" -name '~quarnel-*')"
  [ -z "$leftovers" ] || fail "temporary files left: $leftovers"
  run_quarnel /attr a
}

# A new target on another drive, named relative to that drive's current folder: the temporary
# file must be made on that drive too. Q: is a tmpfs, so a move from C: cannot be a rename.
case_DriveRelativeNewTarget() {
  set_hosts '127.0.0.1 localhost\r\n'
  local -r drive="$(mktemp -d /dev/shm/quarnel-drive.XXXXXX)"
  local -r letter="$QUARNEL_WINEPREFIX/dosdevices/q:"
  ln -sfn "$drive" "$letter"
  run_quarnel /b 'Q:hosts.bak'
  expect_status 0 "/b Q:hosts.bak"
  expect_bytes "/b output" 'Creating HOSTS file backup...\r\nDone.\r\n' "$work/out"
  expect_bytes "backup on Q:" '127.0.0.1 localhost\r\n' "$drive/hosts.bak"
  [ "$(ls -A "$drive")" = "hosts.bak" ] || fail "more than the backup on Q:: $(ls -A "$drive")"
  rm -f "$letter"
  rm -rf "$drive"
}

# The questions of EndToEndQuestionsTest.cpp, of the same file, with the same bytes expected.
case_Questions() {
  local -r file='# questions\r\n127.0.0.1 localhost loopback # local\r\n::1 localhost\r\n999.1.1.1 app.example\r\n10.0.0.1 App.Example www.app.example\r\n10.0.0.2 a b c d e f g h i j\r\n10.0.0.3 app.example\r\n'
  local -r json_path='C:\\\\windows\\\\system32\\\\drivers\\\\etc\\\\hosts'
  set_hosts "$file"
  run_quarnel /q localhost
  expect_status 0 "/q localhost"
  expect_bytes "/q localhost" '127.0.0.1 localhost loopback # local\r\n::1 localhost\r\n' "$work/out"
  run_quarnel /Q APP.EXAMPLE
  expect_status 0 "/Q APP.EXAMPLE"
  expect_bytes "/Q APP.EXAMPLE" \
    '10.0.0.1 App.Example www.app.example\r\n10.0.0.3 app.example\r\n' "$work/out"
  run_quarnel /q j
  expect_status 3 "/q j"
  expect_bytes "/q j" '' "$work/out"
  run_quarnel /l '*.EXAMPLE'
  expect_status 0 "/l *.EXAMPLE"
  expect_bytes "/l *.EXAMPLE" \
    '10.0.0.1\tApp.Example\r\n10.0.0.1\twww.app.example\r\n10.0.0.3\tapp.example\r\n' "$work/out"
  run_quarnel /l loop?ack
  expect_status 0 "/l loop?ack"
  expect_bytes "/l loop?ack" '127.0.0.1\tloopback\r\n' "$work/out"
  run_quarnel /l '*.test'
  expect_status 3 "/l *.test"
  expect_bytes "/l *.test" '' "$work/out"
  run_quarnel /check
  expect_status 3 "/check"
  expect_bytes "/check" 'line 4: 999.1.1.1 is no valid IPv4 or IPv6 address: the resolver ignores this line\r\nline 6: 10 host names: Windows reads the first 9 and ignores j\r\nline 7: app.example: Windows uses line 5 (10.0.0.1) and never reaches this one (10.0.0.3)\r\n3 findings in 7 lines\r\n' "$work/out"
  run_quarnel /q a b
  expect_status 2 "/q a b"
  expect_bytes "/q a b" "$invalid_line" "$work/out"

  run_quarnel /q app.example /JSON
  expect_status 0 "/q /JSON"
  expect_bytes "/q /JSON" '{"path":"'"$json_path"'","host":"app.example","entries":[{"line":5,"address":"10.0.0.1","names":["App.Example","www.app.example"],"comment":null},{"line":7,"address":"10.0.0.3","names":["app.example"],"comment":null}]}\r\n' "$work/out"
  run_quarnel /l '*.test' /json
  expect_status 3 "/l *.test /json"
  expect_bytes "/l *.test /json" '{"path":"'"$json_path"'","mask":"*.test","entries":[]}\r\n' "$work/out"
  run_quarnel /check /json
  expect_status 3 "/check /json"
  expect_bytes "/check /json" '{"path":"'"$json_path"'","findings":[{"line":4,"kind":"invalid-address","words":"999.1.1.1 is no valid IPv4 or IPv6 address: the resolver ignores this line"},{"line":6,"kind":"too-many-names","words":"10 host names: Windows reads the first 9 and ignores j"},{"line":7,"kind":"duplicate","words":"app.example: Windows uses line 5 (10.0.0.1) and never reaches this one (10.0.0.3)"}],"lines":7}\r\n' "$work/out"
  expect_bytes "HOSTS file after the questions" "$file" "$hosts"

  # Lines go out in the ANSI code page (1252 under Wine), JSON in UTF-8 all the same.
  set_hosts '\xef\xbb\xbf10.0.0.1 caf\xc3\xa9 # \xe4\xb8\xad\r\n'
  run_quarnel /l
  expect_status 0 "/l of a non-ASCII name"
  expect_bytes "/l of a non-ASCII name" '10.0.0.1\tcaf\xe9\r\n' "$work/out"
  run_quarnel /l /json
  expect_status 0 "/l /json of a non-ASCII name"
  expect_bytes "/l /json of a non-ASCII name" '{"path":"'"$json_path"'","mask":null,"entries":[{"line":1,"address":"10.0.0.1","names":["caf\xc3\xa9"],"comment":"\xe4\xb8\xad"}]}\r\n' "$work/out"

  rm -f "$hosts"
  run_quarnel /check
  expect_status 1 "/check without a HOSTS file"
  expect_start "/check without a HOSTS file" "EFOpenError: Cannot open file \"${hosts_windows_path//\\/\\\\}\". " "$work/out"
  expect_error_line_ending "/check without a HOSTS file"
}

if ! declare -F "case_$case_name" >/dev/null; then
  echo "no such case: $case_name" >&2
  exit 2
fi
"case_$case_name"
if [ "$failures" -gt 0 ]; then
  echo "$case_name: $failures check(s) failed" >&2
  exit 1
fi
echo "$case_name: passed"
