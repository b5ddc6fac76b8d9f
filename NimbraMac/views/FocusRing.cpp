#include "FocusRing.h"

#include "ViewShapes.h"

#include <QPainter>
#include <QWidget>

namespace nimbra {

namespace {
constexpr double ringWidth = 2;
} // namespace

void paintFocusRing(QPainter& painter, const QWidget& control, double cornerRadius) {
    if (!control.hasFocus())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(control.palette().color(QPalette::Highlight), ringWidth));
    painter.setBrush(Qt::NoBrush);
    const double inset = ringWidth / 2;
    painter.drawPath(shapes::roundedRect(QRectF(control.rect()).adjusted(inset, inset, -inset, -inset),
                                         qMax(0.0, cornerRadius - inset)));
    painter.restore();
}

} // namespace nimbra
