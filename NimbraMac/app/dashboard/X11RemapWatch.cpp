#include "X11RemapWatch.h"

#include "AppLog.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>

#ifdef NIMBRA_HAVE_XCB
#include "X11Connection.h"

#include <cstring>
#endif

namespace nimbra {
namespace {

#ifdef NIMBRA_HAVE_XCB
using x11::ReplyPtr;

bool isMapped(xcb_connection_t* connection, xcb_window_t window) {
    const ReplyPtr<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr));
    return attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED;
}

// An unmap and the synthetic UnmapNotify to the root that tells the window manager (ICCCM 4.1.4), as
// QWidget::hide() sends them; Qt sends nothing for a window it already holds hidden.
void withdraw(xcb_connection_t* connection, xcb_window_t window) {
    const ReplyPtr<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
    xcb_unmap_window(connection, window);
    if (geometry) {
        xcb_unmap_notify_event_t event{};
        event.response_type = XCB_UNMAP_NOTIFY;
        event.event = geometry->root;
        event.window = window;
        // xcb_send_event copies a full 32-byte event.
        char padded[32] = {};
        static_assert(sizeof(event) <= sizeof(padded));
        std::memcpy(padded, &event, sizeof(event));
        xcb_send_event(connection, false, geometry->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT, padded);
    }
    xcb_flush(connection);
}
#endif

} // namespace

X11RemapWatch::X11RemapWatch(QWidget* window) : QObject(window), m_window(window) {
#ifdef NIMBRA_HAVE_XCB
    if (!x11::connection())
        return;
    window->installEventFilter(this);
    qApp->installNativeEventFilter(this);
#endif
}

bool X11RemapWatch::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        m_guard.applicationChanged();
    return false;
}

bool X11RemapWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
#ifdef NIMBRA_HAVE_XCB
    if (eventType != "xcb_generic_event_t" || !m_window || m_window->isVisible() || m_checkPending)
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY)
        return false;
    const auto* map = static_cast<const xcb_map_notify_event_t*>(message);
    if (map->window != m_window->internalWinId())
        return false;
    // Looked at once Qt has handled the event, and once for a burst of them.
    m_checkPending = true;
    QTimer::singleShot(0, this, &X11RemapWatch::check);
#else
    Q_UNUSED(eventType);
    Q_UNUSED(message);
#endif
    return false;
}

void X11RemapWatch::check() {
    m_checkPending = false;
#ifdef NIMBRA_HAVE_XCB
    xcb_connection_t* connection = x11::connection();
    if (!m_window || !connection || !m_window->internalWinId())
        return;
    const auto window = xcb_window_t(m_window->internalWinId());
    if (!m_guard.withdrawAgain(m_window->isVisible(), isMapped(connection, window)))
        return;
    qCInfo(appLog()) << "Another client mapped the hidden window" << m_window->windowTitle()
                     << "again (a window manager taking over the screen): withdrawn again";
    withdraw(connection, window);
#endif
}

} // namespace nimbra
