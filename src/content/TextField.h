#pragma once

#include "LibraryFile.h"

#include <QFont>
#include <QGraphicsTextItem>
#include <QPainterPath>
#include <QTransform>

// A text field of a clip: a box with a font, size, colour and alignment from the art; input
// fields are editable.
// Text set from code (the language documents', the server's) is fitted to the box by one rule:
// it wraps at the art's size; if it is then wider or taller than the box, the font shrinks
// until it fits, down to a readable floor (minimumFitSize()); if it still does not fit there,
// the text ends after the last line that fits, with an ellipsis. Texts that fit keep the art's
// size; a single-line box (less than two lines tall at the art's size) thus shrinks a long text
// onto its one line. The fitted text sits at the top of its box, or in the middle of its height
// where the art says so (a label in a button: the box is the button's inside, and a short or a
// shrunk text stays centred in it). With setElides(false) a text is never cut: one that does not fit at the
// floor stays whole, and overflows() tells the owner to make room for it.
// An auto-sizing field keeps its box's top, left and width and takes the height of its text,
// so a long text grows it downwards instead of being cut.
// A single-line input field is a one-line text box: it never wraps, takes no line breaks
// (Return is left to others; pasted breaks become spaces) and scrolls its text sideways inside
// the box so the caret always shows. A multi-line input wraps and scrolls its text up and down
// so the caret always shows. The box stays where the art put it; in the field's own
// coordinates (the document's) it moves by the scroll, which is why box() can start right of 0
// or below it. Input fields draw no focus frame: the caret shows where the typing goes.
// An input may hold at most maxBytes() bytes of UTF-8: typing or pasting past it is cut.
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
    // How far the text is scrolled left (one-line inputs) or up (multi-line inputs) under the box.
    double scroll() const { return m_scroll; }
    double scrollY() const { return m_scrollY; }
    // The most UTF-8 bytes an input takes (0: no limit); a longer text already in is cut.
    int maxBytes() const { return m_maxBytes; }
    void setMaxBytes(int bytes);
    bool autoSize() const { return m_autoSize; }
    // Fits the box's height to the text now and after every later change of it.
    void setAutoSize(bool on);
    // The font's pixel size now, after any shrinking, and the art's.
    int fontPixelSize() const { return font().pixelSize(); }
    int artPixelSize() const { return m_artFont.pixelSize(); }

    // Whether the text as laid out is wider or taller than the box.
    bool overflows() const;
    // Whether the last fitting ended the text with an ellipsis.
    bool isElided() const { return m_elided; }
    bool elides() const { return m_elides; }
    // Fits the current text again (on or off: texts set later follow the setting too).
    void setElides(bool on);
    // Makes the box as tall as the text now is (left, top and width stay).
    void growToText();
    // The smallest size a fitted text shrinks to: MIN_SHRINK of the art's size, but never
    // less than MIN_READABLE_SIZE (design pixels: about 13 pixels on an 800 × 480 screen),
    // nor more than the art's size.
    int minimumFitSize() const;

    static constexpr double MIN_SHRINK = 0.55;
    static constexpr int MIN_READABLE_SIZE = 30;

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
    void setScroll(double x, double y);
    void keepWithinMaxBytes();

    void setPlainTextFitted(const QString &text);
    void fitToBox();
    void shrinkToBox();
    void setPixelSize(int size);
    void elideToBox();
    void setTopMargin(double margin);
    void fitHeight();

    QRectF m_box;
    QFont m_artFont;
    bool m_singleLine = false;
    bool m_middle = false; // the text sits in the middle of the box's height
    bool m_autoSize = false;
    bool m_elides = true;
    bool m_elided = false;
    QString m_source; // the text as last set from code, before any ellipsis
    bool m_sourceIsHtml = false;
    bool m_html;
    bool m_input;
    // Inputs: the scroll, and the transform that places the unscrolled box (set by
    // whoever places the field), which the scroll is put in front of.
    double m_scroll = 0;
    double m_scrollY = 0;
    QTransform m_placement;
    bool m_applyingScroll = false;
    int m_maxBytes = 0;
    bool m_editing = false; // while the field corrects its own text
};
