"""Keys a screen reader takes for itself never act in the program, however late the reader answers.

The program's session bus is a private one of the test's, which serves as its accessibility bus too: the test
itself stands there as the accessibility bus's launcher and as the registry. It welcomes the program, says
that a reader listens to events, and answers each key the program tells it of only after a while, as a busy
reader does, saying that Home was taken and every other key not. The keys go by xdotool to the focused
reversal page. First with no key taken, End and then Page Up leave the page a screen above its bottom; then
End, Home and Page Up in a row, the answer for Home the slowest, must leave the page just as the first time:
Home did nothing, and the other two acted in their order; once so, and again after the registry has said that
another reader began to listen (Qt's bridge puts its own key filter in front again then). The registry also
checks what it is told of each key.

Where dbus-daemon or GLib's introspection is not installed, the test says so and ends with code 77 (skipped).
"""

import os
import shutil
import sys
import threading

from harness import Checks, HarnessError, Session, _wait

SKIPPED = 77
# A point of the detail pane, where no tool-tip shows over the page.
NEUTRAL_POINT = (880, 20)
# A tile of the reversal page in view at start: its click gives that page's box the focus.
REVERSAL_TILE = 24
# How late the registry answers, in milliseconds: every key later than Qt's bridge waits, the taken one latest,
# so that the answers for the keys after it come first.
ANSWER_DELAY_MS = 400
TAKEN_ANSWER_DELAY_MS = 700
TAKEN = "Home"

REGISTRY = "org.a11y.atspi.Registry"
REGISTRY_XML = """
<node>
  <interface name="org.a11y.Bus">
    <method name="GetAddress"><arg direction="out" type="s"/></method>
  </interface>
  <interface name="org.a11y.atspi.Socket">
    <method name="Embed"><arg direction="in" type="(so)"/><arg direction="out" type="(so)"/></method>
  </interface>
  <interface name="org.a11y.atspi.Registry">
    <method name="GetRegisteredEvents"><arg direction="out" type="a(ss)"/></method>
    <signal name="EventListenerRegistered"><arg type="s"/><arg type="s"/><arg type="as"/></signal>
  </interface>
  <interface name="org.a11y.atspi.DeviceEventController">
    <method name="NotifyListenersSync"><arg direction="in" type="(uiiiisb)"/><arg direction="out" type="b"/></method>
  </interface>
</node>
"""
BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=%s</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
  </policy>
</busconfig>
"""


class FakeRegistry:
    """The accessibility registry on the session's bus, in a thread of its own: it records every key it is
    told of and answers each after its delay."""

    def __init__(self, address, GLib, Gio):
        self.GLib, self.Gio = GLib, Gio
        self.address = address
        self.keys = []
        self.answered = 0
        self.taken = set()
        self.lock = threading.Lock()
        self.context = GLib.MainContext()
        self.loop = GLib.MainLoop(self.context)
        ready = threading.Event()
        self.failure = None
        self.thread = threading.Thread(target=self._run, args=(address, ready), daemon=True)
        self.thread.start()
        if not ready.wait(10) or self.failure:
            raise HarnessError("the fake registry did not start: %s" % self.failure)

    def _run(self, address, ready):
        GLib, Gio = self.GLib, self.Gio
        self.context.push_thread_default()
        try:
            flags = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION
            self.bus = Gio.DBusConnection.new_for_address_sync(address, flags, None, None)
            for name in (REGISTRY, "org.a11y.Bus"):
                owned = self.bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                           "RequestName", GLib.Variant("(su)", (name, 4)), None, 0, 5000, None)
                if owned.unpack()[0] != 1:
                    raise HarnessError("the name %s is taken" % name)
            interfaces = {i.name: i for i in Gio.DBusNodeInfo.new_for_xml(REGISTRY_XML).interfaces}
            for path, name in (("/org/a11y/bus", "org.a11y.Bus"),
                               ("/org/a11y/atspi/accessible/root", "org.a11y.atspi.Socket"),
                               ("/org/a11y/atspi/registry", REGISTRY),
                               ("/org/a11y/atspi/registry/deviceeventcontroller",
                                "org.a11y.atspi.DeviceEventController")):
                self.bus.register_object(path, interfaces[name], self._call, None, None)
        except Exception as error:  # the test's main thread reports it
            self.failure = error
            ready.set()
            return
        ready.set()
        self.loop.run()

    def _call(self, bus, sender, path, interface, method, arguments, invocation):
        GLib = self.GLib
        if method == "GetAddress":
            invocation.return_value(GLib.Variant("(s)", (self.address,)))
        elif method == "Embed":
            invocation.return_value(GLib.Variant("((so))", ((bus.get_unique_name(), path),)))
        elif method == "GetRegisteredEvents":
            # A reader listens to focus changes; without any listener Qt's bridge filters no keys.
            invocation.return_value(GLib.Variant("(a(ss))", ([(bus.get_unique_name(), "focus:")],)))
        elif method == "NotifyListenersSync":
            key = arguments.unpack()[0]
            with self.lock:
                self.keys.append(key)
                taken = key[5] in self.taken
            source = GLib.timeout_source_new(TAKEN_ANSWER_DELAY_MS if taken else ANSWER_DELAY_MS)
            source.set_callback(lambda _: self._answer(invocation, taken))
            source.attach(self.context)

    def _answer(self, invocation, taken):
        invocation.return_value(self.GLib.Variant("(b)", (taken,)))
        with self.lock:
            self.answered += 1
        return False

    def take(self, names):
        with self.lock:
            self.taken = set(names)

    def told(self):
        with self.lock:
            return list(self.keys), self.answered

    def another_reader_listens(self):
        """Says that a reader began to listen to events, as the registry does when Orca starts."""
        self.context.invoke_full(self.GLib.PRIORITY_DEFAULT, lambda: self.bus.emit_signal(
            None, "/org/a11y/atspi/registry", REGISTRY, "EventListenerRegistered",
            self.GLib.Variant("(ssas)", (self.bus.get_unique_name(), "object:", []))) and False)

    def stop(self):
        self.context.invoke_full(self.GLib.PRIORITY_DEFAULT, lambda: self.loop.quit() or False)
        self.thread.join(5)


class LateRegistrySession(Session):
    """A session whose program finds its accessibility bus by asking its session bus, where the test's own
    registry stands: Qt 6.4's bridge does not turn on when AT_SPI_BUS_ADDRESS names the bus instead."""

    def __init__(self, program, GLib, Gio):
        super().__init__(program, env={"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}, drop=("AT_SPI_BUS_ADDRESS",))
        self.GLib, self.Gio = GLib, Gio
        self.registry = None

    def start_program(self):
        if self.registry is None:
            socket = os.path.join(self.workdir, "bus")
            config = os.path.join(self.workdir, "bus.conf")
            with open(config, "w") as conf:
                conf.write(BUS_CONFIG % socket)
            self._spawn(["dbus-daemon", "--nofork", "--config-file=" + config])
            _wait(lambda: os.path.exists(socket), 10, "the session bus")
            self.extra_env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + socket
            self.registry = FakeRegistry(self.extra_env["DBUS_SESSION_BUS_ADDRESS"], self.GLib, self.Gio)
        return super().start_program()

    def close(self):
        if self.registry is not None:
            self.registry.stop()
        super().close()

    def keys_answered(self, keys):
        """Sends the keys and waits until the registry has answered for all of them, pressed and let go, and
        the window has stopped changing: the page as the keys that were handed on have left it."""
        _, before = self.registry.told()
        self.xdotool("key", "--clearmodifiers", *keys)
        _wait(lambda: self.registry.told()[1] >= before + 2 * len(keys), 20, "the registry's answers")
        return self.settled_screenshot()


def keysym(name, Gdk):
    return Gdk.keyval_from_name(name)


def main(program):
    if shutil.which("dbus-daemon") is None:
        print("dbus-daemon is not installed: skipped")
        sys.exit(SKIPPED)
    try:
        import gi

        gi.require_version("Gdk", "3.0")
        from gi.repository import Gdk, Gio, GLib
    except (ImportError, ValueError) as error:
        print("GLib's introspection for Python is not installed (%s): skipped" % error)
        sys.exit(SKIPPED)

    checks = Checks()
    with LateRegistrySession(program, GLib, Gio) as s:
        s.click_tile(REVERSAL_TILE)
        s.move_pointer(*NEUTRAL_POINT)
        s.settle()

        # No key taken: what End and Page Up do, and Home after them.
        bottom = s.keys_answered(["End"])
        above_bottom = s.keys_answered(["Prior"])
        top = s.keys_answered(["Home"])
        checks.true("End scrolls the page", bottom.tobytes() != top.tobytes())
        checks.true("Page Up after End scrolls the page up from its bottom",
                    above_bottom.tobytes() not in (bottom.tobytes(), top.tobytes()))

        def taken_key_does_nothing(when):
            """End, a taken Home and Page Up, typed in a row; the registry's keys as it was told of them."""
            s.registry.take([TAKEN])
            told_before, _ = s.registry.told()
            after = s.keys_answered(["End", TAKEN, "Prior"])
            checks.true("%s: after End, a taken Home and Page Up the page stands as after End and Page Up alone"
                        % when, after.tobytes() == above_bottom.tobytes())
            checks.true("%s: a taken Home did not scroll the page to its top" % when, after.tobytes() != top.tobytes())
            checks.true("%s: Page Up acted after End, not before it" % when, after.tobytes() != bottom.tobytes())
            # Back to the top for what follows.
            s.registry.take([])
            s.keys_answered([TAKEN])
            return s.registry.told()[0][len(told_before):][:6]

        taken_key_does_nothing("from the start")
        # Qt's bridge puts its filter in front again when a reader begins to listen.
        s.registry.another_reader_listens()
        told = taken_key_does_nothing("once another reader listens")

        # What the registry was told of each key, once, in the order the keys were typed.
        expected = [(kind, keysym(name, Gdk), name.replace("Prior", "Page_Up"))
                    for name in ("End", TAKEN, "Prior") for kind in (0, 1)]
        checks.equal("each key pressed and let go, its key symbol and name",
                      [(key[0], key[1], key[5]) for key in told], expected)
        checks.equal("the modifiers told and whether the name is text", {(key[3], key[6]) for key in told},
                     {(0, True)})
        checks.true("each key's hardware code, alike when pressed and let go: %r" % [key[2] for key in told],
                    len(told) == 6 and all(told[i][2] > 0 and told[i][2] == told[i + 1][2] for i in (0, 2, 4)))
        checks.true("no key was handed on for want of an answer",
                    "keyEventError" not in s.program_output() and s.app.poll() is None)
    checks.finish()


if __name__ == "__main__":
    main(sys.argv[1])
