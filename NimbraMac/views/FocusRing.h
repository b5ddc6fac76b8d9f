#pragma once

#include <QColor>
#include <QPalette>
#include <QRect>
#include <QRectF>

#include <functional>

class QPainter;
class QWidget;

namespace nimbra {

// The keyboard focus ring of the painted controls (the dashboard's and the settings window's). Its colour is
// the palette's highlight, or its highlighted text where the highlight would not stand out 3:1 from what the
// ring is drawn on (a switched-on toggle is the highlight colour itself).
QColor focusRingColor(const QPalette& palette, const QColor& under);
// The ring along the inside of `box`; `under` is the fill it lies on (a translucent one over the window).
void drawFocusRing(QPainter& painter, const QRectF& box, double radius, const QColor& under,
                   const QPalette& palette);
// For a widget the style draws, whose own focus mark is too faint on the window's colours: while it has the
// keyboard's focus, the ring is drawn over what it paints, around `box` (the whole widget when empty).
void addFocusRing(QWidget& widget, std::function<QRect()> box = {});
// Whether a control shows its ring: it has the focus, and the keyboard has moved the focus in its window. As
// Qt's styles mark focus, a click or the focus a window opens with draws no ring for a mouse user.
bool showsFocusRing(const QWidget& control);
// For a control that paints itself, at the end of its paintEvent: while it shows its ring, the ring along the
// inside of its edge, so that neighbours and scroll areas never clip it.
void paintFocusRing(QPainter& painter, const QWidget& control, double cornerRadius);

} // namespace nimbra
