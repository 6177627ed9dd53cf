#!/usr/bin/env bash
# run-playbooks.sh: proves the collection quarnel.hosts with ansible-playbook on this machine:
# builds its tarball and installs it into a temporary collections path, reads both plugins'
# documentation with ansible-doc, then runs the playbooks against the program on one HOSTS file,
# and ansible-playbook --check --diff, which must show the diffs and write nothing.
# Usage: run-playbooks.sh native PROGRAM                    (on a sandbox WINDIR)
#        run-playbooks.sh wine QUARNEL.EXE WINE-RUN PREFIX  (on the prefix's HOSTS file, saved
#                                                            and put back)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
collection="$(cd "$here/../.." && pwd)"
work="$(mktemp -d "${TMPDIR:-/tmp}/quarnel-ansible.XXXXXX")"
cleanups=("rm -rf '$work'")
trap 'for step in "${cleanups[@]}"; do eval "$step"; done' EXIT

# Fast and self-contained runs: no facts, no retry files, nothing read from or left in $HOME.
export ANSIBLE_CONFIG="$work/ansible.cfg" ANSIBLE_HOME="$work/home" ANSIBLE_LOCAL_TEMP="$work/tmp" \
  ANSIBLE_REMOTE_TMP="$work/remote" ANSIBLE_COLLECTIONS_PATH="$work/collections" \
  ANSIBLE_COLLECTIONS_SCAN_SYS_PATH=false ANSIBLE_GATHERING=explicit \
  ANSIBLE_RETRY_FILES_ENABLED=false ANSIBLE_PIPELINING=true \
  ANSIBLE_PYTHON_INTERPRETER=/usr/bin/python3 ANSIBLE_NOCOLOR=1 ANSIBLE_STDOUT_CALLBACK=default PYTHONDONTWRITEBYTECODE=1

: >"$work/ansible.cfg"
ansible-galaxy collection build "$collection" --output-path "$work" >/dev/null
ansible-galaxy collection install --offline -p "$work/collections" \
  "$work"/quarnel-hosts-*.tar.gz >/dev/null

for plugin in block entry; do
  doc="$(ansible-doc "quarnel.hosts.$plugin")"
  grep -q "^> QUARNEL.HOSTS.${plugin^^} " <<<"$doc" || {
    echo "ansible-doc quarnel.hosts.$plugin shows no documentation:" >&2
    echo "$doc" >&2
    exit 1
  }
done

case "${1:?usage: run-playbooks.sh native PROGRAM | wine QUARNEL.EXE WINE-RUN PREFIX}" in
  native)
    program="$(realpath "${2:?the program}")"
    sandbox="$work/sandbox"
    hosts_file="$sandbox/System32/drivers/etc/hosts"
    mkdir -p "$(dirname "$hosts_file")"
    expected_path="$hosts_file"
    program_env="{\"WINDIR\": \"$sandbox\"}"
    ;;
  wine)
    export QUARNEL_EXE="$(realpath "${2:?the program}")"
    export QUARNEL_WINE_RUN="$(realpath "${3:?wine-run.sh}")"
    export QUARNEL_WINEPREFIX="$(realpath -m "${4:?the Wine prefix}")"
    program="$here/quarnel-wine.sh"
    hosts_file="$QUARNEL_WINEPREFIX/drive_c/windows/system32/drivers/etc/hosts"
    [ -d "$(dirname "$hosts_file")" ] || "$QUARNEL_WINE_RUN" wineboot >/dev/null 2>&1 || true
    if [ -e "$hosts_file" ]; then
      mv "$hosts_file" "$work/saved-hosts"
      cleanups=("mv -f '$work/saved-hosts' '$hosts_file'" "${cleanups[@]}")
    else
      cleanups=("rm -f '$hosts_file'" "${cleanups[@]}")
    fi
    expected_path='C:\windows\system32\drivers\etc\hosts'
    program_env='{}'
    ;;
  *) echo "run-playbooks.sh: no launcher named $1" >&2; exit 2 ;;
esac

python3 -c 'import json, sys
answers = dict(zip(sys.argv[2::2], sys.argv[3::2]), program_env=json.loads(sys.argv[1]))
print(json.dumps(answers))' "$program_env" quarnel_program "$program" hosts_file "$hosts_file" \
  expected_path "$expected_path" >"$work/vars.json"
playbook=(ansible-playbook -c local -i localhost, -e "@$work/vars.json")

# The shadowed name is an Ansible warning (on standard error), which registered results do not
# keep.
output="$("${playbook[@]}" "$here/hosts-file.yml" 2>&1)" || { echo "$output"; exit 1; }
grep -qF '[WARNING]: Line 13 maps hand.example to 10.9.9.9 before block corp' <<<"$output" ||
  { echo "$output"; echo "The playbook showed no warning of the shadowed name" >&2; exit 1; }

printf '# mine\r\n127.0.0.1 localhost\r\n' >"$hosts_file"
cp "$hosts_file" "$work/before"
output="$("${playbook[@]}" --check --diff "$here/check-diff.yml")" ||
  { echo "$output"; exit 1; }
for line in '+# >>> quarnel corp 6a4b0f271228 >>>' '+0.0.0.0 ads.example' '+10.0.0.1 app.example' \
  'changed=2 '; do
  grep -qF -- "$line" <<<"$output" ||
    { echo "$output"; echo "ansible-playbook --check --diff did not show: $line" >&2; exit 1; }
done
cmp "$work/before" "$hosts_file" ||
  { echo "ansible-playbook --check --diff changed the HOSTS file" >&2; exit 1; }
echo "The playbooks passed against $program"
