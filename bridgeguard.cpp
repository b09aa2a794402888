#include "bridgeguard.h"

#include "accessible.h"
#include "bridgepaths.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QHash>
#include <QMap>
#include <QTimer>
#include <QWidget>
#include <QXmlStreamReader>

#include <array>
#include <optional>

namespace start {

namespace {

constexpr char PropertiesInterface[] = "org.freedesktop.DBus.Properties";
constexpr char AccessibleInterface[] = "org.a11y.atspi.Accessible";
constexpr char ComponentInterface[] = "org.a11y.atspi.Component";
constexpr char TextInterface[] = "org.a11y.atspi.Text";

// The requests to show an object that the guard answers itself and adds to the bridge's description of an
// object's component: by a scroll type, or at a point by a coordinate type. Both come to the same, as a scroll
// box can bring a control into view but not to a point of it.
constexpr char ScrollMethods[] =
    R"(<method name="ScrollTo"><arg direction="in" type="u" name="type"/><arg direction="out" type="b"/></method>)"
    R"(<method name="ScrollToPoint"><arg direction="in" type="u" name="type"/><arg direction="in" type="i" name="x"/>)"
    R"(<arg direction="in" type="i" name="y"/><arg direction="out" type="b"/></method>)";
// How many scroll types AT-SPI has (from the top left corner to anywhere) and coordinate types (the screen, the
// window and the parent).
constexpr unsigned ScrollTypes = 7;
constexpr unsigned CoordinateTypes = 3;

// The interfaces QtDBus answers itself: an object's description (from introspect()) and the ping.
constexpr std::array<const char*, 2> AnsweredByQtDBus{"org.freedesktop.DBus.Introspectable",
                                                      "org.freedesktop.DBus.Peer"};

// The calls the bridge answers that its description of an object leaves out: interface, method and the
// signature of the arguments.
struct Call final {
    const char* interface;
    const char* method;
    const char* signature;
};
constexpr std::array<Call, 1> UndescribedCalls{{{"org.a11y.atspi.Accessible", "GetInterfaces", ""}}};

// The methods the bridge describes but serves only as the property they set, through Properties.Set, whose
// third argument it reads: called on their own they lack it. Interface, method and the property.
struct Setter final {
    const char* interface;
    const char* method;
    const char* property;
};
constexpr std::array<Setter, 1> SettersOnlyAsProperties{{{"org.a11y.atspi.Value", "SetCurrentValue", "CurrentValue"}}};

// An interface as the bridge describes it: each method with the signature of its arguments, each property
// with whether it can be set.
struct Interface final {
    QHash<QString, QString> methods;
    QHash<QString, bool> properties;
};
using Offer = QHash<QString, Interface>;

Offer offerOf(const QString& description) {
    Offer offer;
    // The bridge describes the interfaces one after another; the node around them makes one document of them.
    QXmlStreamReader reader(QStringLiteral("<node>%1</node>").arg(description));
    Interface* interface = nullptr;
    QString* signature = nullptr;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        const QXmlStreamAttributes attributes = reader.attributes();
        const QString name = attributes.value(QLatin1String("name")).toString();
        if (reader.name() == u"interface") {
            interface = &offer[name];
            signature = nullptr;
        } else if (interface != nullptr && reader.name() == u"method") {
            signature = &interface->methods[name];
        } else if (signature != nullptr && reader.name() == u"arg" &&
                   attributes.value(QLatin1String("direction")) != u"out") {
            *signature += attributes.value(QLatin1String("type"));
        } else if (interface != nullptr && reader.name() == u"property") {
            interface->properties.insert(name, attributes.value(QLatin1String("access")).contains(u"write"));
            signature = nullptr;
        } else if (reader.name() == u"signal") {
            signature = nullptr;
        }
    }
    for (const Call& call : UndescribedCalls) {
        if (const auto found = offer.find(QLatin1String(call.interface)); found != offer.end()) {
            found->methods.insert(QLatin1String(call.method), QLatin1String(call.signature));
        }
    }
    return offer;
}

// The bridge describes every object of one kind alike, so a handful of descriptions serve all the calls: each
// is read once.
const Offer& offerDescribedBy(const QString& description) {
    static QHash<QString, Offer> read;
    auto found = read.constFind(description);
    if (found == read.cend()) {
        found = read.insert(description, offerOf(description));
    }
    return *found;
}

struct Refusal final {
    QDBusError::ErrorType type;
    QString text;
};

// The bridge reads a property by the interface and the name it is given (the first two arguments) and has
// no answer for all of an interface's properties at once: it would read a second argument that GetAll lacks.
std::optional<Refusal> refusalOfProperty(const QDBusMessage& message, const Offer& offer) {
    const QString method = message.member();
    if (method == u"GetAll") {
        return Refusal{QDBusError::NotSupported, QStringLiteral("properties are read one at a time, by Get")};
    }
    const bool get = method == u"Get";
    if (!get && method != u"Set") {
        return Refusal{QDBusError::UnknownMethod, QStringLiteral("there is no method %1 of properties").arg(method)};
    }
    const QString expected = get ? QStringLiteral("ss") : QStringLiteral("ssv");
    if (message.signature() != expected) {
        return Refusal{QDBusError::InvalidArgs, QStringLiteral("%1 takes arguments of the signature \"%2\", not \"%3\"")
                                                    .arg(method, expected, message.signature())};
    }
    const QString interface = message.arguments().at(0).toString();
    const QString property = message.arguments().at(1).toString();
    const auto offered = offer.constFind(interface);
    if (offered == offer.cend()) {
        return Refusal{QDBusError::UnknownInterface, QStringLiteral("the object offers no %1").arg(interface)};
    }
    const auto writable = offered->properties.constFind(property);
    if (writable == offered->properties.cend()) {
        return Refusal{QDBusError::UnknownProperty, QStringLiteral("%1 has no property %2").arg(interface, property)};
    }
    if (!get && !*writable) {
        return Refusal{QDBusError::PropertyReadOnly, QStringLiteral("%1 cannot be set").arg(property)};
    }
    return std::nullopt;
}

// Two requests of the text the bridge cannot serve: the ranges within a box it answers with a type it cannot
// send, so the caller waits in vain; the extents of a range it gathers offset by offset, however far beyond
// the text the range reaches.
std::optional<Refusal> refusalOfText(const QDBusMessage& message) {
    if (message.member() == u"GetBoundedRanges") {
        return Refusal{QDBusError::NotSupported, QStringLiteral("the text's ranges within a box are not offered")};
    }
    if (message.member() != u"GetRangeExtents") {
        return std::nullopt;
    }
    QAccessibleInterface* accessible = BridgePaths::accessibleAt(message.path());
    QAccessibleTextInterface* text = accessible != nullptr ? accessible->textInterface() : nullptr;
    if (text == nullptr) {
        return std::nullopt;
    }
    const int start = message.arguments().at(0).toInt();
    // An end of -1 stands for the end of the text.
    const int end = message.arguments().at(1).toInt();
    const int count = text->characterCount();
    if (start < 0 || start > count || end < -1 || end > count) {
        return Refusal{QDBusError::InvalidArgs, QStringLiteral("the range from %1 to %2 lies outside the text of %3 "
                                                               "characters")
                                                    .arg(start)
                                                    .arg(end)
                                                    .arg(count)};
    }
    return std::nullopt;
}

// Whether a call is one of the requests to show its object.
bool asksToShow(const QDBusMessage& message) {
    return message.interface() == QLatin1String(ComponentInterface) &&
           (message.member() == u"ScrollTo" || message.member() == u"ScrollToPoint");
}

// A request to show an object names one of the scroll or coordinate types there are.
std::optional<Refusal> refusalOfScroll(const QDBusMessage& message) {
    if (!asksToShow(message)) {
        return std::nullopt;
    }
    const bool toPoint = message.member() == u"ScrollToPoint";
    const unsigned type = message.arguments().at(0).toUInt();
    if (type >= (toPoint ? CoordinateTypes : ScrollTypes)) {
        return Refusal{QDBusError::InvalidArgs,
                       QStringLiteral("there is no %1 type %2").arg(toPoint ? u"coordinate" : u"scroll").arg(type)};
    }
    return std::nullopt;
}

// A page tab's attributes: its place among the tabs of its list, from 1, and how many there are. Qt's bridge
// has no attributes of its own to add, as Qt's objects have none to give. Nothing for other objects.
std::optional<QDBusMessage> attributesOfTab(const QDBusMessage& message) {
    QAccessibleInterface* tab = BridgePaths::accessibleAt(message.path());
    QAccessibleInterface* list = tab != nullptr && tab->role() == QAccessible::PageTab ? tab->parent() : nullptr;
    if (list == nullptr) {
        return std::nullopt;
    }
    int place = 0;
    int count = 0;
    for (int index = 0; index < list->childCount(); ++index) {
        if (QAccessibleInterface* child = list->child(index);
            child != nullptr && child->role() == QAccessible::PageTab) {
            ++count;
            place = child == tab ? count : place;
        }
    }
    const QMap<QString, QString> attributes{{QStringLiteral("posinset"), QString::number(place)},
                                            {QStringLiteral("setsize"), QString::number(count)}};
    return message.createReply(QVariant::fromValue(attributes));
}

std::optional<Refusal> refusalOf(const QDBusMessage& message, const Offer& offer) {
    const QString interface = message.interface();
    if (interface == QLatin1String(PropertiesInterface)) {
        return refusalOfProperty(message, offer);
    }
    const auto offered = offer.constFind(interface);
    if (offered == offer.cend()) {
        return Refusal{QDBusError::UnknownInterface, QStringLiteral("the object offers no %1").arg(interface)};
    }
    const auto expected = offered->methods.constFind(message.member());
    if (expected == offered->methods.cend()) {
        return Refusal{QDBusError::UnknownMethod,
                       QStringLiteral("%1 has no method %2").arg(interface, message.member())};
    }
    if (*expected != message.signature()) {
        return Refusal{QDBusError::InvalidArgs, QStringLiteral("%1 takes arguments of the signature \"%2\", not \"%3\"")
                                                    .arg(message.member(), *expected, message.signature())};
    }
    for (const Setter& setter : SettersOnlyAsProperties) {
        if (interface == QLatin1String(setter.interface) && message.member() == QLatin1String(setter.method)) {
            return Refusal{
                QDBusError::NotSupported,
                QStringLiteral("%1 is set as a property, by Properties.Set").arg(QLatin1String(setter.property))};
        }
    }
    if (interface == QLatin1String(TextInterface)) {
        return refusalOfText(message);
    }
    return refusalOfScroll(message);
}

// The answers the guard gives itself, which the bridge lacks: it shows a control in a scroll box on request,
// and tells a page tab's place among the tabs. Nothing for every other call, which goes to the bridge.
std::optional<QDBusMessage> answerOf(const QDBusMessage& message) {
    if (asksToShow(message)) {
        QAccessibleInterface* accessible = BridgePaths::accessibleAt(message.path());
        auto* control = accessible != nullptr ? qobject_cast<QWidget*>(accessible->object()) : nullptr;
        // The control comes into view wherever the point: the answer is whether it could be brought there.
        return message.createReply(control != nullptr && toolkit::bringIntoView(control));
    }
    if (message.interface() == QLatin1String(AccessibleInterface) && message.member() == u"GetAttributes") {
        return attributesOfTab(message);
    }
    return std::nullopt;
}

// Puts a guard in front of the bridge, unless one stands there already. The bridge registers itself on the
// bus right after it turns accessibility on, so this runs once the event loop is back.
void standInFront() {
    QDBusConnection bus{QLatin1String(BridgePaths::Connection)};
    QObject* served = bus.isConnected() ? bus.objectRegisteredAt(QLatin1String(BridgePaths::ObjectsPath)) : nullptr;
    auto* bridge = qobject_cast<QDBusVirtualObject*>(served);
    if (bridge == nullptr || qobject_cast<BridgeGuard*>(served) != nullptr) {
        return;
    }
    auto* guard = new BridgeGuard(bridge);
    bus.unregisterObject(QLatin1String(BridgePaths::ObjectsPath));
    if (!bus.registerVirtualObject(QLatin1String(BridgePaths::ObjectsPath), guard, QDBusConnection::SubPath)) {
        bus.registerVirtualObject(QLatin1String(BridgePaths::ObjectsPath), bridge, QDBusConnection::SubPath);
        delete guard;
    }
}

class BridgeActivation final : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool active) override {
        if (active) {
            QTimer::singleShot(0, QCoreApplication::instance(), standInFront);
        }
    }
};

} // namespace

BridgeGuard::BridgeGuard(QDBusVirtualObject* bridge)
    : QDBusVirtualObject(bridge)
    , bridge_(bridge) {
    // Attributes go on the bus as a dictionary of strings.
    qDBusRegisterMetaType<QMap<QString, QString>>();
}

void BridgeGuard::guardTheBridge() {
    static BridgeActivation activation;
    QAccessible::installActivationObserver(&activation);
}

bool BridgeGuard::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    if (bridge_ == nullptr) {
        return false;
    }
    for (const char* interface : AnsweredByQtDBus) {
        if (message.interface() == QLatin1String(interface)) {
            return false;
        }
    }
    if (const std::optional<Refusal> refusal = refusalOf(message, offerDescribedBy(introspect(message.path())))) {
        connection.send(message.createErrorReply(refusal->type, refusal->text));
        return true;
    }
    if (const std::optional<QDBusMessage> answer = answerOf(message)) {
        connection.send(*answer);
        return true;
    }
    return bridge_->handleMessage(message, connection);
}

QString BridgeGuard::introspect(const QString& path) const {
    QString description = bridge_ != nullptr ? bridge_->introspect(path) : QString();
    const qsizetype component =
        description.indexOf(QStringLiteral("<interface name=\"%1\">").arg(QLatin1String(ComponentInterface)));
    const qsizetype end = component < 0 ? -1 : description.indexOf(QLatin1String("</interface>"), component);
    if (end >= 0) {
        description.insert(end, QLatin1String(ScrollMethods));
    }
    return description;
}

} // namespace start
