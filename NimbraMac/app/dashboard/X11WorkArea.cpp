#include "X11WorkArea.h"

#include "WorkArea.h"

#include <QGuiApplication>
#include <QScreen>

#ifdef NIMBRA_HAVE_XCB
#include "X11Connection.h"

#include <optional>
#endif

namespace nimbra {

#ifdef NIMBRA_HAVE_XCB
namespace {

using x11::atom;
using PropertyReply = x11::ReplyPtr<xcb_get_property_reply_t>;

xcb_get_property_cookie_t askProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                      xcb_atom_t type) {
    return xcb_get_property(connection, 0, window, property, type, 0, 1024);
}

// The property's 32-bit values; none when it is absent or of another kind.
template <typename Value>
QList<Value> values32(xcb_connection_t* connection, xcb_get_property_cookie_t cookie) {
    const PropertyReply reply(xcb_get_property_reply(connection, cookie, nullptr));
    if (!reply || reply->format != 32)
        return {};
    const auto* data = static_cast<const Value*>(xcb_get_property_value(reply.get()));
    return QList<Value>(data, data + xcb_get_property_value_length(reply.get()) / 4);
}

// Every strut of the windows the window manager lists (docks among them); none without such a list. Each
// window's partial strut wins over its older whole-edge one, as EWMH asks.
std::optional<QList<WorkArea::Strut>> x11Struts() {
    xcb_connection_t* connection = x11::connection();
    if (!connection)
        return std::nullopt;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    // Asked once: a drag of the resize handle asks for the area at every step.
    static const xcb_atom_t clientList = atom(connection, QByteArrayLiteral("_NET_CLIENT_LIST"));
    static const xcb_atom_t partial = atom(connection, QByteArrayLiteral("_NET_WM_STRUT_PARTIAL"));
    static const xcb_atom_t whole = atom(connection, QByteArrayLiteral("_NET_WM_STRUT"));
    if (!screen || clientList == XCB_ATOM_NONE)
        return std::nullopt;
    const auto clients = values32<xcb_window_t>(
        connection, askProperty(connection, screen->root, clientList, XCB_ATOM_WINDOW));
    if (clients.isEmpty())
        return std::nullopt;
    // All questions first, then the answers: one round trip rather than one a window.
    QList<std::pair<xcb_get_property_cookie_t, xcb_get_property_cookie_t>> asked;
    for (const xcb_window_t window : clients)
        asked.append({askProperty(connection, window, partial, XCB_ATOM_CARDINAL),
                      askProperty(connection, window, whole, XCB_ATOM_CARDINAL)});
    const QSize root(screen->width_in_pixels, screen->height_in_pixels);
    QList<WorkArea::Strut> struts;
    for (const auto& [partialCookie, wholeCookie] : asked) {
        const auto partialValues = values32<quint32>(connection, partialCookie);
        const auto wholeValues = values32<quint32>(connection, wholeCookie);
        struts += WorkArea::struts(partialValues.isEmpty() ? wholeValues : partialValues, root);
    }
    return struts;
}

} // namespace
#endif

QRect x11AvailableGeometry(const QScreen& screen) {
    const QRect available = screen.availableGeometry();
#ifdef NIMBRA_HAVE_XCB
    const auto struts = x11Struts();
    if (!struts)
        return available;
    const QRect geometry = screen.geometry();
    const qreal ratio = screen.devicePixelRatio();
    const QRect native(geometry.topLeft(),
                       QSize(qRound(geometry.width() * ratio), qRound(geometry.height() * ratio)));
    return available & WorkArea::inScreenCoordinates(WorkArea::freeArea(native, *struts), geometry, ratio);
#else
    return available;
#endif
}

} // namespace nimbra
