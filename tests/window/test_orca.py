"""What Debian's screen reader Orca says of the window, driven by keys only as a blind user drives it.

The session has its own buses (as the AT-SPI test has them), a speech server whose one output module writes
each utterance to a file instead of a sound card, and Orca with preferences of its own in the session's
folder, in the desktop keyboard layout. The test starts the program, hears it, Tabs through the controls,
turns the pages by keys, reviews the page in front line by line with Orca's flat review and has Orca click a
tile there, then a tile of another line, hears each selection's title and signal and the mark of the selected
tile, scrolls the page by keys and reviews it again to its last tile, which Orca read while it was out of
view, reads a recognition line, turns the pages to the help page, which Orca read while it was behind, and
reviews its legend; then it asserts on what Orca said, that Orca's click worked at its first try, and that
Orca's log shows no focus or caret event dropped.

Where Orca or the speech server is not installed, the test says so and ends with code 77 (skipped).
"""

import os
import re
import shutil
import subprocess
import sys
import time

from harness import Checks, _wait
from test_atspi import AccessibleSession, read_catalogue

SKIPPED = 77
SPEECH_MODULE = "/usr/lib/speech-dispatcher-modules/sd_generic"
# What Orca logs when it drops an event because it takes its source for an inactive window.
DROPPED = re.compile(r"lacks state active|Could not process object|bad content sent to speak")
# Orca as Debian starts it, but one of its own: the orca command allows a user one Orca, found by its process
# name, and with --replace kills every other one the user runs, on any display. The session's Orca keeps the
# interpreter's name and asks for no other, so that sessions side by side leave each other's Orca alone.
ORCA_LAUNCH = """
import sys
launcher = {"__name__": "orca_of_the_session"}
exec(compile(open("/usr/bin/orca").read(), "/usr/bin/orca", "exec"), launcher)
launcher["setProcessName"] = lambda name: None
launcher["otherOrcas"] = lambda: []
sys.argv[0] = "orca"
sys.exit(launcher["main"]())
"""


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
        self._log_spawn("orca", ["/usr/bin/python3", "-c", ORCA_LAUNCH, "--debug-file=" + self.orca_log])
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
        """Keys as a user presses them, each held a moment as a finger holds it (a key released at once would
        reach the accessibility registry while Orca still acts on its press); returns what Orca said in the
        time after them."""
        before = len(self.said())
        for key in keys:
            self.xdotool("keydown", "--clearmodifiers", key)
            time.sleep(0.12)
            self.xdotool("keyup", key)
            time.sleep(0.3)
        time.sleep(wait)
        return self.said()[before:]

    def review_to(self, words, lines=30):
        """Orca's flat review, line by line down from the current one, to the line that holds these words;
        returns what Orca said of the lines, all that it said where no line holds them."""
        line = self.press("KP_Up", wait=0.4)
        said = line
        for _ in range(lines):
            if words in line:
                return said
            line = self.press("KP_Page_Up", wait=0.4)
            said += line
        return said


def main(program):
    missing = [tool for tool in ("orca", "speech-dispatcher") if shutil.which(tool) is None]
    if missing or not os.path.exists(SPEECH_MODULE):
        print("skipped: %s not installed" % ", ".join(missing or [SPEECH_MODULE]))
        sys.exit(SKIPPED)
    print("Orca reads the window by keys and its speech is checked; this takes a minute or so", flush=True)
    checks = Checks()
    entries = read_catalogue()
    with OrcaSession(program) as s:
        _wait(lambda: "Распознование модели" in s.said(), 20, "Orca to read the window")
        time.sleep(1)
        heard = {"start": s.said()}
        # Orca's flat review to a line of tiles, and its left click on the first of them.
        first, second, last = entries[24], entries[27], entries[67]
        heard["review to tile 24"] = s.review_to(first["tileName"])
        clicks = s.log().count("Generating b1c")
        heard["Orca's click on tile 24"] = s.press("KP_Divide", wait=1.5)
        clicked_once = s.log().count("Generating b1c") == clicks + 1
        # The next line of tiles: a second selection on the page that holds the focus.
        heard["review to tile 27"] = s.review_to(second["tileName"])
        heard["Orca's click on tile 27"] = s.press("KP_Divide", wait=1.5)
        heard["Orca's review of tile 27"] = s.press("Insert+KP_Begin")
        heard["End on the page"] = s.press("End")
        # Orca read the last tile while the page stood at its top, out of view: scrolled into view by End, it
        # is there in flat review. The review Orca holds is of the page before it scrolled, so it is left
        # (KP_Subtract) and begun again.
        heard["review after End"] = s.press("KP_Subtract", wait=0.4) + s.review_to(last["tileName"], lines=40)
        heard["Tab to the recognition"] = s.press("Tab")
        heard["Down in it"] = s.press("Down")
        # From the last memo on to the tabs, and the pages turned by keys.
        heard["Tab to the tabs"] = s.press("Tab", "Tab", "Tab")
        heard["Right on the tabs"] = s.press("Right")
        heard["Ctrl+Tab on the tabs"] = s.press("ctrl+Tab")
        heard["Ctrl+Tab again"] = s.press("ctrl+Tab")
        # The help page comes in front a second time, after Orca read it while it was behind: flat review
        # reaches its legend.
        heard["Right to the help page"] = s.press("Right")
        heard["review of the help page"] = s.review_to("Имеет связь с моделью", lines=40)
        for what, text in heard.items():
            print("--- %s ---\n%s" % (what, text.strip()))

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
        for words in ("Пара модели", "Переход модели в", "Имеет связь с моделью"):
            heard_in("review of the help page", words)
        heard_in("review to tile 24", first["tileName"])
        heard_in("Orca's click on tile 24", "Разворотные модели panel")
        heard_in("Orca's click on tile 24", "%s Смысл %s" % (first["title"], first["signal"]))
        checks.true("Orca clicked tile 24 at its first try", clicked_once)
        heard_in("review to tile 27", second["tileName"])
        heard_in("Orca's click on tile 27", "notification %s Смысл %s" % (second["title"], second["signal"]))
        # The tile of the model selected is marked as its pair is: Orca reads the mark with the button.
        heard_in("Orca's review of tile 27", "%s push button Пара модели" % second["tileName"])
        heard_in("review after End", last["tileName"])
        heard_in("Tab to the recognition", "Распознование модели")
        lines = [line for line in second["recognition"].split("\r\n") if line.strip()]
        checks.true("Orca read a recognition line of tile 27",
                    any(spoken(line)[:40] in spoken(heard["Tab to the recognition"] + heard["Down in it"])
                        for line in lines))
        dropped = [line for line in s.log().splitlines() if DROPPED.search(line)]
        checks.equal("events Orca dropped", dropped[:5], [])
        checks.true("the program still runs", s.app.poll() is None)
    checks.finish()


if __name__ == "__main__":
    main(sys.argv[1])
