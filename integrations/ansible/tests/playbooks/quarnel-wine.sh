#!/usr/bin/env bash
# quarnel-wine.sh: quarnel.exe under Wine as a program of this machine, for the playbooks'
# quarnel option: its arguments, standard input, output and exit code pass through unchanged.
# QUARNEL_WINE_RUN names scripts/wine-run.sh, QUARNEL_EXE the program, and QUARNEL_WINEPREFIX
# (read by wine-run.sh) the prefix whose HOSTS file it edits.
exec "${QUARNEL_WINE_RUN:?}" "${QUARNEL_EXE:?}" "$@"
