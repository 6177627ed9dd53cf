#!/usr/bin/env python3
"""CaseRunner.py: runs one end-to-end case of a *.cases file through a launcher.

    CaseRunner.py --launcher native --program build/quarnel FILE.cases CASE
    CaseRunner.py --launcher wine --program build-windows/quarnel.exe --wine-run scripts/wine-run.sh
        --wine-prefix build-windows/wine-prefix --command-line-launcher LAUNCHER.exe FILE.cases CASE
    CaseRunner.py --launcher native|wine --list FILE.cases...    the cases that launcher runs

The cases are data (README.md beside this file holds their format), so that one case, written
once, runs on both launchers: `native` runs the Linux program with WINDIR set to a fresh sandbox
folder; `wine` runs quarnel.exe through scripts/wine-run.sh on the HOSTS file of the Wine prefix
(Wine sets WINDIR itself), saved before the case and put back after it. Each case starts with no
HOSTS file, in a fresh empty folder that is the program's current folder, then takes the setup
that its file states before the first case. What the two platforms
cannot share has one home here: where files are, how the program names paths, how attributes are
kept, and the system's words for an error, which only the native run compares.
"""
import argparse
import json
import os
import re
import resource
import shlex
import shutil
import stat
import subprocess
import sys
import tempfile
import time

kReadOnly, kHidden, kSystem, kArchive = 0x01, 0x02, 0x04, 0x20
kAttributeWords = {"ReadOnly": kReadOnly, "Hidden": kHidden, "System": kSystem,
                   "Archive": kArchive}
kRunTimeoutSeconds = 120

# Escaped braces stay apart from placeholders until every placeholder is expanded.
kOpenBrace, kCloseBrace = "\ue000", "\ue001"
# The system's reason in an expected output, between these two marks once expanded.
kReasonStart, kReasonEnd = "\ue002", "\ue003"

# The directives that only one platform can carry out, and that platform.
kHooks = {"fifo": "native", "limit-memory": "native", "output device": "native",
          "command-line": "windows", "drive": "windows", "registry": "windows",
          "hold": "windows"}
# How long a program started beside the runs may take to be ready, and to end once released.
kBesideTimeoutSeconds = 60
# A temporary file of the HOSTS file as a killed run leaves it: the run that holds the edit lock
# removes it, which tells that it holds the lock.
kLeftoverName = "hosts.quarnel-heldbyanotherrun.tmp"


class CaseError(Exception):
    """A mistake in a case file, or a case its launcher cannot run."""


# --- Texts and placeholders ---

def encode_text(text):
    """The bytes of an expanded text: UTF-8, with single bytes kept as surrogate escapes."""
    return text.replace(kOpenBrace, "{").replace(kCloseBrace, "}").encode("utf-8",
                                                                         "surrogateescape")


class Text:
    """A TEXT: strings with their encoding and repeat count, expanded only when the case runs."""

    def __init__(self, items):
        self.items = items  # (encoding, repeat, string)

    def expand(self, context):
        pieces = []
        for encoding, repeat, string in self.items:
            text = context.expand(string)
            if encoding != "utf-8":
                text = text.encode(encoding).decode("utf-8", "surrogateescape")
            pieces.append(text * repeat)
        return "".join(pieces)

    def encode(self, context):
        return encode_text(self.expand(context))

    def write(self, file, context):
        """Writes the bytes to `file` a piece at a time, since a repeat may make a large file."""
        for encoding, repeat, string in self.items:
            piece = Text([(encoding, 1, string)]).encode(context)
            while repeat > 0:
                count = min(repeat, max(1, (1 << 20) // max(1, len(piece))))
                file.write(piece * count)
                repeat -= count


# --- Reading case files ---

kEscapes = {"r": "\r", "n": "\n", "t": "\t", "0": "\0", "\\": "\\", '"': '"', "{": kOpenBrace,
            "}": kCloseBrace}
kHexEscapes = {"x": 2, "u": 4, "U": 8}


def read_string(line, at, where):
    """The string that starts after the quote at `at`, and the position after its closing quote."""
    text = []
    while True:
        if at >= len(line):
            raise CaseError(f"{where}: a string without its closing quote")
        c = line[at]
        if c == '"':
            return "".join(text), at + 1
        if c != "\\":
            text.append(c)
            at += 1
            continue
        e = line[at + 1:at + 2]
        if e in kEscapes:
            text.append(kEscapes[e])
            at += 2
        elif e in kHexEscapes:
            digits = line[at + 2:at + 2 + kHexEscapes[e]]
            if not re.fullmatch(r"[0-9A-Fa-f]{%d}" % kHexEscapes[e], digits):
                raise CaseError(f"{where}: \\{e} needs {kHexEscapes[e]} hexadecimal digits")
            value = int(digits, 16)
            # \xNN is one byte; a byte above 0x7F is kept as its surrogate escape.
            text.append(chr(0xDC00 + value) if e == "x" and value >= 0x80 else chr(value))
            at += 2 + kHexEscapes[e]
        else:
            raise CaseError(f"{where}: unknown escape \\{e}")


def tokenize(line, where):
    """The words and strings of one logical line, as ("word", str) and ("string", str)."""
    tokens = []
    at = 0
    while at < len(line):
        if line[at].isspace():
            at += 1
        elif line[at] == "#":
            break
        elif line[at] == '"':
            string, at = read_string(line, at + 1, where)
            tokens.append(("string", string))
        else:
            end = at
            while end < len(line) and not line[end].isspace():
                if line[end] == '"':
                    raise CaseError(f"{where}: a quote inside a word")
                end += 1
            tokens.append(("word", line[at:end]))
            at = end
    return tokens


def parse_text(tokens, where):
    """The TEXT that `tokens` make up, all of them."""
    items = []
    encoding, repeat = "utf-8", 1
    at = 0
    while at < len(tokens):
        kind, value = tokens[at]
        if kind == "string":
            items.append((encoding, repeat, value))
            encoding, repeat = "utf-8", 1
        elif value in ("utf16le", "utf16be"):
            encoding = "utf-16-le" if value == "utf16le" else "utf-16-be"
        elif value == "repeat" and at + 1 < len(tokens) and tokens[at + 1][1].isdigit():
            at += 1
            repeat = int(tokens[at][1])
        else:
            raise CaseError(f"{where}: \"{value}\" where a quoted string belongs")
        at += 1
    if not items or encoding != "utf-8" or repeat != 1:
        raise CaseError(f"{where}: a text must end with a quoted string")
    return Text(items)


def is_attributes(token):
    return token[0] == "word" and all(n in kAttributeWords for n in token[1].split("+"))


def parse_file(tokens, where):
    """PATH [ATTRS] TEXT: the path, the attribute set or None, and the text."""
    if len(tokens) < 2:
        raise CaseError(f"{where}: a path and a text are needed")
    attributes = None
    if is_attributes(tokens[1]):
        attributes = 0
        for name in tokens[1][1].split("+"):
            attributes |= kAttributeWords[name]
        tokens = tokens[:1] + tokens[2:]
    return tokens[0][1], attributes, parse_text(tokens[1:], where)


class Group:
    """Runs in a row: they share their standard input and output and the expectations after."""

    def __init__(self, stdin, output, memory_limit):
        self.runs = []  # (where, arguments as tokens or None, command line as Text or None)
        self.stdin = stdin
        self.output = output
        self.memory_limit = memory_limit
        self.exit = None
        self.stdout = None
        self.stderr = None
        self.checks = []  # (where, directive, tokens)


class Case:
    def __init__(self, name, where, defines, setup):
        self.name = name
        self.where = where
        self.only = None
        self.defines = dict(defines)
        # ("setup", where, directive, tokens) or ("group", Group); the file's setup comes first.
        self.steps = list(setup)
        self.hooks = set()


class CaseFileReader:
    """Reads the cases of one file, directive by directive."""

    # The setup directives that may stand before the first case, as the file's own setup.
    kFileSetup = ("file", "folder", "link", "remove")

    def __init__(self, path, included=False):
        self.path = path
        self.included = included  # an included file holds defines alone
        self.defines = {}
        self.setup = []  # the file's setup: ("setup", where, directive, tokens)
        self.cases = []
        self.case = None
        self.group = None  # the group that takes the expectations that follow
        self.next_run = {"stdin": None, "output": "file", "memory_limit": None}

    def read(self):
        with open(self.path, encoding="utf-8") as file:
            physical = file.read().split("\n")
        # A line that starts with a blank continues the one above.
        lines = []
        for number, line in enumerate(physical, 1):
            if not line.strip() or line.startswith("#"):
                continue
            if line[0].isspace() and lines:
                lines[-1][1] += " " + line
            elif line[0].isspace():
                raise CaseError(f"{self.path}:{number}: a continued line with nothing above")
            else:
                lines.append([number, line])
        for number, line in lines:
            where = f"{os.path.basename(self.path)}:{number}"
            tokens = tokenize(line, where)
            if tokens[0][0] != "word":
                raise CaseError(f"{where}: a line starts with a directive")
            self.take_directive(tokens[0][1], tokens[1:], where)
        for case in self.cases:
            self.check_case(case)
        return self.cases

    def take_directive(self, directive, rest, where):
        words = [value for _, value in rest]
        if self.included and directive != "define":
            raise CaseError(f"{where}: an included file holds defines alone")
        if directive == "case":
            if len(words) != 1 or not re.fullmatch(r"[A-Za-z0-9]+", words[0]):
                raise CaseError(f"{where}: case takes one name of letters and digits")
            if any(c.name == words[0] for c in self.cases):
                raise CaseError(f"{where}: a second case named {words[0]}")
            self.case = Case(words[0], where, self.defines, self.setup)
            self.cases.append(self.case)
            self.group = None
        elif directive == "define":
            if len(rest) < 2 or not re.fullmatch(r"[a-z][a-z0-9-]*", words[0]):
                raise CaseError(f"{where}: define takes a lower-case name and a text")
            (self.case.defines if self.case else self.defines)[words[0]] = \
                parse_text(rest[1:], where)
        elif directive == "include":
            if self.case is not None or len(rest) != 1 or rest[0][0] != "word":
                raise CaseError(f"{where}: include takes one file name, before the first case")
            included = os.path.join(os.path.dirname(self.path), words[0])
            if not os.path.isfile(included):
                raise CaseError(f"{where}: no file {words[0]} beside this one")
            reader = CaseFileReader(included, included=True)
            reader.read()
            self.defines.update(reader.defines)
        elif self.case is None and directive in self.kFileSetup:
            self.check_setup(directive, rest, where)
            self.setup.append(("setup", where, directive, rest))
        elif self.case is None:
            raise CaseError(f"{where}: {directive} outside a case")
        elif directive == "only":
            if words not in (["native"], ["windows"]):
                raise CaseError(f"{where}: only native, or only windows")
            self.case.only = words[0]
        elif directive in ("run", "command-line"):
            self.take_run(directive, rest, where)
        elif directive in ("exit", "stdout", "stderr", "after", "files-in"):
            self.take_expectation(directive, rest, where)
        elif directive in ("stdin", "output", "limit-memory"):
            self.take_next_run(directive, rest, where)
        elif directive in ("file", "folder", "link", "remove", "fifo", "drive", "registry",
                           "hold", "behind"):
            self.check_setup(directive, rest, where)
            self.case.steps.append(("setup", where, directive, rest))
            if directive in kHooks:
                self.case.hooks.add(directive)
        else:
            raise CaseError(f"{where}: unknown directive {directive}")

    @staticmethod
    def check_setup(directive, rest, where):
        counts = {"folder": 1, "remove": 1, "fifo": 1, "drive": 1, "link": 2, "hold": 2}
        if directive == "file":
            parse_file(rest, where)
        elif directive == "registry":
            if len(rest) not in (2, 4):
                raise CaseError(f"{where}: registry takes a key and a name, then a type and "
                                "data to set the value or nothing to delete it")
        elif directive == "behind":
            if not rest:
                raise CaseError(f"{where}: behind takes the arguments of a run")
        elif directive == "hold" and len(rest) == 2 and rest[1][1] not in ("none", "read"):
            raise CaseError(f"{where}: hold takes a path and none or read")
        elif len(rest) != counts[directive]:
            raise CaseError(f"{where}: {directive} takes {counts[directive]} word(s)")

    def take_run(self, directive, rest, where):
        if self.group is None or self.group.exit is not None:
            self.group = Group(**self.next_run)
            self.next_run = {"stdin": None, "output": "file", "memory_limit": None}
            self.case.steps.append(("group", self.group))
        if directive == "run":
            self.group.runs.append((where, rest, None))
        else:
            self.case.hooks.add(directive)
            self.group.runs.append((where, None, parse_text(rest, where)))

    def take_expectation(self, directive, rest, where):
        if self.group is None:
            raise CaseError(f"{where}: {directive} before any run")
        if directive == "exit":
            if len(rest) != 1 or not rest[0][1].isdigit():
                raise CaseError(f"{where}: exit takes a number")
            self.group.exit = int(rest[0][1])
        elif directive in ("stdout", "stderr"):
            setattr(self.group, directive, parse_text(rest, where))
        elif directive == "files-in":
            if not rest:
                raise CaseError(f"{where}: files-in takes a folder and names")
            self.group.checks.append((where, directive, rest))
        elif len(rest) == 2 and rest[1] in (("word", "missing"), ("word", "folder"),
                                            ("word", "link")):
            self.group.checks.append((where, directive, rest))
        else:
            parse_file(rest, where)
            self.group.checks.append((where, directive, rest))

    def take_next_run(self, directive, rest, where):
        words = [value for _, value in rest]
        if directive == "stdin":
            self.next_run["stdin"] = parse_text(rest, where)
        elif directive == "output":
            if len(words) != 1:
                raise CaseError(f"{where}: output takes one word")
            self.next_run["output"] = words[0]
            if words[0].startswith("/"):
                self.case.hooks.add("output device")
        else:
            if len(words) != 1 or not words[0].isdigit():
                raise CaseError(f"{where}: limit-memory takes a number of KiB")
            self.next_run["memory_limit"] = int(words[0]) * 1024
            self.case.hooks.add(directive)

    @staticmethod
    def check_case(case):
        groups = [step[1] for step in case.steps if step[0] == "group"]
        if not groups:
            raise CaseError(f"{case.where}: {case.name} runs nothing")
        for group in groups:
            collected = group.output in ("file", "pipe", "console")
            if group.exit is None or (group.stdout is not None) != collected:
                raise CaseError(f"{group.runs[0][0]}: a run needs exit after it, and stdout "
                                "unless its output goes to a closed pipe or a device")
        for hook in case.hooks:
            if case.only != kHooks[hook]:
                raise CaseError(f"{case.where}: {case.name} uses {hook}: only {kHooks[hook]}")


# --- The launchers ---

def remove_tree(path):
    # Folders need their owner's write bit for their files to go, unless root removes them.
    for folder, _, _ in os.walk(path):
        os.chmod(folder, os.stat(folder).st_mode | stat.S_IRWXU)
    shutil.rmtree(path, ignore_errors=True)


class Launcher:
    # Names that a platform's edit lock leaves beside the HOSTS file, never counted by files-in.
    lock_names = frozenset()
    """Where the files of a case are, how the program names paths, and how it is run."""

    # The attributes that the platform keeps, and so the ones that are compared.
    attribute_mask = kReadOnly | kHidden | kSystem | kArchive

    def __init__(self, options):
        self.options = options
        self.work = None  # the case's own temporary folder: the root, standard input and output
        self.root = None
        self.drive = None  # (drive link, its folder)
        self.listings = {}  # folder: the names it held when the case began
        self.made = []  # what the case made outside its own folder
        self.beside = []  # the programs started beside the runs, until they are released

    def begin_case(self):
        self.work = tempfile.mkdtemp(prefix="quarnel-case-")
        self.root = os.path.join(self.work, "root")
        os.mkdir(self.root)

    def end_case(self):
        for path in reversed(self.made):
            if os.path.isdir(path) and not os.path.islink(path):
                remove_tree(path)
            elif os.path.lexists(path):
                os.remove(path)
        remove_tree(self.work)

    def note_made(self, path):
        """Notes the first missing folder on the way to `path`, or `path`, to go at the end."""
        while not os.path.lexists(os.path.dirname(path)):
            path = os.path.dirname(path)
        # The HOSTS file has a way back of its own.
        if os.path.commonpath([path, self.work]) != self.work and path != self.hosts_file():
            self.made.append(path)

    def etc_folder(self):
        return os.path.dirname(self.hosts_file())

    def start(self, command, env):
        """Starts `command` in the root beside the runs, its standard input a pipe left open."""
        process = subprocess.Popen(command, cwd=self.root, env=env, stdin=subprocess.PIPE,
                                   stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.beside.append(process)
        return process

    def release(self):
        """Closes the standard input of every program started beside the runs, and waits for it."""
        for process in self.beside:
            process.stdin.close()
            try:
                process.wait(timeout=kBesideTimeoutSeconds)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
            process.stdout.close()
        self.beside = []

    def hold(self, path, share):
        raise CaseError("hold is a Windows hook")

    def make_drive(self, letter):
        raise CaseError("drive is a Windows hook")

    def set_registry_value(self, key, name, kind, data):
        raise CaseError("registry is a Windows hook")

    def run_command_line(self, command_line, stdin_path, output):
        raise CaseError("command-line is a Windows hook")

    def execute(self, command, env, stdin_path, output, memory_limit=None):
        """Runs `command` (a list of bytes) in the root: (exit code, stdout, stderr)."""
        if output == "console":
            return self.execute_on_console(command, env, stdin_path)

        def limit_memory():
            resource.setrlimit(resource.RLIMIT_AS, (memory_limit, memory_limit))

        out_path = os.path.join(self.work, "stdout")
        writer = None
        if output == "file":
            target = open(out_path, "wb")
        elif output == "pipe":
            target = subprocess.PIPE
        elif output == "closed-pipe":
            reader, writer = os.pipe()
            os.close(reader)
            target = writer
        elif output.startswith("/"):
            target = open(output, "wb")
        else:
            raise CaseError(f"unknown output {output}")
        try:
            with open(stdin_path, "rb") as stdin:
                result = subprocess.run(command, cwd=self.root, env=env, stdin=stdin,
                                        stdout=target, stderr=subprocess.PIPE,
                                        preexec_fn=limit_memory if memory_limit else None,
                                        timeout=kRunTimeoutSeconds)
        finally:
            if writer is not None:
                os.close(writer)
            elif target != subprocess.PIPE:
                target.close()
        stdout = result.stdout
        if output == "file":
            with open(out_path, "rb") as out:
                stdout = out.read()
        return result.returncode, stdout, result.stderr

    def execute_on_console(self, command, env, stdin_path):
        # script(1) gives the program a pseudo-terminal as its controlling terminal, as a console
        # window would; without the terminal's own CR before LF, the bytes are the program's.
        shell = "stty -onlcr; exec " + " ".join(
            shlex.quote(os.fsdecode(word)) for word in command) + " <" + shlex.quote(stdin_path)
        result = subprocess.run(["script", "-qec", shell, "/dev/null"], cwd=self.root, env=env,
                                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, timeout=kRunTimeoutSeconds)
        # Wine's console hides and shows the cursor around its output.
        shown = re.sub(rb"\x1b\[\?25[lh]", b"", result.stdout)
        return result.returncode, shown, result.stderr


class NativeLauncher(Launcher):
    """The Linux program, with the case's folder as its Windows folder and current folder."""

    kAttributeName = "user.quarnel.attributes"
    # The edit lock is a file beside the HOSTS file that outlives every run.
    lock_names = frozenset({"hosts.quarnel-lock"})

    def begin_case(self):
        super().begin_case()
        os.makedirs(self.etc_folder())

    def windows_folder(self):
        return self.root

    def hosts_file(self):
        return os.path.join(self.root, "System32", "drivers", "etc", "hosts")

    def program_hosts(self):
        return self.hosts_file()

    def program_path(self, relative):
        return os.path.join(self.root, relative.replace("\\", "/")) if relative else self.root

    def reason_pattern(self, words):
        return re.escape(encode_text(words))

    def run(self, arguments, stdin_path, output, memory_limit):
        env = dict(os.environ, WINDIR=self.root)
        return self.execute([os.fsencode(self.options.program)] + arguments, env, stdin_path,
                            output, memory_limit)

    def start_program(self, arguments):
        return self.start([os.fsencode(self.options.program)] + arguments,
                          dict(os.environ, WINDIR=self.root))

    # ReadOnly is the missing owner write bit; the rest sit in an extended attribute, and a file
    # without it carries Archive alone.
    def get_attributes(self, path):
        try:
            attributes = int(os.getxattr(path, self.kAttributeName).decode())
        except OSError:
            attributes = kArchive
        if not os.stat(path).st_mode & stat.S_IWUSR:
            attributes |= kReadOnly
        return attributes

    def set_attributes(self, path, attributes):
        os.setxattr(path, self.kAttributeName, str(attributes & ~kReadOnly).encode())
        mode = os.stat(path).st_mode
        os.chmod(path, mode & ~stat.S_IWUSR if attributes & kReadOnly else mode | stat.S_IWUSR)


class WineLauncher(Launcher):
    """quarnel.exe under Wine on the prefix's own HOSTS file, which is saved and put back."""

    # Wine shows Archive on every file, so only the attributes it keeps are compared.
    attribute_mask = kReadOnly | kHidden | kSystem
    kAttributeName = "user.DOSATTRIB"

    def __init__(self, options):
        super().__init__(options)
        self.prefix = os.path.realpath(options.wine_prefix)
        self.saved_hosts = os.path.join(self.prefix, "quarnel-saved-hosts")
        self.saved_values = {}  # (key, name): (type, data) or None, as they were before the case

    def environment(self):
        # A UTF-8 locale carries non-ASCII arguments into Wine; its ANSI code page stays 1252.
        return dict(os.environ, QUARNEL_WINEPREFIX=self.prefix, QUARNEL_WINE_LOCALE="C.UTF-8")

    def begin_case(self):
        super().begin_case()
        if not os.path.isdir(self.etc_folder()):
            subprocess.run([self.options.wine_run, "wineboot"], env=self.environment(),
                           stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, check=False)
        hosts = self.hosts_file()
        # A saved file that is still there was left by a case that was stopped: it is the original.
        if os.path.lexists(self.saved_hosts):
            if os.path.lexists(hosts):
                os.remove(hosts)
        elif os.path.lexists(hosts):
            os.rename(hosts, self.saved_hosts)
        self.listings[self.etc_folder()] = set(os.listdir(self.etc_folder()))

    def end_case(self):
        for (key, name), value in self.saved_values.items():
            self.write_registry_value(key, name, *(value or (None, None)))
        hosts = self.hosts_file()
        if os.path.lexists(hosts):
            os.remove(hosts)
        if os.path.lexists(self.saved_hosts):
            os.rename(self.saved_hosts, hosts)
        if self.drive:
            os.remove(self.drive[0])
            remove_tree(self.drive[1])
        super().end_case()

    def windows_folder(self):
        return os.path.join(self.prefix, "drive_c", "windows")

    def hosts_file(self):
        return os.path.join(self.windows_folder(), "system32", "drivers", "etc", "hosts")

    def program_hosts(self):
        # The resolver's folder as Wine's registry names it (DataBasePath), then "hosts".
        return "C:\\windows\\system32\\drivers\\etc\\hosts"

    def program_path(self, relative):
        # Wine's Z: drive is the Linux root.
        root = "Z:" + self.root.replace("/", "\\")
        return root + "\\" + relative.replace("/", "\\") if relative else root

    def reason_pattern(self, words):
        # Wine's words, not Windows': some words that end without a full stop or a blank.
        return rb"[A-Za-z](?:[^\r\n]*[^.\s])?"

    def make_drive(self, letter):
        # A tmpfs, so that a move between it and C: cannot be a rename.
        folder = tempfile.mkdtemp(prefix="quarnel-drive-", dir="/dev/shm")
        link = os.path.join(self.prefix, "dosdevices", letter.lower() + ":")
        if os.path.lexists(link):
            os.remove(link)
        os.symlink(folder, link)
        self.drive = (link, folder)
        self.listings[folder] = set()

    def registry(self, *arguments):
        """Runs Wine's reg with `arguments`: its exit code and standard output."""
        result = subprocess.run([self.options.wine_run, "reg"] + list(arguments),
                                env=self.environment(), stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        return result.returncode, result.stdout.decode("utf-8", "replace")

    def set_registry_value(self, key, name, kind, data):
        if (key, name) not in self.saved_values:
            code, listing = self.registry("query", key, "/v", name)
            # A value is listed as its name, its type and its data, apart by blanks.
            fields = [line.split(None, 2) for line in listing.splitlines()]
            self.saved_values[(key, name)] = next(
                ((f[1], f[2] if len(f) > 2 else "") for f in fields if f and f[0] == name), None)
        self.write_registry_value(key, name, kind, data)

    def write_registry_value(self, key, name, kind, data):
        """Gives the value `name` of `key` the type `kind` and `data`, or deletes it (None)."""
        if kind is None:
            self.registry("delete", key, "/v", name, "/f")
        elif self.registry("add", key, "/v", name, "/t", kind, "/d", data, "/f")[0] != 0:
            raise CaseError(f"cannot set {key}\\{name}")

    def run(self, arguments, stdin_path, output, memory_limit):
        assert memory_limit is None
        # Wine quotes only the arguments that hold a space or a tab, while the program ends an
        # unquoted argument at any control character. An argument with another one goes in
        # quotes, as the native program's command line has it, through the launcher program.
        if any(re.search(rb"[\x01-\x08\x0a-\x1f]", argument) for argument in arguments):
            words = [b"quarnel"] + [b'"%s"' % a if re.search(rb"^$|[\x01-\x20]", a) else a
                                    for a in arguments]
            return self.run_command_line(b" ".join(words), stdin_path, output)
        command = [os.fsencode(self.options.wine_run), os.fsencode(self.options.program)]
        return self.execute(command + arguments, self.environment(), stdin_path, output)

    def start_program(self, arguments):
        command = [os.fsencode(self.options.wine_run), os.fsencode(self.options.program)]
        return self.start(command + arguments, self.environment())

    def hold(self, path, share):
        """Starts the file holder on `path` (as the program names it) and waits until it holds it."""
        process = self.start([self.options.wine_run, self.options.file_holder, path, share],
                             self.environment())
        # The holder says "held" once the file is open, or ends without a word when it cannot.
        line = process.stdout.readline()
        if line.strip() != b"held":
            raise CaseError(f"the file holder could not hold {path}")

    def run_command_line(self, command_line, stdin_path, output):
        env = self.environment()
        env["QUARNEL_LAUNCH_PROGRAM"] = "Z:" + self.options.program.replace("/", "\\")
        env["QUARNEL_LAUNCH_COMMAND_LINE"] = os.fsdecode(command_line)
        command = [self.options.wine_run, self.options.command_line_launcher]
        return self.execute([os.fsencode(word) for word in command], env, stdin_path, output)

    # Wine keeps ReadOnly as the missing write bits, and Hidden and System in an extended
    # attribute, as Samba does: "0x" and hexadecimal digits.
    def get_attributes(self, path):
        attributes = kArchive
        if not os.stat(path).st_mode & 0o222:
            attributes |= kReadOnly
        try:
            attributes |= int(os.getxattr(path, self.kAttributeName).decode(), 16) & (
                kHidden | kSystem)
        except OSError:
            pass
        return attributes

    def set_attributes(self, path, attributes):
        kept = attributes & (kHidden | kSystem)
        if kept:
            os.setxattr(path, self.kAttributeName, b"0x%x" % kept)
        elif self.kAttributeName in os.listxattr(path):
            os.removexattr(path, self.kAttributeName)
        mode = os.stat(path).st_mode
        os.chmod(path, mode & ~0o222 if attributes & kReadOnly else mode | stat.S_IWUSR)


# --- Running a case ---

def show(data):
    """Bytes as escaped lines, one per line of the data, for a failure report."""
    if data is None:
        return "    (not collected)"
    lines = re.findall(rb"[^\n]*\n|[^\n]+", data) or [b""]
    return "\n".join("    " + repr(line)[1:] for line in lines)


def attribute_names(attributes):
    return "+".join(n for n, v in kAttributeWords.items() if attributes & v) or "none"


class CaseRun:
    """One case on one launcher: expands its placeholders, runs its steps, collects failures."""

    def __init__(self, case, launcher):
        self.case = case
        self.launcher = launcher
        self.failures = []

    def fail(self, where, message):
        self.failures.append(f"{where}: {message}")

    def expand(self, text, depth=0):
        def replace(match):
            name, argument = match.group(1), match.group(2)
            if argument is None and name in self.case.defines:
                return self.case.defines[name].expand(self)
            if argument is None and name == "hosts":
                return self.launcher.program_hosts()
            if argument is None and name == "json-hosts":
                # The HOSTS path as a JSON string writes it: backslashes doubled.
                return self.launcher.program_hosts().replace("\\", "\\\\")
            if argument is not None and name == "json" and argument in self.case.defines:
                # The define as the inside of a JSON string: escaped as the program escapes it.
                text = self.case.defines[argument].expand(self)
                return json.dumps(text, ensure_ascii=False)[1:-1]
            if argument is None and name == "root":
                return self.launcher.program_path("")
            if argument is not None and name == "path":
                return self.launcher.program_path(argument)
            if argument is not None and name == "json-path":
                return self.launcher.program_path(argument).replace("\\", "\\\\")
            if argument is not None and name == "reason":
                return kReasonStart + argument + kReasonEnd
            if argument is not None and name == "added" and argument in self.case.defines:
                # The define's lines as a diff shows them added: each after a "+".
                lines = re.findall(r"[^\n]*\n|[^\n]+", self.case.defines[argument].expand(self))
                return "".join("+" + line for line in lines)
            raise CaseError(f"{self.case.name}: unknown placeholder {match.group(0)}")

        if depth > 20:
            raise CaseError(f"{self.case.name}: placeholders without end")
        expanded = re.sub(r"\{([a-z][a-z0-9-]*)(?::([^{}]*))?\}", replace, text)
        return expanded if expanded == text else self.expand(expanded, depth + 1)

    def local_path(self, word):
        """The file on this machine that a PATH of the case names."""
        if self.launcher.drive is None and word.startswith("{drive}"):
            raise CaseError(f"{self.case.name}: {{drive}} before drive")
        bases = {"{hosts}": self.launcher.hosts_file, "{etc}": self.launcher.etc_folder,
                 "{windows}": self.launcher.windows_folder,
                 "{drive}": lambda: self.launcher.drive[1]}
        name = next((n for n in bases if word.startswith(n)), "")
        base = bases[name]() if name else self.launcher.root
        rest = encode_text(self.expand(word[len(name):])).decode("utf-8", "surrogateescape")
        rest = rest.replace("\\", "/").strip("/")
        return os.path.join(base, rest) if rest else base

    def run(self):
        self.launcher.begin_case()
        try:
            for step in self.case.steps:
                if step[0] == "setup":
                    self.setup(*step[1:])
                else:
                    self.run_group(step[1])
                    self.launcher.release()
        finally:
            self.launcher.release()
            self.launcher.end_case()
        return self.failures

    def setup(self, where, directive, tokens):
        if directive == "drive":
            self.launcher.make_drive(tokens[0][1])
            return
        if directive == "hold":
            self.launcher.hold(encode_text(self.expand(tokens[0][1])).decode("utf-8"),
                               tokens[1][1])
            return
        if directive == "behind":
            self.start_behind(tokens)
            return
        if directive == "registry":
            values = [encode_text(self.expand(value)).decode("utf-8", "surrogateescape")
                      for _, value in tokens]
            self.launcher.set_registry_value(*(values + [None, None])[:4])
            return
        path = self.local_path(tokens[0][1])
        if directive == "remove":
            if os.path.lexists(path):
                os.remove(path)
            return
        self.launcher.note_made(path)
        if directive == "folder":
            os.makedirs(path, exist_ok=True)
            return
        if os.path.lexists(path):
            os.remove(path)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        if directive == "link":
            os.symlink(self.local_path(tokens[1][1]), path)
        elif directive == "fifo":
            os.mkfifo(path)
        else:
            _, attributes, text = parse_file(tokens, where)
            with open(path, "wb") as file:
                text.write(file, self)
            if attributes is not None:
                self.launcher.set_attributes(path, attributes)

    def start_behind(self, tokens):
        """Starts a run that waits on its standard input, and waits until it holds the edit lock:
        until it has swept a leftover that the runner places beside the HOSTS file."""
        leftover = os.path.join(self.launcher.etc_folder(), kLeftoverName)
        with open(leftover, "wb"):
            pass
        words = [encode_text(self.expand(value)) for _, value in tokens]
        process = self.launcher.start_program(words)
        deadline = time.monotonic() + kBesideTimeoutSeconds
        while os.path.lexists(leftover):
            if process.poll() is not None or time.monotonic() > deadline:
                os.remove(leftover)
                raise CaseError("the run behind ended or never took the edit lock")
            time.sleep(0.05)

    def run_group(self, group):
        stdin_path = os.path.join(self.launcher.work, "stdin")
        with open(stdin_path, "wb") as stdin:
            stdin.write(group.stdin.encode(self) if group.stdin else b"")
        for where, arguments, command_line in group.runs:
            if command_line is not None:
                line = command_line.encode(self)
                where += " (command line " + repr(line)[1:] + ")"
                exit_code, stdout, stderr = self.launcher.run_command_line(line, stdin_path,
                                                                         group.output)
            else:
                words = [encode_text(self.expand(value)) for _, value in arguments]
                where += " (run " + " ".join(repr(word)[1:] for word in words) + ")"
                exit_code, stdout, stderr = self.launcher.run(words, stdin_path, group.output,
                                                              group.memory_limit)
            if exit_code != group.exit:
                self.fail(where, f"exit code {exit_code}, expected {group.exit}")
            if group.stdout is not None:
                self.check_output(where, "standard output", group.stdout, stdout)
            self.check_output(where, "standard error", group.stderr or Text([("utf-8", 1, "")]),
                             stderr)
            for check in group.checks:
                self.check_file(*check)

    def check_output(self, where, what, text, actual):
        # Natively the system's reason is compared like the rest; under Wine it is a pattern.
        expanded = text.expand(self)
        parts = re.split(f"{kReasonStart}(.*?){kReasonEnd}", expanded)
        pattern = b"".join(re.escape(encode_text(part)) if index % 2 == 0 else
                           self.launcher.reason_pattern(part) for index, part in enumerate(parts))
        if not re.fullmatch(pattern, actual, re.DOTALL):
            shown = encode_text(expanded.replace(kReasonStart, "").replace(kReasonEnd, ""))
            self.fail(where, f"{what} differs\n  expected:\n{show(shown)}\n"
                             f"  actual:\n{show(actual)}")

    def check_file(self, where, directive, tokens):
        path_word = tokens[0][1]
        path = self.local_path(path_word)
        if directive == "files-in":
            expected = sorted(encode_text(self.expand(value)).decode("utf-8", "surrogateescape")
                              for _, value in tokens[1:])
            if not os.path.isdir(path):
                self.fail(where, f"{path_word} is not a folder")
                return
            before = self.launcher.listings.get(path, set())
            actual = sorted(set(os.listdir(path)) - (before - set(expected)) -
                            (self.launcher.lock_names - set(expected)))
            if actual != expected:
                self.fail(where, f"{path_word} holds {actual}, expected {expected}")
            return
        what = tokens[1][1] if len(tokens) == 2 and tokens[1][0] == "word" else "file"
        if what == "missing":
            if os.path.lexists(path):
                self.fail(where, f"{path_word} exists")
        elif what == "folder":
            if not os.path.isdir(path):
                self.fail(where, f"{path_word} is not a folder")
        elif what == "link":
            if not os.path.islink(path):
                self.fail(where, f"{path_word} is not a symbolic link")
        elif not os.path.isfile(path):
            self.fail(where, f"{path_word} is missing or not a file")
        else:
            _, attributes, text = parse_file(tokens, where)
            with open(path, "rb") as file:
                actual = file.read()
            expected = text.encode(self)
            if actual != expected:
                self.fail(where, f"{path_word} differs\n  expected:\n{show(expected)}\n"
                                 f"  actual:\n{show(actual)}")
            mask = self.launcher.attribute_mask
            actual_attributes = self.launcher.get_attributes(path) & mask
            if attributes is not None and actual_attributes != attributes & mask:
                self.fail(where, f"{path_word} has the attributes "
                                 f"{attribute_names(actual_attributes)}, expected "
                                 f"{attribute_names(attributes & mask)}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[1])
    parser.add_argument("--launcher", choices=["native", "wine"], required=True)
    parser.add_argument("--program")
    parser.add_argument("--wine-run")
    parser.add_argument("--wine-prefix")
    parser.add_argument("--command-line-launcher")
    parser.add_argument("--file-holder")
    parser.add_argument("--list", action="store_true")
    parser.add_argument("files", nargs="+")
    options = parser.parse_args()
    # The runs start in the case's own folder.
    for name in ("program", "wine_run", "wine_prefix", "command_line_launcher", "file_holder"):
        if getattr(options, name):
            setattr(options, name, os.path.abspath(getattr(options, name)))
    platform = "native" if options.launcher == "native" else "windows"
    try:
        if options.list:
            for path in options.files:
                subject = os.path.splitext(os.path.basename(path))[0]
                for case in CaseFileReader(path).read():
                    if case.only in (None, platform):
                        print(f"{subject}.{case.name}")
            return 0
        if len(options.files) != 2:
            parser.error("name a case file and a case")
        path, name = options.files
        case = next((c for c in CaseFileReader(path).read() if c.name == name), None)
        if case is None:
            raise CaseError(f"{path}: no case {name}")
        if case.only not in (None, platform):
            raise CaseError(f"{name} runs on {case.only} alone")
        launcher = (NativeLauncher if options.launcher == "native" else WineLauncher)(options)
        failures = CaseRun(case, launcher).run()
    except CaseError as error:
        print(f"error: {error}", file=sys.stderr)
        return 2
    except subprocess.TimeoutExpired as error:
        print(f"FAILED: {name}: a run did not end within {error.timeout} s", file=sys.stderr)
        return 1
    for failure in failures:
        print(f"FAILED: {failure}", file=sys.stderr)
    if failures:
        print(f"{name}: {len(failures)} check(s) failed", file=sys.stderr)
        return 1
    print(f"{name}: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
