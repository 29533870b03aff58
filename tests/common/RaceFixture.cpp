/*
 * Sets up a complete small race in a temporary folder and a real window. The constructor resets
 * shared state, fills the Global fields, then writes spritesheets, settings and libraries in turn
 * and has the managers load the last two. The window and its GPU context come last, and only if
 * the libraries loaded; ready() reports whether both steps worked. Since the ticker is manual,
 * time passes only through advance.
 */
#include "RaceFixture.h"

#include "screens/Global.h"
#include "screens/race/Track.h"
#include "screens/race/Contestant.h"
#include "common/Spin.h"
#include "content/SettingsManager.h"
#include "core/Save.h"
#include "core/StateManager.h"
#include "platform/io/SingletonGuard.h"
#include "platform/gl/Stage3DManager.h"
#include "platform/gl/Stage3DProxy.h"
#include "platform/display/StageView.h"
#include "platform/io/Ticker.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTest>

namespace {

PartDef instance(const QString &symbol, const QString &name, QPointF at)
{
    PartDef part;
    part.kind = PartDef::Instance;
    part.symbol = symbol;
    part.name = name;
    part.transform = QTransform::fromTranslate(at.x(), at.y());
    return part;
}

// A part covers frame 1 alone by default, so one rectangle is added per frame: with frames = 3 the
// symbol gets three shapes, on frames 1, 2 and 3, and looks the same on each.
SymbolDef box(const QString &name, QRectF rect, QColor colour, int frames = 1)
{
    SymbolDef symbol = LibraryFixture::symbol(name, frames);
    for (int f = 1; f <= frames; ++f)
        LibraryFixture::rect(symbol, rect, colour, f, f);
    return symbol;
}

} // namespace

RaceFixture::RaceFixture(QSize screen)
{
    qputenv("BRAMBLE_SCREEN", QByteArray::number(screen.width()) + 'x' + QByteArray::number(screen.height()));
    SingletonGuard::resetAllForTesting();
    // The stage fixture points BRAMBLE_STORAGE at its own new folder, so it is built before Save
    // is opened again.
    m_stage = std::make_unique<StageFixture>(screen);
    Save::closeForTesting();
    Save::init();
    Global::stage = &m_stage->stage();
    Global::stageWidth = screen.width();
    Global::stageHeight = screen.height();
    // The smaller ratio wins, so the whole 1920 x 1080 layout fits: a 960 x 720 screen gives
    // min(0.5, 0.667) = 0.5.
    Global::scaleFactor = std::min(screen.width() / 1920.0, screen.height() / 1080.0);
    Global::currentTrack = std::make_shared<Track>(QStringLiteral("Track1"), 30, 10);
    Global::contestant1 = std::make_shared<Contestant>();
    Global::contestant1->setDogID(1);
    Global::currentContestant = Global::contestant1;
    Global::mic = nullptr;
    Global::best_score = false;
    writeSheets();
    writeSettings();
    m_ready = writeLibraries() && showStage(screen);
}

RaceFixture::~RaceFixture()
{
    // Runs while the stage still exists, since m_stage is a member and goes after this body. The
    // view is dropped before the stage it shows, and Save is closed before the storage folder is
    // removed along with the stage fixture.
    SingletonGuard::resetAllForTesting();
    Global::stage3DProxy = nullptr;
    Global::stage3DManager = nullptr;
    m_view.reset();
    Save::closeForTesting();
    Global::stage = nullptr;
    Global::screenFreeze = QImage();
}

void RaceFixture::advance(qint64 ms)
{
    // In frame-sized steps, letting queued work (loaders, paints) run between them.
    for (qint64 done = 0; done < ms; done += 42) {
        // The last step is cut to what remains: 100 ms runs as 42, 42 and 16. Zero or a negative
        // time does nothing.
        m_stage->advance(std::min<qint64>(42, ms - done));
        QCoreApplication::processEvents();
    }
}

void RaceFixture::writeSheets()
{
    // Full-size frames: a tree 64 x 128, a sausage 32 x 24, a cloud 128 x 64.
    struct Frame { const char *sheet; const char *name; QRect rect; QRgb colour; };
    const QList<Frame> frames = {
        {"props", "tree", QRect(0, 0, 64, 128), TREE},
        {"props", "sausage", QRect(72, 0, 32, 24), SAUSAGE},
        {"clouds", "cloud", QRect(0, 0, 128, 64), 0xffffffff},
    };
    const QList<QPair<QString, double>> classes = {{"x4", 1.0}, {"x2", 0.5}, {"x1", 0.25}};
    // Each sheet is painted once at 128 x 128 and then saved in three sizes, while the JSON keeps
    // the full-size coordinates in every folder. In x1 the image is 32 x 32, so the tree covers 16
    // x 32 pixels there although its entry still says 64 x 128.
    for (const char *sheet : {"props", "clouds"}) {
        QImage full(128, 128, QImage::Format_ARGB32);
        full.fill(Qt::transparent);
        QJsonObject all;
        QPainter painter(&full);
        for (const Frame &f : frames) {
            if (qstrcmp(f.sheet, sheet) != 0)
                continue;
            painter.fillRect(f.rect, QColor::fromRgba(f.colour));
            all.insert(QString::fromLatin1(f.name),
                       QJsonObject{{"frame", QJsonObject{{"x", f.rect.x()}, {"y", f.rect.y()}, {"w", f.rect.width()},
                                                         {"h", f.rect.height()}}}});
        }
        // Ends painting before the image is scaled and saved below.
        painter.end();
        for (const auto &[folder, scale] : classes) {
            const QString path = m_dir.filePath(folder + '/' + QString::fromLatin1(sheet));
            QDir().mkpath(path);
            full.scaled(full.size() * scale).save(path + '/' + sheet + ".png");
            QFile json(path + '/' + sheet + ".json");
            json.open(QIODevice::WriteOnly);
            json.write(QJsonDocument(QJsonObject{{"frames", all}}).toJson());
        }
    }
}

void RaceFixture::writeSettings()
{
    QString sheets;
    // The star in each path takes the place of the size folder, x4, x2 or x1, under which
    // writeSheets saved the sheet.
    for (const char *sheet : {"props", "clouds"})
        sheets += QStringLiteral("<spritesheet name=\"%1\"><img loc=\"%2/*/%1/%1.png\"/><json loc=\"%2/*/%1/%1.json\"/>"
                                 "</spritesheet>")
                      .arg(QString::fromLatin1(sheet), m_dir.path());
    // The track also names a sheet that has no spritesheet element, placed between the two real
    // ones, so a reader of the list has to get past it to reach "clouds".
    const QString xml = QStringLiteral("<xml><gain>85</gain><spritesheets>%1</spritesheets><tracks>"
                                       "<track name=\"Track1\" spritesheets=\"props, nosuchsheet, clouds\"/>"
                                       "</tracks></xml>")
                            .arg(sheets);
    QFile file(m_dir.filePath(QStringLiteral("settings.xml")));
    file.open(QIODevice::WriteOnly);
    file.write(xml.toUtf8());
    // Closing flushes the text to disk before the manager reads the file by name.
    file.close();
    SettingsManager::init(file.fileName());
    bool done = false;
    QObject::connect(SettingsManager::getInstance(), &SettingsManager::complete, [&done] { done = true; });
    SettingsManager::load();
    // A timeout only prints a warning; m_ready does not take it into account.
    if (!QTest::qWaitFor([&done] { return done; }, 5000))
        qWarning("the settings document did not load");
}

bool RaceFixture::writeLibraries()
{
    SymbolDef marker = box(QStringLiteral("Marker"), QRectF(-10, -10, 20, 20), Qt::red);
    SymbolDef prop = box(QStringLiteral("PropMark"), QRectF(-8, -8, 16, 16), Qt::blue);
    SymbolDef track = LibraryFixture::symbol(QStringLiteral("Track1"));
    // The ground is added before the road, so the road strips lie over it. Its colour is the same
    // as GRASS.
    LibraryFixture::rect(track, QRectF(0, 0, 800, 800), QColor(0x66, 0x99, 0x33));
    // The road along the camera path.
    for (const QRectF &road : {QRectF(210, 210, 380, 80), QRectF(510, 210, 80, 380), QRectF(210, 510, 380, 80),
                               QRectF(210, 210, 80, 380)})
        LibraryFixture::rect(track, road, QColor::fromRgb(ROAD));
    const QList<QPointF> corners = {{250, 250}, {550, 250}, {550, 550}, {250, 550}};
    // The numbers in the names run from camPoint_0 to camPoint_3 clockwise from the top left,
    // following the order of corners.
    for (int i = 0; i < 4; ++i)
        track.parts.push_back(instance(QStringLiteral("Marker"), QStringLiteral("camPoint_%1").arg(i), corners[i]));
    // All six points lie outside the road's 210 to 590 square. The instances share one name, whose
    // last two parts match a sheet and a frame made by writeSheets.
    for (const QPointF &at : {QPointF(700, 250), QPointF(700, 550), QPointF(100, 250), QPointF(100, 550),
                              QPointF(400, 100), QPointF(400, 700)})
        track.parts.push_back(instance(QStringLiteral("PropMark"), QStringLiteral("obj_props_tree"), at));
    // Side midpoints, (250 + 550) / 2 = 400, so the sausages lie on the camera path itself.
    for (const QPointF &at : {QPointF(550, 400), QPointF(400, 550), QPointF(250, 400), QPointF(400, 250)})
        track.parts.push_back(instance(QStringLiteral("PropMark"), QStringLiteral("collectable_props_sausage"), at));

    const QVector<SymbolDef> scenes = {
        box(QStringLiteral("LoaderScreen"), QRectF(0, 0, 1920, 1080), QColor(0x30, 0x30, 0x90)),
        box(QStringLiteral("SausageStars"), QRectF(-50, -100, 100, 100), Qt::yellow, 3),
        box(QStringLiteral("GameTimer"), QRectF(0, 0, 200, 120), QColor(0xe0, 0x40, 0x40)),
        box(QStringLiteral("GameScore"), QRectF(0, 0, 200, 120), QColor(0x40, 0x40, 0xe0)),
        box(QStringLiteral("GamePaw"), QRectF(0, 0, 160, 160), QColor(0xf0, 0xa0, 0x20)),
        box(QStringLiteral("GameClick"), QRectF(-80, -40, 160, 80), Qt::white),
    };
    const QVector<SymbolDef> assets = {
        box(QStringLiteral("Three"), QRectF(-100, -100, 200, 200), Qt::magenta),
        box(QStringLiteral("Two"), QRectF(-100, -100, 200, 200), Qt::magenta),
        box(QStringLiteral("One"), QRectF(-100, -100, 200, 200), Qt::magenta),
    };
    // The rectangle runs from -300 to 0 vertically and from -150 to 150 across, which puts the
    // origin at the middle of the bottom edge.
    const QVector<SymbolDef> dogs = {box(QStringLiteral("Dog1"), QRectF(-150, -300, 300, 300), QColor(0x8b, 0x5a, 0x2b), 4)};
    // The write calls are arguments, so all four files are finished and closed before loading
    // begins.
    return LibraryFixture::loadLibraries({m_libraries.write(QStringLiteral("Tracks"), {marker, prop, track}),
                                          m_libraries.write(QStringLiteral("scenes"), scenes),
                                          m_libraries.write(QStringLiteral("assets"), assets),
                                          m_libraries.write(QStringLiteral("dogs"), dogs)});
}

bool RaceFixture::showStage(QSize screen)
{
    // As in the app: the GPU context request makes the slot's window on the next frame.
    m_view = std::make_unique<StageView>(&m_stage->stage());
    m_view->showOnDevice();
    // Without an exposed window there is no point in asking for a GPU context, so the fixture
    // gives up here and stays not ready.
    if (!QTest::qWaitForWindowExposed(m_view.get()))
        return false;
    m_stage->stage().setSize(screen);
    Global::stage3DManager = Stage3DManager::getStage3DManager(&m_stage->stage());
    Global::stage3DProxy = Global::stage3DManager->getFreeStage3DProxy();
    Global::stage3DProxy->setColor(QColor(0x79F4F6));
    Global::stage3DProxy->setVisible(false);
    Stage3DProxy::setKeepFrames(true); // the suites read the frames back
    // The ticker is manual, so the frame that the context request waits for has to be made by
    // hand. The context itself may arrive later, through the event loop, which is why it is then
    // polled for up to five seconds.
    m_stage->advance(1);
    return QTest::qWaitFor([] { return Global::stage3DProxy->hasContext(); }, 5000)
        && m_view->cover();
}
