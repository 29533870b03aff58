#pragma once

#include "LibraryFile.h"

#include <QFont>
#include <QGraphicsTextItem>
#include <QPainterPath>
#include <QTransform>

// A text field of a clip: a box with a font, size, colour and alignment from the art. Text
// set from code wraps inside the box and is cut at its edges; input fields are editable.
// A single-line field (a box less than two lines tall at the art's size) that is not an input
// shrinks its font, down to MIN_SHRINK of the art's size, so a text wider than the box still
// fits on its one line; texts that fit keep the art's size.
// An auto-sizing field keeps its box's top, left and width and takes the height of its text,
// so a long text grows it downwards instead of being cut.
// A single-line input field is a one-line text box: it never wraps, takes no line breaks
// (Return is left to others; pasted breaks become spaces) and scrolls its text sideways inside
// the box so the caret always shows. The box stays where the art put it; in the field's own
// coordinates (the document's) it moves by the scroll, which is why box() can start right of 0.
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
    bool isSingleLine() const { return m_singleLine; }
    // An input field that holds one line and scrolls sideways.
    bool isOneLineInput() const { return m_input && m_singleLine; }
    // How far the text is scrolled left under the box.
    double scroll() const { return m_scroll; }
    bool autoSize() const { return m_autoSize; }
    // Fits the box's height to the text now and after every later change of it.
    void setAutoSize(bool on);
    // The font's pixel size now, after any shrinking, and the art's.
    int fontPixelSize() const { return font().pixelSize(); }
    int artPixelSize() const { return m_artFont.pixelSize(); }

    static constexpr double MIN_SHRINK = 0.55;

    QRectF boundingRect() const override { return m_box; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    QPainterPath shape() const override;
    bool contains(const QPointF &point) const override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    void keepOnOneLine();
    void scrollToCaret();
    void onTheLine(QGraphicsSceneMouseEvent *event) const;
    void setScroll(double scroll);

    void setPlainTextFitted(const QString &text);
    void fitToBox();
    double naturalWidth();
    void setTopMargin(double margin);
    void fitHeight();

    QRectF m_box;
    QFont m_artFont;
    bool m_singleLine = false;
    bool m_autoSize = false;
    bool m_html;
    bool m_input;
    // One-line inputs: the scroll, and the transform that places the unscrolled box (set by
    // whoever places the field), which the scroll is put in front of.
    double m_scroll = 0;
    QTransform m_placement;
    bool m_applyingScroll = false;
};
