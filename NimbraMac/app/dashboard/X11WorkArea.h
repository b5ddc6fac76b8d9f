#pragma once

#include <QRect>

class QScreen;

namespace nimbra {

// A screen's available geometry: Qt's, less what the X11 panels on it reserve (their struts), which Qt leaves
// out where the X screen holds more than one monitor. Off X11, or with no window manager's client list,
// Qt's alone.
QRect x11AvailableGeometry(const QScreen& screen);

} // namespace nimbra
