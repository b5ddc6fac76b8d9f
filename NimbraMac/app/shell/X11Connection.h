#pragma once

// Qt's own connection to the X server, for the few questions Qt has no call for (the tray's owner, the
// panels' struts, a window mapped behind our back). Only sources built with the xcb headers include this.
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace nimbra::x11 {

// None off X11 (Wayland, offscreen) or before the application exists.
inline xcb_connection_t* connection() {
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
// An xcb reply, which xcb allocates with malloc.
template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, FreeReply>;

inline xcb_atom_t atom(xcb_connection_t* connection, const char* name, std::uint16_t length) {
    const ReplyPtr<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, length, name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

inline xcb_atom_t atom(xcb_connection_t* connection, const QByteArray& name) {
    return atom(connection, name.constData(), std::uint16_t(name.size()));
}

} // namespace nimbra::x11
