#!/usr/bin/env python3
"""The Braille display for real: a private BRLTTY of the test's own (its own
BrlAPI socket, no key file, no screen of its own) drawing its display with
the tt driver on a tmux pane, which a test reads; the grid tool in another
pane, in the terminal, connected to it through BRLAPI_HOST. The keys of the
tt driver (sent to its pane) are the display's keys."""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "terminal"))
import terminal_test  # noqa: E402  (takes the build's bin folder from argv)

SOCKETS = "/var/lib/BrlAPI"
GARNEL = os.path.join(terminal_test.BIN, "garnel")


def free_host():
    """A BrlAPI host number no BRLTTY listens on."""
    n = 2700 + os.getpid() % 5000
    while os.path.exists(os.path.join(SOCKETS, str(n))):
        n += 1
    return ":%d" % n


class Brltty:
    """BRLTTY with the tt driver on a pane of a tmux server of its own."""

    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="garnel-brltty-")
        self.sock = os.path.join(self.dir, "tmux.sock")
        self.host = free_host()
        self.tmux("new-session", "-d", "-s", "d", "-x", "60", "-y", "5", "sleep 3600")
        tty = self.tmux("display", "-p", "-t", "d", "#{pane_tty}").strip()
        pid_file = os.path.join(self.dir, "pid")
        self.log_file = open(os.path.join(self.dir, "log"), "w")
        self.proc = subprocess.Popen(
            ["brltty", "-n", "-e", "-l", "info,server", "-b", "tt", "-d", tty, "-x", "no", "-A", "auth=none,host=" + self.host,
             "-f", "/dev/null", "-P", pid_file, "-W", self.dir],
            stdout=subprocess.DEVNULL, stderr=self.log_file)
        socket = os.path.join(SOCKETS, self.host[1:])
        deadline = time.time() + 10
        while not os.path.exists(socket) and time.time() < deadline:
            time.sleep(0.05)
        assert os.path.exists(socket), "BRLTTY did not open its BrlAPI socket"
        # Its banner first (a key would only put it away), then its own line.
        self.idle = self.wait_line(lambda l: l != "" and not l.startswith("BRLTTY"), 30)

    def log(self):
        with open(os.path.join(self.dir, "log"), encoding="utf-8", errors="replace") as f:
            return f.read()

    def released(self):
        """How many times a client has given the display back."""
        return self.log().count("releasing tty")

    def tmux(self, *args):
        return subprocess.run(["tmux", "-S", self.sock, "-f", "/dev/null"] + list(args), check=True,
                              capture_output=True, text=True).stdout

    def line(self):
        """The display's text: the first line the tt driver draws."""
        return self.tmux("capture-pane", "-p", "-t", "d").split("\n")[0].rstrip()

    def wait_line(self, cond, limit=10.0):
        deadline = time.time() + limit
        while time.time() < deadline:
            l = self.line()
            if cond(l):
                return l
            time.sleep(0.05)
        return self.line()

    def key(self, name):
        self.tmux("send-keys", "-t", "d", name)

    def close(self):
        self.proc.terminate()
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
        self.log_file.close()
        try:
            self.tmux("kill-server")
        except subprocess.CalledProcessError:
            pass
        subprocess.run(["rm", "-rf", self.dir])


def read(path):
    try:
        with open(path) as f:
            return f.read().strip()
    except OSError:
        return ""


# Where BrlAPI would look for a tty of its own besides the process's.
PLACE = {"WINDOWPATH": "", "XDG_VTNR": "", "WINDOWID": "", "CONTROLVT": ""}


class BrlttyTest(terminal_test.PaneTest):
    # One BRLTTY for the class: its banner takes seconds to go.
    @classmethod
    def setUpClass(cls):
        cls.brltty = Brltty()

    @classmethod
    def tearDownClass(cls):
        cls.brltty.close()

    def grid(self, **more):
        return self.pane(env=dict(PLACE, BRLAPI_HOST=self.brltty.host, **more))

    def shows(self, text):
        return self.brltty.wait_line(lambda l: l == text) == text

    def test_the_current_cell_follows_the_moves(self):
        p = self.grid()
        p.keys("Right")
        self.assertTrue(self.shows("L1 C2 vazio"), self.brltty.line())
        p.keys("Enter")
        self.assertTrue(p.wait_said("Novo valor inteiro"))
        self.assertTrue(self.shows("Novo valor inteiro"), self.brltty.line())
        p.keys("4", "2")
        self.assertTrue(self.shows("42"), self.brltty.line())
        p.keys("Enter")
        self.assertTrue(self.shows("Ok"), self.brltty.line())
        p.keys("Down")
        self.assertTrue(self.shows("L2 C2 vazio"), self.brltty.line())

    def test_the_window_takes_the_display_too(self):
        # The window has no tty of its own: it takes the display as screen
        # readers of a graphical session do, and xdotool's keys move it.
        if not shutil.which("Xvfb") or not shutil.which("xdotool"):
            self.skipTest("Xvfb or xdotool is not installed")
        display = terminal_test.free_display()
        xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            sock = "/tmp/.X11-unix/X" + display[1:]
            end = time.time() + 10
            while not os.path.exists(sock) and time.time() < end:
                time.sleep(0.05)
            p = terminal_test.Pane(env=dict(PLACE, DISPLAY=display, BRLAPI_HOST=self.brltty.host))
            self.panes.append(p)
            self.assertIn("console window", p.read_trace(), p.read("err"))
            self.assertTrue(p.wait_said("Tavrim 18"))
            self.assertTrue(self.shows("Tavrim 18"), self.brltty.line())
            subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--class", "", "windowfocus", "--sync",
                            "key", "Right"], env=dict(os.environ, DISPLAY=display), capture_output=True, timeout=20)
            self.assertTrue(self.shows("L1 C2 vazio"), self.brltty.line())
        finally:
            for p in self.panes:
                p.close()
            self.panes = []
            xvfb.terminate()
            xvfb.wait(10)

    def test_the_display_keys_move_in_the_grid(self):
        p = self.grid()
        # The tt driver's Down is the display's line-down key.
        self.brltty.key("Down")
        self.assertTrue(self.shows("L2 C1 vazio"), self.brltty.line())
        self.assertTrue(p.wait_for(lambda: "click" in p.read_trace()))

    def test_the_display_is_given_back_at_every_exit(self):
        # BRLTTY's log says when a client gives the display back: leaving
        # tty mode on the way out, the connection closed by the kernel when
        # the process dies of a signal.
        ways = {"normal": lambda p: p.raw("\x1b[1;3S"), "SIGTERM": signal.SIGTERM, "crash": signal.SIGSEGV}
        for name, way in ways.items():
            with self.subTest(way=name):
                p = self.grid()
                p.keys("Right")
                self.assertTrue(self.shows("L1 C2 vazio"), self.brltty.line())
                before, left = self.brltty.released(), self.brltty.log().count("LeaveTtyMode")
                if callable(way):
                    way(p)
                else:
                    os.kill(p.program_pid(), way)
                self.assertEqual(p.exit_code(), 0 if callable(way) else 128 + way)
                deadline = time.time() + 5
                while self.brltty.released() == before and time.time() < deadline:
                    time.sleep(0.05)
                self.assertEqual(self.brltty.released(), before + 1, self.brltty.log()[-2000:])
                if callable(way):
                    self.assertEqual(self.brltty.log().count("LeaveTtyMode"), left + 1)

    def test_a_program_it_opened_does_not_keep_the_display(self):
        # The program that opens web addresses outlives the grid tool, which
        # then crashes: the display must come back all the same.
        cfg = tempfile.mkdtemp(prefix="garnel-brltty-cfg-")
        os.makedirs(os.path.join(cfg, "garnel"))
        opener = os.path.join(cfg, "abre")
        with open(opener, "w") as f:
            f.write("#!/bin/sh\necho $$ > %s/aberto\nexec sleep 60\n" % cfg)
        os.chmod(opener, 0o755)
        with open(os.path.join(cfg, "garnel", "GARNEL.INI"), "w") as f:
            f.write("[GARNEL]\nPROG.HTM=%s\n[SINTETIZADOR]\nDIFONES3=DIFONES3\n" % opener)
        p = self.grid(XDG_CONFIG_HOME=cfg)
        try:
            p.keys("Enter")
            self.assertTrue(p.wait_said("Novo valor inteiro"))
            p.keys("-l", "http://exemplo.com.br")
            p.keys("F12")
            opened = os.path.join(cfg, "aberto")
            self.assertTrue(p.wait_for(lambda: read(opened)))
            before = self.brltty.released()
            os.kill(p.program_pid(), signal.SIGSEGV)
            p.exit_code()
            deadline = time.time() + 5
            while self.brltty.released() == before and time.time() < deadline:
                time.sleep(0.05)
            self.assertEqual(self.brltty.released(), before + 1)
        finally:
            try:
                os.kill(int(read(os.path.join(cfg, "aberto"))), signal.SIGKILL)
            except (OSError, ValueError):
                pass
            subprocess.run(["rm", "-rf", cfg])

    def test_garnel_braille_shows_its_text_and_names_the_display(self):
        env = dict(os.environ, BRLAPI_HOST=self.brltty.host, **PLACE)
        r = subprocess.Popen([GARNEL, "braille", "--segundos", "5", "Olá, linha"], env=env,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.assertTrue(self.shows("Olá, linha"), self.brltty.line())
        self.brltty.key("Down")  # any key of the display but its panning keys ends it
        out, err = r.communicate(timeout=10)
        self.assertEqual(r.returncode, 0, err)
        self.assertEqual(out, "Linha braille: TTY all, 40 celas\n")


class NoBrlttyTest(unittest.TestCase):
    def test_garnel_braille_says_none_answered(self):
        env = dict(os.environ, BRLAPI_HOST=free_host(), **PLACE)
        r = subprocess.run([GARNEL, "braille", "-s", "1"], env=env, capture_output=True, text=True, timeout=20)
        self.assertEqual(r.returncode, 1)
        self.assertIn("nenhuma linha braille respondeu", r.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)
