/*
 * Draws a 32 by 32 light grey square with a darker border and both diagonals, shown where a
 * picture cannot be.
 */
#include "RtfPlaceholder.h"

#include <QPainter>

namespace nw {

QImage rtfPlaceholderImage()
{
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0xd8, 0xd8, 0xd8));
    QPainter painter(&image);
    painter.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
    painter.drawRect(0, 0, 31, 31);
    painter.drawLine(0, 0, 31, 31);
    painter.drawLine(0, 31, 31, 0);
    painter.end();
    return image;
}

} // namespace nw
