#include "TextField.h"

#include <QFontMetricsF>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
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
    // The vertical part is the field's own (the document only aligns across).
    m_middle = (def.align & Qt::AlignVCenter) != 0;
    option.setAlignment(Qt::Alignment(def.align) & Qt::AlignHorizontal_Mask);
    if (isOneLineInput())
        option.setWrapMode(QTextOption::NoWrap);
    // Tells itemChange about the placing transform, so an input's scroll can go in front of it.
    if (m_input)
        setFlag(ItemSendsGeometryChanges);
    if (!m_input)
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere); // a word wider than the box breaks too
    document()->setDefaultTextOption(option);
    if (m_input)
        setTextInteractionFlags(Qt::TextEditorInteraction);
    // Typing into an auto-sizing field grows it as well.
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        if (m_autoSize)
            fitHeight();
        // Whatever brought the text in (typing, pasting, dropping, the input method, code).
        if (m_input && !m_editing) {
            m_editing = true;
            if (isOneLineInput())
                keepOnOneLine();
            keepWithinMaxBytes();
            m_editing = false;
            scrollToCaret();
        }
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
    m_source = html;
    m_sourceIsHtml = true;
    setHtml(html);
    fitToBox();
}

void TextField::setPlainTextFitted(const QString &text)
{
    m_source = text;
    m_sourceIsHtml = false;
    setPlainText(text);
    fitToBox();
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

int TextField::minimumFitSize() const
{
    const int art = m_artFont.pixelSize();
    return std::min(art, std::max(MIN_READABLE_SIZE, int(std::ceil(art * MIN_SHRINK))));
}

bool TextField::overflows() const
{
    // Half a pixel of slack: layout sizes are fractional.
    const QSizeF size = document()->size();
    return document()->idealWidth() > m_box.width() + 0.5 || size.height() > m_box.height() + 0.5;
}

void TextField::setElides(bool on)
{
    if (on == m_elides)
        return;
    m_elides = on;
    if (m_input || m_autoSize)
        return;
    if (m_sourceIsHtml)
        setHtmlText(m_source);
    else
        setPlainTextFitted(m_source);
}

void TextField::growToText()
{
    const double height = document()->size().height();
    if (height > m_box.height()) {
        prepareGeometryChange();
        m_box.setHeight(height);
    }
}

void TextField::setPixelSize(int size)
{
    QFont font = m_artFont;
    font.setPixelSize(size);
    setFont(font);
}

void TextField::fitToBox()
{
    m_elided = false;
    if (m_autoSize) {
        fitHeight();
        return;
    }
    if (m_input || m_box.width() <= 0 || m_box.height() <= 0)
        return;
    if (font() != m_artFont)
        setFont(m_artFont);
    setTopMargin(0);
    const bool shrunk = overflows();
    if (shrunk)
        shrinkToBox();
    const double height = document()->size().height();
    if (m_middle)
        setTopMargin(std::max(0.0, (m_box.height() - height) / 2));
    else if (shrunk && m_singleLine) // a one-line box centres its smaller line on where the art's would sit
        setTopMargin(std::max(0.0, (QFontMetricsF(m_artFont).height() - height) / 2));
}

void TextField::shrinkToBox()
{
    // The largest size between the floor and the art's that fits (fitting does not always
    // follow the size smoothly: hinting and line breaks jump, so each size is laid out).
    const int artSize = m_artFont.pixelSize();
    const int floor = minimumFitSize();
    int best = floor;
    for (int low = floor, high = artSize - 1; low <= high;) {
        const int size = (low + high) / 2;
        setPixelSize(size);
        if (overflows()) {
            high = size - 1;
        } else {
            best = size;
            low = size + 1;
        }
    }
    setPixelSize(best);
    if (overflows() && m_elides)
        elideToBox();
}

void TextField::elideToBox()
{
    // Where the last line that ends inside the box ends (at least the first line is kept).
    QTextDocument *doc = document();
    int cut = -1;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        bool inside = true;
        for (int i = 0; layout && i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            if (cut >= 0 && layout->position().y() + line.y() + line.height() > m_box.height() + 0.5) {
                inside = false;
                break;
            }
            cut = block.position() + line.textStart() + line.textLength();
        }
        if (!inside)
            break;
    }
    if (cut < 0)
        return;
    const QString ellipsis(QChar(0x2026));
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    cursor.setPosition(cut);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    cursor.endEditBlock();
    // Then back, a word at a time while the last line has more than one, until the ellipsis
    // fits after it.
    for (;;) {
        QTextCursor end(doc);
        end.movePosition(QTextCursor::End);
        while (end.position() > 0 && doc->characterAt(end.position() - 1).isSpace())
            end.deletePreviousChar();
        const int length = end.position();
        end.insertText(ellipsis);
        if (length == 0 || !overflows())
            break;
        end.deletePreviousChar();
        const QTextBlock block = doc->findBlock(length - 1);
        const QTextLine line = block.layout()->lineForTextPosition(length - 1 - block.position());
        const int lineStart = line.isValid() ? block.position() + line.textStart() : block.position();
        int space = length - 1;
        while (space > lineStart && doc->characterAt(space) != QLatin1Char(' '))
            --space;
        for (int i = space > lineStart ? length - space : 1; i > 0; --i)
            end.deletePreviousChar();
    }
    m_elided = true;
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
    if (m_input) {
        // Without the dashed focus outline: it would frame the scrolled text rather than the
        // box and cover the caret at the box's edges; the caret shows where the typing goes.
        QStyleOptionGraphicsItem plain(*option);
        plain.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        QGraphicsTextItem::paint(painter, &plain, widget);
    } else {
        QGraphicsTextItem::paint(painter, option, widget);
    }
    painter->restore();
}

void TextField::keepOnOneLine()
{
    // Block ends and line separators, last first so that earlier positions stay put.
    QTextDocument *doc = document();
    QList<int> breaks;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        for (int i = 0; i < text.size(); ++i) {
            if (text.at(i) == QChar::LineSeparator || text.at(i) == u'\n' || text.at(i) == u'\r')
                breaks.append(block.position() + i);
        }
        if (block.next().isValid())
            breaks.append(block.position() + int(text.size()));
    }
    if (breaks.isEmpty())
        return;
    QTextCursor cursor(doc);
    // Part of the edit that brought the breaks in, so undoing that does not bring them back.
    cursor.joinPreviousEditBlock();
    const int last = doc->characterCount() - 1; // the document's closing separator
    for (auto it = breaks.crbegin(); it != breaks.crend(); ++it) {
        const int at = *it;
        // A break between two words becomes a space; one at either end or beside a space (a
        // copied address with its line end) just goes.
        const bool between = at > 0 && at + 1 < last && !doc->characterAt(at - 1).isSpace() && !doc->characterAt(at + 1).isSpace();
        cursor.setPosition(at);
        cursor.setPosition(at + 1, QTextCursor::KeepAnchor);
        if (between)
            cursor.insertText(QStringLiteral(" "));
        else
            cursor.removeSelectedText();
    }
    cursor.endEditBlock();
}

void TextField::scrollToCaret()
{
    if (!m_input)
        return;
    document()->size(); // lays the text out if it is not yet
    const QRectF caret = inputMethodQuery(Qt::ImCursorRectangle).toRectF();
    if (!isOneLineInput()) {
        // A box of several lines follows the caret up and down, never past the text's ends.
        const double height = m_box.height();
        double scroll = m_scrollY;
        if (caret.top() < scroll)
            scroll = caret.top();
        else if (caret.bottom() > scroll + height)
            scroll = caret.bottom() - height;
        const double highest = std::max(0.0, std::max(document()->size().height(), caret.bottom()) - height);
        setScroll(0, std::clamp(scroll, 0.0, highest));
        return;
    }
    const QTextBlock block = document()->firstBlock();
    const QTextLayout *layout = block.layout();
    if (!layout || layout->lineCount() == 0) {
        setScroll(0, 0);
        return;
    }
    const QTextLine line = layout->lineAt(0);
    const double left = layout->position().x() + line.naturalTextRect().left();
    const double right = left + line.naturalTextWidth();
    const double width = m_box.width();
    double scroll = m_scroll;
    if (caret.left() < scroll)
        scroll = caret.left();
    else if (caret.right() > scroll + width)
        scroll = caret.right() - width;
    // Never past the text's ends: a short text sits where its alignment puts it, and deleting
    // at the end of a long one brings its start back in rather than leaving the box half empty.
    const double lowest = std::min(0.0, left);
    const double highest = std::max(lowest, std::max({width, right, caret.right()}) - width);
    setScroll(std::clamp(scroll, lowest, highest), 0);
}

void TextField::setScroll(double x, double y)
{
    if (x == m_scroll && y == m_scrollY)
        return;
    prepareGeometryChange();
    m_scroll = x;
    m_scrollY = y;
    m_box.moveTopLeft(QPointF(x, y));
    // Item coordinates stay the document's, so the editor's hit-testing, caret repaints and
    // input-method rectangles need no translating; only the placing moves the text under the box.
    m_applyingScroll = true;
    setTransform(QTransform::fromTranslate(-x, -y) * m_placement);
    m_applyingScroll = false;
}

void TextField::setMaxBytes(int bytes)
{
    m_maxBytes = bytes;
    if (m_input && !m_editing) {
        m_editing = true;
        keepWithinMaxBytes();
        m_editing = false;
    }
}

void TextField::keepWithinMaxBytes()
{
    if (m_maxBytes <= 0)
        return;
    qsizetype excess = toPlainText().toUtf8().size() - m_maxBytes;
    if (excess <= 0)
        return;
    // What was just typed or pasted ends at the caret: the end of it goes, a character at a
    // time (never half of one), until the text fits.
    QTextCursor cursor = textCursor();
    cursor.clearSelection();
    cursor.joinPreviousEditBlock();
    while (excess > 0) {
        if (cursor.position() == 0)
            cursor.movePosition(QTextCursor::End);
        QTextCursor character = cursor;
        character.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
        const qsizetype bytes = character.selectedText().toUtf8().size();
        if (bytes == 0)
            break;
        character.removeSelectedText();
        cursor = character;
        excess -= bytes;
    }
    cursor.endEditBlock();
    setTextCursor(cursor);
}

QVariant TextField::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemTransformChange && m_input && !m_applyingScroll) {
        m_placement = value.value<QTransform>();
        return QVariant::fromValue(QTransform::fromTranslate(-m_scroll, -m_scrollY) * m_placement);
    }
    return QGraphicsTextItem::itemChange(change, value);
}

QPainterPath TextField::shape() const
{
    // The text's own rectangle reaches past the box once it scrolls; a press counts where it shows.
    if (!m_input)
        return QGraphicsTextItem::shape();
    QPainterPath path;
    path.addRect(m_box);
    return path;
}

bool TextField::contains(const QPointF &point) const
{
    if (!m_input)
        return QGraphicsTextItem::contains(point);
    return m_box.contains(point);
}

void TextField::keyPressEvent(QKeyEvent *event)
{
    if (isOneLineInput() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->ignore(); // nothing to break; whoever is above may act on it
        return;
    }
    QGraphicsTextItem::keyPressEvent(event);
    scrollToCaret();
}

void TextField::inputMethodEvent(QInputMethodEvent *event)
{
    QGraphicsTextItem::inputMethodEvent(event);
    scrollToCaret(); // the composition moves the caret without changing the document
}

void TextField::onTheLine(QGraphicsSceneMouseEvent *event) const
{
    // The box is taller than its line: a press above or below the text still means the
    // place across it, not the start or the end of the text.
    if (!isOneLineInput())
        return;
    const QTextLayout *layout = document()->firstBlock().layout();
    if (!layout || layout->lineCount() == 0)
        return;
    const QTextLine line = layout->lineAt(0);
    event->setPos(QPointF(event->pos().x(), layout->position().y() + line.y() + line.height() / 2));
}

void TextField::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    onTheLine(event);
    QGraphicsTextItem::mousePressEvent(event);
    scrollToCaret();
}

void TextField::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    onTheLine(event);
    QGraphicsTextItem::mouseMoveEvent(event);
    scrollToCaret(); // selecting past an edge drags the text along
}

void TextField::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    onTheLine(event);
    QGraphicsTextItem::mouseReleaseEvent(event);
    scrollToCaret();
}

void TextField::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    onTheLine(event);
    QGraphicsTextItem::mouseDoubleClickEvent(event);
    scrollToCaret();
}
