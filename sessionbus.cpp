#include "sessionbus.h"

#include <QByteArrayList>

#include <cerrno>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace start {

namespace {

// An address that names no transport: the D-Bus library connects nowhere with it, launches nothing, and the
// accessibility bridge stays off.
constexpr char NoBus[] = "disabled:";

// How long a bus is given to answer the first line of a client, in milliseconds. A bus that accepts the
// connection and never answers would otherwise hold the program before its window for good.
constexpr int AnswerTime = 1000;

// The value of one key of an address entry ("unix:path=/run/user/1000/bus,guid=…"), unescaped, or nothing.
QByteArray valueOf(const QByteArray& entry, const QByteArray& key) {
    const QByteArray pairs = entry.mid(entry.indexOf(':') + 1);
    for (const QByteArray& pair : pairs.split(',')) {
        if (pair.startsWith(key + '=')) {
            return QByteArray::fromPercentEncoding(pair.mid(key.size() + 1));
        }
    }
    return {};
}

enum class Bus { Absent, Silent, Answers };

// Whether a bus listens at a local socket and answers a client's first line (the start of its
// authentication) in time. Abstract sockets have a name that starts with a zero byte.
Bus probe(const QByteArray& name, bool abstract) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const qsizetype offset = abstract ? 1 : 0;
    if (name.isEmpty() || name.size() + offset >= static_cast<qsizetype>(sizeof(address.sun_path))) {
        return Bus::Absent;
    }
    std::memcpy(address.sun_path + offset, name.constData(), static_cast<std::size_t>(name.size()));
    const auto length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + name.size() + (abstract ? 0 : 1));
    const int bus = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (bus < 0) {
        return Bus::Absent;
    }
    Bus found = Bus::Absent;
    if (::connect(bus, reinterpret_cast<const sockaddr*>(&address), length) == 0) {
        // A zero byte, then a request to be told apart by the user id, in hexadecimal digits.
        QByteArray request(1, '\0');
        request += "AUTH EXTERNAL " + QByteArray::number(::getuid()).toHex() + "\r\n";
        pollfd ready{bus, POLLIN, 0};
        char reply[64];
        const bool answered = ::send(bus, request.constData(), static_cast<std::size_t>(request.size()),
                                     MSG_NOSIGNAL) == request.size() &&
                              ::poll(&ready, 1, AnswerTime) == 1 && ::recv(bus, reply, sizeof(reply), MSG_DONTWAIT) > 0;
        found = answered ? Bus::Answers : Bus::Silent;
    }
    ::close(bus);
    return found;
}

// The bus socket in the runtime folder, taken only when it is a socket of this user's.
bool ownSocket(const QByteArray& path) {
    struct stat bus {};
    return ::lstat(path.constData(), &bus) == 0 && S_ISSOCK(bus.st_mode) && bus.st_uid == ::getuid();
}

} // namespace

// Where no address is given, the D-Bus library would look for the socket in the runtime folder and else
// launch a bus of its own: a daemon that outlives the program and its address written under the home
// folder. The program joins only a bus that exists, at a local socket, and answers; "autolaunch:" and the
// transports over the network join none. The address is then narrowed to the one entry joined, so the
// library tries no other.
SessionBus chooseSessionBus(const QByteArray& given, const QByteArray& runtimeFolder) {
    QByteArrayList entries = given.split(';');
    if (given.isEmpty()) {
        const QByteArray socket = runtimeFolder + "/bus";
        if (runtimeFolder.isEmpty() || !ownSocket(socket)) {
            return {NoBus, {}};
        }
        entries = {"unix:path=" + socket.toPercentEncoding("/")};
    }
    for (const QByteArray& entry : entries) {
        const bool local = entry.startsWith("unix:");
        const QByteArray path = valueOf(entry, "path");
        const QByteArray abstract = valueOf(entry, "abstract");
        if (!local || (path.isEmpty() && abstract.isEmpty())) {
            continue;
        }
        switch (probe(path.isEmpty() ? abstract : path, path.isEmpty())) {
        case Bus::Answers:
            return {entry, {}};
        case Bus::Silent:
            return {NoBus, "the session bus at \"" + entry +
                               "\" does not answer; the window is shown without access for screen readers"};
        case Bus::Absent:
            break;
        }
    }
    return {NoBus, {}};
}

} // namespace start
