#include "common/LibraryFixture.h"
#include "content/AssetLibraryManager.h"
#include "content/Clip.h"
#include "platform/display/Fonts.h"

#include <QtTest>

// Shipped art records opacity inside its shapes; a clip's own opacity (a dimmed button, a
// fade) must still show through when it is drawn.
class TestClipOpacity : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        Fonts::registerEmbeddedFonts();
        QVERIFY(LibraryFixture::loadShipped());
    }

    void halfOpacityBlendsWithWhatIsBelow()
    {
        DisplayObject root;
        Clip *button = AssetLibraryManager::getMC(QStringLiteral("scenes"), QStringLiteral("SettingsBtn"));
        root.addChild(button);
        const QRectF box = button->bounds();
        const QTransform shift = QTransform::fromTranslate(-box.left(), -box.top());
        const QSize size = box.size().toSize();
        const QImage full = root.drawToImage(size, shift, Qt::white);
        button->setOpacity(0.5);
        const QImage half = root.drawToImage(size, shift, Qt::white);

        // The most colourful pixel of the art must come out halfway to white.
        QPoint darkest;
        int lowest = 3 * 255;
        for (int y = 0; y < size.height(); y += 2) {
            for (int x = 0; x < size.width(); x += 2) {
                const QColor c = full.pixelColor(x, y);
                if (c.red() + c.green() + c.blue() < lowest) {
                    lowest = c.red() + c.green() + c.blue();
                    darkest = {x, y};
                }
            }
        }
        QVERIFY(lowest < 3 * 200);
        const QColor art = full.pixelColor(darkest);
        const QColor dimmed = half.pixelColor(darkest);
        QVERIFY2(qAbs(dimmed.red() - (art.red() + 255) / 2) <= 4, qPrintable(dimmed.name()));
        QVERIFY2(qAbs(dimmed.green() - (art.green() + 255) / 2) <= 4, qPrintable(dimmed.name()));
        QVERIFY2(qAbs(dimmed.blue() - (art.blue() + 255) / 2) <= 4, qPrintable(dimmed.name()));
    }
};

QTEST_MAIN(TestClipOpacity)
#include "tst_clip_opacity.moc"
