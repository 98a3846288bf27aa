#!/usr/bin/python3
"""Runs a command as a child subreaper, so that whatever the command starts stays below this
process even after the command ends (a helper that forks into the background included): a test
then counts the command's processes by parent pid, and nothing else that happens to run.
Writes the command's pid to DIR/pid and, when it ends, its exit status to DIR/status (128+N for
signal N); then waits for every adopted process before it ends itself.
Usage: subreaper.py DIR COMMAND [ARGS...]"""
import ctypes
import os
import sys

PR_SET_CHILD_SUBREAPER = 36


def write(path, text):
    with open(path + ".new", "w") as f:
        f.write(text)
    os.replace(path + ".new", path)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__.splitlines()[-1])
    folder, command = sys.argv[1], sys.argv[2:]
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        sys.exit("subreaper: prctl: " + os.strerror(ctypes.get_errno()))
    pid = os.fork()
    if pid == 0:
        try:
            os.execvp(command[0], command)
        finally:
            os._exit(127)
    write(os.path.join(folder, "pid"), str(pid))
    while True:
        try:
            child, status = os.wait()
        except ChildProcessError:
            return
        if child == pid:
            code = os.waitstatus_to_exitcode(status)
            write(os.path.join(folder, "status"), str(code if code >= 0 else 128 - code))


main()
