/*
 * Paints a text box in the node's own coordinates, with the optional border in the text's colour
 * and beneath the text.
 */
#include "Gpu2DText.h"

#include <QFont>
#include <QPainter>

Gpu2DText::Gpu2DText(double width, double height, QString text, QString font, double size, QColor color, bool bold,
                     QObject *parent)
    : Gpu2DNode(parent), m_width(width), m_height(height), m_text(std::move(text)), m_font(std::move(font)),
      m_size(size), m_color(color), m_bold(bold)
{
}

void Gpu2DText::paintContent(QPainter *painter) const
{
    QFont f(m_font);
    // Fractions are cut off, and a pixel size must be above 0: 12.9 gives 12, and 0.6 gives 1.
    f.setPixelSize(std::max(1, int(m_size)));
    f.setBold(m_bold);
    painter->setFont(f);
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    const QRectF box(0, 0, m_width, m_height);
    if (border) {
        painter->setPen(m_color);
        painter->drawRect(box);
    }
    painter->setPen(m_color);
    // Text too large for the box runs over its edges instead of being cut.
    painter->drawText(box, int(hAlign | vAlign) | Qt::TextDontClip, m_text);
}
