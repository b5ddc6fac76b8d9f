#pragma once

#include <QList>
#include <QRect>
#include <QSize>

namespace nimbra {

// The part of a monitor that panels leave free, from the space each dock reserves along an edge of the X
// screen (EWMH struts). With more than one monitor Qt leaves this out of a screen's available geometry.
namespace WorkArea {

// What one dock keeps along one edge of the root window, in the root's pixels. The edges in EWMH's order.
struct Strut {
    enum class Edge { left, right, top, bottom };
    Edge edge = Edge::top;
    QRect band;
    bool operator==(const Strut&) const = default;
};

// The struts of one window's property: _NET_WM_STRUT_PARTIAL's 12 values (the depth from each edge, then
// the stretch along each) or _NET_WM_STRUT's 4 (whole edges). Other lengths hold none.
QList<Strut> struts(const QList<quint32>& values, QSize root);
// The monitor less every band that crosses it, each cut from the edge its strut lies on; the whole monitor
// when nothing would be left.
QRect freeArea(const QRect& monitor, const QList<Strut>& struts);
// An area in X's pixels in the coordinates of a screen Qt scales by `ratio` (its top-left stays where X has
// it): the largest whose edges Qt maps back to X's pixels inside it, so that nothing placed inside reaches a
// panel.
QRect inScreenCoordinates(const QRect& native, const QRect& screenGeometry, qreal ratio);

} // namespace WorkArea
} // namespace nimbra
