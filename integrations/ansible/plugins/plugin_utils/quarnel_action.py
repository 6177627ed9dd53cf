# -*- coding: utf-8 -*-
# The controller side that both action plugins share: runs the quarnel program on the target
# through the command module of the target's shell, and turns its exit code and JSON into a result.

from __future__ import absolute_import, division, print_function

__metaclass__ = type

import json
import re

from ansible.errors import AnsibleAction, AnsibleActionFail
from ansible.module_utils.common.text.converters import to_text
from ansible.plugins.action import ActionBase

# What the program takes as a tag: 1 to 64 of these, beginning with a letter or a digit. Both
# patterns are matched with fullmatch, since "$" also matches before a final line break.
TAG_PATTERN = re.compile(r"[A-Za-z0-9][A-Za-z0-9._-]{0,63}")
# A host name as one argument: printable ASCII but blanks, quotes and "#".
NAME_PATTERN = re.compile(r"[\x21\x24-\x26\x28-\x7e]+")
WINDOWS_COMMAND = "ansible.windows.win_command"
POSIX_COMMAND = "ansible.builtin.command"
# The exit codes of the program: 3 is "would write" under /n and a success there.
EXIT_SUCCESS = 0
EXIT_INVALID_COMMAND_LINE = 2
EXIT_WOULD_WRITE = 3
# Windows' ERROR_ELEVATION_REQUIRED: the program's manifest asks for administrator rights.
ELEVATION_REQUIRED = 740


def check_name(name):
    """Fails unless `name` is one argument that the program reads as a host name."""
    # A leading "/" would make it a command word.
    if name.startswith("/") or not NAME_PATTERN.fullmatch(name):
        raise AnsibleActionFail("name %r is refused: a host name is one word of printable ASCII "
                                "without blanks, quotes, '#' or a leading '/'" % (name,))


def check_tag(tag):
    """Fails unless `tag` is a tag that the program takes."""
    if not TAG_PATTERN.fullmatch(tag):
        raise AnsibleActionFail("tag %r is refused: a tag is 1 to 64 of A-Z a-z 0-9 . _ -, "
                                "beginning with a letter or a digit" % (tag,))


class QuarnelAction(ActionBase):
    """Runs one quarnel edit with /json on the target, under /n in check mode."""

    # Subclasses name their options and the rules between them, validated by Ansible.
    OPTIONS = {}
    MUTUALLY_EXCLUSIVE = []
    REQUIRED_IF = []

    def run(self, tmp=None, task_vars=None):
        result = super(QuarnelAction, self).run(tmp, task_vars)
        del tmp
        try:
            dummy, args = self.validate_argument_spec(
                argument_spec=self.OPTIONS, mutually_exclusive=self.MUTUALLY_EXCLUSIVE,
                required_if=self.REQUIRED_IF)
            command, stdin = self.command_of(args)
            result.update(self.run_program(args.get("quarnel"), command, stdin, task_vars))
        except AnsibleAction as e:
            result.update(e.result)
            # The words say what failed; a traceback of where the plugin raised would not.
            result.pop("exception", None)
        return result

    def command_of(self, args):
        """Returns the program's arguments for `args` (without /n and /json) and its input."""
        raise NotImplementedError()

    def on_windows(self):
        return getattr(self._connection._shell, "SHELL_FAMILY", None) == "powershell"

    def run_program(self, program, command, stdin, task_vars):
        windows = self.on_windows()
        if not program:
            program = "quarnel.exe" if windows else "quarnel"
        saved_check_mode = self._task.check_mode
        check_mode = bool(saved_check_mode)
        argv = [program] + (["/n"] if check_mode else []) + list(command) + ["/json"]
        if windows:
            self.check_windows_collection()
            module, module_args = WINDOWS_COMMAND, {"argv": argv, "output_encoding_override":
                                                    "utf-8"}
        else:
            module, module_args = POSIX_COMMAND, {"argv": argv, "stdin_add_newline": False}
        if stdin is not None:
            module_args["stdin"] = stdin
        # The command modules skip themselves in check mode; the program's /n is the check here.
        self._task.check_mode = False
        try:
            inner = self._execute_module(module_name=module, module_args=module_args,
                                         task_vars=task_vars)
        finally:
            self._task.check_mode = saved_check_mode
        return self.read_answer(program, argv, inner, check_mode)

    def check_windows_collection(self):
        found = self._shared_loader_obj.module_loader.find_plugin_with_context(
            WINDOWS_COMMAND, collection_list=self._task.collections)
        if not found.resolved:
            raise AnsibleActionFail(
                "quarnel.hosts needs the collection ansible.windows 1.11 or later on the "
                "controller for Windows targets (its win_command runs the program): install it "
                "with 'ansible-galaxy collection install ansible.windows'")

    def read_answer(self, program, argv, inner, check_mode):
        # A command module that never started the program has no duration.
        if not inner.get("delta") or inner.get("rc") is None:
            raise AnsibleActionFail(self.not_started_words(program, inner), result={
                "cmd": argv, "module_msg": inner.get("msg", "")})
        rc = inner["rc"]
        stdout = to_text(inner.get("stdout", ""))
        result = {"cmd": argv, "rc": rc}
        if rc == EXIT_INVALID_COMMAND_LINE:
            raise AnsibleActionFail("quarnel refused the command line %s: %s" % (
                " ".join(argv[1:]), stdout.strip()), result=result)
        try:
            answer = json.loads(stdout)
        except ValueError:
            raise AnsibleActionFail("quarnel exited with %d without a JSON answer: %s%s" % (
                rc, stdout.strip(), to_text(inner.get("stderr", "")).strip()), result=result)
        result["path"] = answer.get("path")
        if "error" in answer:
            error = answer["error"]
            result["error"] = error
            raise AnsibleActionFail("%s: %s" % (error["kind"], error["words"]), result=result)
        if rc != EXIT_SUCCESS and not (check_mode and rc == EXIT_WOULD_WRITE):
            raise AnsibleActionFail("quarnel exited with %d" % rc, result=result)
        # Said outright: Ansible fails a result whose rc is not 0 unless it says otherwise.
        result["failed"] = False
        result["changed"] = bool(answer["changed"])
        if self._task.diff and answer["diff"]:
            result["diff"] = {"prepared": answer["diff"].replace("\r\n", "\n")}
        if "block" in answer:
            block = answer["block"]
            result["block"] = block
            warnings = ["Line %d maps %s to %s before block %s, so Windows uses that line" % (
                shadow["line"], shadow["name"], shadow["address"], block["tag"])
                for shadow in block["shadowed"]]
            if warnings:
                result["warnings"] = warnings
        return result

    def not_started_words(self, program, inner):
        message = to_text(inner.get("msg", ""))
        if str(ELEVATION_REQUIRED) in message and "elevation" in message.lower():
            return ("%s needs administrator rights (Windows error 740, elevation required): the "
                    "connection user must be an administrator with an elevated token, which a "
                    "non-elevated runas does not give" % program)
        if "/" in program or "\\" in program:
            where = "at %s on the target" % program
        else:
            where = "as %s on the target's PATH" % program
        return "quarnel could not be run: looked for it %s (%s)" % (where, message)
