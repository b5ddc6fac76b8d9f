#include "FocusRing.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

#include <cmath>

namespace nimbra {

namespace {

// The relative luminance of an opaque colour, as contrast ratios are reckoned.
double luminance(const QColor& c) {
    const auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor& a, const QColor& b) {
    const double x = luminance(a) + 0.05;
    const double y = luminance(b) + 0.05;
    return qMax(x, y) / qMin(x, y);
}

// Paints the widget itself, then the ring over it. A child of the widget, so it goes with it.
class RingPainter : public QObject {
public:
    RingPainter(QWidget& widget, std::function<QRect()> box)
        : QObject(&widget), m_widget(widget), m_box(std::move(box)) {
        widget.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &m_widget || event->type() != QEvent::Paint || !showsFocusRing(m_widget))
            return false;
        // QObject's event() is public: the widget's own painting, without passing this filter again.
        static_cast<QObject&>(m_widget).event(event);
        QPainter painter(&m_widget);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRect box = m_box ? m_box() : m_widget.rect();
        drawFocusRing(painter, QRectF(box), 4, Qt::transparent, m_widget.palette());
        return true;
    }

private:
    QWidget& m_widget;
    std::function<QRect()> m_box;
};

QColor over(const QColor& top, const QColor& bottom) {
    const double a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + bottom.redF() * (1 - a)),
                            float(top.greenF() * a + bottom.greenF() * (1 - a)),
                            float(top.blueF() * a + bottom.blueF() * (1 - a)));
}

} // namespace

QColor focusRingColor(const QPalette& palette, const QColor& under) {
    const QColor fill = over(under, palette.color(QPalette::Window));
    const QColor highlight = palette.color(QPalette::Active, QPalette::Highlight);
    const QColor text = palette.color(QPalette::Active, QPalette::HighlightedText);
    return contrast(highlight, fill) >= 3 ? highlight : text;
}

void drawFocusRing(QPainter& painter, const QRectF& box, double radius, const QColor& under,
                   const QPalette& palette) {
    constexpr double width = 2;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(focusRingColor(palette, under), width));
    const double inset = width / 2;
    painter.drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), radius, radius);
    painter.restore();
}

void addFocusRing(QWidget& widget, std::function<QRect()> box) {
    new RingPainter(widget, std::move(box));
}

bool showsFocusRing(const QWidget& control) {
    return control.hasFocus() && control.window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

void paintFocusRing(QPainter& painter, const QWidget& control, double cornerRadius) {
    if (showsFocusRing(control))
        drawFocusRing(painter, QRectF(control.rect()), cornerRadius, Qt::transparent, control.palette());
}

} // namespace nimbra
