# -*- coding: utf-8 -*-
# quarnel.hosts.block: a block of entries that quarnel owns in the target's HOSTS file, made to
# hold exactly the given list (/sync TAG -) or removed (/untag TAG).

from __future__ import absolute_import, division, print_function

__metaclass__ = type

import codecs

from ansible.errors import AnsibleActionFail, AnsibleError
from ansible.module_utils.common.text.converters import to_text
from ansible.module_utils.six import string_types

from ansible_collections.quarnel.hosts.plugins.plugin_utils.quarnel_action import (
    QuarnelAction, check_name, check_tag)

# The byte-order marks that a list file may start with, and the encoding each stands for.
BYTE_ORDER_MARKS = [(codecs.BOM_UTF8, "utf-8"), (codecs.BOM_UTF16_LE, "utf-16-le"),
                    (codecs.BOM_UTF16_BE, "utf-16-be")]


def decode_list(data):
    """Returns the text of a list file's bytes: UTF-8, or UTF-16 by its byte-order mark."""
    for mark, encoding in BYTE_ORDER_MARKS:
        if data.startswith(mark):
            return data[len(mark):].decode(encoding)
    return data.decode("utf-8")


def entry_line(entry):
    """Returns the list line of `entry`: a line as it stands, or {address, names, comment}."""
    if isinstance(entry, string_types):
        line = entry
    elif isinstance(entry, dict) and set(entry) <= {"address", "names", "comment"} and \
            entry.get("address") and entry.get("names"):
        names = entry["names"]
        names = [names] if isinstance(names, string_types) else list(names)
        # A name with a blank would become two names of the line, one with "#" a comment.
        for name in names:
            check_name(to_text(name))
        line = " ".join([to_text(entry["address"])] + [to_text(name) for name in names])
        if entry.get("comment"):
            line += " # " + to_text(entry["comment"])
    else:
        raise AnsibleActionFail("entry %r is refused: an entry is a line, or a dictionary of "
                                "address, names and an optional comment" % (entry,))
    if "\n" in line or "\r" in line:
        raise AnsibleActionFail("entry %r is refused: it holds a line break" % (line,))
    return line


class ActionModule(QuarnelAction):

    OPTIONS = dict(
        tag=dict(type="str", required=True),
        entries=dict(type="list", elements="raw"),
        src=dict(type="path"),
        state=dict(type="str", default="present", choices=["present", "absent"]),
        quarnel=dict(type="str"),
    )
    MUTUALLY_EXCLUSIVE = [("entries", "src")]
    REQUIRED_IF = [("state", "present", ("entries", "src"), True)]

    def command_of(self, args):
        tag = args["tag"]
        check_tag(tag)
        if args["state"] == "absent":
            if args.get("entries") is not None or args.get("src") is not None:
                raise AnsibleActionFail("entries and src are only for state: present")
            return ["/untag", tag], None
        if args.get("src") is not None:
            lines = self.read_src(args["src"]).splitlines()
        else:
            lines = [entry_line(entry) for entry in args["entries"]]
        if not lines:
            raise AnsibleActionFail("the list of block %s is empty: a block is removed with "
                                    "state: absent" % tag)
        # Every line ends with a line break, from a list file as from entries.
        return ["/sync", tag, "-"], "".join(line + "\n" for line in lines)

    def read_src(self, src):
        try:
            path = self._find_needle("files", src)
            with open(path, "rb") as list_file:
                return decode_list(list_file.read())
        except (AnsibleError, IOError, OSError, UnicodeDecodeError) as e:
            raise AnsibleActionFail("cannot read the list %s: %s" % (src, to_text(e)))
