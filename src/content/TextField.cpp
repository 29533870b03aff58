#include "TextField.h"

#include <QPainter>
#include <QTextDocument>
#include <QTextOption>

TextField::TextField(const TextFieldDef &def, QGraphicsItem *parent)
    : QGraphicsTextItem(parent), m_box(0, 0, def.box.width(), def.box.height()), m_html(def.html), m_input(def.input)
{
    QFont font(def.font);
    font.setPixelSize(std::max(1, int(std::lround(def.size))));
    font.setBold(def.bold);
    setFont(font);
    setDefaultTextColor(def.color);
    document()->setDocumentMargin(0);
    setTextWidth(m_box.width());
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(Qt::Alignment(def.align));
    document()->setDefaultTextOption(option);
    if (m_input)
        setTextInteractionFlags(Qt::TextEditorInteraction);
    setText(def.text);
}

void TextField::setText(const QString &text)
{
    if (m_html)
        setHtmlText(text);
    else
        setPlainText(text);
}

void TextField::setHtmlText(const QString &html)
{
    setHtml(html);
}

void TextField::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    painter->save();
    painter->setClipRect(m_box, Qt::IntersectClip);
    QGraphicsTextItem::paint(painter, option, widget);
    painter->restore();
}
