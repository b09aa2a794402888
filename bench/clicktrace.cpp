// A record of a program's traffic with the X server, for the benchmark's breakdown of a click
// (bench/run.py --only phases). Loaded into the program with LD_PRELOAD, it notes every writev, recvmsg and
// poll the program makes, with the time on the monotonic clock, and writes them out when the program ends
// (at exit or on SIGTERM, which is how the launcher ends it).
//
//   TARVENA_CLICKTRACE=PREFIX   where to write: PREFIX.PID, one line per call,
//                               "NANOSECONDS THREAD KIND BYTES OPCODE"
//
// KIND is W (a writev begins), w (it ended), R (a recvmsg that read something), P (a poll begins, BYTES its
// timeout) or p (it returned, BYTES its result); OPCODE is the first byte written or read (for the X protocol,
// the request's major opcode or the event's type), -1 when there was none, and for a poll the number of
// descriptors. Without TARVENA_CLICKTRACE nothing is written. Only the first
// MaxCalls calls are kept, in a table made before main, so that noting a call allocates nothing.

#include <dlfcn.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

constexpr int MaxCalls = 1 << 18;

struct Call {
    long long nanoseconds;
    int thread;
    char kind;
    int opcode;
    long bytes;
};

Call calls[MaxCalls];
std::atomic<int> noted{0};
std::atomic<bool> written{false};

using Writev = ssize_t (*)(int, const iovec*, int);
using Recvmsg = ssize_t (*)(int, msghdr*, int);
using Poll = int (*)(pollfd*, nfds_t, int);
Writev realWritev = nullptr;
Recvmsg realRecvmsg = nullptr;
Poll realPoll = nullptr;

void note(char kind, long bytes, int opcode) {
    const int index = noted.fetch_add(1, std::memory_order_relaxed);
    if (index >= MaxCalls) {
        return;
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    calls[index] =
        Call{now.tv_sec * 1000000000LL + now.tv_nsec, static_cast<int>(syscall(SYS_gettid)), kind, opcode, bytes};
}

int firstByte(const void* bytes) {
    return *static_cast<const unsigned char*>(bytes);
}

void writeOut() {
    const char* prefix = std::getenv("TARVENA_CLICKTRACE");
    if (prefix == nullptr || written.exchange(true)) {
        return;
    }
    char path[4096];
    std::snprintf(path, sizeof path, "%s.%d", prefix, static_cast<int>(getpid()));
    std::FILE* out = std::fopen(path, "w");
    if (out == nullptr) {
        return;
    }
    const int count = std::min(noted.load(), MaxCalls);
    for (int index = 0; index < count; ++index) {
        const Call& call = calls[index];
        std::fprintf(out, "%lld %d %c %ld %d\n", call.nanoseconds, call.thread, call.kind, call.bytes, call.opcode);
    }
    std::fclose(out);
}

void endOnSignal(int) {
    writeOut();
    _exit(0);
}

[[gnu::constructor]] void start() {
    realWritev = reinterpret_cast<Writev>(dlsym(RTLD_NEXT, "writev"));
    realRecvmsg = reinterpret_cast<Recvmsg>(dlsym(RTLD_NEXT, "recvmsg"));
    realPoll = reinterpret_cast<Poll>(dlsym(RTLD_NEXT, "poll"));
    if (std::getenv("TARVENA_CLICKTRACE") != nullptr) {
        std::signal(SIGTERM, endOnSignal);
    }
}

[[gnu::destructor]] void end() {
    writeOut();
}

} // namespace

extern "C" ssize_t writev(int descriptor, const iovec* parts, int count) {
    const int opcode = count > 0 && parts[0].iov_len > 0 ? firstByte(parts[0].iov_base) : -1;
    note('W', 0, opcode);
    const ssize_t result = realWritev(descriptor, parts, count);
    note('w', static_cast<long>(result), opcode);
    return result;
}

extern "C" ssize_t recvmsg(int descriptor, msghdr* message, int flags) {
    const ssize_t result = realRecvmsg(descriptor, message, flags);
    if (result > 0) {
        note('R', static_cast<long>(result), firstByte(message->msg_iov[0].iov_base));
    }
    return result;
}

extern "C" int poll(pollfd* descriptors, nfds_t count, int timeout) {
    note('P', timeout, static_cast<int>(count));
    const int result = realPoll(descriptors, count, timeout);
    note('p', result, static_cast<int>(count));
    return result;
}
