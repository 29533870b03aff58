// artview: draws a symbol with the app's own runtime, for looking at the art.
//   artview SYMBOL OUT.png [SCALE] [FRAME|all|map|viewN[,DOG]] [FIELD=TEXT ...]
// Loads the five built libraries from the build's assets/, draws the symbol at SCALE (default
// 1; 0.4167 is an 800 × 480 screen) on a light checker; "all" puts every frame side by side.
// "map" draws a track clip from above as the race builds it: the ground, the camera path with
// its marker numbers, and every prop and sausage as its scene picture standing on its point.
// "viewN[,DOG]" draws what the race shows from camera marker N (a flat stand-in for the 3D scene).
#include "content/AssetLibraryManager.h"
#include "content/Clip.h"
#include "content/TextField.h"
#include "platform/io/BrambleError.h"
#include "platform/display/Fonts.h"
#include "platform/io/Storage.h"

#include <QApplication>
#include <QFile>
#include <QGraphicsObject>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTextStream>
#include <QtMath>
#include <cmath>

namespace {

// A track clip seen from above: the ground art with the markers hidden, the camera path, and the
// props and sausages drawn as their full-size scene pictures (0.2 unit a pixel), feet on their points.
QImage trackMap(Clip *clip, double scale)
{
    struct Child { QString name; QPointF at; QGraphicsItem *item; };
    QList<Child> children;
    for (QGraphicsItem *item : clip->childItems()) {
        if (auto *object = item->toGraphicsObject(); object && !object->objectName().isEmpty())
            children.append({object->objectName(), item->mapToParent(QPointF()), item});
    }
    QList<QPointF> path;
    // Markers are looked up by number, so the path follows their numbering and not the order of
    // the children. List positions match marker numbers as long as these run from 0 without gaps.
    for (int n = 0; n < clip->childItems().size(); ++n)
        for (const Child &c : children)
            if (c.name == QStringLiteral("camPoint_%1").arg(n))
                path.append(c.at);
    for (const Child &c : children) {
        // "obj_trees_oak" gives "obj". Opacity 0 keeps these items out of the ground image; their
        // points were saved above, and the clip stays changed afterwards.
        const QString kind = c.name.section(QLatin1Char('_'), 0, 0);
        if (kind == "obj" || kind == "collectable" || kind == "camPoint")
            c.item->setOpacity(0);
    }
    const QRectF bounds = clip->bounds();
    const QSize size(int(bounds.width() * scale), int(bounds.height() * scale));
    QImage image = clip->drawToImage(size, QTransform::fromScale(scale, scale), QColor(0x669933));
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // The painter gets the same scale as the ground image, so everything below is placed in the
    // clip's own units.
    painter.scale(scale, scale);
    painter.setPen(QPen(QColor(0x3d7ddb), 4, Qt::DashLine));
    // drawPolygon also joins the last marker back to the first, so the path shows as a closed
    // loop.
    painter.drawPolygon(QPolygonF(path));
    QFont font = painter.font();
    font.setPixelSize(22);
    painter.setFont(font);
    for (qsizetype i = 0; i < path.size(); ++i) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(i == 1 ? QColor(0xf25f5c) : QColor(0x3d7ddb));
        painter.drawEllipse(path[i], 9, 9);
        painter.setPen(Qt::black);
        painter.drawText(path[i] + QPointF(10, -10), QString::number(i));
    }
    // Pictures further down the map are drawn later, so nearer ones stand in front.
    std::sort(children.begin(), children.end(), [](const Child &a, const Child &b) { return a.at.y() < b.at.y(); });
    QHash<QString, QImage> sheets;
    QHash<QString, QJsonObject> frames;
    for (const Child &c : children) {
        // A name reads kind, sheet, frame: "obj_trees_oak" takes frame oak from sheet trees. Names
        // with fewer than three pieces do not say what to draw and are passed over.
        const QStringList parts = c.name.split(QLatin1Char('_'));
        if (parts.size() < 3 || (parts[0] != "obj" && parts[0] != "collectable"))
            continue;
        const QString sheet = parts[1];
        if (!sheets.contains(sheet)) {
            const QString base = Storage::appFile(QStringLiteral("assets/spritesheets/x4/%1/%1").arg(sheet));
            sheets.insert(sheet, QImage(QFile::exists(base + ".png") ? base + ".png" : base + ".jpg"));
            QFile json(base + ".json");
            json.open(QIODevice::ReadOnly);
            frames.insert(sheet, QJsonDocument::fromJson(json.readAll()).object().value("frames").toObject());
        }
        QString frame = parts[2];
        // The hash of the whole name picks the frame, so one name keeps its picture while other
        // names vary. A hash of 17 with 5 frames takes the key at index 2. The empty test avoids a
        // modulo by zero.
        if (frame == "random" && !frames[sheet].isEmpty())
            frame = frames[sheet].keys().at(int(qHash(c.name) % uint(frames[sheet].size())));
        const QJsonObject r = frames[sheet].value(frame).toObject().value("frame").toObject();
        const QRect source(r.value("x").toInt(), r.value("y").toInt(), r.value("w").toInt(), r.value("h").toInt());
        // A frame missing from the table reads as a 0 by 0 rectangle; a red circle then marks the
        // spot.
        if (source.isEmpty()) {
            painter.setPen(QPen(Qt::red, 6));
            painter.drawEllipse(c.at, 20, 20);
            continue;
        }
        // At 0.2 unit a pixel, a 100 by 50 picture standing on (300, 400) covers x 290 to 310 and
        // y 390 to 400.
        const QSizeF shown = QSizeF(source.size()) * 0.2;
        painter.drawImage(QRectF(c.at.x() - shown.width() / 2, c.at.y() - shown.height(), shown.width(), shown.height()),
                          sheets[sheet], source);
    }
    return image;
}

// The race's view of a track from camera marker N towards marker N + 1 (eye 29.8 units above the
// ground, field of view 45 degrees, a 1920 x 1080 screen), with the running dog in front: a
// stand-in for the 3D scene, for judging the sizes of the path, the props and the sausages.
QImage trackView(Clip *clip, int marker, int dog)
{
    struct Prop { QPointF at; QImage image; QRect source; QSize padded; };
    QList<QPointF> path;
    QList<Prop> props;
    QHash<QString, QImage> sheets;
    QHash<QString, QJsonObject> frames;
    QList<QPair<QString, QGraphicsItem *>> named;
    for (QGraphicsItem *item : clip->childItems())
        if (auto *object = item->toGraphicsObject(); object && !object->objectName().isEmpty())
            named.append({object->objectName(), item});
    for (int n = 0; n < clip->childItems().size(); ++n)
        for (const auto &c : named)
            if (c.first == QStringLiteral("camPoint_%1").arg(n))
                path.append(c.second->mapToParent(QPointF()));
    for (const auto &c : named) {
        const QStringList parts = c.first.split(QLatin1Char('_'));
        // Hiding must come before the ground is drawn further down, or the markers and props would
        // appear flat on the ground.
        if (parts[0] == "camPoint" || parts[0] == "obj" || parts[0] == "collectable")
            c.second->setOpacity(0);
        if (parts.size() < 3 || (parts[0] != "obj" && parts[0] != "collectable"))
            continue;
        const QString sheet = parts[1];
        if (!sheets.contains(sheet)) {
            const QString base = Storage::appFile(QStringLiteral("assets/spritesheets/x4/%1/%1").arg(sheet));
            sheets.insert(sheet, QImage(QFile::exists(base + ".png") ? base + ".png" : base + ".jpg"));
            QFile json(base + ".json");
            json.open(QIODevice::ReadOnly);
            frames.insert(sheet, QJsonDocument::fromJson(json.readAll()).object().value("frames").toObject());
        }
        QString frame = parts[2];
        // The same choice as in trackMap, so both views show the same picture for a prop.
        if (frame == "random" && !frames[sheet].isEmpty())
            frame = frames[sheet].keys().at(int(qHash(c.first) % uint(frames[sheet].size())));
        const QJsonObject r = frames[sheet].value(frame).toObject().value("frame").toObject();
        const QRect source(r.value("x").toInt(), r.value("y").toInt(), r.value("w").toInt(), r.value("h").toInt());
        auto pow2 = [](int v) { int p = 1; while (p < v) p *= 2; return p; };
        props.append({c.second->mapToParent(QPointF()), sheets[sheet], source, QSize(pow2(source.width()), pow2(source.height()))});
    }
    // No scaling here: a ground pixel is one clip unit, which is what the quad mapping below takes
    // as its source.
    const QImage ground = clip->drawToImage(clip->bounds().size().toSize(), {}, QColor(0x669933));
    // The last marker looks towards the first. With an empty path, max avoids a modulo by zero and
    // value returns the origin for both points; the 1e-9 below then keeps the division defined.
    const QPointF eye = path.value(marker), ahead = path.value((marker + 1) % std::max<qsizetype>(1, path.size()));
    QPointF fwd = ahead - eye;
    fwd /= std::max(1e-9, std::hypot(fwd.x(), fwd.y()));
    // y grows downwards, so the right of a heading (0, -1) is (1, 0).
    const QPointF right(-fwd.y(), fwd.x());
    // Half the screen height over the tangent of half the view angle: 540 / 0.4142 is about 1304
    // pixels.
    const double focal = 540 / std::tan(qDegreesToRadians(22.5)), height = 29.8;
    // Splits the offset from the eye into depth z along the heading and x to its right, then
    // divides by depth. A ground point 100 units ahead lands at 540 + 1304 * 29.8 / 100, about y =
    // 929. The result has no meaning for z at or below 0, so such points must not be drawn.
    auto project = [&](QPointF g, double up, double *depth) {
        const QPointF d = g - eye;
        const double z = d.x() * fwd.x() + d.y() * fwd.y(), x = d.x() * right.x() + d.y() * right.y();
        if (depth)
            *depth = z;
        return QPointF(960 + focal * x / z, 540 + focal * (height - up) / z);
    };
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0x79f4f6));
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPolygonF groundQuad, screenQuad;
    // Each corner is a sideways offset and a depth. The near edge at depth 12 projects to about y
    // = 3777, well below the screen, and the far edge at 4000 to about y = 550, just under the
    // horizon at 540.
    for (const QPointF &lz : {QPointF(-3000, 12), QPointF(3000, 12), QPointF(3000, 4000), QPointF(-3000, 4000)}) {
        const QPointF g = eye + fwd * lz.y() + right * lz.x();
        groundQuad << g;
        screenQuad << project(g, 0, nullptr);
    }
    QTransform toScreen;
    if (QTransform::quadToQuad(groundQuad, screenQuad, toScreen)) {
        painter.save();
        // The clip is set while the painter still works in screen coordinates; after setTransform
        // it would be taken in ground coordinates. It keeps ground outside the quad, such as that
        // behind the eye, off the picture.
        painter.setClipRegion(QRegion(screenQuad.toPolygon()));
        painter.setTransform(toScreen);
        painter.drawImage(0, 0, ground);
        painter.restore();
    }
    std::vector<std::pair<double, const Prop *>> order;
    for (const Prop &p : props) {
        double z = 0;
        project(p.at, 0, &z);
        // Drops props behind the eye or almost under it, where dividing by z would give mirrored
        // or huge pictures.
        if (z > 8)
            order.push_back({z, &p});
    }
    // Farthest first, so nearer props cover those behind them.
    std::sort(order.begin(), order.end(), [](auto &a, auto &b) { return a.first > b.first; });
    for (const auto &[z, p] : order) {
        const QPointF foot = project(p->at, 0, nullptr);
        // At depth 100, k is 1304 * 0.2 / 100, about 2.6, so a picture 40 pixels wide shows about
        // 104 wide.
        const double k = focal * 0.2 / z; // screen pixels per picture pixel
        const QSizeF shown = QSizeF(p->source.size()) * k;
        painter.drawImage(QRectF(foot.x() - shown.width() / 2, foot.y() - shown.height(), shown.width(), shown.height()), p->image, p->source);
    }
    std::unique_ptr<Clip> runner(AssetLibraryManager::getMC(QStringLiteral("dogs"), QStringLiteral("Dog%1").arg(dog)));
    painter.drawImage(0, 0, runner->drawToImage(image.size(), QTransform::fromTranslate(960, 1080)));
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    // Must happen before QApplication is built, which reads the variable to pick its platform; a
    // value set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2) {
        QTextStream(stderr) << "usage: artview SYMBOL OUT.png [SCALE] [FRAME|all|map|viewN[,DOG]]\n";
        return 2;
    }
    Fonts::registerEmbeddedFonts();
    const double scale = args.size() > 2 ? args[2].toDouble() : 1.0;
    const QString frameArg = args.size() > 3 ? args[3] : QStringLiteral("1");
    AssetLibraryManager::init(QStringList{"assets/Tracks.bal", "assets/libraries/assets.bal", "assets/libraries/dogs.bal",
                                          "assets/libraries/dognoses.bal", "assets/libraries/scenes.bal"});
    bool done = false;
    // Connected before load, so a signal sent during load itself is not missed.
    QObject::connect(AssetLibraryManager::getInstance(), &AssetLibraryManager::complete, [&] { done = true; });
    AssetLibraryManager::load();
    // The limit counts passes, not time; it keeps a load that never finishes from hanging the
    // tool.
    for (int i = 0; i < 10000 && !done; ++i)
        QCoreApplication::processEvents();
    if (!done) {
        QTextStream(stderr) << "artview: the libraries did not load\n";
        return 1;
    }
    try {
        std::unique_ptr<Clip> clip(AssetLibraryManager::getMC(QStringLiteral("scenes"), args[0]));
        // Fields start at the fifth argument, so SCALE and FRAME must be written out before them.
        // Just the first equals sign separates, so "score=a=b" sets "a=b". A name that leads to no
        // text field is ignored.
        for (const QString &arg : args.mid(4)) {
            if (auto *field = qobject_cast<TextField *>(clip->findDescendant(arg.section(QLatin1Char('='), 0, 0))))
                field->setText(arg.section(QLatin1Char('='), 1));
        }
        if (frameArg.startsWith("view")) {
            // "view3,2" means marker 3 and dog 2; with "view3" the missing dog reads as 0 and is
            // raised to 1.
            const QStringList spec = frameArg.mid(4).split(QLatin1Char(','));
            QImage view = trackView(clip.get(), spec.value(0).toInt(), std::max(1, spec.value(1).toInt()));
            view.scaled(int(1920 * scale), int(1080 * scale), Qt::IgnoreAspectRatio, Qt::SmoothTransformation).save(args[1]);
            return 0;
        }
        if (frameArg == "map") {
            trackMap(clip.get(), scale).save(args[1]);
            return 0;
        }
        QList<int> frames;
        if (frameArg == "all")
            for (int f = 1; f <= clip->totalFrames(); ++f)
                frames << f;
        else
            frames << frameArg.toInt();
        // Bounds over all the frames shown, so frames line up.
        QRectF bounds;
        for (int f : frames) {
            clip->gotoAndStop(f);
            bounds = bounds.united(clip->bounds());
        }
        const QSize cell(int(std::ceil(bounds.width() * scale)) + 8, int(std::ceil(bounds.height() * scale)) + 8);
        QImage image(cell.width() * int(frames.size()), cell.height(), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        for (int y = 0; y < image.height(); y += 16)
            for (int x = 0; x < image.width(); x += 16)
                painter.fillRect(x, y, 16, 16, ((x + y) / 16) % 2 ? QColor(0xe8e8e8) : QColor(0xffffff));
        for (int i = 0; i < frames.size(); ++i) {
            clip->gotoAndStop(frames[i]);
            // Applied left to right: the shared bounds move to the origin, are scaled, then shift
            // into cell i. With cells 109 wide, frame index 2 starts at x = 4 + 218 = 222.
            QTransform t = QTransform::fromTranslate(-bounds.x(), -bounds.y()) * QTransform::fromScale(scale, scale) *
                           QTransform::fromTranslate(4 + i * cell.width(), 4);
            painter.drawImage(0, 0, clip->drawToImage(image.size(), t));
        }
        painter.end();
        image.save(args[1]);
        // Bounds are printed in the symbol's units, before scaling, and cover just the frames
        // drawn.
        QTextStream(stdout) << args[0] << ": " << clip->totalFrames() << " frames, bounds " << bounds.x() << ','
                            << bounds.y() << ' ' << bounds.width() << 'x' << bounds.height() << '\n';
    } catch (const BrambleError &e) {
        QTextStream(stderr) << "artview: " << e.message() << '\n';
        return 1;
    }
    return 0;
}
