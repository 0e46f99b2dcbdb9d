"""kvjournal: the steps of a journal script, carried out by the kvhost host.

While kvhost replays a script it hands the interpreter a pipe pair, named by
the environment: KVJOURNAL_REQUESTS (the script writes) and KVJOURNAL_REPLIES
(the script reads). Each step is one JSON line

    {"interface": "kvjournal", "operation": "add_component", "args": [...], "kwargs": {...}}

answered by one line {"ok": true, "result": ...} or {"ok": false, "error": TEXT}.
A refused step raises HostError with the host's text. Outside a replay every
step raises HostError.
"""

import json
import os

__all__ = ["HostError", "call", "add_component", "add_feature", "unload_part", "log"]


class HostError(Exception):
    """The host refused or failed a step; the message is the host's."""


_channel = None


def _open():
    global _channel
    if _channel is None:
        try:
            requests = int(os.environ["KVJOURNAL_REQUESTS"])
            replies = int(os.environ["KVJOURNAL_REPLIES"])
        except (KeyError, ValueError):
            raise HostError("kvjournal: not running inside a kvhost journal replay") from None
        try:
            _channel = (os.fdopen(requests, "w", encoding="ascii", newline="\n"),
                        os.fdopen(replies, "r", encoding="utf-8", errors="replace", newline="\n"))
        except OSError as e:
            raise HostError("kvjournal: the host's journal channel is not open (%s)" % e) from None
    return _channel


def call(interface, operation, *args, **kwargs):
    """Sends one step to the host and answers its result."""
    requests, replies = _open()
    # ASCII on the wire: every text is escaped, so no byte of it can end the line.
    line = json.dumps({"interface": interface, "operation": operation, "args": list(args), "kwargs": kwargs},
                      ensure_ascii=True, allow_nan=False)
    try:
        requests.write(line + "\n")
        requests.flush()
    except OSError as e:
        raise HostError("kvjournal: the host closed the journal channel (%s)" % e) from None
    reply = replies.readline()
    if not reply:
        raise HostError("kvjournal: the host closed the journal channel")
    answer = json.loads(reply)
    if not answer.get("ok"):
        raise HostError(answer.get("error") or "kvjournal: the host refused %s.%s" % (interface, operation))
    return answer.get("result")


def add_component(part, x=0.0, y=0.0, z=0.0, orientation=None, into=None):
    """Adds the part file to the work part (or to the part file `into`) at (x, y, z),
    turned by the 3x3 matrix `orientation` (9 numbers, rows first)."""
    kwargs = {}
    if orientation is not None:
        kwargs["orientation"] = list(orientation)
    if into is not None:
        kwargs["into"] = into
    return call("kvjournal", "add_component", part, x, y, z, **kwargs)


def add_feature(type, name=None):
    """Adds a feature of the type to the work part, named `name` (default the type)."""
    return call("kvjournal", "add_feature", type, **({} if name is None else {"name": name}))


def unload_part(part, first=0, second=0):
    """Unloads the loaded part of that file through the tooling session."""
    return call("kvjournal", "unload_part", part, first, second)


def log(*values):
    """Writes "journal: VALUES" (blank-separated, as print would) to the host's system log."""
    return call("kvjournal", "log", " ".join(str(v) for v in values))
