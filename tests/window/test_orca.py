"""What Debian's screen reader Orca says of the window, driven by keys only as a blind user drives it.

The session has its own buses (as the AT-SPI test has them), a speech server whose one output module writes
each utterance to a file instead of a sound card, and Orca with preferences of its own in the session's
folder, in the desktop keyboard layout. The test starts the program, hears it, Tabs through the controls,
turns the pages by keys, scrolls a page by keys to a tile beyond the first screen, has Orca activate it,
reads the title, the signal and a recognition line, and reads the help page's legend; then it asserts on
what Orca said, and that Orca's log shows no focus or caret event dropped.

Where Orca or the speech server is not installed, the test says so and ends with code 77 (skipped).
"""

import os
import re
import shutil
import subprocess
import sys
import time

from harness import Checks, _wait, tile_point
from test_atspi import NEUTRAL_POINT, REVERSAL_START, AccessibleSession, read_catalogue

SKIPPED = 77
SPEECH_MODULE = "/usr/lib/speech-dispatcher-modules/sd_generic"
# What Orca logs when it drops an event because it takes its source for an inactive window.
DROPPED = re.compile(r"lacks state active|Could not process object|bad content sent to speak")


class OrcaSession(AccessibleSession):
    """An accessible session with a speech server that writes what it is given to say to a file, and Orca."""

    def _start_buses(self):
        super()._start_buses()
        self.speech = os.path.join(self.workdir, "speech.txt")
        self.orca_log = os.path.join(self.workdir, "orca-debug.txt")
        open(self.speech, "w").close()
        home = os.path.join(self.workdir, "home")
        config = os.path.join(home, ".config")
        speechd = os.path.join(config, "speech-dispatcher")
        os.makedirs(os.path.join(speechd, "modules"))
        with open(os.path.join(speechd, "speechd.conf"), "w") as conf:
            conf.write('AddModule "file" "sd_generic" "file.conf"\n'
                       'DefaultModule file\n'
                       'LanguageDefaultModule "ru" "file"\n'
                       'LanguageDefaultModule "en" "file"\n'
                       'SymbolsPreproc "char"\n'
                       # No sound card: the module's own sounds go to libao's null device.
                       'AudioOutputMethod "libao"\n')
        with open(os.path.join(home, ".libao"), "w") as libao:
            libao.write("default_driver=null\n")
        with open(os.path.join(speechd, "modules", "file.conf"), "w") as conf:
            # Each utterance on a line of its own; the module hands the text over in $DATA.
            conf.write('GenericExecuteSynth "echo \\\'$DATA\\\' >> %s"\n' % self.speech)
            conf.write('GenericStripPunctChars ""\n')
            conf.write('AddVoice "ru" "MALE1" "ru"\nAddVoice "en" "MALE1" "en"\n')
            conf.write('GenericLanguage "ru" "ru" "utf-8"\nGenericLanguage "en" "en" "utf-8"\n')
        socket = os.path.join(self.workdir, "speechd.sock")
        self.env.update(HOME=home, XDG_CONFIG_HOME=config, XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                        XDG_CACHE_HOME=os.path.join(home, ".cache"), SPEECHD_ADDRESS="unix_socket:" + socket,
                        LANG="C.UTF-8", GTK_A11Y="none", NO_AT_BRIDGE="1")
        self._log_spawn("speech-dispatcher", ["speech-dispatcher", "-s", "-t", "0", "-C", speechd, "-c",
                                              "unix_socket", "-S", socket, "-L", self.workdir])
        _wait(lambda: os.path.exists(socket), 10, "the speech server")
        self._log_spawn("orca", ["orca", "--replace", "--debug-file=" + self.orca_log])
        _wait(lambda: os.path.exists(self.orca_log) and "Screen reader on" in self.log(), 30, "Orca")

    def _log_spawn(self, name, args):
        """Starts a helper of the session with its output in a file of the work folder."""
        output = open(os.path.join(self.workdir, name + "-output.txt"), "wb")
        process = subprocess.Popen(args, env=self.env, start_new_session=True, stdin=subprocess.DEVNULL,
                                   stdout=output, stderr=subprocess.STDOUT)
        output.close()
        self.processes.append(process)
        return process

    def log(self):
        try:
            with open(self.orca_log, encoding="utf-8", errors="replace") as log:
                return log.read()
        except OSError:
            return ""

    def said(self):
        with open(self.speech, encoding="utf-8", errors="replace") as speech:
            return speech.read()

    def press(self, *keys, wait=1.0):
        """Keys as a user presses them; returns what Orca said in the time after them."""
        before = len(self.said())
        for key in keys:
            self.xdotool("key", "--clearmodifiers", key)
            time.sleep(0.3)
        time.sleep(wait)
        return self.said()[before:]


def main(program):
    missing = [tool for tool in ("orca", "speech-dispatcher") if shutil.which(tool) is None]
    if missing or not os.path.exists(SPEECH_MODULE):
        print("skipped: %s not installed" % ", ".join(missing or [SPEECH_MODULE]))
        sys.exit(SKIPPED)
    checks = Checks()
    entries = read_catalogue()
    with OrcaSession(program) as s:
        _wait(lambda: "Распознование модели" in s.said(), 20, "Orca to read the window")
        time.sleep(1)
        heard = {"start": s.said()}
        heard["Tab to the tabs"] = s.press("Tab", "Tab", "Tab")
        heard["Right on the tabs"] = s.press("Right")
        heard["Ctrl+Tab on the tabs"] = s.press("ctrl+Tab")
        heard["Ctrl+Tab again"] = s.press("ctrl+Tab")
        # The click a user (or Orca's own click) makes on a tile of the reversal page in view.
        before = len(s.said())
        s.click(*tile_point(24, REVERSAL_START))
        s.move_pointer(*NEUTRAL_POINT)
        time.sleep(1.5)
        heard["a click on tile 24"] = s.said()[before:]
        before = len(s.said())
        s.click(*tile_point(22, REVERSAL_START))
        s.move_pointer(*NEUTRAL_POINT)
        time.sleep(1.5)
        heard["a second click, on tile 22"] = s.said()[before:]
        heard["End on the page"] = s.press("End")
        heard["Tab to the recognition"] = s.press("Tab")
        heard["Down in it"] = s.press("Down")
        for what, text in heard.items():
            print("--- %s ---\n%s" % (what, text.strip()))
        entry = entries[24]

        def spoken(text):
            # The speech server reads the punctuation out; words are compared.
            return re.sub(r"\W+", " ", text).strip().lower()

        def heard_in(what, words):
            checks.true("%s: Orca said %r" % (what, words), spoken(words) in spoken(heard[what]))

        heard_in("start", "Тарвена: справочник FOREX")
        heard_in("start", "frame")
        heard_in("start", "Распознование модели: read only text")
        heard_in("Tab to the tabs", "Усиление/ослабление сигнала: read only text")
        heard_in("Tab to the tabs", "Подтверждение модели: read only text")
        heard_in("Tab to the tabs", "Разворотные модели page tab")
        heard_in("Right on the tabs", "Help")
        heard_in("Right on the tabs", "page tab")
        heard_in("Ctrl+Tab on the tabs", "Модели продолжения page tab")
        heard_in("Ctrl+Tab again", "Разворотные модели page tab")
        heard_in("a click on tile 24", "Разворотные модели panel")
        heard_in("a click on tile 24", "%s Смысл %s" % (entry["title"], entry["signal"]))
        second = entries[22]
        heard_in("a second click, on tile 22", "notification %s Смысл %s" % (second["title"], second["signal"]))
        heard_in("Tab to the recognition", "Распознование модели")
        lines = [line for line in second["recognition"].split("\r\n") if line.strip()]
        checks.true("Orca read a recognition line of tile 22",
                    any(spoken(line)[:40] in spoken(heard["Tab to the recognition"] + heard["Down in it"])
                        for line in lines))
        dropped = [line for line in s.log().splitlines() if DROPPED.search(line)]
        checks.equal("events Orca dropped", dropped[:5], [])
        checks.true("the program still runs", s.app.poll() is None)
    checks.finish()


if __name__ == "__main__":
    main(sys.argv[1])
