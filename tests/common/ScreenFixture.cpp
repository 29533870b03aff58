/*
 * Brings up the app's screens on a test stage and lets a test act as the user. The constructor
 * replaces the shared managers and globals in dependency order, ending with StateManager, which
 * then owns the question of what is current. The lookups start from that current screen and give
 * null when there is none, and taps go through the stage as clicks at scene positions.
 */
#include "ScreenFixture.h"

#include "LibraryFixture.h"
#include "screens/Global.h"
#include "app/ScreenRegistry.h"
#include "content/AssetLibraryManager.h"
#include "content/Lang.h"
#include "content/atlas/SpritesheetManager.h"
#include "core/Save.h"
#include "core/ScreenClass.h"
#include "core/State.h"
#include "core/StateManager.h"
#include "platform/display/Fonts.h"
#include "ui/ParentalGate.h"

#include <QGraphicsScene>
#include <algorithm>

ScreenFixture::ScreenFixture(const QString &serverBase, QSize size, const QString &language)
{
    qputenv("BRAMBLE_CONTENT_SERVER", serverBase.toUtf8());
    StateManager::destroy();
    m_stage = std::make_unique<StageFixture>(size);
    Global::stage = &m_stage->stage();
    Global::stageWidth = size.width();
    Global::stageHeight = size.height();
    Global::scaleFactor = std::min(size.width() / Global::ORIGINAL_WIDTH, size.height() / Global::ORIGINAL_HEIGHT);
    Global::back_screen.clear();
    Save::closeForTesting();
    Save::init();
    // The language goes both into the saved data and into Lang, so the two agree when the first
    // screen is made.
    Save::setLanguage(language);
    Lang::setLanguage(language);
    Fonts::registerEmbeddedFonts();
    atlas::SpritesheetManager::init();
    m_ready = LibraryFixture::loadShipped();
    // Comes last, once the libraries, fonts and language are in place. It runs even if the
    // libraries failed to load, so check ready() first.
    StateManager::init(Global::stage, ScreenRegistry::screens());
}

ScreenFixture::~ScreenFixture()
{
    // Screens go first, while the saved data, language and stage are still there.
    StateManager::destroy();
    Save::closeForTesting();
    Lang::resetForTesting();
    Global::stage = nullptr;
    Global::back_screen.clear();
    m_stage.reset();
}

State *ScreenFixture::show(const QString &name)
{
    StateManager::stateNamed(name);
    return current();
}

State *ScreenFixture::current()
{
    return StateManager::current();
}

QString ScreenFixture::currentName()
{
    State *screen = current();
    return screen ? ScreenClass::unqualified(screen->metaObject()->className()) : QString();
}

QGraphicsObject *ScreenFixture::findObject(const QString &name)
{
    State *screen = current();
    return screen ? screen->findDescendant(name) : nullptr;
}

void ScreenFixture::tap(const QGraphicsItem *node)
{
    // The node must not be null, although find can return null. Mapping to the scene applies the
    // transforms of the node and its parents.
    const auto *object = dynamic_cast<const DisplayObject *>(node);
    const QRectF area = object ? object->bounds() : node->boundingRect();
    stage().click(node->mapToScene(area.center()));
}

ParentalGate *ScreenFixture::gate()
{
    State *screen = current();
    if (!screen)
        return nullptr;
    ParentalGate *found = nullptr;
    // Descending order puts the topmost item first, so the first gate that is on stage and has a
    // window is the one wanted.
    const auto items = screen->scene() ? screen->scene()->items(Qt::DescendingOrder) : QList<QGraphicsItem *>();
    for (QGraphicsItem *item : items) {
        if (auto *gate = dynamic_cast<ParentalGate *>(item); gate && gate->isOnStage() && gate->window()) {
            found = gate;
            break;
        }
    }
    return found;
}

bool ScreenFixture::answerGate(bool right)
{
    ParentalGate *open = gate();
    if (!open)
        return false;
    QList<int> digits = open->question().digits();
    if (!right)
        std::reverse(digits.begin(), digits.end());
    const QList<int> keypad = open->question().keypad();
    // Keys count from 1 and list positions from 0: a digit at position 4 of the keypad is on key
    // 5.
    for (int digit : digits)
        tap(open->key(int(keypad.indexOf(digit)) + 1));
    return true;
}
