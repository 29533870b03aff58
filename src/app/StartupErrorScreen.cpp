#include "StartupErrorScreen.h"

#include "platform/RectShape.h"

#include <QFont>
#include <QGraphicsTextItem>
#include <QTextDocument>
#include <QTextOption>

StartupErrorScreen::StartupErrorScreen(const QString &file, double width, double height, QGraphicsItem *parent)
    : DisplayObject(parent), m_file(file)
{
    setName(QStringLiteral("StartupErrorScreen"));
    auto *background = new RectShape(QRectF(0, 0, width, height), QColor(0x1d3557));
    background->setName(QStringLiteral("background"));
    addChild(background);

    auto *label = new QGraphicsTextItem;
    label->setObjectName(QStringLiteral("message"));
    label->setDefaultTextColor(Qt::white);
    QFont font;
    font.setPixelSize(std::max(14, int(height / 22)));
    label->setFont(font);
    label->setTextWidth(width * 0.8);
    label->setPlainText(text());
    label->document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
    label->setPos(width * 0.1, std::max(0.0, (height - label->boundingRect().height()) / 2));
    addChild(label);
}

QString StartupErrorScreen::welshText(const QString &file)
{
    return QStringLiteral("Mae'n ddrwg gennym! Does dim modd agor yr ap.\nMae ffeil ar goll neu wedi torri: %1\n"
                          "Gosodwch yr ap eto, os gwelwch yn dda.").arg(file);
}

QString StartupErrorScreen::englishText(const QString &file)
{
    return QStringLiteral("Sorry! The app cannot start.\nA file is missing or cannot be read: %1\n"
                          "Please install the app again.").arg(file);
}

QString StartupErrorScreen::text() const
{
    return welshText(m_file) + QStringLiteral("\n\n") + englishText(m_file);
}
