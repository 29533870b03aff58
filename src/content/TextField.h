#pragma once

#include "LibraryFile.h"

#include <QGraphicsTextItem>

// A text field of a clip: a box with a font, size, colour and alignment from the art. Text
// set from code wraps inside the box and is cut at its edges; input fields are editable.
class TextField : public QGraphicsTextItem
{
    Q_OBJECT
    Q_PROPERTY(qreal alpha READ opacity WRITE setOpacity)
public:
    explicit TextField(const TextFieldDef &def, QGraphicsItem *parent = nullptr);

    QString name() const { return objectName(); }
    QString text() const { return toPlainText(); }
    // HTML when the art marks the field as an HTML field, else plain text.
    void setText(const QString &text);
    void setHtmlText(const QString &html);
    bool isHtml() const { return m_html; }
    bool isInput() const { return m_input; }
    // The field's box in its own coordinates.
    QRectF box() const { return m_box; }

    QRectF boundingRect() const override { return m_box; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    QRectF m_box;
    bool m_html;
    bool m_input;
};
