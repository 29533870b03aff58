// artview: draws a symbol with the app's own runtime, for looking at the art.
//   artview SYMBOL OUT.png [SCALE] [FRAME|all] [FIELD=TEXT ...]
// Loads the five built libraries from the build's assets/, draws the symbol at SCALE (default
// 1; 0.4167 is an 800 × 480 screen) on a light checker; "all" puts every frame side by side.
#include "content/AssetLibraryManager.h"
#include "content/Clip.h"
#include "content/TextField.h"
#include "platform/BrambleError.h"
#include "platform/Fonts.h"

#include <QApplication>
#include <QPainter>
#include <QTextStream>
#include <cmath>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2) {
        QTextStream(stderr) << "usage: artview SYMBOL OUT.png [SCALE] [FRAME|all]\n";
        return 2;
    }
    Fonts::registerEmbeddedFonts();
    const double scale = args.size() > 2 ? args[2].toDouble() : 1.0;
    const QString frameArg = args.size() > 3 ? args[3] : QStringLiteral("1");
    AssetLibraryManager::init(QStringList{"assets/Tracks.bal", "assets/libraries/assets.bal", "assets/libraries/dogs.bal",
                                          "assets/libraries/dognoses.bal", "assets/libraries/scenes.bal"});
    bool done = false;
    QObject::connect(AssetLibraryManager::getInstance(), &AssetLibraryManager::complete, [&] { done = true; });
    AssetLibraryManager::load();
    for (int i = 0; i < 10000 && !done; ++i)
        QCoreApplication::processEvents();
    if (!done) {
        QTextStream(stderr) << "artview: the libraries did not load\n";
        return 1;
    }
    try {
        std::unique_ptr<Clip> clip(AssetLibraryManager::getMC(QStringLiteral("scenes"), args[0]));
        for (const QString &arg : args.mid(4)) {
            if (auto *field = qobject_cast<TextField *>(clip->findDescendant(arg.section(QLatin1Char('='), 0, 0))))
                field->setText(arg.section(QLatin1Char('='), 1));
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
            QTransform t = QTransform::fromTranslate(-bounds.x(), -bounds.y()) * QTransform::fromScale(scale, scale) *
                           QTransform::fromTranslate(4 + i * cell.width(), 4);
            painter.drawImage(0, 0, clip->drawToImage(image.size(), t));
        }
        painter.end();
        image.save(args[1]);
        QTextStream(stdout) << args[0] << ": " << clip->totalFrames() << " frames, bounds " << bounds.x() << ','
                            << bounds.y() << ' ' << bounds.width() << 'x' << bounds.height() << '\n';
    } catch (const BrambleError &e) {
        QTextStream(stderr) << "artview: " << e.message() << '\n';
        return 1;
    }
    return 0;
}
