#pragma once

#include <QDBusVirtualObject>
#include <QPointer>

namespace start {

// Stands on the accessibility bus in front of Qt's accessibility bridge, which reads a call's arguments
// without checking that they are there or of their types, and serves interfaces an object does not offer.
// A call that names an interface its object lacks, a method the interface does not have, or arguments of
// another signature than the method's is answered at once with an error; so are the requests the bridge
// cannot answer or would work at for ever. A few calls the bridge has no answer to the guard answers itself:
// a request to show an object, which it adds to what the bridge describes, and a page tab's place among the
// tabs. Everything else goes to the bridge as it came. What an object offers is what the bridge describes of
// it, with the guard's own additions.
class BridgeGuard final : public QDBusVirtualObject {
    Q_OBJECT

public:
    // From the start of the event loop on, a guard is put in front of the bridge each time the bridge begins
    // to serve the bus.
    static void guardTheBridge();

    // A guard in front of the bridge, owned by it.
    explicit BridgeGuard(QDBusVirtualObject* bridge);

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;
    QString introspect(const QString& path) const override;

private:
    QPointer<QDBusVirtualObject> bridge_;
};

} // namespace start
