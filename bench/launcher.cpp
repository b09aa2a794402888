// Starts a program and watches the X server for the first moment its window shows the whole start picture.
//
//   bench_launcher record FILE SECONDS PROGRAM [ARGS...]
//       runs the program for SECONDS after its window appears and writes to FILE the pictures the window
//       settles on (those it shows in the last part of the run: a blinking caret gives two)
//   bench_launcher measure FILE [--clicks N X1 Y1 X2 Y2] PROGRAM [ARGS...]
//       runs the program until its window first equals one of the pictures in FILE, then prints
//       "seconds=S rss_kib=R hwm_kib=H threads=T": S from just before the program is started, R and H the
//       program's resident size and its peak a moment after that frame, T its number of threads then.
//       With --clicks it then clicks the left button N times through the X server (XTEST), by turns at the
//       two window points, and adds "clicks_ms=C,C,... clicks_at_ns=P:D,P:D,... pid=N threads_after_clicks=T":
//       each click from just before the button is pressed to the change that completes the picture the window
//       settles on after such a click (learnt from one untimed click at each point first), those two moments on
//       the monotonic clock in nanoseconds, and the program's process id
//
// With TARVENA_CLICKTRACE_LIBRARY set to the path of bench_clicktrace, the program (not the launcher) is started
// with that library preloaded; see clicktrace.cpp.
//
// The window is the first top-level window whose _NET_WM_PID is the program's. Every change to it comes as
// a damage event; after each batch of events the window's pixels are read back and compared.

#include "damagequiet.h"
#include "processfigures.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xfixes.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using harness::Clock;

// A picture of the window: its size and its pixels as 0x00RRGGBB, row by row.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    bool operator==(const Frame& other) const = default;
};

// Windows that vanish between an event and a request give errors that mean nothing here.
int ignoreErrors(Display*, XErrorEvent*) {
    return 0;
}

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "bench_launcher: %s\n", message.c_str());
    std::exit(2);
}

void writeFrames(const std::string& path, const std::vector<Frame>& frames) {
    std::ofstream out(path, std::ios::binary);
    const auto put = [&out](std::uint32_t value) { out.write(reinterpret_cast<const char*>(&value), sizeof value); };
    put(static_cast<std::uint32_t>(frames.size()));
    for (const Frame& frame : frames) {
        put(static_cast<std::uint32_t>(frame.width));
        put(static_cast<std::uint32_t>(frame.height));
        out.write(reinterpret_cast<const char*>(frame.pixels.data()),
                  static_cast<std::streamsize>(frame.pixels.size() * sizeof(std::uint32_t)));
    }
    if (!out) {
        fail("cannot write " + path);
    }
}

std::vector<Frame> readFrames(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const auto get = [&in] {
        std::uint32_t value = 0;
        in.read(reinterpret_cast<char*>(&value), sizeof value);
        return value;
    };
    std::vector<Frame> frames(get());
    for (Frame& frame : frames) {
        frame.width = static_cast<int>(get());
        frame.height = static_cast<int>(get());
        frame.pixels.resize(static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height));
        in.read(reinterpret_cast<char*>(frame.pixels.data()),
                static_cast<std::streamsize>(frame.pixels.size() * sizeof(std::uint32_t)));
    }
    if (!in || frames.empty()) {
        fail("cannot read the pictures in " + path);
    }
    return frames;
}

class Watcher {
public:
    explicit Watcher(Display* display)
        : display_(display)
        , root_(DefaultRootWindow(display))
        , pidAtom_(XInternAtom(display, "_NET_WM_PID", False)) {
        int error = 0;
        if (XDamageQueryExtension(display_, &damageEvent_, &error) == 0) {
            fail("the X server has no DAMAGE extension");
        }
        int major = 1;
        int minor = 1;
        XDamageQueryVersion(display_, &major, &minor);
        int fixesEvent = 0;
        if (XFixesQueryExtension(display_, &fixesEvent, &error) == 0) {
            fail("the X server has no XFIXES extension");
        }
        XFixesQueryVersion(display_, &major, &minor);
        parts_ = XFixesCreateRegion(display_, nullptr, 0);
        prepareSharedMemory();
        XSelectInput(display_, root_, SubstructureNotifyMask);
        XSync(display_, False);
    }

    void startProgram(char** argv) {
        // With TARVENA_CLICKTRACE_LIBRARY the program, and only the program, loads that library first.
        std::vector<std::string> variables;
        const char* library = std::getenv("TARVENA_CLICKTRACE_LIBRARY");
        for (char** variable = environ; *variable != nullptr; ++variable) {
            if (library == nullptr || std::strncmp(*variable, "LD_PRELOAD=", 11) != 0) {
                variables.emplace_back(*variable);
            }
        }
        if (library != nullptr) {
            variables.push_back(std::string("LD_PRELOAD=") + library);
        }
        std::vector<char*> environment;
        for (std::string& variable : variables) {
            environment.push_back(variable.data());
        }
        environment.push_back(nullptr);
        start_ = Clock::now();
        if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv, environment.data()) != 0) {
            fail(std::string("cannot start ") + argv[0]);
        }
    }

    [[nodiscard]] pid_t pid() const { return pid_; }
    [[nodiscard]] Clock::time_point start() const { return start_; }
    [[nodiscard]] Window window() const { return window_; }

    // Waits until the window has not changed for the given time; returns its picture then.
    std::optional<Frame> settle(Clock::duration quiet, Clock::time_point giveUp) {
        while (Clock::now() < giveUp) {
            if (!next(std::min(Clock::now() + quiet, giveUp))) {
                return grab();
            }
        }
        return std::nullopt;
    }

    // Waits for events until the deadline; returns the picture of the program's window when it changed, and
    // when the window came to show it: the moment of the last change that the pixels read back include.
    // A change is known to have happened by the time its report arrived, and by its server time stamp, a
    // millisecond count on the same monotonic clock. A report that arrives while the pixels are read came
    // before them when its sequence number is below that of the last read request.
    std::optional<std::pair<Frame, Clock::time_point>> next(Clock::time_point deadline) {
        for (;;) {
            const bool changed = drainEvents([this](const XEvent& event) { noteChange(event, Clock::now()); });
            if (changed) {
                if (std::optional<Frame> frame = grab()) {
                    std::vector<XEvent> newer;
                    XEvent event;
                    while (XCheckTypedEvent(display_, damageEvent_ + XDamageNotify, &event)) {
                        newer.push_back(event);
                    }
                    const Clock::time_point now = Clock::now();
                    for (auto it = newer.rbegin(); it != newer.rend(); ++it) {
                        if (it->xany.serial < lastReadSerial_ && isWindowDamage(*it)) {
                            noteChange(*it, now);
                        }
                        XPutBackEvent(display_, &*it);
                    }
                    return std::pair{std::move(*frame), reported_};
                }
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) {
                return std::nullopt;
            }
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                fail("the program ended before its window was complete");
            }
            pollfd descriptor{ConnectionNumber(display_), POLLIN, 0};
            poll(&descriptor, 1, static_cast<int>(std::min<long>(left.count(), 50)) + 1);
        }
    }

    // Handles every event the server has sent so far; onChange sees each that changed the window. True when
    // one did.
    template <typename OnChange> bool drainEvents(const OnChange& onChange) {
        bool changed = false;
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            if (handle(event)) {
                changed = true;
                onChange(event);
            }
        }
        return changed;
    }

    // The window's current picture. Only what was damaged since the last look is read back from the server,
    // into a copy of the window kept here: a whole window read for every change would keep the X server busy
    // and hold up the very drawing that is being timed.
    std::optional<Frame> grab() {
        if (window_ == None) {
            return std::nullopt;
        }
        XDamageSubtract(display_, damages_[window_], None, parts_);
        return readRegion(parts_);
    }

    // Waits until the window has not changed for the given time and returns its picture then, with the
    // moment the last change was reported. While changes come they are only collected, not read back, so
    // that no read holds up the drawing or the report of its last change: each report is noted as it
    // arrives, to the microsecond.
    std::optional<std::pair<Frame, Clock::time_point>> quietChange(Clock::duration quiet, Clock::time_point deadline) {
        if (window_ == None) {
            return std::nullopt;
        }
        const XserverRegion collected = XFixesCreateRegion(display_, nullptr, 0);
        const harness::Quiet quietness = harness::waitUntilQuiet(display_, quiet, deadline, std::nullopt, [&] {
            const bool changed = drainEvents([this, collected](const XEvent&) {
                XDamageSubtract(display_, damages_[window_], None, parts_);
                XFixesUnionRegion(display_, collected, collected, parts_);
            });
            return changed ? harness::Seen::Change : harness::Seen::Nothing;
        });
        const std::optional<Clock::time_point> last = quietness.lastChange;
        std::optional<Frame> frame;
        if (last) {
            frame = readRegion(collected);
        }
        XFixesDestroyRegion(display_, collected);
        if (!frame) {
            return std::nullopt;
        }
        return std::pair{std::move(*frame), *last};
    }

    ~Watcher() { releaseSharedMemory(); }
    Watcher(const Watcher&) = delete;
    Watcher& operator=(const Watcher&) = delete;

    void stopProgram() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
            pid_ = -1;
        }
    }

private:
    // Brings the mirror up to date in the given region of the window (the whole window when its size changed).
    std::optional<Frame> readRegion(XserverRegion region) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display_, window_, &attributes) == 0 || attributes.map_state != IsViewable) {
            mirror_ = Frame();
            return std::nullopt;
        }
        std::vector<XRectangle> rectangles;
        if (mirror_.width != attributes.width || mirror_.height != attributes.height) {
            mirror_.width = attributes.width;
            mirror_.height = attributes.height;
            mirror_.pixels.assign(static_cast<std::size_t>(mirror_.width) * static_cast<std::size_t>(mirror_.height),
                                  0);
            rectangles.push_back(
                {0, 0, static_cast<unsigned short>(mirror_.width), static_cast<unsigned short>(mirror_.height)});
        } else {
            int count = 0;
            XRectangle* damaged = XFixesFetchRegion(display_, region, &count);
            if (damaged != nullptr) {
                rectangles.assign(damaged, damaged + count);
                XFree(damaged);
            }
        }
        for (const XRectangle& rectangle : rectangles) {
            if (!readBack(rectangle, attributes)) {
                mirror_ = Frame();
                return std::nullopt;
            }
        }
        return mirror_;
    }

    // Copies one rectangle of the window, clipped to it, into the mirror. Through shared memory when the
    // server offers it: a whole window read through the socket takes the server several milliseconds.
    bool readBack(const XRectangle& rectangle, const XWindowAttributes& attributes) {
        const int left = std::max<int>(rectangle.x, 0);
        const int top = std::max<int>(rectangle.y, 0);
        const int right = std::min<int>(rectangle.x + rectangle.width, mirror_.width);
        const int bottom = std::min<int>(rectangle.y + rectangle.height, mirror_.height);
        if (left >= right || top >= bottom) {
            return true;
        }
        const auto width = static_cast<unsigned>(right - left);
        const auto height = static_cast<unsigned>(bottom - top);
        XImage* image = nullptr;
        if (sharedMemory(attributes)) {
            image = XShmCreateImage(display_, attributes.visual, static_cast<unsigned>(attributes.depth), ZPixmap,
                                    static_cast<char*>(shared_.shmaddr), &shared_, width, height);
            lastReadSerial_ = NextRequest(display_);
            if (image != nullptr && XShmGetImage(display_, window_, image, left, top, AllPlanes) == 0) {
                XDestroyImage(image);
                image = nullptr;
            }
        }
        if (image == nullptr) {
            lastReadSerial_ = NextRequest(display_);
            image = XGetImage(display_, window_, left, top, width, height, AllPlanes, ZPixmap);
        }
        if (image == nullptr) {
            return false;
        }
        for (int y = top; y < bottom; ++y) {
            std::uint32_t* row = &mirror_.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(mirror_.width)];
            if (image->bits_per_pixel == 32 && image->byte_order == LSBFirst) {
                // The usual 24-bit screen: whole rows at once, the padding byte masked off.
                std::memcpy(row + left, image->data + static_cast<std::ptrdiff_t>(y - top) * image->bytes_per_line,
                            static_cast<std::size_t>(width) * 4);
                for (int x = left; x < right; ++x) {
                    row[x] &= 0xFFFFFFU;
                }
                continue;
            }
            for (int x = left; x < right; ++x) {
                row[x] = static_cast<std::uint32_t>(XGetPixel(image, x - left, y - top)) & 0xFFFFFFU;
            }
        }
        XDestroyImage(image);
        return true;
    }

    // A shared memory segment as large as the screen. It is made, and once read into, before the program
    // starts, so that neither side takes the page faults of a fresh segment while the start is timed.
    bool sharedMemory(const XWindowAttributes& attributes) {
        const std::size_t needed = static_cast<std::size_t>(attributes.width) * attributes.height * 4;
        return shared_.shmaddr != nullptr && sharedSize_ >= needed;
    }

    void prepareSharedMemory() {
        if (!XShmQueryExtension(display_)) {
            return;
        }
        XWindowAttributes screen;
        XGetWindowAttributes(display_, root_, &screen);
        const std::size_t size = static_cast<std::size_t>(screen.width) * screen.height * 4;
        shared_.shmid = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
        if (shared_.shmid < 0) {
            return;
        }
        void* address = shmat(shared_.shmid, nullptr, 0);
        // Removed now, it lives on until both sides detach.
        shmctl(shared_.shmid, IPC_RMID, nullptr);
        if (address == reinterpret_cast<void*>(-1)) {
            return;
        }
        std::memset(address, 0, size);
        shared_.shmaddr = static_cast<char*>(address);
        shared_.readOnly = False;
        XShmAttach(display_, &shared_);
        XImage* image =
            XShmCreateImage(display_, screen.visual, static_cast<unsigned>(screen.depth), ZPixmap, shared_.shmaddr,
                            &shared_, static_cast<unsigned>(screen.width), static_cast<unsigned>(screen.height));
        if (image != nullptr) {
            XShmGetImage(display_, root_, image, 0, 0, AllPlanes);
            XDestroyImage(image);
        }
        XSync(display_, False);
        sharedSize_ = size;
    }

    void releaseSharedMemory() {
        if (shared_.shmaddr != nullptr) {
            XShmDetach(display_, &shared_);
            XSync(display_, False);
            shmdt(shared_.shmaddr);
            shared_.shmaddr = nullptr;
            sharedSize_ = 0;
        }
    }

    bool isWindowDamage(const XEvent& event) const {
        return event.type == damageEvent_ + XDamageNotify &&
               reinterpret_cast<const XDamageNotifyEvent&>(event).drawable == window_;
    }

    // Moves the time of the latest change on to that of a change reported by the event, which arrived at the
    // latest by the given time.
    void noteChange(const XEvent& event, Clock::time_point arrived) {
        Clock::time_point when = arrived;
        if (event.type == damageEvent_ + XDamageNotify) {
            // The stamp counts whole milliseconds, modulo 2^32; the change lies within the millisecond after it.
            const auto nowMs = static_cast<std::uint64_t>(
                std::chrono::duration_cast<std::chrono::milliseconds>(arrived.time_since_epoch()).count());
            const auto stamp = static_cast<std::uint32_t>(reinterpret_cast<const XDamageNotifyEvent&>(event).timestamp);
            const std::uint64_t age = static_cast<std::uint32_t>(static_cast<std::uint32_t>(nowMs) - stamp);
            if (age < 1000) {
                when = std::min(when, Clock::time_point(std::chrono::milliseconds(nowMs - age + 1)));
            }
        }
        reported_ = std::max(reported_, when);
    }

    // Returns whether the program's window may have changed.
    bool handle(const XEvent& event) {
        if (event.type == CreateNotify && event.xcreatewindow.parent == root_ &&
            event.xcreatewindow.override_redirect == False) {
            // Watched from its creation on, so no drawing is missed; whose window it is shows later.
            const Window created = event.xcreatewindow.window;
            if (window_ == None) {
                damages_[created] = XDamageCreate(display_, created, XDamageReportNonEmpty);
            }
            return false;
        }
        if (event.type == damageEvent_ + XDamageNotify) {
            const Window drawable = reinterpret_cast<const XDamageNotifyEvent&>(event).drawable;
            if (window_ == None && ownedByProgram(drawable)) {
                window_ = drawable;
                // The other new windows, the window manager's frames among them, are of no more interest.
                for (auto& [window, damage] : damages_) {
                    if (window != window_) {
                        XDamageDestroy(display_, damage);
                    }
                }
                std::erase_if(damages_, [this](const auto& entry) { return entry.first != window_; });
            }
            return drawable == window_;
        }
        return false;
    }

    bool ownedByProgram(Window window) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        const bool read = XGetWindowProperty(display_, window, pidAtom_, 0, 1, False, XA_CARDINAL, &type, &format,
                                             &count, &after, &data) == Success;
        bool owned = false;
        if (read && data != nullptr && format == 32 && count == 1) {
            owned = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid_;
        }
        if (data != nullptr) {
            XFree(data);
        }
        return owned;
    }

    Display* display_;
    Window root_;
    Atom pidAtom_;
    int damageEvent_ = 0;
    std::map<Window, Damage> damages_;
    Window window_ = None;
    XserverRegion parts_ = None;
    Clock::time_point reported_;
    unsigned long lastReadSerial_ = 0;
    XShmSegmentInfo shared_{};
    std::size_t sharedSize_ = 0;
    Frame mirror_;
    pid_t pid_ = -1;
    Clock::time_point start_;
};

double secondsSince(Clock::time_point start, Clock::time_point end) {
    return std::chrono::duration<double>(end - start).count();
}

int record(Display* display, const std::string& path, double observe, char** program) {
    Watcher watcher(display);
    watcher.startProgram(program);
    const Clock::time_point giveUp = watcher.start() + std::chrono::seconds(30);
    struct Seen {
        Frame frame;
        Clock::time_point last;
    };
    std::vector<Seen> seen;
    std::optional<Clock::time_point> firstFrame;
    const auto remember = [&seen](Frame frame, Clock::time_point when) {
        for (Seen& known : seen) {
            if (known.frame == frame) {
                known.last = when;
                return;
            }
        }
        seen.push_back({std::move(frame), when});
    };
    for (;;) {
        const Clock::time_point deadline =
            firstFrame
                ? *firstFrame + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(observe))
                : giveUp;
        auto frame = watcher.next(deadline);
        if (!frame) {
            break;
        }
        if (!firstFrame) {
            firstFrame = frame->second;
        }
        remember(std::move(frame->first), frame->second);
    }
    if (!firstFrame) {
        watcher.stopProgram();
        fail("the program showed no window");
    }
    const Clock::time_point end = Clock::now();
    if (std::optional<Frame> last = watcher.grab()) {
        remember(std::move(*last), end);
    }
    watcher.stopProgram();
    // What the window showed in the last third of the run is where it settled.
    const Clock::time_point settled =
        end - std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(observe / 3));
    std::vector<Frame> pictures;
    for (Seen& known : seen) {
        if (known.last >= settled) {
            pictures.push_back(std::move(known.frame));
        }
    }
    writeFrames(path, pictures);
    std::printf("pictures=%zu frames_seen=%zu\n", pictures.size(), seen.size());
    return 0;
}

struct Clicks {
    int count = 0;
    int points[2][2] = {};
};

// A left-button click at a point of the window, through the X server as a user's would come.
void moveTo(Display* display, Window window, const int point[2]) {
    int x = 0;
    int y = 0;
    Window child = None;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), point[0], point[1], &x, &y, &child);
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XFlush(display);
}

void click(Display* display) {
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
}

// The clicks of measure mode, each timed to the picture that completes it: when the button went down and when
// that picture was complete.
std::vector<std::pair<Clock::time_point, Clock::time_point>> timeClicks(Display* display, Watcher& watcher,
                                                                        const Clicks& clicks) {
    constexpr auto Quiet = std::chrono::milliseconds(100);
    const Clock::time_point giveUp = Clock::now() + std::chrono::seconds(120);
    const auto settled = [&] {
        std::optional<Frame> frame = watcher.settle(Quiet, giveUp);
        if (!frame) {
            watcher.stopProgram();
            fail("the window did not settle");
        }
        return std::move(*frame);
    };
    // What a click at each point leaves on the window. Clicks alternate between the points, so each click
    // changes the picture.
    Frame after[2];
    for (int which = 0; which < 2; ++which) {
        moveTo(display, watcher.window(), clicks.points[which]);
        settled();
        click(display);
        after[which] = settled();
    }
    if (after[0] == after[1]) {
        watcher.stopProgram();
        fail("clicks at the two points leave the same picture");
    }
    std::vector<std::pair<Clock::time_point, Clock::time_point>> times;
    for (int done = 0; done < clicks.count; ++done) {
        const int which = done % 2;
        moveTo(display, watcher.window(), clicks.points[which]);
        settled();
        const Clock::time_point pressed = Clock::now();
        click(display);
        for (;;) {
            auto frame = watcher.quietChange(Quiet, pressed + std::chrono::seconds(10));
            if (!frame) {
                watcher.stopProgram();
                fail("a click never completed its picture");
            }
            if (frame->first == after[which]) {
                times.emplace_back(pressed, frame->second);
                break;
            }
        }
    }
    // Off the window again, as the next start expects it.
    XTestFakeMotionEvent(display, -1, DisplayWidth(display, DefaultScreen(display)) - 1,
                         DisplayHeight(display, DefaultScreen(display)) - 1, CurrentTime);
    XFlush(display);
    return times;
}

int measure(Display* display, const std::string& path, const Clicks& clicks, char** program) {
    const std::vector<Frame> pictures = readFrames(path);
    Watcher watcher(display);
    watcher.startProgram(program);
    const Clock::time_point giveUp = watcher.start() + std::chrono::seconds(30);
    for (;;) {
        const auto frame = watcher.next(giveUp);
        if (!frame) {
            watcher.stopProgram();
            fail("the window never showed its start picture");
        }
        const Clock::time_point when = frame->second;
        const bool complete = std::any_of(pictures.begin(), pictures.end(),
                                          [&frame](const Frame& picture) { return frame->first == picture; });
        if (!complete) {
            continue;
        }
        // Resident size once the start is over, not in the middle of the last flush.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const auto [rss, hwm] = harness::residentOf(watcher.pid());
        const int threads = harness::threadCountOf(watcher.pid());
        std::printf("seconds=%.6f rss_kib=%ld hwm_kib=%ld threads=%d", secondsSince(watcher.start(), when), rss, hwm,
                    threads);
        if (clicks.count > 0) {
            const auto times = timeClicks(display, watcher, clicks);
            const auto nanoseconds = [](Clock::time_point when) {
                return static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::nanoseconds>(when.time_since_epoch()).count());
            };
            std::printf(" clicks_ms=");
            for (std::size_t index = 0; index < times.size(); ++index) {
                std::printf(
                    index == 0 ? "%.3f" : ",%.3f",
                    std::chrono::duration<double, std::milli>(times[index].second - times[index].first).count());
            }
            std::printf(" clicks_at_ns=");
            for (std::size_t index = 0; index < times.size(); ++index) {
                std::printf(index == 0 ? "%lld:%lld" : ",%lld:%lld", nanoseconds(times[index].first),
                            nanoseconds(times[index].second));
            }
            std::printf(" pid=%d threads_after_clicks=%d", static_cast<int>(watcher.pid()),
                        harness::threadCountOf(watcher.pid()));
        }
        std::printf("\n");
        watcher.stopProgram();
        std::fprintf(stderr, "launch-at %.2f frame-at %.2f\n",
                     std::chrono::duration<double, std::milli>(watcher.start().time_since_epoch()).count(),
                     std::chrono::duration<double, std::milli>(when.time_since_epoch()).count());
        return 0;
    }
}

} // namespace

int main(int argc, char* argv[]) {
    const std::string mode = argc > 1 ? argv[1] : "";
    Clicks clicks;
    int programAt = 3;
    if (mode == "measure" && argc > 8 && std::string(argv[3]) == "--clicks") {
        clicks.count = std::max(std::atoi(argv[4]), 0);
        for (int value = 0; value < 4; ++value) {
            clicks.points[value / 2][value % 2] = std::atoi(argv[5 + value]);
        }
        programAt = 9;
    }
    if (!((mode == "record" && argc > 4) || (mode == "measure" && argc > programAt))) {
        std::fputs("usage: bench_launcher record FILE SECONDS PROGRAM [ARGS...]\n"
                   "       bench_launcher measure FILE [--clicks N X1 Y1 X2 Y2] PROGRAM [ARGS...]\n",
                   stderr);
        return 2;
    }
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        fail("cannot open the display");
    }
    XSetErrorHandler(ignoreErrors);
    if (clicks.count > 0 && XTestQueryExtension(display, &event, &error, &major, &minor) == False) {
        fail("the X server has no XTEST extension");
    }
    const int result = mode == "record" ? record(display, argv[2], std::atof(argv[3]), argv + 4)
                                        : measure(display, argv[2], clicks, argv + programAt);
    XCloseDisplay(display);
    return result;
}
