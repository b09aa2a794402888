/*
 * Keeps the docking choice as a dynamic property on the widget, so a plain Qt widget can be docked
 * without a common base class. alignChildren reads it back in two passes and calls realign on the
 * containers only after both, so they lay out their own children at their final size.
 */
#include "container.h"

#include <QVariant>
#include <QWidget>

namespace toolkit {

namespace {
constexpr const char* AlignProperty = "toolkitAlign";
}

void setAlign(QWidget* control, Align align) {
    control->setProperty(AlignProperty, static_cast<int>(align));
}

Align alignOf(const QWidget* control) {
    const QVariant value = control->property(AlignProperty);
    return value.isValid() ? static_cast<Align>(value.toInt()) : Align::None;
}

void alignChildren(QWidget* parent, const QRect& clientRect) {
    // Left-docked children take their strips first, in creation order; a client-docked child takes the rest.
    QRect rest = clientRect;
    for (const Align pass : {Align::Left, Align::Client}) {
        for (QObject* object : parent->children()) {
            auto* child = qobject_cast<QWidget*>(object);
            if (child == nullptr || child->isWindow() || alignOf(child) != pass) {
                continue;
            }
            if (pass == Align::Left) {
                child->setGeometry(rest.x(), rest.y(), child->width(), rest.height());
                // setLeft keeps the right edge, so the rest shrinks: 518 px less a child of 100 px
                // leaves 418.
                rest.setLeft(rest.x() + child->width());
            } else {
                child->setGeometry(rest);
            }
        }
    }
    for (QObject* object : parent->children()) {
        if (auto* container = dynamic_cast<Container*>(object)) {
            container->realign();
        }
    }
}

} // namespace toolkit
