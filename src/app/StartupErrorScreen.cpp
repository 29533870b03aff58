/*
 * Lays out a plain background and one text label in the constructor, from the size it is given,
 * and does not lay them out again afterwards. The message joins a Welsh and an English half, each
 * picked by the cause, with the detail filled in.
 */
#include "StartupErrorScreen.h"

#include "platform/display/RectShape.h"

#include <QFont>
#include <QGraphicsTextItem>
#include <QTextDocument>
#include <QTextOption>

StartupErrorScreen::StartupErrorScreen(Cause cause, const QString &detail, double width, double height,
                                       QGraphicsItem *parent)
    : DisplayObject(parent), m_cause(cause), m_detail(detail)
{
    setName(QStringLiteral("StartupErrorScreen"));
    auto *background = new RectShape(QRectF(0, 0, width, height), QColor(0x1d3557));
    background->setName(QStringLiteral("background"));
    addChild(background);

    auto *label = new QGraphicsTextItem;
    label->setObjectName(QStringLiteral("message"));
    label->setDefaultTextColor(Qt::white);
    QFont font;
    // A 22nd of the height, but at least 14 pixels: 1080 gives 49, while 240 would give 10 and is
    // raised to 14.
    font.setPixelSize(std::max(14, int(height / 22)));
    label->setFont(font);
    // The width must be set before the height is measured below, since wrapping decides how tall
    // the text is.
    label->setTextWidth(width * 0.8);
    label->setPlainText(text());
    label->document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
    // The tenth left on each side centres the label. Text taller than the screen starts at 0, so
    // its beginning stays visible.
    label->setPos(width * 0.1, std::max(0.0, (height - label->boundingRect().height()) / 2));
    addChild(label);
}

QString StartupErrorScreen::welshText(Cause cause, const QString &detail)
{
    if (cause == Cause::Fault)
        return QStringLiteral("Mae'n ddrwg gennym! Does dim modd i'r ap barhau.\nAeth rhywbeth o'i le yn yr ap: %1\n"
                              "Gosodwch yr ap eto, os gwelwch yn dda.").arg(detail);
    // Any cause but Fault gets the file wording, so a new cause needs a branch here and in
    // englishText().
    return QStringLiteral("Mae'n ddrwg gennym! Does dim modd agor yr ap.\nMae ffeil ar goll neu wedi torri: %1\n"
                          "Gosodwch yr ap eto, os gwelwch yn dda.").arg(detail);
}

QString StartupErrorScreen::englishText(Cause cause, const QString &detail)
{
    if (cause == Cause::Fault)
        return QStringLiteral("Sorry! The app cannot go on.\nSomething went wrong inside the app: %1\n"
                              "Please install the app again.").arg(detail);
    return QStringLiteral("Sorry! The app cannot start.\nA file is missing or cannot be read: %1\n"
                          "Please install the app again.").arg(detail);
}

QString StartupErrorScreen::text() const
{
    return welshText(m_cause, m_detail) + QStringLiteral("\n\n") + englishText(m_cause, m_detail);
}
