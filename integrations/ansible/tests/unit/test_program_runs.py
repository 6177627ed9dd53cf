# -*- coding: utf-8 -*-
# How the plugins run the program: the command module of the target's shell and its arguments,
# standard input and output encoding, check mode through /n, and the program missing or refused
# by Windows before it starts.

from __future__ import absolute_import, division, print_function

__metaclass__ = type

import pytest

BLOCK_ENTRIES = ["0.0.0.0 ads.example # blocked", "# tracking",
                 {"address": "::1", "names": ["a.example", "b.example"], "comment": "mine"},
                 {"address": "10.0.0.1", "names": "app.example"}]
BLOCK_INPUT = (u"0.0.0.0 ads.example # blocked\n# tracking\n::1 a.example b.example # mine\n"
               u"10.0.0.1 app.example\n")

# plugin, arguments, the program's arguments between the program and /json, standard input.
COMMANDS = [
    ("block", {"tag": "corp", "entries": BLOCK_ENTRIES}, ["/sync", "corp", "-"], BLOCK_INPUT),
    ("block", {"tag": "Corp.2", "state": "absent"}, ["/untag", "Corp.2"], None),
    ("entry", {"name": "app.example", "address": "10.0.0.1"}, ["/a", "10.0.0.1", "app.example"],
     None),
    ("entry", {"name": "app.example", "state": "absent"}, ["/r", "app.example"], None),
    ("entry", {"name": "app.example", "state": "disabled"}, ["/d", "app.example"], None),
    ("entry", {"name": "app.example", "state": "enabled"}, ["/e", "app.example"], None),
]


@pytest.mark.parametrize("check_mode", [False, True])
@pytest.mark.parametrize("plugin, args, command, stdin", COMMANDS)
def test_windows_runs_win_command_with_argv_stdin_and_utf8(run_action, plugin, args, command,
                                                           stdin, check_mode):
    run = run_action(plugin, args, shell="powershell", check_mode=check_mode)
    preview = ["/n"] if check_mode else []
    expected = {"argv": ["quarnel.exe"] + preview + command + ["/json"],
                "output_encoding_override": "utf-8"}
    if stdin is not None:
        expected["stdin"] = stdin
    assert run.calls == [{"module": "ansible.windows.win_command", "args": expected,
                          "check_mode": False}]
    assert run.task.check_mode is check_mode


@pytest.mark.parametrize("check_mode", [False, True])
@pytest.mark.parametrize("plugin, args, command, stdin", COMMANDS)
def test_posix_runs_command_with_the_same_bytes(run_action, plugin, args, command, stdin,
                                                check_mode):
    run = run_action(plugin, dict(args, quarnel="/opt/q/quarnel"), check_mode=check_mode)
    preview = ["/n"] if check_mode else []
    expected = {"argv": ["/opt/q/quarnel"] + preview + command + ["/json"],
                "stdin_add_newline": False}
    if stdin is not None:
        expected["stdin"] = stdin
    assert run.calls == [{"module": "ansible.builtin.command", "args": expected,
                          "check_mode": False}]
    assert run.task.check_mode is check_mode


def test_check_mode_comes_back_when_the_module_raises(run_action):
    with pytest.raises(RuntimeError):
        run_action("entry", {"name": "a.example", "state": "absent"}, check_mode=True,
                   inner=RuntimeError("connection lost"))
    assert run_action.tasks[-1].check_mode is True


def test_windows_without_ansible_windows_fails_clearly(run_action):
    run = run_action("entry", {"name": "a.example", "state": "absent"}, shell="powershell",
                     installed=())
    assert run.result["failed"] is True
    assert "ansible.windows 1.11 or later" in run.result["msg"]
    assert "ansible-galaxy collection install ansible.windows" in run.result["msg"]
    assert run.calls == []


# The module's message when the program never started, and what the plugin says of it.
NOT_STARTED = [
    ("powershell", None, "Could not find file 'quarnel.exe'.",
     "looked for it as quarnel.exe on the target's PATH"),
    ("powershell", "C:\\Tools\\quarnel.exe", "Could not find file 'C:\\Tools\\quarnel.exe'.",
     "looked for it at C:\\Tools\\quarnel.exe on the target"),
    ("sh", None, "[Errno 2] No such file or directory: b'quarnel'",
     "looked for it as quarnel on the target's PATH"),
    ("sh", "/opt/quarnel", "[Errno 2] No such file or directory: b'/opt/quarnel'",
     "looked for it at /opt/quarnel on the target"),
    ("powershell", None, "CreateProcessW() failed (The requested operation requires elevation, "
     "Win32ErrorCode 740 - 0x000002E4)", "quarnel.exe needs administrator rights (Windows "
     "error 740"),
]


@pytest.mark.parametrize("shell, program, message, words", NOT_STARTED)
def test_a_program_that_did_not_start_is_named(run_action, shell, program, message, words):
    args = {"name": "a.example", "state": "absent"}
    if program:
        args["quarnel"] = program
    # The posix module fails with the errno as rc; neither module times a run that never began.
    inner = {"failed": True, "msg": message, "rc": 2 if shell == "sh" else None}
    run = run_action("entry", args, shell=shell, inner=inner)
    assert run.result["failed"] is True
    assert words in run.result["msg"]
    assert "rc" not in run.result
