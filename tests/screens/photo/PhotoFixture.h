#pragma once

#include "screens/Global.h"
#include "common/LibraryFixture.h"
#include "common/StageFixture.h"
#include "content/AssetLibraryManager.h"
#include "content/Lang.h"
#include "content/atlas/SpritesheetManager.h"
#include "core/StateManager.h"
#include "platform/display/Fonts.h"
#include "screens/menu/MenuScreen.h"
#include "screens/photo/CameraInfoScreen.h"
#include "screens/photo/CameraManager.h"
#include "screens/photo/CameraScreen.h"
#include "screens/photo/StickerScreen.h"

#include <QTemporaryDir>
#include <algorithm>
#include <memory>

// The photo screens on a real stage of a given size, with the shipped art, texts and atlas,
// the screen manager holding the photo screens and the menu, and a home folder of its own
// (the album lives under it).
struct PhotoFixture
{
    QTemporaryDir home;
    std::unique_ptr<StageFixture> stageFixture;

    static void initOnce()
    {
        Fonts::registerEmbeddedFonts();
        LibraryFixture::loadShipped();
    }

    explicit PhotoFixture(QSize size = {1920, 1080}, const QString &language = Lang::LANG_EN)
    {
        qputenv("HOME", home.path().toUtf8());
        stageFixture = std::make_unique<StageFixture>(size);
        Global::stage = &stageFixture->stage();
        Global::stageWidth = size.width();
        Global::stageHeight = size.height();
        Global::scaleFactor = std::min(size.width() / 1920.0, size.height() / 1080.0);
        atlas::SpritesheetManager::init();
        Lang::setLanguage(language);
        CameraManager::resetForTesting();
        StateManager::destroy();
        StateManager::init(Global::stage, {ScreenClass::of<MenuScreen>(), ScreenClass::of<CameraScreen>(),
                                           ScreenClass::of<StickerScreen>(), ScreenClass::of<CameraInfoScreen>()});
    }
    ~PhotoFixture()
    {
        StateManager::destroy();
        CameraManager::resetForTesting();
        stageFixture.reset();
        Global::stage = nullptr;
        Global::scaleFactor = 1;
    }

    Stage &stage() { return stageFixture->stage(); }
    void advance(qint64 ms) { stageFixture->advance(ms); }
    QString albumDir() const { return home.filePath(QStringLiteral("Pictures/Bramble a Fidget")); }
    template <typename T> T *current() { return qobject_cast<T *>(StateManager::current()); }

    // Press, move in steps, release: a finger.
    void drag(QPointF from, QPointF to, int steps = 6)
    {
        stage().pointerPress(from);
        for (int i = 1; i <= steps; ++i)
            stage().pointerMove(from + (to - from) * i / steps);
        stage().pointerRelease(to);
        advance(0);
    }
    // The middle of what a node shows, on the screen.
    static QPointF centreOf(const DisplayObject *node)
    {
        return node->mapRectToScene(node->bounds()).center();
    }
};
