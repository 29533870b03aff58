#include "TextField.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextOption>

#include <cmath>

TextField::TextField(const TextFieldDef &def, QGraphicsItem *parent)
    : QGraphicsTextItem(parent), m_box(0, 0, def.box.width(), def.box.height()), m_html(def.html), m_input(def.input)
{
    QFont font(def.font);
    font.setPixelSize(std::max(1, int(std::lround(def.size))));
    font.setBold(def.bold);
    setFont(font);
    m_artFont = font;
    m_singleLine = m_box.height() < 2 * QFontMetricsF(font).lineSpacing();
    setDefaultTextColor(def.color);
    document()->setDocumentMargin(0);
    setTextWidth(m_box.width());
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(Qt::Alignment(def.align));
    document()->setDefaultTextOption(option);
    if (m_input)
        setTextInteractionFlags(Qt::TextEditorInteraction);
    // Typing into an auto-sizing field grows it as well.
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        if (m_autoSize)
            fitHeight();
    });
    setText(def.text);
}

void TextField::setText(const QString &text)
{
    if (m_html)
        setHtmlText(text);
    else
        setPlainTextFitted(text);
}

void TextField::setHtmlText(const QString &html)
{
    setHtml(html);
    fitToBox();
}

void TextField::setPlainTextFitted(const QString &text)
{
    setPlainText(text);
    fitToBox();
}

double TextField::naturalWidth()
{
    // Laid out without a width, the document is as wide as its longest line.
    setTextWidth(-1);
    const double width = document()->size().width();
    setTextWidth(m_box.width());
    return width;
}

void TextField::setAutoSize(bool on)
{
    m_autoSize = on;
    if (on) {
        // The art's size comes back if an earlier text was shrunk to one line.
        if (font() != m_artFont)
            setFont(m_artFont);
        setTopMargin(0);
        fitHeight();
    }
}

void TextField::fitHeight()
{
    const double height = document()->size().height();
    if (height != m_box.height()) {
        prepareGeometryChange();
        m_box.setHeight(height);
    }
}

void TextField::fitToBox()
{
    if (m_autoSize) {
        fitHeight();
        return;
    }
    if (m_input || !m_singleLine || m_box.width() <= 0)
        return;
    if (font() != m_artFont)
        setFont(m_artFont);
    setTopMargin(0);
    const int artSize = m_artFont.pixelSize();
    const double natural = naturalWidth();
    if (natural > m_box.width()) {
        const int minSize = std::max(1, int(std::ceil(artSize * MIN_SHRINK)));
        // Width grows about in proportion to the size; hinting can round it up, so step down
        // from the estimate until the line fits (or the floor is reached, where it wraps).
        int size = std::clamp(int(std::floor(artSize * m_box.width() / natural)), minSize, artSize);
        QFont shrunk = m_artFont;
        for (;;) {
            shrunk.setPixelSize(size);
            setFont(shrunk);
            if (size <= minSize || naturalWidth() <= m_box.width())
                break;
            --size;
        }
        // Centre the smaller line on where the art's line would sit (a text that still wraps
        // at the floor keeps to the top, so that as much of it as possible shows).
        setTopMargin(std::max(0.0, (QFontMetricsF(m_artFont).height() - document()->size().height()) / 2));
    }
}

void TextField::setTopMargin(double margin)
{
    QTextFrameFormat frame = document()->rootFrame()->frameFormat();
    if (frame.topMargin() != margin) {
        frame.setTopMargin(margin);
        document()->rootFrame()->setFrameFormat(frame);
    }
}

void TextField::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    painter->save();
    painter->setClipRect(m_box, Qt::IntersectClip);
    QGraphicsTextItem::paint(painter, option, widget);
    painter->restore();
}
