#!/usr/bin/env python3
"""ReadmeExamplesTest.py: the README's console examples, run against the built program.

    ReadmeExamplesTest.py --program build/quarnel --readme README.md

A fenced block whose info string is `console` holds examples: a line `> quarnel ARGS` runs the
program, and the lines up to the next `>` line are its output, exactly; `> echo %ERRORLEVEL%`
is followed by the exit code of the run before it. A fenced block whose info string is a file
name (`list.txt`) is written into the current folder before the examples after it run. Every
example runs in order, in one sandbox: a Windows folder (WINDIR) whose HOSTS file starts as the
default text, which `quarnel /res` writes. The sandbox's HOSTS path stands for
C:\\Windows\\System32\\drivers\\etc\\hosts wherever the README shows that.
"""
import argparse
import os
import re
import shlex
import subprocess
import sys
import tempfile

SHOWN_HOSTS = "C:\\Windows\\System32\\drivers\\etc\\hosts"
FENCE = re.compile(r"^```(\S*)\s*$")


def fenced_blocks(text):
    """Yields (info string, lines, line number of the fence) for each fenced block of `text`."""
    info, lines, start = None, [], 0
    for number, line in enumerate(text.split("\n"), 1):
        fence = FENCE.match(line)
        if info is None and fence:
            info, lines, start = fence.group(1), [], number
        elif info is not None and line == "```":
            yield info, lines, start
            info = None
        elif info is not None:
            lines.append(line)
    if info is not None:
        raise SystemExit(f"README line {start}: the fenced block is not closed")


def examples(lines, start):
    """Splits a console block into (line number, command, expected output lines)."""
    found = []
    for offset, line in enumerate(lines, 1):
        if line.startswith("> "):
            found.append((start + offset, line[2:], []))
        elif not found:
            raise SystemExit(f"README line {start + offset}: output before any command")
        else:
            found[-1][2].append(line)
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--readme", required=True)
    options = parser.parse_args()
    program = os.path.abspath(options.program)
    with open(options.readme, encoding="utf-8") as readme:
        text = readme.read()

    failures, ran = 0, 0
    with tempfile.TemporaryDirectory(prefix="quarnel-readme-") as sandbox:
        etc = os.path.join(sandbox, "Windows", "System32", "drivers", "etc")
        os.makedirs(etc)
        hosts = os.path.join(etc, "hosts")
        environment = dict(os.environ, WINDIR=os.path.join(sandbox, "Windows"))

        def run(arguments):
            done = subprocess.run([program] + arguments, cwd=sandbox, env=environment,
                                  stdin=subprocess.DEVNULL, capture_output=True, check=False)
            output = done.stdout.decode("utf-8")
            return done.returncode, output.replace(hosts, SHOWN_HOSTS)

        if run(["/res"])[0] != 0:
            raise SystemExit("quarnel /res could not write the default text in the sandbox")
        last_exit = None
        for info, lines, start in fenced_blocks(text):
            if "." in info:
                with open(os.path.join(sandbox, info), "w", encoding="utf-8", newline="\r\n") as f:
                    f.write("\n".join(lines) + "\n")
                continue
            if info != "console":
                continue
            for number, command, expected in examples(lines, start):
                ran += 1
                if command == "echo %ERRORLEVEL%":
                    actual = [str(last_exit)]
                else:
                    words = shlex.split(command)
                    if words[0] != "quarnel":
                        raise SystemExit(f"README line {number}: not a quarnel command: {command}")
                    last_exit, output = run(words[1:])
                    actual = output.split("\r\n")
                    if actual[-1] == "":
                        actual.pop()
                if actual != expected:
                    failures += 1
                    print(f"README line {number}: > {command}")
                    print("  shown:   " + "\n           ".join(expected))
                    print("  printed: " + "\n           ".join(actual))
    if ran == 0:
        raise SystemExit("the README holds no console example")
    print(f"{ran} examples, {failures} differ")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
