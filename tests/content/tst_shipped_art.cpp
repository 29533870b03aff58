#include "common/LibraryFixture.h"
#include "common/StageFixture.h"
#include "content/AssetLibraryManager.h"
#include "content/AssetLibraryLoaderDO.h"
#include "content/Clip.h"
#include "content/TextField.h"
#include "platform/Fonts.h"
#include "platform/Storage.h"
#include "platform/Ticker.h"
#include "platform/XmlLoader.h"

#include <QFile>
#include <QImage>
#include <QTest>
#include <QTextDocument>

namespace {

// The menu and the splash are scaled to cover the screen. A 4:3 screen cuts 240 design pixels
// off each side (16:10 about 96); a phone wider than 16:9 cuts the top and the bottom (19.5:9
// about 97, 20:9 about 108). What must be seen or touched stays inside this band.
constexpr double SAFE_LEFT = 260;
constexpr double SAFE_RIGHT = 1660;
constexpr double SAFE_TOP = 115;
constexpr double SAFE_BOTTOM = 965;
// The presenter rises into the bottom centre of the screen; on a 20:9 phone his ears reach
// design y 537.
const QRectF PRESENTER_AREA(700, 500, 520, 580);
// The small logo (top left) and the settings button (top right) are placed on the screen, at
// the screen's scale factor; from 4:3 to 20:9 they cover at most these parts of the art (the
// logo reaches x 575 on 4:3 and y 292 on 20:9, the settings button x 1515 on 4:3 and y 284 on
// 20:9).
const QRectF LOGO_AREA(0, 0, 660, 310);
const QRectF SETTINGS_AREA(1500, 0, 420, 300);

bool insideSafeBand(const QRectF &part)
{
    return part.left() >= SAFE_LEFT && part.right() <= SAFE_RIGHT && part.top() >= SAFE_TOP && part.bottom() <= SAFE_BOTTOM;
}

QString describe(const QRectF &part)
{
    return QStringLiteral("%1,%2 %3x%4").arg(part.x()).arg(part.y()).arg(part.width()).arg(part.height());
}

QString shippedText(const QString &language, const QString &key)
{
    XmlDocument document = XmlLoader::parseFile(Storage::appFile(QStringLiteral("xml/lang_%1.xml").arg(language)));
    if (!document)
        return {};
    return QString::fromUtf8(document->document_element().child("language").child(key.toUtf8().constData()).text().get());
}

} // namespace

// What the screens take from the libraries built from art/: every symbol they name, with the
// children they reach for.
class TestShippedArt : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        Fonts::registerEmbeddedFonts();
        QVERIFY(LibraryFixture::loadShipped());
    }
    void cleanupTestCase() { AssetLibraryManager::destroy(); }

    void menuHasTheSixFeatureClips_data()
    {
        QTest::addColumn<QString>("feature");
        for (const char *f : {"poll", "about", "game", "pimp", "video", "send"})
            QTest::newRow(f) << f;
    }
    void menuHasTheSixFeatureClips()
    {
        QFETCH(QString, feature);
        std::unique_ptr<Clip> menu(AssetLibraryManager::getMC(QStringLiteral("scenes"), QStringLiteral("MenuScreenMC")));
        QCOMPARE(menu->bounds(), QRectF(0, 0, 1920, 1080));
        Clip *clip = menu->childClip(feature + QStringLiteral("_mc"));
        TextField *label = clip->textField(feature + QStringLiteral("_btn_lbl"));
        label->setText(QStringLiteral("Zoomalong?"));
        Clip *button = clip->button(feature + QStringLiteral("_button"));
        // Grows from its middle: the clip's origin is the button's centre.
        QVERIFY(std::abs(button->bounds().center().x()) < 2 && std::abs(button->bounds().center().y()) < 12);
        QVERIFY(button->bounds().width() >= 200); // a large touch target
    }

    void menuFeaturesStayInTheSafeArea_data() { menuHasTheSixFeatureClips_data(); }
    void menuFeaturesStayInTheSafeArea()
    {
        QFETCH(QString, feature);
        std::unique_ptr<Clip> menu(AssetLibraryManager::getMC(QStringLiteral("scenes"), QStringLiteral("MenuScreenMC")));
        Clip *clip = menu->childClip(feature + QStringLiteral("_mc"));
        Clip *button = clip->button(feature + QStringLiteral("_button"));
        TextField *label = clip->textField(feature + QStringLiteral("_btn_lbl"));
        const QRectF parts[] = {button->mapRectToItem(menu.get(), button->bounds()),
                                label->mapRectToItem(menu.get(), label->box())};
        for (const QRectF &part : parts) {
            const QString where = describe(part);
            QVERIFY2(insideSafeBand(part), qPrintable(where));
            QVERIFY2(!part.intersects(PRESENTER_AREA), qPrintable(where));
            QVERIFY2(!part.intersects(LOGO_AREA) && !part.intersects(SETTINGS_AREA), qPrintable(where));
        }
    }

    void menuFeaturesKeepApart()
    {
        // Packed into the safe band, no feature's button or label may run into another's.
        std::unique_ptr<Clip> menu(AssetLibraryManager::getMC(QStringLiteral("scenes"), QStringLiteral("MenuScreenMC")));
        QList<QPair<QString, QRectF>> parts;
        for (const char *f : {"poll", "about", "game", "pimp", "video", "send"}) {
            const QString feature = QString::fromLatin1(f);
            Clip *clip = menu->childClip(feature + QStringLiteral("_mc"));
            Clip *button = clip->button(feature + QStringLiteral("_button"));
            TextField *label = clip->textField(feature + QStringLiteral("_btn_lbl"));
            parts.append({feature, button->mapRectToItem(menu.get(), button->bounds())});
            parts.append({feature, label->mapRectToItem(menu.get(), label->box())});
        }
        for (qsizetype i = 0; i < parts.size(); ++i) {
            for (qsizetype j = i + 1; j < parts.size(); ++j) {
                if (parts[i].first == parts[j].first)
                    continue;
                const QString pair = parts[i].first + QStringLiteral(" ") + describe(parts[i].second) + QStringLiteral(" / ")
                                     + parts[j].first + QStringLiteral(" ") + describe(parts[j].second);
                QVERIFY2(!parts[i].second.intersects(parts[j].second), qPrintable(pair));
            }
        }
    }

    void menuLabelsFitAtTheArtsSize_data()
    {
        QTest::addColumn<QString>("feature");
        QTest::addColumn<QString>("language");
        for (const char *f : {"poll", "about", "game", "pimp", "video", "send"}) {
            for (const char *l : {"en", "cy"})
                QTest::addRow("%s %s", f, l) << f << l;
        }
    }
    void menuLabelsFitAtTheArtsSize()
    {
        QFETCH(QString, feature);
        QFETCH(QString, language);
        const QString text = shippedText(language, feature + QStringLiteral("_button"));
        QVERIFY(!text.isEmpty());
        std::unique_ptr<Clip> menu(AssetLibraryManager::getMC(QStringLiteral("scenes"), QStringLiteral("MenuScreenMC")));
        TextField *label = menu->childClip(feature + QStringLiteral("_mc"))->textField(feature + QStringLiteral("_btn_lbl"));
        QVERIFY(label->isSingleLine());
        label->setText(text);
        // The shipped label needs no shrinking: the box is wide enough at the art's size.
        QCOMPARE(label->fontPixelSize(), label->artPixelSize());
        QVERIFY2(label->document()->idealWidth() <= label->box().width(), qPrintable(text));
    }

    void cornerButtonsAreCentredButtons_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *b : {"SettingsBtn", "HomeBtn", "BackBtn", "InfoBtn", "CloseBtn2"})
            QTest::newRow(b) << b;
    }
    void cornerButtonsAreCentredButtons()
    {
        QFETCH(QString, name);
        std::unique_ptr<Clip> button(AssetLibraryManager::getMC(QStringLiteral("scenes"), name));
        QVERIFY(button->isButton());
        QVERIFY(std::abs(button->bounds().center().x()) < 2 && std::abs(button->bounds().center().y()) < 4);
    }

    void messageWindows_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("html");
        QTest::newRow("GenericMessage") << "GenericMessage" << false;
        QTest::newRow("TandCMC") << "TandCMC" << true;
    }
    void messageWindows()
    {
        QFETCH(QString, name);
        QFETCH(bool, html);
        StageFixture fixture;
        std::unique_ptr<Clip> window(AssetLibraryManager::getMC(QStringLiteral("scenes"), name));
        QCOMPARE(window->bounds(), QRectF(0, 0, 1920, 1080));
        QCOMPARE(window->textField(QStringLiteral("message_txt"))->isHtml(), html);
        window->button(QStringLiteral("back_btn"));
        Clip *confirm = window->button(QStringLiteral("confirm_btn"));
        QVERIFY(confirm->totalFrames() >= 3);
        // The button keeps the colour it shows: playing on the stage changes nothing.
        fixture.stage().addChild(window.get());
        confirm->gotoAndStop(2);
        fixture.advance(500);
        QCOMPARE(confirm->currentFrame(), 2);
        window->removeFromParent();
    }

    void loaderAnimatesAndSplashFillsTheScreen()
    {
        StageFixture fixture;
        std::unique_ptr<Clip> loader(AssetLibraryManager::getMC(QStringLiteral("scenes"), QStringLiteral("LoaderScreen")));
        QVERIFY(loader->totalFrames() > 1);
        fixture.stage().addChild(loader.get());
        fixture.advance(200);
        QVERIFY(loader->currentFrame() > 1);
        loader->removeFromParent();
        std::unique_ptr<Clip> splash(AssetLibraryManager::getMC(QStringLiteral("scenes"), QStringLiteral("SplashScreenMC")));
        QCOMPARE(splash->bounds(), QRectF(0, 0, 1920, 1080));
        TextField *title = splash->textField(QStringLiteral("title_txt"));
        const QRectF box = title->mapRectToItem(splash.get(), title->box());
        QVERIFY2(insideSafeBand(box), qPrintable(describe(box)));
    }

    void otherLibrariesHoldSymbols()
    {
        for (const QString &library : {QStringLiteral("Tracks"), QStringLiteral("assets"), QStringLiteral("dogs"), QStringLiteral("dognoses")}) {
            const auto &completed = AssetLibraryManager::getInstance()->completed();
            auto it = std::find_if(completed.begin(), completed.end(), [&](auto *r) { return r->name() == library; });
            QVERIFY(it != completed.end());
        }
        for (const char *n : {"Three", "Two", "One"})
            std::unique_ptr<Clip>(AssetLibraryManager::getMC(QStringLiteral("assets"), QString::fromLatin1(n)));
    }

    void launchImages()
    {
        QCOMPARE(QImage(Storage::appFile(QStringLiteral("assets/launch/defaultSD.png"))).size(), QSize(960, 540));
        QCOMPARE(QImage(Storage::appFile(QStringLiteral("assets/launch/defaultHD.png"))).size(), QSize(1920, 1080));
    }
};

QTEST_MAIN(TestShippedArt)
#include "tst_shipped_art.moc"
