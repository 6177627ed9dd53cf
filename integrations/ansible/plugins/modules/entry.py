#!/usr/bin/python
# -*- coding: utf-8 -*-
# The documentation of the action plugin quarnel.hosts.entry, which does all its work.

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r"""
---
module: entry
short_description: Add, remove, disable or enable a HOSTS entry with quarnel
description:
  - Makes the target's HOSTS file map I(name) to I(address) (C(quarnel /a)), removes every line
    of I(name) (C(/r)), disables (C(/d)) or enables (C(/e)) its lines.
  - The edit holds quarnel's lock, keeps the file's protection and writes atomically; a run that
    would change nothing writes nothing and reports C(ok).
  - Runs on the controller and calls the quarnel program on the target, with
    M(ansible.windows.win_command) on a Windows target (PowerShell shell) and with
    M(ansible.builtin.command) elsewhere. On other targets quarnel edits the HOSTS file of its
    Linux emulation (C($WINDIR/System32/drivers/etc/hosts)); that branch exists for tests.
  - Windows targets need the collection C(ansible.windows) 1.11 or later on the controller, and
    a connection user that is an administrator with an elevated token.
version_added: 1.0.0
author:
  - quarnel developers
options:
  name:
    description:
      - The host name, one word of printable ASCII without blanks, quotes, C(#) or a leading
        C(/).
    type: str
    required: true
  address:
    description:
      - The address for I(state=present), and only for it.
      - A strict IPv4 address (four decimal numbers 0 to 255, no leading zeros) or an IPv6
        address without an IPv4 tail; the plugin refuses any other before anything runs.
    type: str
  state:
    description:
      - C(present) maps the name to I(address); C(absent) removes the name's lines;
        C(disabled) turns them into comments; C(enabled) turns such comments back into entries.
    type: str
    choices: [present, absent, disabled, enabled]
    default: present
  quarnel:
    description:
      - The quarnel program on the target, a path or a name looked for on its C(PATH).
      - C(quarnel.exe) on Windows targets, C(quarnel) elsewhere, when not given.
    type: str
attributes:
  check_mode:
    support: full
    description: Runs C(quarnel /n ... /json), which writes nothing.
  diff_mode:
    support: full
    description: The unified diff of the HOSTS file, in check mode and when applying.
  platform:
    platforms: [windows, posix]
seealso:
  - module: quarnel.hosts.block
"""

EXAMPLES = r"""
- name: Point the build server at its new address
  quarnel.hosts.entry:
    name: build.corp.example
    address: 10.0.0.12

- name: Switch an entry off for a while
  quarnel.hosts.entry:
    name: build.corp.example
    state: disabled

- name: Remove every line of a name
  quarnel.hosts.entry:
    name: old.corp.example
    state: absent
"""

RETURN = r"""
path:
  description: The HOSTS file's full path, as the program names it.
  returned: success or an error of the program
  type: str
  sample: C:\Windows\System32\drivers\etc\hosts
cmd:
  description: The program and its arguments as run.
  returned: when the program was looked for
  type: list
  elements: str
  sample: [quarnel.exe, /a, 10.0.0.12, build.corp.example, /json]
rc:
  description:
    - The program's exit code. 0 is success, and so is 3 under check mode, where it means that
      the program would write.
    - 1 is an error, 2 a command line that the program refused, and 4 an edit that could not
      be made now and may succeed later (another program, or another run of quarnel, held the
      HOSTS file, or another program changed it on every try); retry the task while it is 4,
      with C(until) on C(rc).
  returned: when the program ran
  type: int
  sample: 0
error:
  description: The program's error, when it refused or failed.
  returned: failure of the program, when it answered with its JSON error (exit 1 or 4)
  type: dict
  contains:
    kind:
      description: The error's kind.
      type: str
      sample: EFOpenError
    words:
      description: The program's words.
      type: str
    cause:
      description:
        - Why a file operation failed, where the system's error code tells it, else null.
          C(held) (another program has the file open), C(busy) (another run of quarnel held
          it for 30 seconds) and C(changed-meanwhile) (another program changed it between the
          read and the write on every try) come with C(rc) 4; the program's documentation lists
          every cause.
      type: str
      sample: held
    holders:
      description:
        - The programs that hold the file, each with its C(pid), C(name) and, for a service,
          its C(service); empty where the program cannot name them.
      type: list
      elements: dict
      sample: []
"""
