# -*- coding: utf-8 -*-
# Makes the collection importable as ansible_collections.quarnel.hosts, as Ansible loads it, and
# gives the tests an action plugin on fakes: a task, a connection whose shell family is chosen,
# and a command module that records what it was asked to run and answers as told.

from __future__ import absolute_import, division, print_function

__metaclass__ = type

import os
import tempfile

import pytest

from ansible.parsing.dataloader import DataLoader
from ansible.utils.collection_loader._collection_finder import _AnsibleCollectionFinder

COLLECTION_ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))


def _install_collection():
    root = tempfile.mkdtemp(prefix="quarnel-collections-")
    namespace = os.path.join(root, "ansible_collections", "quarnel")
    os.makedirs(namespace)
    os.symlink(COLLECTION_ROOT, os.path.join(namespace, "hosts"))
    _AnsibleCollectionFinder(paths=[root])._install()


_install_collection()


class FakeTask:
    def __init__(self, args, check_mode, diff, search_dir):
        self.args = args
        self.check_mode = check_mode
        self.diff = diff
        self.async_val = 0
        self.collections = None
        self.action = "quarnel.hosts.test"
        self.search_dir = search_dir

    def get_search_path(self):
        return [self.search_dir]


class FakeShell:
    def __init__(self, family):
        self.SHELL_FAMILY = family
        self.tmpdir = None


class FakeConnection:
    def __init__(self, family):
        self._shell = FakeShell(family)


class FakeFound:
    def __init__(self, resolved):
        self.resolved = resolved


class FakeModuleLoader:
    def __init__(self, installed):
        self.installed = installed

    def find_plugin_with_context(self, name, collection_list=None):
        return FakeFound(name in self.installed)


class FakeSharedLoader:
    def __init__(self, installed):
        self.module_loader = FakeModuleLoader(installed)


class Run:
    """One run of an action plugin: the calls its command module got, and the result."""

    def __init__(self, calls, result, task):
        self.calls = calls
        self.result = result
        self.task = task


def answered(rc, stdout):
    """What a command module returns after running the program."""
    return {"rc": rc, "stdout": stdout, "stderr": "", "delta": "0:00:00.01",
            "failed": rc != 0}


@pytest.fixture
def run_action(tmp_path):
    """Runs the action plugin `plugin` (block or entry) on fakes; returns a Run."""

    def run(plugin, args, inner=None, shell="sh", check_mode=False, diff=False,
            installed=("ansible.windows.win_command",)):
        module = __import__("ansible_collections.quarnel.hosts.plugins.action." + plugin,
                            fromlist=["ActionModule"])
        task = FakeTask(dict(args), check_mode, diff, str(tmp_path))
        action = module.ActionModule(task, FakeConnection(shell), None, DataLoader(), None,
                                     FakeSharedLoader(installed))
        action._load_name = "quarnel.hosts." + plugin
        calls = []

        def execute_module(module_name, module_args, task_vars=None):
            calls.append({"module": module_name, "args": module_args,
                          "check_mode": task.check_mode})
            if isinstance(inner, Exception):
                raise inner
            return inner if inner is not None else answered(0, '{"path":"h","command":"/a",'
                                                              '"changed":false,"diff":""}\r\n')

        action._execute_module = execute_module
        run.tasks.append(task)
        return Run(calls, action.run(task_vars={}), task)

    # Every task made, so that a test can look at one whose run raised.
    run.tasks = []
    return run
