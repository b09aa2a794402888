"""A connection to the X server that breaks at any moment of the start ends the program in one line.

The program reaches the X server through a relay that hands on everything both ways until the server has
sent a given number of bytes, and then closes the connection as a server that went away would. Cut at each
point of the start in turn (the first greeting, the screens Qt reads, the window being made and painted),
the program ends with status 1 and one line every time: never by a signal, never silently, never with the X
library's own lines beside Qt's. Closed under the shown window, the connection ends the program in one
line too.
"""

import os
import resource
import select
import socket
import subprocess
import sys
import threading
import time

from harness import Checks, Display

# A program that neither shows a window nor ends within this long is taken to run on without its server.
IDLE_LIMIT = 20

# Where the connection is cut, in bytes the server has sent: finely through the greeting and the screens,
# where Qt reads most of its replies, more coarsely through the making and first painting of the window, up
# to all that a whole start takes.
FINE_STEP, FINE_UNTIL, COARSE_STEP = 250, 32000, 4000


def cuts_within(total):
    return list(range(0, min(FINE_UNTIL, total), FINE_STEP)) + list(range(FINE_UNTIL, total, COARSE_STEP))


def no_core_file():
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))


class Relay(threading.Thread):
    """Listens as X display `number` and relays one connection to the real server until `cut` bytes came."""

    def __init__(self, number, server_socket, cut):
        super().__init__(daemon=True)
        self.cut = cut
        self.server_socket = server_socket
        self.listener = socket.socket(socket.AF_UNIX)
        # The abstract name, which the X libraries try first: nothing is left on disk.
        self.listener.bind("\0/tmp/.X11-unix/X%d" % number)
        self.listener.listen(1)
        self.listener.settimeout(IDLE_LIMIT)
        self.sent = 0
        # Set to close the connection now, as a server that goes away under a shown window.
        self.stop = threading.Event()

    def run(self):
        try:
            client, _ = self.listener.accept()
        except OSError:
            return
        server = socket.socket(socket.AF_UNIX)
        server.connect(self.server_socket)
        try:
            self._relay(client, server)
        finally:
            client.close()
            server.close()
            self.listener.close()

    def _relay(self, client, server):
        while not self.stop.is_set():
            ready, _, _ = select.select([client, server], [], [], 0.1)
            if client in ready:
                data = client.recv(65536)
                if not data:
                    return
                server.sendall(data)
            if server in ready:
                data = server.recv(65536)
                if not data:
                    return
                if self.sent + len(data) >= self.cut:
                    client.sendall(data[:self.cut - self.sent])
                    self.sent = self.cut
                    return
                client.sendall(data)
                self.sent += len(data)


def free_display_number():
    for number in range(450, 600):
        probe = socket.socket(socket.AF_UNIX)
        try:
            probe.bind("\0/tmp/.X11-unix/X%d" % number)
        except OSError:
            continue
        finally:
            probe.close()
        if not os.path.exists("/tmp/.X11-unix/X%d" % number) and not os.path.exists("/tmp/.X%d-lock" % number):
            return number
    raise RuntimeError("no free display number for the relay")


def main(program):
    checks = Checks()
    signals, silent, wordy, running = [], [], [], []
    with Display(program) as d:
        server_socket = "/tmp/.X11-unix/X%s" % d.display.lstrip(":")

        def relayed(cut):
            number = free_display_number()
            relay = Relay(number, server_socket, cut)
            relay.start()
            return relay, dict(d.env, DISPLAY=":%d" % number)

        # How many bytes a whole start takes: the server's traffic until the shown window is quiet. Then the
        # connection closes under the window.
        relay, env = relayed(float("inf"))
        whole = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                 preexec_fn=no_core_file)
        total = -1
        for _ in range(IDLE_LIMIT * 2):
            if relay.sent == total and total > 0:
                break
            total = relay.sent
            time.sleep(1 if total > 0 else 0.5)
        relay.stop.set()
        try:
            _, said = whole.communicate(timeout=IDLE_LIMIT)
        except subprocess.TimeoutExpired:
            whole.kill()
            _, said = whole.communicate()
        relay.join(IDLE_LIMIT)
        said = said.decode(errors="replace").splitlines()
        checks.equal("exit status when the server goes away under the shown window", whole.returncode, 1)
        checks.equal("lines said when the server goes away under the shown window: %r" % said[:3], len(said), 1)
        cuts = cuts_within(total)
        for cut in cuts:
            relay, env = relayed(cut)
            try:
                result = subprocess.run([program], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                        timeout=IDLE_LIMIT, preexec_fn=no_core_file)
            except subprocess.TimeoutExpired:
                running.append(cut)
                continue
            finally:
                relay.join(IDLE_LIMIT)
            lines = result.stderr.decode(errors="replace").splitlines()
            if result.returncode < 0:
                signals.append((cut, -result.returncode))
            elif result.returncode != 1 or not lines:
                silent.append((cut, result.returncode, lines[:2]))
            elif len(lines) != 1:
                wordy.append((cut, lines[:4]))
    checks.true("a whole start took the server's bytes of a greeting at least: %d" % total, total > 1000)
    checks.equal("cuts (bytes) after which the program ended by a signal (signal)", signals, [])
    checks.equal("cuts after which it ended without a line or with another status", silent, [])
    checks.equal("cuts after which it said more than one line", wordy, [])
    checks.equal("cuts after which it ran on without its server", running, [])
    print("a whole start took %d bytes from the server; cut at %d points up to it" % (total, len(cuts)))
    checks.finish()


if __name__ == "__main__":
    main(sys.argv[1])
