#include "AccessiblePopup.h"

#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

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
    if (m_popup.windowType() != Qt::Popup)
        return QObject::eventFilter(watched, event);
    if (watched == &m_popup && event->type() == QEvent::Show) {
        // Its native window is made anew when the popover changes between popup and window.
        if (QWindow* window = m_popup.windowHandle())
            window->installEventFilter(this);
    } else if (watched == &m_popup && event->type() == QEvent::Hide) {
        // Nothing else announces that a popup is no longer active.
        announceInactive();
    } else if (watched == m_popup.windowHandle() && event->type() == QEvent::FocusIn) {
        // Qt announces the activation as the window takes the keyboard, after the popup's control took the
        // focus: said again after it, the control comes after the window as in any window.
        QTimer::singleShot(0, this, &AccessiblePopup::announceFocus);
    }
    return QObject::eventFilter(watched, event);
}

void AccessiblePopup::announceInactive() {
    // The event names the state that changed; its new value is read from the window, hidden now.
    QAccessible::State changed;
    changed.active = true;
    QAccessibleStateChangeEvent deactivation(&m_popup, changed);
    QAccessible::updateAccessibility(&deactivation);
}

void AccessiblePopup::announceFocus() {
    QWidget* focused = m_popup.focusWidget();
    if (!m_popup.isVisible() || !focused)
        return;
    QAccessibleEvent focus(focused, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}

} // namespace nimbra
