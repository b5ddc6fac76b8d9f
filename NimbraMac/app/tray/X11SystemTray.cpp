#include "X11SystemTray.h"

#include <QGuiApplication>

#ifdef NIMBRA_HAVE_XCB
#include "X11Connection.h"
#endif

namespace nimbra {
namespace {

// The screen of the DISPLAY name (":0.1" is screen 1); Qt opens that one.
int defaultScreen() {
    const QByteArray display = qgetenv("DISPLAY");
    const qsizetype dot = display.lastIndexOf('.');
    const qsizetype colon = display.lastIndexOf(':');
    bool ok = false;
    const int screen = dot > colon ? display.mid(dot + 1).toInt(&ok) : 0;
    return ok ? screen : 0;
}

} // namespace

std::optional<bool> x11SystemTrayOwned() {
#ifdef NIMBRA_HAVE_XCB
    xcb_connection_t* connection = x11::connection();
    if (!connection)
        return std::nullopt;
    const xcb_atom_t selection =
        x11::atom(connection, "_NET_SYSTEM_TRAY_S" + QByteArray::number(defaultScreen()));
    if (selection == XCB_ATOM_NONE)
        return false;
    const x11::ReplyPtr<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr));
    return owner && owner->owner != XCB_WINDOW_NONE;
#else
    return std::nullopt;
#endif
}

} // namespace nimbra
