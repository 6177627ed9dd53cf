# -*- coding: utf-8 -*-
# What the plugins make of the program's exit code and JSON: changed, path, the diff with LF,
# the block and its shadowed names as warnings, and the program's errors with its words.

from __future__ import absolute_import, division, print_function

__metaclass__ = type

import json

import pytest

from conftest import answered

DIFF = "--- C:\\hosts\r\n+++ C:\\hosts\r\n@@ -1,1 +1,2 @@\r\n # mine\r\n+10.0.0.1 app.example\r\n"
CHANGED = ('{"path":"C:\\\\hosts","command":"/a","changed":true,"diff":"--- C:\\\\hosts\\r\\n'
           '+++ C:\\\\hosts\\r\\n@@ -1,1 +1,2 @@\\r\\n # mine\\r\\n+10.0.0.1 app.example\\r\\n"}'
           '\r\n')
UNCHANGED = '{"path":"C:\\\\hosts","command":"/a","changed":false,"diff":""}\r\n'
ADD = {"name": "app.example", "address": "10.0.0.1"}


@pytest.mark.parametrize("rc, stdout, check_mode, diff, changed", [
    (0, CHANGED, False, True, True),
    (0, CHANGED, False, False, True),
    (0, UNCHANGED, False, True, False),
    (3, CHANGED, True, True, True),
    (0, UNCHANGED, True, True, False),
])
def test_success_reports_changed_path_and_the_diff_with_lf(run_action, rc, stdout, check_mode,
                                                          diff, changed):
    run = run_action("entry", ADD, inner=answered(rc, stdout), check_mode=check_mode, diff=diff)
    assert not run.result.get("failed"), run.result
    assert run.result["changed"] is changed
    assert run.result["path"] == "C:\\hosts"
    assert run.result["rc"] == rc
    if diff and changed:
        assert run.result["diff"] == {"prepared": DIFF.replace("\r\n", "\n")}
    else:
        assert "diff" not in run.result


@pytest.mark.parametrize("rc, stdout, words", [
    (3, CHANGED, "quarnel exited with 3"),
    (1, '{"path":"C:\\\\hosts","command":"/r","error":{"kind":"EFOpenError","words":"Cannot '
        'open file \\"C:\\\\hosts\\"."}}\r\n', 'EFOpenError: Cannot open file "C:\\hosts".'),
    (4, '{"path":"C:\\\\hosts","command":"/a","error":{"kind":"EFOpenError","words":"Cannot '
        'open file \\"C:\\\\hosts\\". The process cannot access the file because it is being '
        'used by another process","cause":"held","holders":[]}}\r\n',
     'EFOpenError: Cannot open file "C:\\hosts". The process cannot access the file'),
    (2, "Invalid command line. Run quarnel /? for usage.\r\n",
     "quarnel refused the command line /a 10.0.0.1 app.example /json: Invalid command line."),
    (1, "", "quarnel exited with 1 without a JSON answer"),
    (139, CHANGED, "quarnel exited with 139"),
])
def test_failure_carries_rc_and_the_program_words(run_action, rc, stdout, words):
    run = run_action("entry", ADD, inner=answered(rc, stdout))
    assert run.result["failed"] is True
    assert words in run.result["msg"]
    assert run.result["rc"] == rc
    assert "changed" not in run.result


@pytest.mark.parametrize("rc, error", [
    (1, {"kind": "EEntryList", "words": "Line 1 of the list is no entry", "cause": None,
         "holders": []}),
    (4, {"kind": "EFOpenError", "words": "Cannot open file \"/s/hosts\". The process cannot "
         "access the file because it is being used by another process", "cause": "held",
         "holders": [{"pid": 4242, "name": "scanner.exe", "service": None}]}),
])
def test_an_error_document_is_returned_whole(run_action, rc, error):
    stdout = json.dumps({"path": "/s/hosts", "command": "/sync", "error": error}) + "\r\n"
    run = run_action("block", {"tag": "corp", "entries": ["bad line"]}, inner=answered(rc, stdout))
    assert run.result["failed"] is True
    assert run.result["rc"] == rc
    assert run.result["error"] == error
    assert run.result["path"] == "/s/hosts"
    assert run.result["msg"] == "%s: %s" % (error["kind"], error["words"])


def test_a_block_returns_its_lines_and_warns_of_shadowed_names(run_action):
    block = ('{"tag":"Corp","begin_line":4,"end_line":7,"added":2,"removed":1,'
             '"edited_by_hand":true,"shadowed":[{"name":"ads.example","line":3,"address":'
             '"1.1.1.1"},{"name":"b.example","line":1,"address":"::1"}]}')
    stdout = '{"path":"h","command":"/sync","changed":true,"diff":"x\\r\\n","block":%s}' % block
    run = run_action("block", {"tag": "corp", "entries": ["0.0.0.0 ads.example b.example"]},
                     inner=answered(0, stdout))
    assert run.result["changed"] is True
    assert run.result["block"] == {
        "tag": "Corp", "begin_line": 4, "end_line": 7, "added": 2, "removed": 1,
        "edited_by_hand": True, "shadowed": [
            {"name": "ads.example", "line": 3, "address": "1.1.1.1"},
            {"name": "b.example", "line": 1, "address": "::1"}]}
    assert run.result["warnings"] == [
        "Line 3 maps ads.example to 1.1.1.1 before block Corp, so Windows uses that line",
        "Line 1 maps b.example to ::1 before block Corp, so Windows uses that line"]
