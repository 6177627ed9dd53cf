#!/usr/bin/python
# -*- coding: utf-8 -*-
# The documentation of the action plugin quarnel.hosts.block, which does all its work.

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r"""
---
module: block
short_description: Keep a block of HOSTS entries that quarnel owns
description:
  - Makes the block I(tag) of the target's HOSTS file hold exactly the given entry lines
    (C(quarnel /sync TAG -), the list on standard input), or removes the block and its two
    marker lines (C(quarnel /untag TAG)).
  - Lines outside the block, sections of other programs and hand-written lines stay byte for
    byte. A second run with the same list writes nothing and reports C(ok).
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
  tag:
    description:
      - The block's tag, 1 to 64 of C(A-Z a-z 0-9 . _ -), beginning with a letter or a digit.
        It names the same block in any letter case.
    type: str
    required: true
  entries:
    description:
      - The block's lines, in order. Each is an entry or comment line as it stands, or a
        dictionary with C(address), C(names) (one name or a list) and an optional C(comment).
      - The program refuses, with its own words, a line that is neither an entry nor a comment,
        and a name that an earlier line of the list maps.
      - An empty list is refused before anything runs; remove a block with I(state=absent).
      - Mutually exclusive with I(src).
    type: list
    elements: raw
  src:
    description:
      - A list file on the controller, UTF-8 or UTF-16 by its byte-order mark, found like the
        files of M(ansible.builtin.copy) (a role's C(files) folder first).
      - Mutually exclusive with I(entries).
    type: path
  state:
    description:
      - C(present) makes the block hold the list; C(absent) removes it.
    type: str
    choices: [present, absent]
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
notes:
  - In check mode C(changed) says whether the file would change.
  - Names of the block that an earlier line of the HOSTS file maps have no effect on Windows;
    they are returned in C(block.shadowed) and shown as warnings.
seealso:
  - module: quarnel.hosts.entry
"""

EXAMPLES = r"""
- name: Block advertising hosts on every machine
  quarnel.hosts.block:
    tag: corp
    entries:
      - 0.0.0.0 ads.example
      - "# tracking"
      - address: 0.0.0.0
        names: [track.example, pixel.example]
        comment: blocked

- name: The same block from a list file beside the playbook
  quarnel.hosts.block:
    tag: corp
    src: corp-hosts.txt

- name: Remove the block
  quarnel.hosts.block:
    tag: corp
    state: absent

- name: Tried again while another program holds the HOSTS file (exit 4)
  quarnel.hosts.block:
    tag: corp
    src: corp-hosts.txt
  register: corp_block
  retries: 5
  delay: 10
  until: corp_block.rc | default(0) != 4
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
  sample: [quarnel.exe, /sync, corp, "-", /json]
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
block:
  description: The block after the run.
  returned: success
  type: dict
  contains:
    tag:
      description: The tag as the block's markers spell it.
      type: str
      sample: corp
    begin_line:
      description: The line of the begin marker, null after I(state=absent).
      type: int
      sample: 23
    end_line:
      description: The line of the end marker, null after I(state=absent).
      type: int
      sample: 27
    added:
      description: How many lines were added to the block.
      type: int
      sample: 1
    removed:
      description: How many lines were removed from the block.
      type: int
      sample: 0
    edited_by_hand:
      description: Whether the block's lines differed from what quarnel last wrote.
      type: bool
      sample: false
    shadowed:
      description: Each name of the block that an earlier line maps, which Windows uses instead.
      type: list
      elements: dict
      sample: [{name: ads.example, line: 3, address: 1.1.1.1}]
error:
  description: The program's error, when it refused or failed.
  returned: failure of the program, when it answered with its JSON error (exit 1 or 4)
  type: dict
  contains:
    kind:
      description: The error's kind.
      type: str
      sample: EEntryList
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
