# -*- coding: utf-8 -*-
# quarnel.hosts.entry: one host name's entry, added (/a), removed (/r), disabled (/d) or enabled
# (/e) by the quarnel program on the target.

from __future__ import absolute_import, division, print_function

__metaclass__ = type

import ipaddress

from ansible.errors import AnsibleActionFail
from ansible.module_utils.six import text_type

from ansible_collections.quarnel.hosts.plugins.plugin_utils.quarnel_action import (
    QuarnelAction, check_name)

# The command word of each state.
STATE_COMMANDS = {"present": "/a", "absent": "/r", "disabled": "/d", "enabled": "/e"}


def check_address(address):
    """Fails unless `address` is a strict IPv4 address or an IPv6 address without an IPv4 tail."""
    try:
        # Python's IPv4 parser refuses leading zeros and short forms, as Windows' resolver does.
        ipaddress.ip_address(text_type(address))
        strict = "." not in address or ":" not in address
    except ValueError:
        strict = False
    if not strict or "%" in address:
        raise AnsibleActionFail("address %r is refused: it must be a strict IPv4 address "
                                "(four decimal numbers 0 to 255) or an IPv6 address without an "
                                "IPv4 tail" % (address,))


class ActionModule(QuarnelAction):

    OPTIONS = dict(
        name=dict(type="str", required=True),
        address=dict(type="str"),
        state=dict(type="str", default="present", choices=list(STATE_COMMANDS)),
        quarnel=dict(type="str"),
    )
    REQUIRED_IF = [("state", "present", ("address",))]

    def command_of(self, args):
        check_name(args["name"])
        state = args["state"]
        if state != "present":
            if args.get("address") is not None:
                raise AnsibleActionFail("address is only for state: present; state: %s acts on "
                                        "every line of the name" % state)
            return [STATE_COMMANDS[state], args["name"]], None
        check_address(args["address"])
        return ["/a", args["address"], args["name"]], None
