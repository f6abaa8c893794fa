#!/usr/bin/env python3
"""The grid tool in a real terminal: run under a private tmux server, keys
sent with send-keys (raw bytes for the xterm and Linux-console forms), the
screen read with capture-pane, the key queue and the speech read from the
trace, and the terminal checked to be as it was after every way out."""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

BIN = sys.argv.pop(1) if len(sys.argv) > 1 else "build/bin"
TAVRIM = os.path.join(BIN, "tavrim18")


def free_display():
    """A display name no X server answers."""
    n = 4000 + os.getpid() % 1000
    while os.path.exists("/tmp/.X%d-lock" % n) or os.path.exists("/tmp/.X11-unix/X%d" % n):
        n += 1
    return ":%d" % n


NO_DISPLAY = free_display()


def hexbytes(s):
    return [format(b, "02x") for b in s.encode()]


def process_state(pid):
    """The state letter of /proc/PID/stat (T: stopped)."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            stat = f.read()
    except OSError:
        return ""
    return stat[stat.rindex(")") + 2:].split()[0]


class Pane:
    """One tmux server of the test's own, one pane running the program."""

    def __init__(self, term="xterm-256color", args=(), env=None, cols=100, rows=30, stderr_to_file=True, shell=None):
        """shell: an interactive shell with job control ("dash", "bash") that
        the command line is typed into; else a plain sh -c."""
        self.dir = tempfile.mkdtemp(prefix="garnel-term-")
        self.sock = os.path.join(self.dir, "tmux.sock")
        self.trace = os.path.join(self.dir, "trace")
        os.makedirs(os.path.join(self.dir, "cfg"))
        e = {"XDG_CONFIG_HOME": os.path.join(self.dir, "cfg"), "HOME": self.dir, "GARNEL_TRACE_KEYS": "1",
             "SDL_AUDIODRIVER": "alsa", "AUDIODEV": "null", "TERM": term, "LANG": "C.UTF-8",
             "PATH": "/usr/bin:/bin"}
        e.update(env or {})
        envs = " ".join("%s='%s'" % kv for kv in e.items())
        prog = " ".join([TAVRIM] + list(args) + ["--trace", self.trace])
        d = self.dir
        # The shell in the pane notes the terminal's settings before and after.
        err = " 2> %s/err" % d if stderr_to_file else ""
        # No core file from the crash test.
        line = ("ulimit -c 0; stty -g > {d}/before; env -u DISPLAY {envs} {prog}{err}; echo $? > {d}/rc; "
                "stty -g > {d}/after; echo FIM; sleep 600").format(d=d, envs=envs, prog=prog, err=err)
        if "DISPLAY" in e:
            line = line.replace("env -u DISPLAY", "env")
        if shell:
            self.tmux("new-session", "-d", "-s", "t", "-x", str(cols), "-y", str(rows), "env", "-i",
                      "PATH=/usr/bin:/bin", "TERM=" + term, "HOME=" + d, "PS1=$ ", shell, "-i")
            self.wait_for(lambda: "$" in self.screen(), 10)
            self.tmux("send-keys", "-t", "t", "-l", line.replace("; sleep 600", ""))
            self.keys("Enter")
        else:
            self.tmux("new-session", "-d", "-s", "t", "-x", str(cols), "-y", str(rows), "sh", "-c", line)
        self.wait_for(lambda: "console" in self.read_trace() or os.path.exists(self.path("rc")), 20)

    def path(self, name):
        return os.path.join(self.dir, name)

    def read(self, name):
        try:
            with open(self.path(name), encoding="utf-8") as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def tmux(self, *args):
        return subprocess.run(["tmux", "-S", self.sock, "-f", "/dev/null"] + list(args), check=True,
                              capture_output=True, text=True).stdout

    def keys(self, *names):
        self.tmux("send-keys", "-t", "t", *names)

    def raw(self, text):
        self.tmux("send-keys", "-t", "t", "-H", *hexbytes(text))

    def screen(self):
        return self.tmux("capture-pane", "-p", "-t", "t")

    def flag(self, name):
        return self.tmux("display-message", "-p", "-t", "t", "#{%s}" % name).strip()

    def read_trace(self):
        try:
            with open(self.trace, encoding="utf-8") as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def lines(self, kind):
        return [l for l in self.read_trace().splitlines() if l.split(" ", 1)[0] == kind]

    def wait_for(self, cond, limit=10.0):
        end = time.time() + limit
        while time.time() < end:
            if cond():
                return True
            time.sleep(0.05)
        return cond()

    def wait_said(self, text, limit=10.0):
        return self.wait_for(lambda: ('say "%s"' % text) in self.read_trace(), limit)

    def wait_keys(self, n, limit=10.0):
        return self.wait_for(lambda: len(self.lines("keys")) >= n, limit)

    def exit_code(self, limit=10.0):
        # The shell creates the file before stty has written to it.
        self.wait_for(lambda: self.read("after"), limit)
        return int(self.read("rc") or -1)

    def tty(self):
        """The pane's terminal settings as stty -g gives them."""
        return subprocess.run(["stty", "-F", self.flag("pane_tty"), "-g"], check=True, capture_output=True,
                              text=True).stdout

    def program_pid(self):
        """The program: the process below the pane's shell named tavrim18."""
        shell = int(self.flag("pane_pid"))
        pids = {shell}
        for _ in range(3):  # env may stand between them
            for entry in os.listdir("/proc"):
                if not entry.isdigit():
                    continue
                try:
                    with open("/proc/%s/stat" % entry) as f:
                        stat = f.read()
                except OSError:
                    continue
                name = stat[stat.index("(") + 1:stat.rindex(")")]
                ppid = int(stat[stat.rindex(")") + 2:].split()[1])
                if ppid in pids:
                    if name == "tavrim18":
                        return int(entry)
                    pids.add(int(entry))
        raise AssertionError("no tavrim18 below the pane's shell")

    def close(self):
        try:
            self.tmux("kill-server")
        except subprocess.CalledProcessError:
            pass
        shutil.rmtree(self.dir, ignore_errors=True)


class PaneTest(unittest.TestCase):
    """Tests that start the grid tool in panes, each closed after the test."""

    def setUp(self):
        self.panes = []

    def tearDown(self):
        for p in self.panes:
            p.close()

    def pane(self, **kw):
        p = Pane(**kw)
        self.panes.append(p)
        self.assertIn("console terminal", p.read_trace(), p.read("err"))
        self.assertTrue(p.wait_said("Tavrim 18"))
        return p


class TerminalTest(PaneTest):

    def test_moving_entering_and_listing(self):
        p = self.pane()
        p.keys("Right", "Enter")
        self.assertTrue(p.wait_said("Novo valor inteiro"))
        p.keys("4", "2", "Enter")
        self.assertTrue(p.wait_said("Ok"))
        p.keys("F5")
        self.assertTrue(p.wait_said("Pronto"))
        self.assertTrue(p.wait_for(lambda: p.screen().splitlines()[0] == "  42"), p.screen())
        p.keys("Enter", "Left", "Right")
        self.assertTrue(p.wait_for(lambda: p.read_trace().count('say "42"') >= 1))

    def test_a_small_terminal_shows_the_cursors_line(self):
        p = self.pane(cols=80, rows=24)
        for v in range(1, 25):  # 24 values, one a line: the cursor reaches row 25
            p.keys("Enter", str(v % 10), "Enter")
            self.assertTrue(p.wait_for(lambda: p.read_trace().count('say "Ok"') >= v))
        p.keys("Enter", "7")
        self.assertTrue(p.wait_for(lambda: p.screen().splitlines()[23].startswith("7")), p.screen())
        self.assertTrue(p.screen().splitlines()[22].startswith("4"), p.screen())

    def test_line_input_keys(self):
        p = self.pane()
        p.keys("Enter")
        self.assertTrue(p.wait_said("Novo valor inteiro"))
        # 12, Home, 9, End, 3, Left, Backspace, Delete: 91.
        p.keys("1", "2", "Home", "9", "End", "3", "Left", "BSpace", "DC", "Enter")
        self.assertTrue(p.wait_said("Ok"))
        p.keys("F5")
        self.assertTrue(p.wait_for(lambda: p.screen().splitlines()[0] == " 91"), p.screen())

    # Raw bytes as each terminal sends them, and the queue entry they make.
    XTERM = [("\x1bOP", "0 59"), ("\x1bOS", "0 62"), ("\x1b[24~", "0 70"), ("\x1b[1;5P", "0 94"),
             ("\x1b[20;5~", "0 102"), ("\x1bOH", "0 71"), ("\x1bOF", "0 79"), ("\x1b[5~", "0 73"),
             ("\x1b[6;5~", "0 118"), ("\x1b[2~", "0 82"), ("\x1b[2;2~", "0 254"), ("\x1b[3~", "0 83"),
             ("\x1bOA", "0 72"), ("\x1b[1;5D", "0 115"), ("\x1b[1;5C", "0 116"), ("\x1b\x18", "0 45"),
             ("\x0b", "11"), ("\x7f", "8")]
    LINUX = [("\x1b[[A", "0 59"), ("\x1b[[E", "0 63"), ("\x1b[17~", "0 64"), ("\x1b[23~", "0 69"),
             ("\x1b[1~", "0 71"), ("\x1b[4~", "0 79"), ("\x1b[A", "0 72"), ("\x1b[D", "0 75"),
             ("\x1b[3~", "0 83")]

    def check_forms(self, term, table):
        p = self.pane(term=term)
        for n, (seq, want) in enumerate(table, 1):
            p.raw(seq)
            self.assertTrue(p.wait_keys(n), "%r gave nothing" % seq)
            self.assertEqual(p.lines("keys")[n - 1], "keys " + want, "%r on %s" % (seq, term))
        return p

    def test_function_keys_in_xterm_form(self):
        self.check_forms("xterm-256color", self.XTERM)

    def test_function_keys_in_linux_console_form(self):
        self.check_forms("linux", self.LINUX)

    def test_a_lone_escape_is_the_esc_key(self):
        p = self.pane()
        p.raw("\x1b")
        self.assertTrue(p.wait_keys(1))
        self.assertEqual(p.lines("keys"), ["keys 27"])

    def test_braille_mode_is_unavailable_and_says_so_once(self):
        p = self.pane()
        for _ in range(2):
            p.raw("\x1b[23;7~")  # Ctrl+Alt+F11
            p.keys("C-k")  # after it, something that is said
        self.assertTrue(p.wait_for(lambda: p.read_trace().count('say "Coluna 1"') == 2))
        self.assertEqual(p.read_trace().count('say "Modo braille indisponível no terminal"'), 1)
        self.assertEqual(p.lines("tone"), [])
        p.raw("\x1b[1;5P")  # and the keys are keys, not chords
        self.assertTrue(p.wait_for(lambda: "keys 0 94" in p.read_trace()))

    def assert_terminal_as_before(self, p):
        self.assertTrue(p.wait_for(lambda: os.path.exists(p.path("after"))), p.screen())
        self.assertEqual(p.read("before"), p.read("after"))
        self.assertEqual(p.flag("alternate_on"), "0")
        self.assertEqual(p.flag("cursor_flag"), "1")
        self.assertEqual(p.flag("keypad_cursor_flag"), "0")
        self.assertIn("FIM", p.screen())

    def test_terminal_restored_after_alt_f4(self):
        p = self.pane()
        p.raw("\x1b[1;3S")
        self.assertEqual(p.exit_code(), 0)
        self.assert_terminal_as_before(p)

    def test_terminal_restored_after_the_break_key(self):
        # Ctrl+Q is the break key here; the terminal's quit character is not.
        p = self.pane()
        p.keys("C-\\", "C-k")
        self.assertTrue(p.wait_said("Coluna 1"))
        self.assertIn("keys 28", p.read_trace())
        p.keys("C-q")
        self.assertEqual(p.exit_code(), 255)
        self.assert_terminal_as_before(p)

    def test_ctrl_z_undoes_and_does_not_stop_the_program(self):
        p = self.pane()
        p.keys("Enter")
        self.assertTrue(p.wait_said("Novo valor inteiro"))
        p.keys("4", "2", "Enter")
        self.assertTrue(p.wait_said("Ok"))
        p.keys("z")
        self.assertTrue(p.wait_said("Tavrim limpa"))
        p.keys("C-z")
        self.assertTrue(p.wait_said("Desfeito: grade limpa"), p.read_trace())
        p.raw("\x1bOQ")  # F2
        self.assertTrue(p.wait_said("Tavrim 1, linha 1, coluna 1, 42"), p.read_trace())

    def test_telephone_tones_and_control_codes(self):
        p = self.pane()
        p.raw("\x1d\x1e\x1f")
        self.assertTrue(p.wait_keys(3))
        self.assertEqual(p.lines("keys"), ["keys 29", "keys 30", "keys 31"])
        p.keys("Enter")
        self.assertTrue(p.wait_said("Novo valor inteiro"))
        p.keys("4", "2", "C-\\")
        tones = lambda: [l for l in p.lines("clip") if "dtmf_" in l]
        self.assertTrue(p.wait_for(lambda: len(tones()) >= 2), p.read_trace())
        self.assertEqual(tones(), ["clip dtmf_4.wav", "clip dtmf_2.wav"])

    def test_the_linux_console_is_wiped_on_the_way_out(self):
        # It has no screen of its own to leave: the picture must not stay.
        p = self.pane(term="linux")
        p.keys("Enter")
        self.assertTrue(p.wait_said("Novo valor inteiro"))
        p.keys("4", "2")
        self.assertTrue(p.wait_for(lambda: "42" in p.screen()))
        p.keys("C-q")
        self.assertEqual(p.exit_code(), 255)
        self.assertNotIn("42", p.screen())
        self.assert_terminal_as_before(p)

    def test_terminal_restored_after_a_signal(self):
        for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP, signal.SIGSEGV):
            with self.subTest(signal=sig.name):
                p = self.pane()
                os.kill(p.program_pid(), sig)
                self.assertEqual(p.exit_code(), 128 + sig)
                self.assert_terminal_as_before(p)
                if sig in (signal.SIGTERM, signal.SIGINT):
                    # An orderly end: the sound cut and the exit hooks run.
                    self.assertIn("exit %d" % (128 + sig), p.lines("exit"))

    def test_a_stop_from_outside_gives_the_terminal_back_until_continued(self):
        for shell in ("dash", "bash"):
            with self.subTest(shell=shell):
                p = self.pane(shell=shell)
                p.keys("Enter")
                self.assertTrue(p.wait_said("Novo valor inteiro"))
                p.keys("4", "2")
                self.assertTrue(p.wait_for(lambda: "42" in p.screen()), p.screen())
                pid = p.program_pid()
                os.kill(pid, signal.SIGTSTP)
                self.assertTrue(p.wait_for(lambda: process_state(pid) == "T"))
                # The shell goes on with its line while the program is
                # stopped: what it found is the terminal as before the program.
                self.assertTrue(p.wait_for(lambda: os.path.exists(p.path("after"))), p.screen())
                self.assertEqual(p.read("before"), p.read("after"))
                self.assertEqual(p.flag("alternate_on"), "0")
                self.assertEqual(p.flag("cursor_flag"), "1")
                # Continued in the background it leaves the terminal alone
                # and stops again until it is brought back.
                os.kill(pid, signal.SIGCONT)
                self.assertTrue(p.wait_for(lambda: process_state(pid) == "T"))
                if shell == "dash":  # bash's line editing has the terminal now
                    self.assertEqual(p.tty(), p.read("before"))
                self.assertEqual(p.flag("alternate_on"), "0")
                p.keys("fg", "Enter")
                self.assertTrue(p.wait_for(lambda: p.flag("alternate_on") == "1"))
                self.assertTrue(p.wait_for(lambda: "42" in p.screen().splitlines()[0]), p.screen())
                p.keys("Enter")
                self.assertTrue(p.wait_said("Ok"))
                p.keys("C-q")
                self.assertTrue(p.wait_for(lambda: p.flag("alternate_on") == "0"))
                if shell == "dash":
                    self.assertTrue(p.wait_for(lambda: p.tty() == p.read("before")))

    def test_a_stop_no_shell_could_continue_leaves_the_program_running(self):
        # A process group no shell holds is not stopped by the system: the
        # program takes the terminal back at once.
        p = self.pane()
        os.kill(p.program_pid(), signal.SIGTSTP)
        p.keys("C-k")
        self.assertTrue(p.wait_said("Coluna 1"))
        self.assertEqual(p.flag("alternate_on"), "1")
        p.keys("C-q")
        self.assertEqual(p.exit_code(), 255)
        self.assert_terminal_as_before(p)

    def test_a_terminal_it_cannot_draw_is_told_at_once(self):
        # Written and said, and the shell is back at once: the voice goes on
        # by itself.
        for term in ("nao-existe", "", "dumb"):
            with self.subTest(term=term):
                start = time.time()
                p = Pane(term=term)  # back when the program has ended
                self.panes.append(p)
                self.assertEqual(p.exit_code(), 1)
                self.assertLess(time.time() - start, 2.0)
                self.assertIn("terminal", p.read("err"))
                self.assertEqual(len(p.lines("say")), 1, p.read_trace())

    def test_a_start_up_failure_is_shown_said_and_ends_with_1(self):
        p = Pane(env={"GARNEL_DATA_ROOT": "/nao-existe"})
        self.panes.append(p)
        self.assertTrue(p.wait_for(lambda: "Falta a pasta /nao-existe" in p.screen()), p.screen())
        self.assertTrue(p.wait_for(lambda: "garnel voice-build" in p.read_trace()))
        p.keys("Enter")
        self.assertEqual(p.exit_code(), 1)
        self.assert_terminal_as_before(p)

    def test_standard_error_waits_until_the_screen_is_given_back(self):
        # No sound driver works: the program says so on standard error,
        # which is the terminal itself, and at once on its status line (the
        # screen's last row), which also shows what would have been said.
        p = Pane(env={"SDL_AUDIODRIVER": "nenhum"}, stderr_to_file=False)
        self.panes.append(p)
        self.assertTrue(p.wait_said("Tavrim 18"))
        status = lambda: p.screen().splitlines()[24]
        self.assertTrue(p.wait_for(lambda: status().startswith("Nenhum dispositivo de som funciona")), p.screen())
        self.assertIn("Tavrim 18", status())
        p.keys("C-k")
        self.assertTrue(p.wait_said("Coluna 1"))
        self.assertTrue(p.wait_for(lambda: status() == "Coluna 1"), p.screen())
        self.assertNotIn("tavrim18: nenhum", p.screen())
        p.keys("C-q")
        self.assertEqual(p.exit_code(), 255)
        self.assertIn("tavrim18: nenhum dispositivo de som funciona", p.screen())
        self.assert_terminal_as_before(p)

    def test_screen_reader_mode_shows_what_is_said_where_the_cursor_is(self):
        p = self.pane(args=["--screen-reader"])
        p.keys("Enter")
        self.assertTrue(p.wait_said("Novo valor inteiro"))
        p.keys("4", "2", "Enter")
        self.assertTrue(p.wait_said("Ok"))
        p.keys("Right", "Left")
        self.assertTrue(p.wait_for(lambda: p.read_trace().count('say "42"') >= 1))
        # The status line is the view's row 9; the cursor on cell 1's last
        # column (row 3, column 11 of the screen).
        self.assertTrue(p.wait_for(lambda: p.screen().splitlines()[8] == "42"), p.screen())
        self.assertTrue(p.wait_for(lambda: (p.flag("cursor_x"), p.flag("cursor_y")) == ("10", "2")),
                        (p.flag("cursor_x"), p.flag("cursor_y")))
        self.assertEqual(p.screen().splitlines()[2][:11], "  1      42")
        p.keys("Down")
        self.assertTrue(p.wait_for(lambda: (p.flag("cursor_x"), p.flag("cursor_y")) == ("10", "3")))
        # The caret of the line input, then the screen review's position.
        cursor = lambda: (p.flag("cursor_x"), p.flag("cursor_y"))
        p.keys("Enter")
        self.assertTrue(p.wait_for(lambda: p.read_trace().count('say "Novo valor inteiro"') >= 2))
        p.keys("7")
        self.assertTrue(p.wait_for(lambda: cursor() == ("6", "3")), cursor())
        p.raw("\x1b[20;6~")  # Ctrl+Shift+F9
        self.assertTrue(p.wait_for(lambda: p.lines("bell")))  # its start is a buzz: the bell
        p.keys("Down")
        self.assertTrue(p.wait_for(lambda: p.screen().splitlines()[8] == "3"), p.screen())
        self.assertEqual(cursor(), ("0", "4"))
        # Nothing was played: no sound image was queued.
        self.assertEqual(p.lines("image"), [])
        self.assertEqual(p.lines("clip"), [])

    def test_a_named_display_that_does_not_answer_gives_the_terminal(self):
        self.pane(env={"DISPLAY": NO_DISPLAY})

    def test_a_display_that_answers_gives_the_window(self):
        if not shutil.which("Xvfb"):
            self.skipTest("Xvfb is not installed")
        display = free_display()
        xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            sock = "/tmp/.X11-unix/X" + display[1:]
            end = time.time() + 10
            while not os.path.exists(sock) and time.time() < end:
                time.sleep(0.05)
            p = Pane(env={"DISPLAY": display})
            self.panes.append(p)
            self.assertIn("console window", p.read_trace(), p.read("err"))
        finally:
            for p in self.panes:
                p.close()
            self.panes = []
            xvfb.terminate()
            xvfb.wait(10)

    def test_window_forced_without_a_display_fails(self):
        p = Pane(args=["--window"], env={"DISPLAY": NO_DISPLAY})
        self.panes.append(p)
        self.assertEqual(p.exit_code(), 1)
        self.assertIn("DISPLAY=" + NO_DISPLAY, p.read("err"))

    def test_neither_display_nor_terminal(self):
        env = dict(os.environ, DISPLAY=NO_DISPLAY, SDL_AUDIODRIVER="alsa", AUDIODEV="null")
        env.pop("WAYLAND_DISPLAY", None)
        with tempfile.TemporaryDirectory() as d:
            env["XDG_CONFIG_HOME"] = d
            trace = os.path.join(d, "trace")
            r = subprocess.run([TAVRIM, "--trace", trace], stdin=subprocess.DEVNULL, capture_output=True, text=True,
                               env=env, timeout=20)
            with open(trace, encoding="utf-8") as f:
                said = [l for l in f.read().splitlines() if l.startswith("say ")]
        self.assertEqual(r.returncode, 1)
        self.assertIn("DISPLAY=" + NO_DISPLAY, r.stderr)
        self.assertIn("não são um terminal", r.stderr)
        # Said as well, for whoever cannot see standard error.
        self.assertEqual(len(said), 1, said)
        self.assertIn("não são um terminal", said[0])

    def run_without_screen(self, args, **env_changes):
        """The program with no display and no terminal: (exit code, standard error)."""
        env = dict(os.environ, DISPLAY=NO_DISPLAY, **env_changes)
        env.pop("WAYLAND_DISPLAY", None)
        env.pop("XDG_RUNTIME_DIR", None)
        with tempfile.TemporaryDirectory() as d:
            env["XDG_CONFIG_HOME"] = d
            # Speech to a device that plays nowhere took seconds before the end.
            r = subprocess.run([TAVRIM] + args, stdin=subprocess.DEVNULL, capture_output=True, text=True, env=env,
                               timeout=5)
        return r.returncode, r.stderr

    def test_without_a_sound_device_the_failure_ends_at_once(self):
        rc, err = self.run_without_screen([], SDL_AUDIODRIVER="nenhum")
        self.assertEqual(rc, 1)
        self.assertIn("não são um terminal", err)
        self.assertIn("nenhum dispositivo de som funciona", err)

    def test_only_the_programs_own_lines_reach_standard_error(self):
        # The display libraries complain about XDG_RUNTIME_DIR on their own.
        rc, err = self.run_without_screen(["--window"], SDL_AUDIODRIVER="nenhum")
        self.assertEqual(rc, 1)
        self.assertIn("DISPLAY=" + NO_DISPLAY, err)
        for line in err.splitlines():
            self.assertTrue(line.startswith("tavrim18: "), err)


if __name__ == "__main__":
    unittest.main(verbosity=2)
