#pragma once

class QPainter;
class QWidget;

namespace nimbra {

// The ring a painted control draws while it has the keyboard focus: a line of the theme's accent (the
// palette's highlight) just inside the control's edge, so that neighbours and scroll areas never clip it.
// Fills of the controls are translucent, so the solid accent stands out on each of them.
void paintFocusRing(QPainter& painter, const QWidget& control, double cornerRadius);

} // namespace nimbra
