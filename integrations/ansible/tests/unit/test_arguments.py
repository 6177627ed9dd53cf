# -*- coding: utf-8 -*-
# The options that each plugin validates against those its module file documents, and the
# arguments that the plugins refuse before the program runs.

from __future__ import absolute_import, division, print_function

__metaclass__ = type

import codecs
import importlib

import pytest
import yaml

PLUGINS = ["block", "entry"]
# The keys of an option that both the plugin's table of options and the documentation state.
DEFAULTS = {"required": False, "default": None, "choices": None, "elements": None}


def normalized(option):
    described = dict(DEFAULTS, **{key: option[key] for key in option if key in DEFAULTS})
    described["type"] = option.get("type", "str")
    return described


@pytest.mark.parametrize("plugin", PLUGINS)
def test_validated_options_are_the_documented_options(plugin):
    action = importlib.import_module("ansible_collections.quarnel.hosts.plugins.action." + plugin)
    module = importlib.import_module("ansible_collections.quarnel.hosts.plugins.modules." + plugin)
    documented = yaml.safe_load(module.DOCUMENTATION)["options"]
    options = action.ActionModule.OPTIONS
    assert sorted(options) == sorted(documented)
    for name in options:
        assert normalized(options[name]) == normalized(documented[name]), name


@pytest.mark.parametrize("plugin, args, words", [
    ("block", {"tag": "corp", "entries": []}, "is empty: a block is removed with state: absent"),
    ("block", {"tag": "corp"}, "state is present but any of the following are missing"),
    ("block", {"tag": "corp", "entries": ["0.0.0.0 a"], "src": "list.txt"},
     "mutually exclusive"),
    ("block", {"tag": "corp", "state": "absent", "entries": ["0.0.0.0 a"]},
     "only for state: present"),
    ("block", {"tag": "two words", "entries": ["0.0.0.0 a"]}, "tag 'two words' is refused"),
    ("block", {"tag": "-corp", "state": "absent"}, "tag '-corp' is refused"),
    ("block", {"tag": "x" * 65, "state": "absent"}, "is refused"),
    ("block", {"tag": "corp\n", "state": "absent"}, "tag 'corp\\n' is refused"),
    ("block", {"tag": "corp", "entries": [{"address": "0.0.0.0"}]}, "is refused: an entry is"),
    ("block", {"tag": "corp", "entries": [{"address": "0.0.0.0", "names": "a", "ttl": 1}]},
     "is refused: an entry is"),
    ("block", {"tag": "corp", "entries": ["0.0.0.0 a\n0.0.0.0 b"]}, "holds a line break"),
    ("block", {"tag": "corp", "entries": [{"address": "0.0.0.0", "names": ["a", "b c"]}]},
     "name 'b c' is refused"),
    ("block", {"tag": "corp", "entries": [{"address": "0.0.0.0", "names": "a#b"}]},
     "name 'a#b' is refused"),
    ("block", {"tag": "corp", "src": "missing.txt"}, "cannot read the list missing.txt"),
    ("block", {"tag": "corp", "entries": ["0.0.0.0 a"], "state": "gone"},
     "value of state must be one of"),
    ("entry", {"name": "app.example"}, "state is present but all of the following are missing"),
    ("entry", {"name": "app.example", "address": "10.0.0.1", "state": "absent"},
     "address is only for state: present"),
    ("entry", {"name": "app example", "state": "absent"}, "name 'app example' is refused"),
    ("entry", {"name": "app\"x", "state": "disabled"}, "is refused"),
    ("entry", {"name": "it's", "state": "enabled"}, "is refused"),
    ("entry", {"name": "a#b", "state": "absent"}, "is refused"),
    ("entry", {"name": "/json", "state": "absent"}, "name '/json' is refused"),
    ("entry", {"name": "app.example\n", "state": "absent"}, "name 'app.example\\n' is refused"),
    ("entry", {"name": "caf\u00e9", "state": "absent"}, "is refused"),
])
def test_refused_arguments_fail_before_the_program_runs(run_action, plugin, args, words):
    run = run_action(plugin, args)
    assert run.result.get("failed") is True
    assert words in run.result["msg"]
    assert run.calls == []


@pytest.mark.parametrize("address, strict", [
    ("10.0.0.1", True),
    ("0.0.0.0", True),
    ("255.255.255.255", True),
    ("::1", True),
    ("fe80::1:2", True),
    ("256.0.0.1", False),
    ("010.0.0.1", False),
    ("10.0.1", False),
    ("10.0.0.1.", False),
    (" 10.0.0.1", False),
    ("::ffff:10.0.0.1", False),
    ("fe80::1%2", False),
    ("app.example", False),
])
def test_entry_address_is_checked_strictly(run_action, address, strict):
    run = run_action("entry", {"name": "app.example", "address": address})
    assert (run.calls != []) == strict, run.result
    if not strict:
        assert "address %r is refused" % address in run.result["msg"]


@pytest.mark.parametrize("encoding, mark", [
    ("utf-8", b""),
    ("utf-8", codecs.BOM_UTF8),
    ("utf-16-le", codecs.BOM_UTF16_LE),
    ("utf-16-be", codecs.BOM_UTF16_BE),
])
def test_a_list_file_is_read_by_its_byte_order_mark(run_action, tmp_path, encoding, mark):
    text = u"0.0.0.0 ads.example\r\n# caf\u00e9\r\n\r\n0.0.0.0 track.example"
    (tmp_path / "files").mkdir()
    (tmp_path / "files" / "list.txt").write_bytes(mark + text.encode(encoding))
    run = run_action("block", {"tag": "corp", "src": "list.txt"})
    assert run.calls[0]["args"]["stdin"] == (
        u"0.0.0.0 ads.example\n# caf\u00e9\n\n0.0.0.0 track.example\n")
