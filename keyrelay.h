#pragma once

#include <QAbstractNativeEventFilter>
#include <QAccessible>
#include <QObject>
#include <QPointer>

#include <deque>
#include <memory>

class QKeyEvent;

namespace start {

// Asks the accessibility registry about every key the user presses or lets go of while a screen reader may
// listen, before Qt's accessibility bridge does: a key the reader takes for itself never reaches the program,
// and every other key reaches it in the order it was typed. Qt's bridge asks the same but hands a key on
// after 100 ms without an answer, and a busy reader answers later than that; this waits as long as the
// registry itself waits for a reader. While no reader can listen, keys go straight through.
class KeyRelay final : public QObject, public QAccessible::ActivationObserver, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    // From the start of the event loop on, a relay owned by the application stands in front of the bridge
    // each time the bridge begins to filter keys.
    static void relayKeys();

    ~KeyRelay() override;

    bool eventFilter(QObject* target, QEvent* event) override;
    void accessibilityActiveChanged(bool active) override;
    // Steps in front of the bridge once more as a key comes from the X server, before it reaches any filter.
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private Q_SLOTS:
    // The bridge puts its key filter in front again whenever a reader starts or stops listening to events;
    // where no key comes from X, the relay follows it then.
    void listenersChanged();

private:
    enum class Fate { Unknown, HandOn, Drop };

    struct HeldKey final {
        QPointer<QObject> target;
        std::unique_ptr<QKeyEvent> key;
        Fate fate;
    };

    explicit KeyRelay(QObject* application);

    void standInFront();
    void ask(const QKeyEvent& key, quint64 serial);
    void decide(quint64 serial, Fate fate);
    void handOnDecided();

    // The keys not yet handed on or dropped, oldest first; a key's serial tells it apart while answers come.
    std::deque<HeldKey> held_;
    quint64 firstSerial_ = 0;
};

} // namespace start
