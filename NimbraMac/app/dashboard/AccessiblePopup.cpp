#include "AccessiblePopup.h"

#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace nimbra {
namespace {

bool isShownPopup(const QWidget* widget) {
    return widget->windowType() == Qt::Popup && widget->isVisible() && AccessiblePopup::isListed(widget);
}

// The application's windows as Qt lists them, and after them the listed popups that are shown.
class ApplicationWithPopups : public QAccessibleApplication {
public:
    int childCount() const override { return int(windows().size()); }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child ? int(windows().indexOf(child->object())) : -1;
    }
    QAccessibleInterface* child(int index) const override {
        return QAccessible::queryAccessibleInterface(windows().value(index));
    }
    QAccessibleInterface* focusChild() const override {
        if (QAccessibleInterface* focused = QAccessibleApplication::focusChild())
            return focused;
        const QWidget* popup = QApplication::activePopupWidget();
        return popup && isShownPopup(popup)
                   ? QAccessible::queryAccessibleInterface(const_cast<QWidget*>(popup))
                   : nullptr;
    }

private:
    QObjectList windows() const {
        QObjectList list;
        for (int i = 0; i < QAccessibleApplication::childCount(); ++i)
            list.append(QAccessibleApplication::child(i)->object());
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (isShownPopup(widget))
                list.append(widget);
        }
        return list;
    }
};

QAccessibleInterface* popupFactory(const QString&, QObject* object) {
    if (object == qApp)
        return new ApplicationWithPopups;
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget && widget->isWindow() && AccessiblePopup::isListed(widget))
        return new QAccessibleWidget(widget, QAccessible::Window);
    return nullptr;
}

void installFactory() {
    QAccessible::installFactory(popupFactory);
    // The application's interface may already be Qt's own, made before this: made again, it is this one.
    QAccessibleInterface* application = QAccessible::queryAccessibleInterface(qApp);
    if (application && !dynamic_cast<ApplicationWithPopups*>(application))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(application));
}

} // namespace

AccessiblePopup::AccessiblePopup(QWidget& popup) : QObject(&popup), m_popup(popup) {
    popup.installEventFilter(this);
}

void AccessiblePopup::list(QWidget& popup) {
    static const bool installed = [] {
        installFactory();
        return true;
    }();
    Q_UNUSED(installed);
    if (!isListed(&popup))
        new AccessiblePopup(popup);
}

bool AccessiblePopup::isListed(const QObject* widget) {
    return widget->findChild<AccessiblePopup*>(QString(), Qt::FindDirectChildrenOnly) != nullptr;
}

bool AccessiblePopup::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_popup && m_popup.windowType() == Qt::Popup) {
        // After the showing has opened the popup and given its focus widget the focus.
        if (event->type() == QEvent::Show)
            QTimer::singleShot(0, this, &AccessiblePopup::announceActivation);
        else if (event->type() == QEvent::Hide)
            announceActivation();
    }
    return QObject::eventFilter(watched, event);
}

void AccessiblePopup::announceActivation() {
    // The event carries which state changed; whether it is now on is read from the window.
    QAccessible::State changed;
    changed.active = true;
    QAccessibleStateChangeEvent activation(&m_popup, changed);
    QAccessible::updateAccessibility(&activation);
    if (!m_popup.isVisible())
        return;
    if (QWidget* focused = m_popup.focusWidget()) {
        QAccessibleEvent focus(focused, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

} // namespace nimbra
