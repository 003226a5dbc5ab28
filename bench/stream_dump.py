#!/usr/bin/env python3
"""Shows the bytes a program writes to its terminal, command by command.

    bench/stream_dump.py [--term TYPE] [--less] [--rows N] [--locale L] [--counts] BUILD_DIR

Builds the benchmark's document into a reader (with BUILD_DIR's
docreader-build and docreader-bare), runs it (or less on the same lines) in a
pseudo-terminal of 80 columns, and prints, for start-up and each command the
benchmark times, the byte count and the stream with escapes made readable.
It reads until the program has been quiet for 80 ms; it checks nothing.
"""
import argparse
import os
import pty
import select
import struct
import subprocess
import sys
import tempfile
import termios
import fcntl
import time

WORDS = ["reader", "screen", "page", "line", "terminal", "colour", "status", "row",
         "find", "text", "menu", "link", "help", "key", "print", "file", "the", "a",
         "of", "and", "to", "in", "with", "from"]


def document_lines():
    # The same generator as bench.cpp's, so both show the same document.
    lines = []
    seed = 7
    total = 0
    while total < 9600:
        seed = (seed * 1103515245 + 12345) & 0xFFFFFFFF
        width = 40 + (seed >> 16) % 36
        line = ""
        while len(line) < width:
            seed = (seed * 1103515245 + 12345) & 0xFFFFFFFF
            word = WORDS[(seed >> 16) % len(WORDS)]
            if len(line) + len(word) + 1 > 78:
                break
            if line:
                line += " "
            line += word
        total += len(line) + 1
        lines.append(line)
    return lines


def readable(data):
    out = []
    for b in data:
        if b == 0x1B:
            out.append("\n\\e")
        elif b < 32 or b == 127:
            out.append("^" + chr(b ^ 0x40))
        elif b < 128:
            out.append(chr(b))
        else:
            out.append("\\x%02x" % b)
    return "".join(out)


def read_quiet(fd, quiet_s=0.08, max_s=5.0):
    got = b""
    start = time.monotonic()
    while time.monotonic() - start < max_s:
        ready, _, _ = select.select([fd], [], [], quiet_s)
        if not ready:
            break
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            break
        if not chunk:
            break
        got += chunk
    return got


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--term", default="xterm-256color")
    parser.add_argument("--less", action="store_true")
    parser.add_argument("--rows", type=int, default=25)
    parser.add_argument("--locale", default="C.UTF-8", help="LANG and LC_ALL for the program")
    parser.add_argument("--counts", action="store_true", help="byte counts only")
    parser.add_argument("build")
    args = parser.parse_args()

    work = tempfile.mkdtemp(prefix="docreader-dump-")
    lines = document_lines()
    with open(os.path.join(work, "document.txt"), "w") as f:
        # The title as less's first line, as the benchmark gives it.
        f.write(" Benchmark document\n" + "".join(l + "\n" for l in lines))
    with open(os.path.join(work, "source.txt"), "w") as f:
        f.write("f Benchmark document\n" + "".join(l + "\n" for l in lines))
    reader = os.path.join(work, "reader")
    subprocess.run([os.path.join(args.build, "docreader-build"), "--reader",
                    os.path.join(args.build, "docreader-bare"),
                    os.path.join(work, "source.txt"), reader],
                   check=True, stdout=subprocess.DEVNULL)

    env = dict(os.environ, TERM=args.term, LANG=args.locale, LC_ALL=args.locale,
               LESS="", LESSHISTFILE="-", LESSKEY="/dev/null")
    argv = ["/usr/bin/less", "-z-3", os.path.join(work, "document.txt")] if args.less else [reader]
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", args.rows, 80, 0, 0))
        os.execve(argv[0], argv, env)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", args.rows, 80, 0, 0))

    steps = [("start-up", [])]
    steps += [("PgDn", ["\x1b[6~"]), ("Down", ["\x1bOB"]), ("Up", ["\x1bOA"])]
    steps += [("5 x Down", ["\x1bOB"] * 5), ("5 x Up", ["\x1bOA"] * 5)]
    if not args.less:
        steps += [("F1 (help)", ["\x1bOP"]), ("F1 return", [" "])]
        steps += [("find", ["f", "print file", "\r"])]
    else:
        steps += [("find", ["/", "print file", "\r"])]
    for name, keys in steps:
        data = b""
        if not keys:
            data = read_quiet(fd, 0.15)
        for k in keys:
            os.write(fd, k.encode())
            data += read_quiet(fd)
        if args.counts:
            print("%-12s %6d" % (name, len(data)))
        else:
            print("=== %s: %d bytes" % (name, len(data)))
            print(readable(data))
            print()
    os.write(fd, b"q" if args.less else b"\x1b")
    data = read_quiet(fd, 0.2)
    if args.counts:
        print("%-12s %6d" % ("exit", len(data)))
    else:
        print("=== exit: %d bytes" % len(data))
        print(readable(data))
    try:
        os.waitpid(pid, 0)
    except ChildProcessError:
        pass
    subprocess.run(["rm", "-rf", work])


if __name__ == "__main__":
    sys.exit(main())
