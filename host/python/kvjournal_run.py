"""Runs one journal script for kvhost:

    python3 kvjournal_run.py TEXT_FILE JOURNAL [ARGUMENT ...]

The text comes from TEXT_FILE (the host's private copy) and runs as the file
JOURNAL would, with sys.argv = [JOURNAL, ARGUMENT ...] and the journal's folder
first on sys.path. A script that fails prints its traceback and, as the last
line of its error output, "JOURNAL, line L: WHAT"; it ends with status 1.
"""

import os
import sys
import traceback

import kvjournal


def _line(tb, name):
    """The line of the innermost frame of the journal itself."""
    line = None
    while tb is not None:
        if tb.tb_frame.f_code.co_filename == name:
            line = tb.tb_lineno
        tb = tb.tb_next
    return line


def main():
    if len(sys.argv) < 3:
        print("usage: kvjournal_run.py TEXT_FILE JOURNAL [ARGUMENT ...]", file=sys.stderr)
        return 2
    text_file, journal = sys.argv[1], sys.argv[2]
    name = journal or "<journal>"
    with open(text_file, "rb") as f:
        source = f.read()
    sys.argv = [journal] + sys.argv[3:]
    # As if the journal ran by itself: its own folder first, not this one.
    if journal:
        sys.path[0] = os.path.dirname(os.path.abspath(journal))
    else:
        del sys.path[0]
    scope = {"__name__": "__main__", "__file__": journal, "__builtins__": __builtins__}
    try:
        exec(compile(source, name, "exec"), scope)
    except SystemExit:
        raise
    except BaseException as e:
        # The traceback from the journal's own frame on: this runner is no part of it.
        traceback.print_exception(type(e), e, e.__traceback__.tb_next)
        if isinstance(e, SyntaxError) and e.filename == name:
            line, what = e.lineno, "SyntaxError: %s" % e.msg
        else:
            line = _line(e.__traceback__, name)
            what = str(e) if isinstance(e, kvjournal.HostError) else \
                traceback.format_exception_only(type(e), e)[-1].strip()
        print("%s%s: %s" % (name, "" if line is None else ", line %d" % line, what), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
