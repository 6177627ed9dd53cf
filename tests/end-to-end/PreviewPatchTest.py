#!/usr/bin/env python3
"""PreviewPatchTest.py: the diff that /n prints, applied by GNU patch, gives what the edit writes.

    PreviewPatchTest.py --program build/quarnel

For each case: a sandbox Windows folder (WINDIR) with the HOSTS file and the files the command
names; `quarnel /n COMMAND` must leave every file as it was (and take no lock, so no lock file
appears) and exit with 3 exactly where `quarnel COMMAND` then changes the HOSTS file. The diff is
applied with `patch --binary` to the old HOSTS file in the form the program writes (UTF-8 with
CR LF after every line: the file itself where it is in that form, its lines so written where it
is UTF-16, has a mark or other breaks, an empty file where there is none), and the result must
be the bytes that the command wrote.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

def utf16le(text):
    return b"\xff\xfe" + text.encode("utf-16-le")


def written_form(data):
    """The bytes of the file `data` as the program writes its lines (None: no file)."""
    if data is None:
        return b""
    if data.startswith(b"\xff\xfe") or data.startswith(b"\xfe\xff"):
        text = data[2:].decode("utf-16-le" if data[1] == 0xFE else "utf-16-be")
    else:
        text = data.decode("utf-8")
        if text.startswith("\ufeff"):
            text = text[1:] if len(text) > 1 else "\n"
    lines = re.split(r"\r\n|\n|\r", text)
    if lines[-1] == "":
        lines.pop()
    return "".join(line + "\r\n" for line in lines).encode("utf-8")


kMany = "".join(f"0.0.0.0 ads{i}.example\r\n" if i % 10 == 3 else f"10.0.0.{i} host{i}\r\n"
                for i in range(60)).encode()
kSmall = b"127.0.0.1 localhost\r\n# mine\r\n0.0.0.0 ads.example\r\n"
kFiles = {
    "list.txt": b"1.1.1.1 ads.example\r\n0.0.0.0 new.example\r\n",
    "names.txt": b"localhost\r\nads.example\r\n",
    "all-names.txt": "".join(f"ads{i}.example\r\nhost{i}\r\n" for i in range(60)).encode(),
    "backup.txt": b"127.0.0.1 localhost\n::1 localhost\n0.0.0.0 ads.example\n",
    "same.txt": kSmall,
}

# (why, HOSTS bytes or None, command words)
kCases = [
    ("/a of a new name", kSmall, ["/a", "0.0.0.0", "new.example"]),
    ("/a of the entry as it stands", kSmall, ["/a", "0.0.0.0", "ads.example"]),
    ("/a without a HOSTS file", None, ["/a", "0.0.0.0", "new.example"]),
    ("/r of the first line", kSmall, ["/r", "localhost"]),
    ("/r of the last line", kSmall, ["/r", "ads.example"]),
    ("/r of a name not there", kSmall, ["/r", "other.example"]),
    ("/r of names all over the file", kMany + kMany, ["/r", "ads13.example"]),
    ("/am", kMany, ["/am", "list.txt"]),
    ("/am without a HOSTS file", None, ["/am", "list.txt"]),
    ("/rm of the first and the last line", kSmall, ["/rm", "names.txt"]),
    ("/rm of every line", kMany, ["/rm", "all-names.txt"]),
    ("/rip of every tenth line", kMany, ["/rip", "0.0.0.0", "127.0.0.1"]),
    ("/res of a backup", kSmall, ["/res", "backup.txt"]),
    ("/res of the text there", kSmall, ["/res", "same.txt"]),
    ("/res of the default text", kMany, ["/res"]),
    ("/res without a HOSTS file", None, ["/res"]),
    ("UTF-16", utf16le("# mine\r\n0.0.0.0 ads.example\r\n::1 localhost"), ["/r", "ads.example"]),
    ("UTF-16, no line changed", utf16le("# mine\r\n"), ["/r", "ads.example"]),
    ("LF line breaks", b"# mine\n0.0.0.0 ads.example\n1.1.1.1 x\n", ["/r", "ads.example"]),
    ("a byte-order mark, no line changed", b"\xef\xbb\xbf# mine\r\n", ["/r", "x"]),
    ("no break after the last line", b"# mine\r\n0.0.0.0 ads.example", ["/a", "1.1.1.1", "x"]),
]


def run(program, windir, words):
    result = subprocess.run([program] + words, cwd=windir, env=dict(os.environ, WINDIR=windir),
                            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, timeout=120)
    return result.returncode, result.stdout, result.stderr


def snapshot(folder):
    files = {}
    for base, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(base, name)
            with open(path, "rb") as file:
                files[os.path.relpath(path, folder)] = file.read()
    return files


def check(program, why, hosts, words):
    failures = []
    with tempfile.TemporaryDirectory(prefix="quarnel-patch-") as windir:
        etc = os.path.join(windir, "System32", "drivers", "etc")
        os.makedirs(etc)
        hosts_path = os.path.join(etc, "hosts")
        if hosts is not None:
            with open(hosts_path, "wb") as file:
                file.write(hosts)
        for name, data in kFiles.items():
            with open(os.path.join(windir, name), "wb") as file:
                file.write(data)
        before = snapshot(windir)
        code, diff, error = run(program, windir, ["/n"] + words)
        if code not in (0, 3) or error:
            return [f"/n exited with {code}: {error!r} {diff!r}"]
        if snapshot(windir) != before:
            failures.append("/n changed, made or left a file")
        edit_code, edit_output, _ = run(program, windir, words)
        if edit_code != 0:
            return failures + [f"the edit exited with {edit_code}: {edit_output!r}"]
        with open(hosts_path, "rb") as file:
            after = file.read()
        if (code == 3) != (after != hosts):
            failures.append(f"/n exited with {code}, yet the edit "
                            f"{'changed' if after != hosts else 'left'} the file")
        patched = os.path.join(windir, "patched")
        with open(patched, "wb") as file:
            file.write(written_form(hosts))
        with open(os.path.join(windir, "diff"), "wb") as file:
            file.write(diff)
        applied = subprocess.run(["patch", "--binary", "--silent", "--no-backup-if-mismatch",
                                  "--reject-file=-", patched, os.path.join(windir, "diff")],
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        if applied.returncode != 0:
            failures.append(f"patch failed: {applied.stdout!r}\n  diff: {diff!r}")
        else:
            with open(patched, "rb") as file:
                result = file.read()
            if result != after:
                failures.append(f"patched {result!r}\n  written {after!r}\n  diff: {diff!r}")
    return [f"{why} ({' '.join(words)}): {failure}" for failure in failures]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--program", required=True)
    program = os.path.abspath(parser.parse_args().program)
    if shutil.which("patch") is None:
        print("PreviewPatchTest: GNU patch is missing (scripts/install-deps.sh native installs it)",
              file=sys.stderr)
        return 1
    failed = 0
    for why, hosts, words in kCases:
        failures = check(program, why, hosts, words)
        for failure in failures:
            print(f"FAILED: {failure}", file=sys.stderr)
        failed += 1 if failures else 0
    print(f"{len(kCases) - failed} of {len(kCases)} cases passed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
