/*
 * Checks the shipped libraries and XML documents against the names, sizes and positions that the
 * screens rely on. The libraries are loaded once before the first test and stay in
 * AssetLibraryManager until the last; each test fetches the symbols it needs, looks up children by
 * name and measures them in the coordinates of the 1920 x 1080 screen or the 2048 x 2048 track.
 * Tests with a _data partner run once for each row of its table. Animated clips are put on a
 * StageFixture, advanced, and taken off again before the test ends. The helpers in the anonymous
 * namespace read the shipped files directly, so expected values do not pass through the settings
 * manager.
 */
#include "common/LibraryFixture.h"
#include "common/StageFixture.h"
#include "content/AssetLibraryManager.h"
#include "content/AssetLibraryLoaderDO.h"
#include "content/Clip.h"
#include "content/TextField.h"
#include "platform/display/Fonts.h"
#include "platform/io/Storage.h"
#include "platform/io/Ticker.h"
#include "platform/io/XmlLoader.h"

#include <QFile>
#include <QGraphicsObject>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineF>
#include <QTest>
#include <QTextDocument>

namespace {

// The menu and the splash are scaled to cover the screen. A 4:3 screen cuts 240 design pixels
// off each side (16:10 about 96); a phone wider than 16:9 cuts the top and the bottom (19.5:9
// about 97, 20:9 about 108). What must be seen or touched stays inside this band.
constexpr double SAFE_LEFT = 260;
// 1920 - 260, the mirror of the left edge. The 4:3 cut follows from 1080 x 4 / 3 = 1440 visible
// pixels, (1920 - 1440) / 2 = 240 a side, so 20 pixels remain as a margin.
constexpr double SAFE_RIGHT = 1660;
// On 20:9 the visible height is 1920 x 9 / 20 = 864, so (1080 - 864) / 2 = 108 is cut and 7 pixels
// are left over. The bottom edge is 1080 - 115.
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
// Reaches from x 1500 to the right edge, 15 pixels further in than the button gets on 4:3, and 16
// pixels lower than it gets on 20:9.
const QRectF SETTINGS_AREA(1500, 0, 420, 300);

// The edges belong to the band: a part that starts exactly at x 260 passes. The rectangle must
// already be in the coordinates of the whole screen, not of the clip it lies in.
bool insideSafeBand(const QRectF &part)
{
    return part.left() >= SAFE_LEFT && part.right() <= SAFE_RIGHT && part.top() >= SAFE_TOP && part.bottom() <= SAFE_BOTTOM;
}

// For failure messages: a rectangle at 260,115 that is 1400 wide and 850 high reads "260,115
// 1400x850".
QString describe(const QRectF &part)
{
    return QStringLiteral("%1,%2 %3x%4").arg(part.x()).arg(part.y()).arg(part.width()).arg(part.height());
}

// An unreadable document and a missing key both give an empty string, because pugixml lets a
// lookup go on through empty nodes. The label tests check for that before they measure, as an
// empty label would fit any box.
QString shippedText(const QString &language, const QString &key)
{
    XmlDocument document = XmlLoader::parseFile(Storage::appFile(QStringLiteral("xml/lang_%1.xml").arg(language)));
    if (!document)
        return {};
    return QString::fromUtf8(document->document_element().child("language").child(key.toUtf8().constData()).text().get());
}

// The frame names of a shipped scene spritesheet at full size.
QStringList sheetFrames(const QString &sheet)
{
    // Both %1 take the sheet's name, so "trees" reads assets/spritesheets/x4/trees/trees.json. The
    // frame names are the keys of its "frames" object; a file that cannot be opened, or has no
    // such object, gives an empty list.
    QFile file(Storage::appFile(QStringLiteral("assets/spritesheets/x4/%1/%1.json").arg(sheet)));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("frames")).toObject().keys();
}

// The spritesheets the settings document lists for a track.
QStringList trackSheets(const QString &track)
{
    XmlDocument document = XmlLoader::parseFile(Storage::appFile(QStringLiteral("xml/settings.xml")));
    // The first track with the name decides. Blanks are removed before the split, so "skybox,
    // trees" gives the same two names as "skybox,trees"; a name that is not found gives an empty
    // list.
    for (const pugi::xml_node entry : document->document_element().child("tracks").children("track")) {
        if (QString::fromUtf8(entry.attribute("name").value()) == track)
            return QString::fromUtf8(entry.attribute("spritesheets").value()).remove(QLatin1Char(' ')).split(QLatin1Char(','));
    }
    return {};
}

// The position is the child's origin in the coordinates of the clip that holds it, so children of
// one track can be compared with each other directly.
struct TrackChild
{
    QString name;
    QPointF position;
};

QList<TrackChild> namedChildren(Clip *clip)
{
    QList<TrackChild> children;
    for (QGraphicsItem *item : clip->childItems()) {
        // Only a QGraphicsObject carries an object name, so plain items and unnamed clips are
        // skipped. Mapping the origin to the parent also takes in any shift held in the child's
        // transform, which pos() alone would miss.
        if (auto *object = item->toGraphicsObject(); object && !object->objectName().isEmpty())
            children.append({object->objectName(), item->mapToParent(QPointF())});
    }
    return children;
}

// The camera path of a track clip, by marker number: "camPoint_" and N for N from 0 up to the
// number of the clip's children.
QList<QPointF> cameraPath(Clip *clip)
{
    // The order of the points follows the marker numbers, not the order of the children in the
    // clip. Gap-free numbering of k markers ends at k - 1, which is below the number of children,
    // so the loop reaches them all.
    const QList<TrackChild> children = namedChildren(clip);
    QList<QPointF> path;
    for (int n = 0; n < clip->childItems().size(); ++n) {
        for (const TrackChild &child : children) {
            if (child.name == QStringLiteral("camPoint_%1").arg(n))
                path.append(child.position);
        }
    }
    return path;
}

// The shortest distance from p to any segment of the closed path; the modulo joins the last point
// to the first. An empty path gives 1e9, which reads as far away from everything.
double distanceToPath(const QList<QPointF> &path, QPointF p)
{
    double best = 1e9;
    for (qsizetype i = 0; i < path.size(); ++i) {
        const QPointF a = path[i], b = path[(i + 1) % path.size()];
        const QPointF ab = b - a;
        const double len2 = QPointF::dotProduct(ab, ab);
        // t is where p falls along the segment, held between its ends. From (0,0) to (100,0), the
        // point (130,40) gives 1.3, cut to 1, and so a distance of 50 from the end point. Two
        // equal points would divide by zero, hence the test of len2.
        const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / len2, 0.0, 1.0) : 0.0;
        best = std::min(best, QLineF(p, a + t * ab).length());
    }
    return best;
}

// A text field by its path of child names, "again_btn/btn_lbl".
TextField *fieldAt(Clip *clip, const QString &path)
{
    // All parts but the last are child clips to step into, and the last is the field. A path
    // without a slash, such as "choose_txt", is looked up on the clip itself.
    const QStringList parts = path.split(QLatin1Char('/'));
    for (qsizetype i = 0; i + 1 < parts.size(); ++i)
        clip = clip->childClip(parts[i]);
    return clip->textField(parts.last());
}

// The caller passes the rectangle because clips are measured by bounds() and fields by box(). The
// result includes the scale and position of every item between inner and outer.
QRectF boundsIn(Clip *outer, QGraphicsItem *inner, const QRectF &rect)
{
    return inner->mapRectToItem(outer, rect);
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
        // The label tests compare measured text with boxes, so the fonts must be registered before
        // any text is laid out. If the load below fails, QtTest skips the tests that follow.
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
        // getMC() hands over a clip that the test owns; the unique_ptr deletes it at the end, also
        // when a failed check returns early.
        std::unique_ptr<Clip> menu(AssetLibraryManager::getMC(QStringLiteral("scenes"), QStringLiteral("MenuScreenMC")));
        QCOMPARE(menu->bounds(), QRectF(0, 0, 1920, 1080));
        // The three names share the feature as their stem: "poll" gives poll_mc, and inside it
        // poll_btn_lbl and poll_button.
        Clip *clip = menu->childClip(feature + QStringLiteral("_mc"));
        TextField *label = clip->textField(feature + QStringLiteral("_btn_lbl"));
        label->setText(QStringLiteral("Zoomalong?"));
        Clip *button = clip->button(feature + QStringLiteral("_button"));
        // Grows from its middle: the clip's origin is the button's centre.
        QVERIFY(std::abs(button->bounds().center().x()) < 2 && std::abs(button->bounds().center().y()) < 12);
        QVERIFY(button->bounds().width() >= 200); // a large touch target
    }

    // Uses the same six rows; a feature added to that table is checked here as well.
    void menuFeaturesStayInTheSafeArea_data() { menuHasTheSixFeatureClips_data(); }
    void menuFeaturesStayInTheSafeArea()
    {
        QFETCH(QString, feature);
        std::unique_ptr<Clip> menu(AssetLibraryManager::getMC(QStringLiteral("scenes"), QStringLiteral("MenuScreenMC")));
        Clip *clip = menu->childClip(feature + QStringLiteral("_mc"));
        Clip *button = clip->button(feature + QStringLiteral("_button"));
        TextField *label = clip->textField(feature + QStringLiteral("_btn_lbl"));
        // The label is measured by its box, not by its present text, so the result holds for every
        // text that fits the box, in either language.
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
        // Six features with a button and a label each make 12 rectangles. Of their 66 pairs, the 6
        // within one feature are skipped, since a label belongs with its own button. Rectangles
        // that merely share an edge do not count as intersecting.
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
        // The language documents file the label under the button's name, "poll_button", not under
        // the name of the text field.
        const QString text = shippedText(language, feature + QStringLiteral("_button"));
        QVERIFY(!text.isEmpty());
        std::unique_ptr<Clip> menu(AssetLibraryManager::getMC(QStringLiteral("scenes"), QStringLiteral("MenuScreenMC")));
        TextField *label = menu->childClip(feature + QStringLiteral("_mc"))->textField(feature + QStringLiteral("_btn_lbl"));
        QVERIFY(label->isSingleLine());
        // The size is compared after the text is set, since that is when a label that is too long
        // would shrink. The ideal width is then checked too, so an equal font size alone is not
        // enough.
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
        // The symbol itself must be a button here; it is not a clip that holds one. The centre may
        // be off by less than 2 across and 4 down.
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
        // Declared before the window, so the window is destroyed first. A check that fails while
        // the window is on the stage then still deletes it before the stage goes.
        StageFixture fixture;
        std::unique_ptr<Clip> window(AssetLibraryManager::getMC(QStringLiteral("scenes"), name));
        QCOMPARE(window->bounds(), QRectF(0, 0, 1920, 1080));
        QCOMPARE(window->textField(QStringLiteral("message_txt"))->isHtml(), html);
        window->button(QStringLiteral("back_btn"));
        Clip *confirm = window->button(QStringLiteral("confirm_btn"));
        // With at least three frames there is a frame after the second, so a clip that went on
        // playing would be seen to leave it.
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
        // Nothing calls play(): being on the stage while time advances must be enough to move the
        // loader past its first frame.
        fixture.stage().addChild(loader.get());
        fixture.advance(200);
        QVERIFY(loader->currentFrame() > 1);
        loader->removeFromParent();
        std::unique_ptr<Clip> splash(AssetLibraryManager::getMC(QStringLiteral("scenes"), QStringLiteral("SplashScreenMC")));
        QCOMPARE(splash->bounds(), QRectF(0, 0, 1920, 1080));
        TextField *title = splash->textField(QStringLiteral("title_txt"));
        // The title's box is tested, not its text, so any title that fits the box stays visible on
        // every screen shape listed above.
        const QRectF box = title->mapRectToItem(splash.get(), title->box());
        QVERIFY2(insideSafeBand(box), qPrintable(describe(box)));
    }

    void otherLibrariesHoldSymbols()
    {
        for (const QString &library : {QStringLiteral("Tracks"), QStringLiteral("assets"), QStringLiteral("dogs"), QStringLiteral("dognoses")}) {
            const auto &completed = AssetLibraryManager::getInstance()->completed();
            // Looks the library up by name among the completed loaders, so neither their number
            // nor their order matters.
            auto it = std::find_if(completed.begin(), completed.end(), [&](auto *r) { return r->name() == library; });
            QVERIFY(it != completed.end());
        }
        // Each countdown symbol is fetched and deleted at once; nothing about its looks is
        // checked.
        for (const char *n : {"Three", "Two", "One"})
            std::unique_ptr<Clip>(AssetLibraryManager::getMC(QStringLiteral("assets"), QString::fromLatin1(n)));
    }

    void tracksAreSquareWithGroundTilesOfAPowerOfTwo_data()
    {
        QTest::addColumn<QString>("track");
        for (const char *t : {"Track1", "Track2", "Track3"})
            QTest::newRow(t) << t;
    }
    void tracksAreSquareWithGroundTilesOfAPowerOfTwo()
    {
        QFETCH(QString, track);
        std::unique_ptr<Clip> clip(AssetLibraryManager::getMC(QStringLiteral("Tracks"), track));
        // The ground image runs from the origin to the clip's size; tiles are width / 8 at every race scale.
        QCOMPARE(clip->bounds(), QRectF(0, 0, 2048, 2048));
        // 2048 / 8 = 256, and 256 & 255 is 0, which holds only for a power of two. The comparison
        // of the bounds above ties the constant to the art.
        const int tile = 2048 / 8;
        QCOMPARE(tile & (tile - 1), 0);
    }

    void trackPathIsAClosedLoopOfAFullSpeedLapOf15To20Seconds_data() { tracksAreSquareWithGroundTilesOfAPowerOfTwo_data(); }
    void trackPathIsAClosedLoopOfAFullSpeedLapOf15To20Seconds()
    {
        QFETCH(QString, track);
        std::unique_ptr<Clip> clip(AssetLibraryManager::getMC(QStringLiteral("Tracks"), track));
        const QList<QPointF> path = cameraPath(clip.get());
        int markers = 0;
        // Counted by prefix alone, while the path is found by number. A marker whose suffix is not
        // a plain number within range is counted here but absent from the path, and the sizes then
        // differ.
        for (const TrackChild &child : namedChildren(clip.get()))
            markers += child.name.startsWith(QStringLiteral("camPoint_"));
        QCOMPARE(path.size(), markers); // numbered 0, 1, 2, ... without gaps
        QVERIFY(path.size() >= 8);
        double lap = 0;
        for (qsizetype i = 0; i < path.size(); ++i) {
            // The last segment runs from the last marker back to the first, so the lap is closed
            // and that joint has to meet the same limits as the others.
            const double segment = QLineF(path[i], path[(i + 1) % path.size()]).length();
            QVERIFY2(segment > 20 && segment < 120, qPrintable(QStringLiteral("segment %1: %2").arg(i).arg(segment)));
            lap += segment;
            // The rectangle ends at 1948, so each marker stays 100 units clear of all four edges
            // of the track.
            QVERIFY(QRectF(100, 100, 1848, 1848).contains(path[i]));
        }
        // At the full speed of 100 units a second.
        QVERIFY2(lap >= 1500 && lap <= 2000, qPrintable(QString::number(lap)));
    }

    void trackPropsAndSausagesComeFromTheTracksSheets_data() { tracksAreSquareWithGroundTilesOfAPowerOfTwo_data(); }
    void trackPropsAndSausagesComeFromTheTracksSheets()
    {
        QFETCH(QString, track);
        const QStringList sheets = trackSheets(track);
        QVERIFY(!sheets.isEmpty());
        std::unique_ptr<Clip> clip(AssetLibraryManager::getMC(QStringLiteral("Tracks"), track));
        const QList<QPointF> path = cameraPath(clip.get());
        int props = 0;
        QList<QPointF> sausages;
        for (const TrackChild &child : namedChildren(clip.get())) {
            // Names are read as kind, sheet and frame: "obj_trees_random" means a prop from the
            // sheet "trees" with no fixed frame. Camera markers and other children have a
            // different first part and are passed over.
            const QStringList parts = child.name.split(QLatin1Char('_'));
            if (parts[0] != QStringLiteral("obj") && parts[0] != QStringLiteral("collectable"))
                continue;
            // The size is tested first, so parts[1] is only read when it exists. A failure returns
            // from the test, which makes parts[2] on the next line valid too.
            QVERIFY2(parts.size() >= 3 && sheets.contains(parts[1]), qPrintable(child.name));
            // "random" stands in for a frame name and is accepted without looking in the sheet;
            // any other name must be one of the sheet's frames, spelled exactly.
            QVERIFY2(parts[2] == QStringLiteral("random") || sheetFrames(parts[1]).contains(parts[2]), qPrintable(child.name));
            QVERIFY2(QRectF(0, 0, 2048, 2048).contains(child.position), qPrintable(child.name));
            if (parts[0] == QStringLiteral("obj")) {
                ++props;
                // Props stand beside the path, not on it, where the dog runs through them.
                QVERIFY2(distanceToPath(path, child.position) > 50, qPrintable(child.name));
            } else {
                sausages.append(child.position);
                // On the path: the camera passes within the pick-up range of 100 units.
                QVERIFY2(distanceToPath(path, child.position) < 30, qPrintable(child.name));
            }
        }
        QVERIFY2(props >= 80, qPrintable(QString::number(props)));
        QVERIFY(sausages.size() >= 10 && sausages.size() <= 25);
        // Spread out: no two picked up at once.
        for (qsizetype i = 0; i < sausages.size(); ++i) {
            // Each pair is compared once. 80 is a straight distance, so two sausages on
            // neighbouring bends must keep apart as well.
            for (qsizetype j = i + 1; j < sausages.size(); ++j)
                QVERIFY(QLineF(sausages[i], sausages[j]).length() > 80);
        }
    }

    void sceneSheetsHaveManyPictures_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<int>("least");
        // The numbers are lower bounds, so adding pictures to a sheet needs no change here, while
        // losing some below the bound fails.
        const std::pair<const char *, int> sheets[] = {{"skybox", 3}, {"trees", 6}, {"assets", 6}, {"misc", 6}, {"beachassets", 10},
                                                      {"grass", 4}, {"beachfence", 3}, {"cityhouses", 5}, {"cityshops1", 3},
                                                      {"cityshops2", 3}, {"cityassets", 8}, {"app", 3}, {"clouds", 3}};
        for (const auto &[sheet, least] : sheets)
            QTest::newRow(sheet) << sheet << least;
    }
    void sceneSheetsHaveManyPictures()
    {
        QFETCH(QString, sheet);
        QFETCH(int, least);
        const QStringList frames = sheetFrames(sheet);
        QVERIFY2(frames.size() >= least, qPrintable(frames.join(QLatin1Char(' '))));
        // The track test takes only the third part as the frame: a frame "big_tree" in
        // "obj_trees_big_tree" would be looked up as "big".
        for (const QString &frame : frames)
            QVERIFY2(!frame.contains(QLatin1Char('_')), qPrintable(frame)); // track clips split names at "_"
        // These two sheets are shipped as jpg, all others in the table as png. The picture must
        // exist in all three sizes, for example assets/spritesheets/x2/skybox/skybox.jpg.
        const QString ext = sheet == QStringLiteral("app") || sheet == QStringLiteral("skybox") ? QStringLiteral("jpg") : QStringLiteral("png");
        for (const char *size : {"x1", "x2", "x4"})
            QVERIFY(QFile::exists(Storage::appFile(QStringLiteral("assets/spritesheets/%1/%2/%2.%3").arg(QString::fromLatin1(size), sheet, ext))));
    }

    void theSausageIsAFrameOfASheetEveryTrackLoads()
    {
        // The frame and the sheet are checked apart: the picture must be in "misc", and each track
        // must list "misc" among its sheets.
        QVERIFY(sheetFrames(QStringLiteral("misc")).contains(QStringLiteral("sausage")));
        for (const char *t : {"Track1", "Track2", "Track3"})
            QVERIFY(trackSheets(QString::fromLatin1(t)).contains(QStringLiteral("misc")));
    }

    void runningDogsStandOnTheirOriginAndLoop_data()
    {
        QTest::addColumn<int>("dog");
        for (int d = 1; d <= 4; ++d)
            QTest::addRow("Dog%d", d) << d;
    }
    void runningDogsStandOnTheirOriginAndLoop()
    {
        QFETCH(int, dog);
        std::unique_ptr<Clip> clip(AssetLibraryManager::getMC(QStringLiteral("dogs"), QStringLiteral("Dog%1").arg(dog)));
        QVERIFY(clip->totalFrames() >= 4);
        // Frames count from 1, so the last one is totalFrames() itself. Every frame is measured,
        // as a single stride that reaches too far would show during the run.
        for (int f = 1; f <= clip->totalFrames(); ++f) {
            clip->gotoAndStop(f);
            const QRectF b = clip->bounds();
            // Drawn upwards from the bottom centre of the screen; a third or so of its height.
            QVERIFY2(b.bottom() <= 12 && b.bottom() > -20 && std::abs(b.center().x()) < 40, qPrintable(describe(b)));
            QVERIFY2(b.height() >= 300 && b.height() <= 480 && b.width() <= 400, qPrintable(describe(b)));
        }
        // The loop above leaves the clip stopped on its last frame, so it has to be started again;
        // otherwise isPlaying() would be false whatever the art does.
        clip->gotoAndPlay(1);
        StageFixture fixture;
        fixture.stage().addChild(clip.get());
        fixture.advance(1000);
        QVERIFY(clip->isPlaying()); // a looping run, never stopped by the art
        // The fixture was created after the clip and is destroyed before it, so the clip leaves
        // the stage first and remains the unique_ptr's to delete.
        clip->removeFromParent();
        std::unique_ptr<Clip>(AssetLibraryManager::getMC(QStringLiteral("dognoses"), QStringLiteral("DogNose%1").arg(dog)));
    }

    void raceOverlayClips()
    {
        for (const char *n : {"GameTimer", "GameScore", "GamePaw"}) {
            std::unique_ptr<Clip> clip(AssetLibraryManager::getMC(QStringLiteral("scenes"), QString::fromLatin1(n)));
            QCOMPARE(clip->totalFrames(), 1);
            // Still images whose size holds the 60 px numbers.
            QVERIFY2(clip->width() >= 180 && clip->width() <= 300 && clip->height() >= 180 && clip->height() <= 300, n);
        }
        // The race writes the seconds centred 20 px right of and below the timer's middle, and the
        // score 20 px below the score badge's middle: there lie the dial and the plate, in one colour.
        const std::tuple<const char *, QPointF, QColor> numbers[] = {{"GameTimer", QPointF(20, 20), QColor(0x3d7ddb)},
                                                                    {"GameScore", QPointF(0, 20), QColor(0xf25f5c)}};
        for (const auto &[n, offset, colour] : numbers) {
            std::unique_ptr<Clip> badge(AssetLibraryManager::getMC(QStringLiteral("scenes"), QString::fromLatin1(n)));
            const QRectF b = badge->bounds();
            // The shift moves the top left of the bounds to pixel 0,0. Without it, art that lies
            // left of or above its origin would fall outside the image.
            const QImage image = badge->drawToImage(b.size().toSize(), QTransform::fromTranslate(-b.x(), -b.y()));
            // In image pixels: a badge of 200 x 200 has its middle at 100,100, and the timer's
            // offset makes that 120,120.
            const QPointF middle = QPointF(b.width() / 2, b.height() / 2) + offset;
            // The middle and the four corners of an area 90 wide and 60 high around the number;
            // all five must show the colour.
            for (const QPointF &d : {QPointF(0, 0), QPointF(-45, -30), QPointF(45, 30), QPointF(-45, 30), QPointF(45, -30)}) {
                const QColor seen = image.pixelColor((middle + d).toPoint());
                // The differences of the three channels are added up and must stay below 150.
                // Shading is allowed, a different colour is not: white against the timer's blue
                // gives 194 + 130 + 36 = 360.
                QVERIFY2(std::abs(seen.red() - colour.red()) + std::abs(seen.green() - colour.green()) + std::abs(seen.blue() - colour.blue()) < 150,
                         qPrintable(QStringLiteral("%1 at %2,%3: %4").arg(n).arg(d.x()).arg(d.y()).arg(seen.name())));
            }
        }
        std::unique_ptr<Clip> hint(AssetLibraryManager::getMC(QStringLiteral("scenes"), QStringLiteral("GameClick")));
        QVERIFY(hint->totalFrames() > 1);
        std::unique_ptr<Clip> stars(AssetLibraryManager::getMC(QStringLiteral("scenes"), QStringLiteral("SausageStars")));
        QVERIFY(stars->totalFrames() >= 6);
        // Frame 1 is the still, empty one it stops on again after the burst.
        stars->gotoAndStop(1);
        QVERIFY(stars->bounds().isEmpty());
        stars->gotoAndStop(3);
        QVERIFY(!stars->bounds().isEmpty());
        StageFixture fixture;
        fixture.stage().addChild(stars.get());
        // Starts on frame 2, because frame 1 is where the clip rests. After 2000 the burst has run
        // through and come back, and the clip must have stopped by itself.
        stars->gotoAndPlay(2);
        fixture.advance(2000);
        QCOMPARE(stars->currentFrame(), 1);
        QVERIFY(!stars->isPlaying());
        stars->removeFromParent();
    }

    void setUpScreensCoverTheScreen_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *n : {"StingScreen", "InfoScreen", "DogSelection", "CloseUp1", "CloseUp2", "CloseUp3", "CloseUp4", "MapSelection",
                              "ScoreScreen1", "ScoreScreen2", "ScoreScreen3", "ScoreScreen4"})
            QTest::newRow(n) << n;
    }
    void setUpScreensCoverTheScreen()
    {
        QFETCH(QString, name);
        std::unique_ptr<Clip> clip(AssetLibraryManager::getMC(QStringLiteral("scenes"), name));
        // Each frame must have exactly the screen's bounds: an animated part that sticks out in
        // one frame fails, and so does a background that is missing from one.
        for (int f = 1; f <= clip->totalFrames(); ++f) {
            clip->gotoAndStop(f);
            QCOMPARE(clip->bounds(), QRectF(0, 0, 1920, 1080));
        }
    }

    void stingScreenEntersAndStopsOnItsLastFrame()
    {
        std::unique_ptr<Clip> sting(AssetLibraryManager::getMC(QStringLiteral("scenes"), QStringLiteral("StingScreen")));
        QVERIFY(sting->totalFrames() > 1);
        StageFixture fixture;
        fixture.stage().addChild(sting.get());
        // The entrance plays by itself once on the stage, and 3000 has to be enough for it to
        // reach the last frame and stop there.
        fixture.advance(3000);
        QCOMPARE(sting->currentFrame(), sting->totalFrames());
        QVERIFY(!sting->isPlaying());
        // Removed only after the entrance has ended. The clip keeps its last frame, so the buttons
        // below are measured where the player finds them.
        sting->removeFromParent();
        // Starts as an empty rectangle, which intersects nothing, so the first button passes and
        // the second is compared with it.
        QRectF previous;
        for (const char *b : {"touch_btn", "voice_btn"}) {
            Clip *button = sting->button(QString::fromLatin1(b));
            button->textField(QStringLiteral("btn_lbl"));
            // Grows from its middle when hovered; a large target inside the safe band.
            QVERIFY(std::abs(button->bounds().center().x()) < 12 && std::abs(button->bounds().center().y()) < 12);
            const QRectF where = boundsIn(sting.get(), button, button->bounds());
            QVERIFY2(insideSafeBand(where) && where.width() >= 160, qPrintable(describe(where)));
            QVERIFY(!where.intersects(previous));
            previous = where;
        }
    }

    void instructionPagesFitTheSwiper_data()
    {
        QTest::addColumn<int>("page");
        for (int p = 1; p <= 5; ++p)
            QTest::addRow("InfoImage%d", p) << p;
    }
    void instructionPagesFitTheSwiper()
    {
        QFETCH(int, page);
        std::unique_ptr<Clip> clip(AssetLibraryManager::getMC(QStringLiteral("scenes"), QStringLiteral("InfoImage%1").arg(page)));
        // The instructions need a field that wraps; instructionTextsFitTheirPages then checks the
        // height that the wrapped text takes.
        QVERIFY(!clip->textField(QStringLiteral("info_txt"))->isSingleLine());
        for (const char *a : {"arrow_left_btn", "arrow_right_btn"}) {
            Clip *arrow = clip->childClip(QString::fromLatin1(a));
            QCOMPARE(arrow->totalFrames(), 2);
            StageFixture fixture;
            // A second copy of the page goes on the stage, so playing and the hover frame cannot
            // alter the first one, whose bounds are measured at the end.
            std::unique_ptr<Clip> probe(AssetLibraryManager::getMC(QStringLiteral("scenes"), QStringLiteral("InfoImage%1").arg(page)));
            fixture.stage().addChild(probe.get());
            probe->childClip(QString::fromLatin1(a))->gotoAndStop(2);
            fixture.advance(500);
            QCOMPARE(probe->childClip(QString::fromLatin1(a))->currentFrame(), 2); // the hover frame holds
            probe->removeFromParent();
        }
        // Only the first page offers the choice between voice and touch, so only there are the two
        // buttons and their labels looked up.
        if (page == 1) {
            for (const char *b : {"voice_btn", "touch_btn"})
                clip->childClip(QString::fromLatin1(b))->textField(QStringLiteral("btn_lbl"));
        }
        // Centred on its origin across, hanging from about the middle of the screen: the page and
        // the dots under it (at the page's height plus 19) stay inside the safe band.
        const QRectF b = clip->bounds();
        QVERIFY2(std::abs(b.center().x()) < 4 && b.width() <= 1400, qPrintable(describe(b)));
        // With the origin at y 540, the top of the page may lie at most 425 above it, and the
        // height may be at most 965 - 540 - 19 = 406.
        QVERIFY2(540 + b.top() >= 115 && 540 + b.height() + 19 <= 965, qPrintable(describe(b)));
    }

    void photoInstructionPagesCarryExactlyTheirNamedChildren_data()
    {
        QTest::addColumn<int>("page");
        for (int p = 1; p <= 6; ++p)
            QTest::addRow("CameraInfo%d", p) << p;
    }
    void photoInstructionPagesCarryExactlyTheirNamedChildren()
    {
        QFETCH(int, page);
        // Sorting makes the comparison independent of the order in which the art stacks its
        // children.
        const auto names = [](Clip *clip) {
            QStringList out;
            for (const TrackChild &child : namedChildren(clip))
                out << child.name;
            out.sort();
            return out;
        };
        std::unique_ptr<Clip> clip(AssetLibraryManager::getMC(QStringLiteral("scenes"), QStringLiteral("CameraInfo%1").arg(page)));
        // The whole list is compared, so a named child too many fails just as a missing one does.
        // Page 6 adds the form for the email.
        QStringList expected{QStringLiteral("info_txt"), QStringLiteral("title_mc")};
        if (page == 6)
            expected << QStringLiteral("email_mc");
        expected.sort();
        QCOMPARE(names(clip.get()), expected);
        QVERIFY(!clip->textField(QStringLiteral("info_txt"))->isSingleLine());
        // The title, Welsh on frame 1 and English on frame 2, is drawn: nothing named in it, and
        // each frame's letters sit in the middle of the red banner (page y -200 to -100).
        Clip *title = clip->childClip(QStringLiteral("title_mc"));
        QCOMPARE(title->totalFrames(), 2);
        for (int frame = 1; frame <= 2; ++frame) {
            title->gotoAndStop(frame);
            QCOMPARE(names(title), QStringList());
            const QRectF b = title->mapRectToItem(clip.get(), title->bounds());
            // The width must exceed 100, so a frame without letters cannot pass by being small and
            // centred.
            QVERIFY2(b.width() > 100 && std::abs(b.center().x()) < 4, qPrintable(describe(b)));
            // Leaves 5 pixels free at the top and bottom of the banner. Its middle is at y -150,
            // hence the + 150.
            QVERIFY2(b.top() >= -195 && b.bottom() <= -105 && std::abs(b.center().y() + 150) < 12, qPrintable(describe(b)));
        }
        if (page == 6) {
            // Written in alphabetical order, because names() returns a sorted list; a label added
            // here has to keep that order.
            const QStringList labels{QStringLiteral("from_lbl"), QStringLiteral("message_lbl"), QStringLiteral("sub_lbl"),
                                     QStringLiteral("to_lbl")};
            QCOMPARE(names(clip->childClip(QStringLiteral("email_mc"))), labels);
        }
    }

    void dogPickerButtons()
    {
        std::unique_ptr<Clip> clip(AssetLibraryManager::getMC(QStringLiteral("scenes"), QStringLiteral("DogSelection")));
        clip->textField(QStringLiteral("choose_txt"));
        QList<QRectF> cards;
        for (int d = 1; d <= 4; ++d) {
            Clip *button = clip->button(QStringLiteral("dog%1Btn").arg(d));
            QVERIFY(std::abs(button->bounds().center().x()) < 12 && std::abs(button->bounds().center().y()) < 12);
            const QRectF where = boundsIn(clip.get(), button, button->bounds());
            // Room to grow to 1.05 without touching a neighbour.
            const QRectF grown(where.center() - QPointF(where.width(), where.height()) * 0.525, where.size() * 1.05);
            QVERIFY2(insideSafeBand(where) && where.width() >= 160, qPrintable(describe(where)));
            // The button joins the list only after this loop, so it is not compared with itself.
            for (const QRectF &other : cards)
                QVERIFY(!grown.intersects(other));
            cards.append(where);
        }
    }

    void mapButtonsRestAtNineTenths_data()
    {
        QTest::addColumn<int>("track");
        for (int t = 1; t <= 3; ++t)
            QTest::addRow("track%d", t) << t;
    }
    void mapButtonsRestAtNineTenths()
    {
        QFETCH(int, track);
        std::unique_ptr<Clip> clip(AssetLibraryManager::getMC(QStringLiteral("scenes"), QStringLiteral("MapSelection")));
        clip->textField(QStringLiteral("choose_txt"));
        Clip *button = clip->button(QStringLiteral("track%1btn").arg(track));
        // The scale may sit in the item's transform or in its scale property; the product gives
        // the factor that is seen, wherever the art put it.
        QCOMPARE(button->transform().m11() * button->scale(), 0.9);
        button->textField(QStringLiteral("track%1text").arg(track));
        button->childClip(QStringLiteral("track%1star").arg(track))->textField(QStringLiteral("star_text"));
        QVERIFY(std::abs(button->bounds().center().x()) < 30); // the star sticks out on the right
        // At full size (hovered) it still stays inside the safe band.
        const QRectF where = boundsIn(clip.get(), button, button->bounds());
        // The button is measured at 0.9 of its size, so dividing by 0.9 gives the full size and
        // dividing by 1.8 half of that. A width of 270 becomes 300, starting 150 left of the
        // centre.
        const QRectF full(where.center() - QPointF(where.width(), where.height()) / 1.8, where.size() / 0.9);
        QVERIFY2(insideSafeBand(full), qPrintable(describe(full)));
    }

    void scoreScreens_data()
    {
        QTest::addColumn<int>("dog");
        for (int d = 1; d <= 4; ++d)
            QTest::addRow("ScoreScreen%d", d) << d;
    }
    void scoreScreens()
    {
        QFETCH(int, dog);
        std::unique_ptr<Clip> clip(AssetLibraryManager::getMC(QStringLiteral("scenes"), QStringLiteral("ScoreScreen%1").arg(dog)));
        clip->textField(QStringLiteral("scr_txt"));
        clip->childClip(QStringLiteral("personnal_best"))->textField(QStringLiteral("best_txt"));
        Clip *banner = clip->childClip(QStringLiteral("well_done_banner"));
        banner->textField(QStringLiteral("well_done_txt"));
        // Placed by its origin at the top middle of the screen, 50 down: it hangs from its origin.
        QVERIFY2(std::abs(banner->bounds().center().x()) < 12 && std::abs(banner->bounds().top()) < 12, qPrintable(describe(banner->bounds())));
        for (const char *b : {"again_btn", "new_btn"}) {
            Clip *button = clip->button(QString::fromLatin1(b));
            button->textField(QStringLiteral("btn_lbl"));
            QVERIFY(std::abs(button->bounds().center().x()) < 12 && std::abs(button->bounds().center().y()) < 12);
            QVERIFY(button->bounds().width() >= 300);
        }
        Clip *best = clip->childClip(QStringLiteral("personnal_best"));
        // Measured in the screen's coordinates, with the badge's own position and scale included,
        // since the safe band is defined there.
        const QRectF where = boundsIn(clip.get(), best, best->bounds());
        QVERIFY2(insideSafeBand(where), qPrintable(describe(where)));
    }

    void raceScreenLabelsFitAtTheArtsSize_data()
    {
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("language");
        // Symbol, path to the field, and text key. The key is listed apart because it can differ
        // from the field's name: "choose_txt" shows "choose_dog_txt" on one screen and
        // "choose_track_txt" on another.
        const char *rows[][3] = {{"StingScreen", "touch_btn/btn_lbl", "touch_btn"},
                                 {"StingScreen", "voice_btn/btn_lbl", "voice_btn"},
                                 {"InfoImage1", "touch_btn/btn_lbl", "touch_btn"},
                                 {"InfoImage1", "voice_btn/btn_lbl", "voice_btn"},
                                 {"DogSelection", "choose_txt", "choose_dog_txt"},
                                 {"MapSelection", "choose_txt", "choose_track_txt"},
                                 {"MapSelection", "track1btn/track1text", "track1text"},
                                 {"MapSelection", "track2btn/track2text", "track2text"},
                                 {"MapSelection", "track3btn/track3text", "track3text"},
                                 {"ScoreScreen1", "again_btn/btn_lbl", "again_btn"},
                                 {"ScoreScreen1", "new_btn/btn_lbl", "new_btn"},
                                 {"ScoreScreen1", "well_done_banner/well_done_txt", "well_done_txt"},
                                 {"ScoreScreen1", "personnal_best/best_txt", "best_txt"}};
        // Thirteen labels in two languages give 26 rows; the row name carries symbol, path and
        // language, so a failure points to the text that is too wide.
        for (const auto &row : rows) {
            for (const char *l : {"en", "cy"})
                QTest::addRow("%s %s %s", row[0], row[1], l) << row[0] << row[1] << row[2] << l;
        }
    }
    void raceScreenLabelsFitAtTheArtsSize()
    {
        QFETCH(QString, symbol);
        QFETCH(QString, field);
        QFETCH(QString, key);
        QFETCH(QString, language);
        const QString text = shippedText(language, key);
        QVERIFY(!text.isEmpty());
        std::unique_ptr<Clip> clip(AssetLibraryManager::getMC(QStringLiteral("scenes"), symbol));
        // Fields may lie inside a button or a banner, so the path is walked from the symbol down
        // to the field.
        TextField *label = fieldAt(clip.get(), field);
        QVERIFY(label->isSingleLine());
        label->setText(text);
        QCOMPARE(label->fontPixelSize(), label->artPixelSize());
        QVERIFY2(label->document()->idealWidth() <= label->box().width(), qPrintable(text));
    }

    void instructionTextsFitTheirPages_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("language");
        for (int p = 1; p <= 5; ++p) {
            for (const char *l : {"en", "cy"})
                QTest::addRow("%d %s", p, l) << p << l;
        }
    }
    void instructionTextsFitTheirPages()
    {
        QFETCH(int, page);
        QFETCH(QString, language);
        std::unique_ptr<Clip> clip(AssetLibraryManager::getMC(QStringLiteral("scenes"), QStringLiteral("InfoImage%1").arg(page)));
        TextField *text = clip->textField(QStringLiteral("info_txt"));
        text->setText(shippedText(language, QStringLiteral("game_instruc_%1").arg(page)));
        // The text wraps at the width of the box, so a text that is too long shows in the height
        // of the laid-out document.
        QVERIFY2(text->document()->size().height() <= text->box().height(), qPrintable(text->text()));
    }

    void launchImages()
    {
        // A file that is missing or cannot be decoded gives a null image of size 0 x 0, so these
        // comparisons also check that the images exist.
        QCOMPARE(QImage(Storage::appFile(QStringLiteral("assets/launch/defaultSD.png"))).size(), QSize(960, 540));
        QCOMPARE(QImage(Storage::appFile(QStringLiteral("assets/launch/defaultHD.png"))).size(), QSize(1920, 1080));
    }
};

QTEST_MAIN(TestShippedArt)
#include "tst_shipped_art.moc"
