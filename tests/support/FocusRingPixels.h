#pragma once

#include <QColor>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QWidget>

namespace nimbra::testsupport {

// How many pixels of a widget's picture have the palette's highlight, the colour of the focus ring the
// painted controls draw while they have the keyboard focus.
inline int focusRingPixels(QWidget* widget) {
    const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QColor accent = widget->palette().color(QPalette::Highlight);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - accent.red()) + qAbs(c.green() - accent.green()) +
                    qAbs(c.blue() - accent.blue()) <
                40)
                ++count;
        }
    }
    return count;
}

} // namespace nimbra::testsupport
