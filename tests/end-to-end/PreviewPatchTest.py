#!/usr/bin/env python3
"""PreviewPatchTest.py: the diff that /n prints, applied by GNU patch, gives what the edit writes.

    PreviewPatchTest.py --program build/quarnel

The cases: every sample of tests/samples/command-samples.txt that writes the HOSTS file, its
inputs bound to the files here, on the HOSTS file in several forms (on the first, the edit must
write), and a few diffs of particular shapes. For each case: a sandbox Windows folder (WINDIR)
with the HOSTS file and the files the command names; `quarnel /n COMMAND` must leave every file
as it was (and take no lock, so no lock file appears) and exit with 3 exactly where
`quarnel COMMAND` then changes the HOSTS file, or report the error that the command reports. The diff is
applied with `patch --binary` to the old HOSTS file in the form the program writes (UTF-8 with
CR LF after every line: the file itself where it is in that form, its lines so written where it
is UTF-16, has a mark or other breaks, an empty file where there is none), and the result must
be the bytes that the command wrote.
"""
import argparse
import json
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
# The HOSTS file on which every edit of the samples writes, bound to kInputs and kFiles.
kSampleHosts = (kSmall + b"# 0.0.0.0 old.example\r\n10.1.1.1 app.example\r\n"
                b"# >>> quarnel corp 1079e4885e48 >>>\r\n10.0.0.5 corp.example\r\n"
                b"# <<< quarnel corp <<<\r\n")
kInputs = {
    "{host}": "ads.example",
    "{address}": "0.0.0.0",
    "{new_address}": "10.9.9.9",
    "{disabled_host}": "old.example",
    "{entry_file}": "list.txt",
    "{backup}": "backup.txt",
    "{mask}": "*.example",
    "{tag}": "corp",
}
kFiles = {
    "list.txt": b"1.1.1.1 ads.example\r\n0.0.0.0 new.example\r\n",
    "names.txt": b"localhost\r\nads.example\r\n",
    "all-names.txt": "".join(f"ads{i}.example\r\nhost{i}\r\n" for i in range(60)).encode(),
    "backup.txt": b"127.0.0.1 localhost\n::1 localhost\n0.0.0.0 ads.example\n",
    "same.txt": kSmall,
}
kSamplesPath = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "samples",
                            "command-samples.txt")

# The forms of the HOSTS file on which every edit sample runs: (why, bytes of it or None). On the
# first, every edit must write.
kForms = [
    ("CR LF", kSampleHosts),
    ("among many lines", kMany + kSampleHosts + kMany),
    ("UTF-16", utf16le(kSampleHosts.decode())),
    ("LF line breaks", kSampleHosts.replace(b"\r\n", b"\n")),
    ("a byte-order mark", b"\xef\xbb\xbf" + kSampleHosts),
    ("no break after the last line", kSampleHosts[:-2]),
    ("no HOSTS file", None),
]

# Diffs of particular shapes: (why, HOSTS bytes or None, command words).
kShapes = [
    ("/a of the entry as it stands", kSmall, ["/a", "0.0.0.0", "ads.example"]),
    ("/r of a name not there", kSmall, ["/r", "other.example"]),
    ("/r of names all over the file", kMany + kMany, ["/r", "ads13.example"]),
    ("/rm of the first and the last line", kSmall, ["/rm", "names.txt"]),
    ("/rm of every line", kMany, ["/rm", "all-names.txt"]),
    ("/rip of every tenth line", kMany, ["/rip", "0.0.0.0", "127.0.0.1"]),
    ("/res of the text there", kSmall, ["/res", "same.txt"]),
    ("UTF-16, no line changed", utf16le("# mine\r\n"), ["/r", "ads.example"]),
    ("a byte-order mark, no line changed", b"\xef\xbb\xbf# mine\r\n", ["/r", "x"]),
]


def edit_samples():
    """(name, arguments) of every sample of command-samples.txt that writes the HOSTS file."""
    samples = []
    with open(kSamplesPath, encoding="utf-8") as file:
        for line in file:
            words = line.split()
            if not words or words[0].startswith("#"):
                continue
            name, writes, _protection, *arguments = words
            if writes == "hosts":
                samples.append((name, arguments))
    return samples


def bind(arguments):
    """`arguments` with every input in braces replaced by its value in kInputs."""
    return [kInputs[word] if word.startswith("{") else word for word in arguments]


def as_lines(output):
    """A run's output as a run without /json prints it: a JSON document of an edit as its diff,
    one of an error as its line "<kind>: <words>"; any other output as it stands."""
    if not output.startswith(b"{"):
        return output
    document = json.loads(output)
    if "diff" in document:
        return document["diff"].encode("utf-8")
    error = document["error"]
    return f"{error['kind']}: {error['words']}\r\n".encode("utf-8")


def run(program, windir, words):
    result = subprocess.run([program] + words, cwd=windir, env=dict(os.environ, WINDIR=windir),
                            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, timeout=120)
    return result.returncode, as_lines(result.stdout), result.stderr


def snapshot(folder):
    files = {}
    for base, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(base, name)
            with open(path, "rb") as file:
                files[os.path.relpath(path, folder)] = file.read()
    return files


def check(program, why, hosts, words, must_write=False):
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
        if code not in (0, 1, 3) or error:
            return [f"/n exited with {code}: {error!r} {diff!r}"]
        if snapshot(windir) != before:
            failures.append("/n changed, made or left a file")
        edit_code, edit_output, _ = run(program, windir, words)
        if code == 1:
            # An error is reported as the edit reports it, after the edit's progress line.
            if edit_code != 1 or not edit_output.endswith(diff) or not diff:
                failures.append(f"/n reported {diff!r}, the edit exited with {edit_code}: "
                                f"{edit_output!r}")
            return [f"{why} ({' '.join(words)}): {failure}" for failure in failures]
        if edit_code != 0:
            return failures + [f"the edit exited with {edit_code}: {edit_output!r}"]
        with open(hosts_path, "rb") as file:
            after = file.read()
        if (code == 3) != (after != hosts):
            failures.append(f"/n exited with {code}, yet the edit "
                            f"{'changed' if after != hosts else 'left'} the file")
        if must_write and after == hosts:
            failures.append("the edit wrote nothing: a sample must change the file it runs on")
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
    cases = [(f"sample {name}, {form}", hosts, bind(arguments), form == kForms[0][0])
             for name, arguments in edit_samples() for form, hosts in kForms]
    cases += [(why, hosts, words, False) for why, hosts, words in kShapes]
    failed = 0
    for why, hosts, words, must_write in cases:
        failures = check(program, why, hosts, words, must_write)
        for failure in failures:
            print(f"FAILED: {failure}", file=sys.stderr)
        failed += 1 if failures else 0
    print(f"{len(cases) - failed} of {len(cases)} cases passed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
