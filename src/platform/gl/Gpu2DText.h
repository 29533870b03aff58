#pragma once

#include "Gpu2DNode.h"

#include <QColor>
#include <QString>

// A text field of the GPU 2D layer: a box of a given width and height with one line of text
// in a font, size, colour and weight, centred both ways by default, with or without a border.
class Gpu2DText : public Gpu2DNode
{
    Q_OBJECT
public:
    Gpu2DText(double width, double height, QString text, QString font, double size, QColor color, bool bold,
              QObject *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text) { m_text = text; }
    bool border = false;
    Qt::Alignment hAlign = Qt::AlignHCenter;
    Qt::Alignment vAlign = Qt::AlignVCenter;
    QString font() const { return m_font; }
    double fontSize() const { return m_size; }
    QColor color() const { return m_color; }
    bool bold() const { return m_bold; }

    double contentWidth() const override { return m_width; }
    double contentHeight() const override { return m_height; }

protected:
    void paintContent(QPainter *painter) const override;

private:
    double m_width;
    double m_height;
    QString m_text;
    QString m_font;
    double m_size;
    QColor m_color;
    bool m_bold;
};
