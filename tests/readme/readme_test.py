#!/usr/bin/env python3
"""Runs every command of the README, so the README cannot drift.

  readme_test.py SOURCE_DIR BUILD_DIR

README.md (Portuguese) and README.en.md (English) must give the same
commands in the same order. Every fenced block says what it is: ```sh
blocks are commands, run here one by one in README order, each of which
must succeed; ```text blocks are anything else (scripts, traces, output).
A block right after a line <!-- file: NAME --> is written to NAME before
the commands that follow it run; one right after <!-- lines of: NAME --> is
what NAME holds once the commands before it have run (its lines, in order,
among NAME's). Commands that cannot run here are the
exceptions below, each with its reason; an exception no command matches
is an error too, so the list stays true.

The commands run in a folder that stands for the top of the repository
(every entry of SOURCE_DIR linked, build/ linked to BUILD_DIR), with a
new home, no display, SDL's silent sound driver, and the build's install
manifest kept as it was.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

# Pattern (matched against the whole command) -> why it is not run here.
EXCEPTIONS = {
    r"(GARNEL_SEM_MBROLA=1 )?bash scripts/setup\.sh.*": "installs Debian packages as root",
    r"apt-get install .*": "installs Debian packages as root",
    r"apt install \.\./tavrim18_.*\.deb": "installs the Debian package as root (tests/package does it in a fresh root)",
    r"dpkg-buildpackage -us -uc -b": "builds the whole package outside the build tree (tests/package does it)",
    r"bash scripts/run\.sh.*": "installs packages as root and opens the window (needs a display)",
    r"bash scripts/test\.sh": "runs this whole suite, this test included",
    r"GARNEL_SANITIZE=1 bash scripts/test\.sh": "builds and runs the whole suite again, under the sanitizers",
    r"bash scripts/build\.sh": "configures and builds the very build the suite runs in",
    r"bash scripts/fuzz\.sh.*": "builds with clang and fuzzes for minutes",
    r"GARNEL_MONKEY_KEYS=\d+ build-sanitize/.*": "needs the sanitizer build and runs for minutes",
    r"build/bin/tavrim18 --terminal": "draws in a terminal: needs one",
    r"build/bin/garnel braille .*": "needs a BRLTTY with a display (tests/brltty/ starts one of its own)",
    r"arecord .*": "records from a microphone: needs a sound card",
}

# Commands that need a program the machine may lack; run when it is there.
NEEDS = {
    r".*\| mbrola .*": "mbrola",
}

FENCE = re.compile(r"^(```+|~~~+)\s*(\S*)\s*$")
FILE_MARK = re.compile(r"^<!--\s*(file|lines of):\s*(\S+)\s*-->\s*$")


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def parse(path):
    """The README's steps in order: ("run", command), ("file", name, text), ("lines", name, text)."""
    steps = []
    lines = open(path, encoding="utf-8").read().split("\n")
    i = 0
    pending_file = None
    while i < len(lines):
        line = lines[i]
        mark = FILE_MARK.match(line)
        if mark:
            pending_file = ("file" if mark.group(1) == "file" else "lines", mark.group(2))
            i += 1
            continue
        fence = FENCE.match(line)
        if not fence:
            # An indented block reads as code: it must say whether it is one.
            if re.match(r"^(    |\t)\S", line) and (i == 0 or lines[i - 1].strip() == ""):
                fail(f"{path}:{i + 1}: indented code block; use a fenced block (```sh or ```text)")
            if line.strip():
                pending_file = None
            i += 1
            continue
        kind = fence.group(2)
        start = i + 1
        i += 1
        while i < len(lines) and not lines[i].startswith(fence.group(1)):
            i += 1
        if i >= len(lines):
            fail(f"{path}:{start}: code block never closed")
        body = lines[start:i]
        i += 1
        if pending_file:
            steps.append((pending_file[0], pending_file[1], "\n".join(body) + "\n"))
            pending_file = None
            continue
        if kind not in ("sh", "text"):
            fail(f"{path}:{start}: a code block says what it is: ```sh (commands run by the tests) or ```text")
        if kind == "text":
            continue
        command = ""
        for raw in body:
            text = raw.strip()
            if not command and (not text or text.startswith("#")):
                continue
            if text.endswith("\\"):
                command += text[:-1] + " "
                continue
            steps.append(("run", command + text))
            command = ""
    return steps


def exception_for(command):
    for pattern, reason in EXCEPTIONS.items():
        if re.fullmatch(pattern, command):
            return pattern, reason
    return None, None


def main():
    if len(sys.argv) != 3:
        fail("usage: readme_test.py SOURCE_DIR BUILD_DIR")
    src, build = (os.path.abspath(a) for a in sys.argv[1:])
    pt = parse(os.path.join(src, "README.md"))
    en = parse(os.path.join(src, "README.en.md"))
    pt_runs = [s[1] for s in pt if s[0] == "run"]
    en_runs = [s[1] for s in en if s[0] == "run"]
    if pt_runs != en_runs:
        only_pt = [c for c in pt_runs if c not in en_runs]
        only_en = [c for c in en_runs if c not in pt_runs]
        fail(f"README.md and README.en.md give different commands: only in README.md {only_pt}, "
             f"only in README.en.md {only_en} (or the order differs)")
    if [s for s in pt if s[0] != "run"] != [s for s in en if s[0] != "run"]:
        fail("README.md and README.en.md give different example files or results")
    if not pt_runs:
        fail("README.md gives no command")

    work = tempfile.mkdtemp(prefix="garnel-readme-")
    manifest = os.path.join(build, "install_manifest.txt")
    saved = None
    if os.path.exists(manifest):
        saved = open(manifest, "rb").read()
    try:
        top = os.path.join(work, "repo")
        home = os.path.join(work, "home")
        os.makedirs(top)
        os.makedirs(home)
        for name in os.listdir(src):
            if name in ("build", ".git"):
                continue
            os.symlink(os.path.join(src, name), os.path.join(top, name))
        os.symlink(build, os.path.join(top, "build"))
        # No sound out loud while the suite runs: SDL's silent driver.
        env = {"HOME": home, "PATH": "/usr/bin:/bin", "LANG": "C.UTF-8", "TMPDIR": work, "SDL_AUDIODRIVER": "dummy"}
        for keep in ("ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"):
            if keep in os.environ:
                env[keep] = os.environ[keep]
        used = set()
        ran = 0
        for step in pt:
            if step[0] == "file":
                with open(os.path.join(top, step[1]), "w", encoding="utf-8") as f:
                    f.write(step[2])
                continue
            if step[0] == "lines":
                path = os.path.join(top, step[1])
                have = open(path, encoding="utf-8").read().split("\n") if os.path.exists(path) else []
                at = 0
                for want in step[2].rstrip("\n").split("\n"):
                    while at < len(have) and have[at] != want:
                        at += 1
                    if at == len(have):
                        fail(f"{step[1]} does not hold, in the README's order, the line: {want}\n"
                             f"it holds:\n" + "\n".join(have))
                    at += 1
                continue
            command = step[1]
            pattern, reason = exception_for(command)
            for need_pattern, program in NEEDS.items():
                if re.fullmatch(need_pattern, command) and not shutil.which(program):
                    pattern, reason = need_pattern, f"needs {program}, which this machine lacks"
            if pattern:
                used.add(pattern)
                print(f"not run ({reason}): {command}")
                continue
            print(f"$ {command}", flush=True)
            try:
                r = subprocess.run(["bash", "-euo", "pipefail", "-c", command], cwd=top, env=env,
                                   stdin=subprocess.DEVNULL, capture_output=True, timeout=300)
            except subprocess.TimeoutExpired:
                fail(f"README command took over 300 s: {command}")
            if r.returncode != 0:
                fail(f"README command exited {r.returncode}: {command}\nstdout:\n{r.stdout.decode(errors='replace')}"
                     f"\nstderr:\n{r.stderr.decode(errors='replace')}")
            ran += 1
        unused = [p for p in EXCEPTIONS if p not in used]
        unused += [p for p in NEEDS if not any(re.fullmatch(p, c) for c in pt_runs)]
        if unused:
            fail(f"exceptions no README command needs any more (remove them): {unused}")
        print(f"{ran} README commands ran, {len(pt_runs) - ran} are exceptions")
    finally:
        # A server a command started for itself (speech-dispatcher spawns
        # one) ends with the test: every process whose command line names
        # the test's folder.
        for pid in os.listdir("/proc"):
            if not pid.isdigit() or int(pid) == os.getpid():
                continue
            try:
                cmdline = open(f"/proc/{pid}/cmdline", "rb").read().decode(errors="replace")
            except OSError:
                continue
            if work in cmdline:
                try:
                    os.kill(int(pid), 15)
                except OSError:
                    pass
        if saved is not None:
            open(manifest, "wb").write(saved)
        elif os.path.exists(manifest):
            os.remove(manifest)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
