#include "WorkArea.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace nimbra::WorkArea {
namespace {

// A stretch along an edge `length` long, none when it lies off it.
std::optional<std::pair<int, int>> stretch(quint32 start, quint32 end, int length) {
    if (start > end || start >= quint32(length))
        return std::nullopt;
    return std::pair(int(start), int(std::min(end, quint32(length - 1))));
}

QRect band(Strut::Edge edge, int depth, std::pair<int, int> span, QSize root) {
    const int length = span.second - span.first + 1;
    switch (edge) {
    case Strut::Edge::left:
        return {0, span.first, depth, length};
    case Strut::Edge::right:
        return {root.width() - depth, span.first, depth, length};
    case Strut::Edge::top:
        return {span.first, 0, length, depth};
    case Strut::Edge::bottom:
        return {span.first, root.height() - depth, length, depth};
    }
    return {};
}

// Qt rounds a scaled position to the nearest pixel, halves up. Slack keeps an exact half (1.5 x 19 = 28.5) on
// the side that rounds inside.
constexpr double slack = 1e-6;

} // namespace

QList<Strut> struts(const QList<quint32>& values, QSize root) {
    if (values.size() != 4 && values.size() < 12)
        return {};
    const bool partial = values.size() >= 12;
    QList<Strut> result;
    for (int i = 0; i < 4; ++i) {
        const auto edge = Strut::Edge(i);
        const bool side = edge == Strut::Edge::left || edge == Strut::Edge::right;
        const int along = side ? root.height() : root.width();
        const int depth = int(std::min(values[i], quint32(side ? root.width() : root.height())));
        const auto span = partial ? stretch(values[4 + 2 * i], values[5 + 2 * i], along)
                                  : std::optional(std::pair(0, along - 1));
        if (depth > 0 && span)
            result.append({edge, band(edge, depth, *span, root)});
    }
    return result;
}

QRect freeArea(const QRect& monitor, const QList<Strut>& struts) {
    QRect area = monitor;
    for (const Strut& strut : struts) {
        if (!strut.band.intersects(monitor))
            continue;
        switch (strut.edge) {
        case Strut::Edge::left:
            area.setLeft(std::max(area.left(), strut.band.right() + 1));
            break;
        case Strut::Edge::right:
            area.setRight(std::min(area.right(), strut.band.left() - 1));
            break;
        case Strut::Edge::top:
            area.setTop(std::max(area.top(), strut.band.bottom() + 1));
            break;
        case Strut::Edge::bottom:
            area.setBottom(std::min(area.bottom(), strut.band.top() - 1));
            break;
        }
    }
    return area.isEmpty() ? monitor : area;
}

QRect inScreenCoordinates(const QRect& native, const QRect& screenGeometry, qreal ratio) {
    if (!(ratio > 0))
        return native;
    const QPoint origin = screenGeometry.topLeft();
    // The first position, and the one past the last, whose X pixel is still inside.
    const auto first = [ratio](int offset) { return int(std::ceil((offset - 0.5) / ratio - slack)); };
    const auto pastLast = [ratio](int offset) { return int(std::floor((offset + 0.5) / ratio - slack)); };
    const QPoint topLeft =
        origin + QPoint(first(native.left() - origin.x()), first(native.top() - origin.y()));
    const QPoint end = origin + QPoint(pastLast(native.right() + 1 - origin.x()),
                                       pastLast(native.bottom() + 1 - origin.y()));
    return QRect(topLeft, end - QPoint(1, 1)) & screenGeometry;
}

} // namespace nimbra::WorkArea
