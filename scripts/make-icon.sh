#!/usr/bin/env bash
# make-icon.sh: turns a text drawing (res/quarnel-icon.txt) into a Windows .ico file of 32-bit
# images. Usage: make-icon.sh drawing.txt icon.ico
# The drawing holds "palette <char> <RRGGBBAA>" lines, then square grids of palette characters,
# one per image size, separated by empty lines; lines starting with "#" are comments.
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 drawing.txt icon.ico" >&2; exit 2; }

declare -A palette
images=()  # one grid per entry, its rows joined by spaces
grid=""
while IFS= read -r line || [ -n "$line" ]; do
  case "$line" in
    '#'*) ;;
    palette\ *)
      read -r _ key colour <<<"$line"
      palette["$key"]="$colour"
      ;;
    '')
      [ -n "$grid" ] && images+=("$grid")
      grid=""
      ;;
    *) grid="${grid:+$grid }$line" ;;
  esac
done <"$1"
[ -n "$grid" ] && images+=("$grid")
[ "${#images[@]}" -gt 0 ] || { echo "$1: no image" >&2; exit 1; }

# Little-endian integers as printf escapes.
le16() { printf '\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)); }
le32() { printf '%s%s' "$(le16 $(($1 & 65535)))" "$(le16 $(($1 >> 16 & 65535)))"; }

# One image: a BITMAPINFOHEADER of double height (colour rows, then the mask rows), the BGRA
# rows bottom-up, then the 1-bit transparency mask, each of its rows padded to 32 bits.
bitmap() {
  local -a rows
  read -r -a rows <<<"$1"
  local size=${#rows[@]} row x y colour mask_bits byte
  local mask_row_bytes=$(((size + 31) / 32 * 4))
  local out
  out="$(le32 40)$(le32 "$size")$(le32 $((size * 2)))$(le16 1)$(le16 32)$(le32 0)"
  out+="$(le32 $((size * size * 4 + mask_row_bytes * size)))$(le32 0)$(le32 0)$(le32 0)$(le32 0)"
  for ((y = size - 1; y >= 0; y--)); do
    row="${rows[y]}"
    [ "${#row}" -eq "$size" ] || { echo "$1: a row of ${#row} in a grid of $size" >&2; exit 1; }
    for ((x = 0; x < size; x++)); do
      colour="${palette[${row:x:1}]:?unknown palette character \"${row:x:1}\"}"
      out+="\\x${colour:4:2}\\x${colour:2:2}\\x${colour:0:2}\\x${colour:6:2}"
    done
  done
  for ((y = size - 1; y >= 0; y--)); do
    row="${rows[y]}"
    for ((byte = 0; byte < mask_row_bytes; byte++)); do
      mask_bits=0
      for ((x = byte * 8; x < byte * 8 + 8; x++)); do
        colour=00000000
        ((x < size)) && colour="${palette[${row:x:1}]}"
        # A transparent pixel has its mask bit set.
        [ "${colour:6:2}" = 00 ] && mask_bits=$((mask_bits | 128 >> (x - byte * 8)))
      done
      out+="$(printf '\\x%02x' "$mask_bits")"
    done
  done
  printf '%s' "$out"
}

count=${#images[@]}
header="$(le16 0)$(le16 1)$(le16 "$count")"
entries=""
bodies=""
offset=$((6 + 16 * count))
for image in "${images[@]}"; do
  body="$(bitmap "$image")"
  read -r -a first_rows <<<"$image"
  size=${#first_rows[@]}
  length=$((${#body} / 4))  # each byte is one \xNN escape
  entries+="$(printf '\\x%02x\\x%02x' $((size & 255)) $((size & 255)))\\x00\\x00$(le16 1)$(le16 32)"
  entries+="$(le32 "$length")$(le32 "$offset")"
  bodies+="$body"
  offset=$((offset + length))
done
printf "$header$entries$bodies" >"$2"
