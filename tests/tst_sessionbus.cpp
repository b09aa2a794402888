// The session bus the program joins: only one that is there, at a local socket, and answers; never one the
// D-Bus library would launch, one over the network, or one that accepts and then keeps silent.

#include "sessionbus.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <thread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A listening socket in a folder of the test's own; when it answers, it answers its one client's first
// line as a bus does, and it keeps silent otherwise (the connection is accepted by the kernel all the same).
class FakeBus final {
public:
    FakeBus(const QString& path, bool answering)
        : path_(path.toLocal8Bit()) {
        listening_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        qstrncpy(address.sun_path, path_.constData(), sizeof(address.sun_path));
        if (::bind(listening_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
            ::listen(listening_, 4) != 0) {
            qFatal("cannot listen at %s", path_.constData());
        }
        if (answering) {
            answerer_ = std::thread([this] {
                const int client = ::accept(listening_, nullptr, nullptr);
                char request[256];
                if (client >= 0 && ::recv(client, request, sizeof(request), 0) > 0) {
                    constexpr char Reply[] = "OK 0123456789abcdef0123456789abcdef\r\n";
                    (void)::send(client, Reply, sizeof(Reply) - 1, MSG_NOSIGNAL);
                }
                if (client >= 0) {
                    ::close(client);
                }
            });
        }
    }
    ~FakeBus() {
        ::shutdown(listening_, SHUT_RDWR);
        if (answerer_.joinable()) {
            answerer_.join();
        }
        ::close(listening_);
    }
    FakeBus(const FakeBus&) = delete;
    FakeBus& operator=(const FakeBus&) = delete;

    QByteArray address() const { return "unix:path=" + path_; }

private:
    QByteArray path_;
    int listening_ = -1;
    std::thread answerer_;
};

enum class Server { None, Answering, Silent };

} // namespace

Q_DECLARE_METATYPE(Server)

class SessionBusTest final : public QObject {
    Q_OBJECT

private slots:
    // %1 in an address or a folder stands for the test's own folder, where the fake bus listens as "bus".
    void chosenBus_data() {
        QTest::addColumn<Server>("server");
        QTest::addColumn<QString>("given");
        QTest::addColumn<bool>("runtimeFolder");
        QTest::addColumn<QString>("joined");
        QTest::addColumn<bool>("noted");
        QTest::newRow("nothing given, nothing there") << Server::None << "" << true << "" << false;
        QTest::newRow("nothing given, a bus in the runtime folder")
            << Server::Answering << "" << true << "unix:path=%1/bus" << false;
        QTest::newRow("nothing given, no runtime folder") << Server::Answering << "" << false << "" << false;
        QTest::newRow("a bus that answers")
            << Server::Answering << "unix:path=%1/bus,guid=00ff" << false << "unix:path=%1/bus,guid=00ff" << false;
        QTest::newRow("the bus after an address that is gone")
            << Server::Answering << "unix:path=%1/gone;unix:path=%1/bus" << false << "unix:path=%1/bus" << false;
        QTest::newRow("a bus that accepts and keeps silent")
            << Server::Silent << "unix:path=%1/bus" << true << "" << true;
        QTest::newRow("a silent bus in the runtime folder") << Server::Silent << "" << true << "" << true;
        QTest::newRow("an address that is gone") << Server::None << "unix:path=%1/bus" << false << "" << false;
        QTest::newRow("a bus the library would launch") << Server::Answering << "autolaunch:" << true << "" << false;
        QTest::newRow("a bus over the network")
            << Server::Answering << "tcp:host=localhost,port=1" << true << "" << false;
        QTest::newRow("an escaped path") << Server::Answering << "unix:path=%1/b%75s" << false << "unix:path=%1/b%75s"
                                         << false;
    }
    void chosenBus() {
        QFETCH(Server, server);
        QFETCH(QString, given);
        QFETCH(bool, runtimeFolder);
        QFETCH(QString, joined);
        QFETCH(bool, noted);
        const QTemporaryDir folder;
        QVERIFY(folder.isValid());
        std::unique_ptr<FakeBus> bus;
        if (server != Server::None) {
            bus = std::make_unique<FakeBus>(folder.filePath(QStringLiteral("bus")), server == Server::Answering);
        }
        const start::SessionBus chosen =
            start::chooseSessionBus(QString(given).replace(QStringLiteral("%1"), folder.path()).toLocal8Bit(),
                                    runtimeFolder ? folder.path().toLocal8Bit() : QByteArray());
        QCOMPARE(QString::fromLocal8Bit(chosen.address),
                 joined.isEmpty() ? QStringLiteral("disabled:") : joined.replace(QStringLiteral("%1"), folder.path()));
        QCOMPARE(!chosen.note.isEmpty(), noted);
        if (noted) {
            QVERIFY2(chosen.note.contains("does not answer"), chosen.note.constData());
        }
    }
};

QTEST_GUILESS_MAIN(SessionBusTest)
#include "tst_sessionbus.moc"
