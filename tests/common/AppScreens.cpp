/*
 * Starts the app's global parts in the order its screens need them and takes them down again, so
 * that tests can drive real screens. The constructor points Global at a stage it owns and then
 * hands that stage to StateManager. The helpers ask StateManager which screen is current, and the
 * waiting ones spin until it has loaded. As this state is global, two overlapping instances would
 * disturb each other.
 */
#include "AppScreens.h"

#include "LibraryFixture.h"
#include "Spin.h"
#include "app/Global.h"
#include "app/ScreenRegistry.h"
#include "content/Clip.h"
#include "content/Lang.h"
#include "content/atlas/SpritesheetManager.h"
#include "core/Save.h"
#include "core/ScreenClass.h"
#include "core/StateManager.h"
#include "platform/Bitmap.h"
#include "platform/Fonts.h"
#include "screens/online/ShowHolder.h"
#include "screens/online/VideoHolder.h"
#include "screens/online/VideoSelectionScreen.h"

AppScreens::AppScreens(const QString &serverBase, QSize size, const QString &language)
{
    qputenv("BRAMBLE_CONTENT_SERVER", serverBase.toUtf8());
    StateManager::destroy();
    m_stage = std::make_unique<StageFixture>(size);
    Global::stage = &m_stage->stage();
    Global::stageWidth = size.width();
    Global::stageHeight = size.height();
    Global::scaleFactor = std::min(size.width() / Global::ORIGINAL_WIDTH, size.height() / Global::ORIGINAL_HEIGHT);
    Save::closeForTesting();
    Save::init();
    Save::setLanguage(language);
    Lang::setLanguage(language);
    Fonts::registerEmbeddedFonts();
    atlas::SpritesheetManager::init();
    ready = LibraryFixture::loadShipped();
    StateManager::init(Global::stage, ScreenRegistry::screens());
}

AppScreens::~AppScreens()
{
    // The states go first, while the stage they were given still exists: m_stage is released after
    // this body has run.
    StateManager::destroy();
    Save::closeForTesting();
    Lang::resetForTesting();
    Global::stage = nullptr;
}

QString AppScreens::current()
{
    return StateManager::current() ? ScreenClass::unqualified(StateManager::current()->metaObject()->className()) : QString();
}

QPointF AppScreens::centreOf(const QGraphicsItem *item)
{
    // Both rectangles are in the item's own coordinates, so one mapToScene() serves either.
    const auto *node = dynamic_cast<const DisplayObject *>(item);
    return item->mapToScene(node ? node->bounds().center() : item->boundingRect().center());
}

// Null when no state is current or it is of another class.
VideoSelectionScreen *AppScreens::list() { return qobject_cast<VideoSelectionScreen *>(StateManager::current()); }

VideoSelectionScreen *AppScreens::openList()
{
    StateManager::stateNamed(QStringLiteral("VideoSelectionScreen"));
    spinUntil([] { return list() && (!list()->shows().isEmpty() || list()->findDescendant(QStringLiteral("GenericMessage"))); });
    return list();
}

bool AppScreens::picturesSettled(VideoSelectionScreen *screen, int expected)
{
    return spinUntil([&] {
        if (screen->shows().isEmpty())
            return false;
        // A tile with both a picture and the sign counts once, and other shows are ignored. Two
        // pictures and one sign make 3, which must equal expected exactly.
        int done = 0;
        for (VideoHolder *tile : screen->shows().first()->video_vec)
            done += tile->picture() || tile->clip()->findDescendant(QStringLiteral("WiFiBtn"));
        return done == expected;
    });
}
