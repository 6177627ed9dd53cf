#!/usr/bin/env bash
# ResourcesTest.sh: checks a built program (quarnel.exe or quarnel-user.exe) as a file: a
# stripped console program that needs no DLL beyond Windows' own, with its manifest (asking for
# the execution level given), version resource and icon.
# Usage: ResourcesTest.sh <program.exe> <objdump> <windres> <execution level>
set -euo pipefail
[ $# -eq 4 ] || {
  echo "usage: $0 <program.exe> <objdump> <windres> <execution level>" >&2
  exit 2
}
readonly program="$1" objdump="$2" windres="$3" level="$4"
readonly file_name="$(basename "$program")"

failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}
# Each expected line must stand in `text` as a whole line, blanks at either end aside.
expect_lines() {
  local what="$1" text="$2" line
  shift 2
  for line in "$@"; do
    grep -q -x -F -e "$line" <<<"$(sed 's/^[[:space:]]*//; s/[[:space:]]*$//' <<<"$text")" ||
      fail "$what: no line \"$line\""
  done
}

headers="$("$objdump" -p "$program")"
expect_lines "PE headers" "$headers" "Subsystem		00000003	(Windows CUI)"
dlls="$(grep 'DLL Name:' <<<"$headers" | awk '{print toupper($3)}' | sort | tr '\n' ' ')"
[ "$dlls" = "ADVAPI32.DLL KERNEL32.DLL MSVCRT.DLL " ] || fail "imports DLLs beyond Windows' own: $dlls"

# Stripped: no debug sections and no symbol table; those live in quarnel.exe.debug.
debug_sections="$("$objdump" -h "$program" | awk '$2 ~ /^\.(debug|zdebug)/ {print $2}' | tr '\n' ' ')"
[ -z "$debug_sections" ] || fail "carries debug sections: $debug_sections"
! grep -q 'HAS_SYMS' <<<"$("$objdump" -f "$program")" || fail "carries a symbol table"

resources="$("$windres" -i "$program" -O rc)"
# Manifest: the one resource of type 24 with ID 1, as Windows looks it up.
manifest="$(sed -n '/^1 24 /,/^END/p' <<<"$resources" | sed -n 's/^ *"\(.*\)\\n"$/\1/p' |
  sed 's/""/"/g')"
[ -n "$manifest" ] || fail "no manifest"
expect_lines "manifest" "$manifest" \
  "<requestedExecutionLevel level=\"$level\" uiAccess=\"false\"/>" \
  '<supportedOS Id="{e2011457-1546-43c5-a5fe-008deee3d3f0}"/>' \
  '<supportedOS Id="{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"/>' \
  '<supportedOS Id="{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}"/>' \
  '<supportedOS Id="{1f676c76-80e1-4239-95bb-83d0f6d0da78}"/>' \
  '<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>'
# Nothing else: the elements of the manifest are exactly these.
elements="$(grep -o '<[a-zA-Z][a-zA-Z]*' <<<"$manifest" | sort | uniq -c | awk '{print $2 "=" $1}' |
  tr '\n' ' ')"
[ "$elements" = "<application=1 <assembly=1 <compatibility=1 <requestedExecutionLevel=1 <requestedPrivileges=1 <security=1 <supportedOS=5 <trustInfo=1 " ] ||
  fail "manifest elements: $elements"

version="$(sed -n '/^1 VERSIONINFO/,/^END/p' <<<"$resources")"
expect_lines "version resource" "$version" \
  'FILEVERSION 2, 2, 0, 0' \
  'PRODUCTVERSION 2, 2, 0, 0' \
  'BLOCK "040904E4"' \
  'VALUE "ProductName", "quarnel"' \
  "VALUE \"OriginalFilename\", \"$file_name\"" \
  "VALUE \"InternalName\", \"${file_name%.exe}\"" \
  'VALUE "FileDescription", "quarnel - Command line utility for editing Windows HOSTS file."' \
  'VALUE "FileVersion", "2.2.0.0"' \
  'VALUE "ProductVersion", "2.2.0.0"' \
  'VALUE "Translation", 0x409, 1252'

# The icon group: a 32x32 and a 16x16 image, 32 bits each.
icons="$(sed -n '/^1 14 /,/^END/p' <<<"$resources")"
expect_lines "icon" "$icons" \
  '"\040\040\000\000", 1, 32, 0x10a8L, 1,	/* Element no 1.  */' \
  '"\020\020\000\000", 1, 32, 0x468L, 2	/* Element no 2.  */'

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "resources of $file_name: passed"
