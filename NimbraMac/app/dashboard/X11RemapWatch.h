#pragma once

#include "RemapGuard.h"

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace nimbra {

// Keeps a hidden window off an X11 screen: when another client maps it while the application holds it hidden
// (see RemapGuard), withdraws it again as Qt's own hide does. Inert on other window systems.
class X11RemapWatch : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    // A child of the window; its native event filter leaves with it.
    explicit X11RemapWatch(QWidget* window);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void check();

    QPointer<QWidget> m_window;
    RemapGuard m_guard;
    bool m_checkPending = false;
};

} // namespace nimbra
