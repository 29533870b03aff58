/*
 * Runs the sticker editor: a press on a cell of the bar may turn into a pull, which makes a
 * sticker that follows the pointer until the release discards it or hands it to the
 * FreeTransformManager. What the manager reports goes into the history, and undo() writes the
 * recorded state back to the sticker. The forward arrow draws the screen into final_bmd, which
 * saving and sending then use from the options panel. The pointers to the open overlays and to the
 * dragged sticker double as the screen's state: editing() reads them to decide whether keys, the
 * wheel and undo may act.
 */
#include "StickerScreen.h"

#include "CameraInfoScreen.h"
#include "CameraScreen.h"
#include "FreeTransformManager.h"
#include "SendImageScreen.h"

#include "screens/Global.h"
#include "content/AssetLibraryManager.h"
#include "content/Clip.h"
#include "content/Lang.h"
#include "content/TextField.h"
#include "content/atlas/SpritesheetManager.h"
#include "core/Save.h"
#include "core/StateManager.h"
#include "platform/device/Album.h"
#include "platform/display/Bitmap.h"
#include "platform/display/KeyboardEvent.h"
#include "platform/display/RectShape.h"
#include "platform/display/Stage.h"
#include "platform/io/Ticker.h"
#include "screens/menu/MenuScreen.h"
#include "ui/ButtonShadow.h"
#include "ui/ConfirmMessage.h"
#include "ui/FilterButton.h"
#include "ui/ShadowedButton.h"
#include "ui/Layout.h"
#include "ui/ScrollControllerH.h"
#include "ui/SoundEmbed.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// Joins the matrix and the position that Qt keeps apart; the matrix applies first. With a scale of
// 2 and a position of (10, 0), the point (5, 0) lands on (20, 0).
QTransform fullTransform(const QGraphicsItem *item)
{
    return item->transform() * QTransform::fromTranslate(item->x(), item->y());
}

// The position goes to zero because t already contains it; left as it was, it would count twice.
// fullTransform() then gives t back.
void setFullTransform(QGraphicsItem *item, const QTransform &t)
{
    item->setPos(0, 0);
    item->setTransform(t);
}

} // namespace

// Follows the screen's scale in whole pixels, but stops shrinking at HANDLE_MIN_PX. The same value
// sizes the handles and sets the smallest scale of the stickers.
double StickerScreen::handleDiameter() const
{
    return std::max(HANDLE_MIN_PX, std::round(HANDLE_DESIGN_PX * _sf));
}

StickerScreen::StickerScreen()
{
    _sf = Global::scaleFactor;
    _stageWidth = Global::stageWidth;
    _stageHeight = Global::stageHeight;
}

StickerScreen::~StickerScreen()
{
    // The picture store holds a bare pointer to the clip, so it goes first. The clip is used for
    // measuring and drawing without being put on the display, so no parent deletes it.
    m_images.reset();
    delete m_stickerClip;
    // Placed on the screen with the first sticker; until then it is ours alone.
    if (m_manager && !m_manager->parentItem())
        delete m_manager;
}

void StickerScreen::onReady()
{
    Global::stage->setFrameRate(24);
    Global::stage->setGestureMode(true);

    m_photo = new Bitmap(photo_bmd);
    m_photo->setName(QStringLiteral("photo"));
    m_photo->setSmoothing(true);
    addChild(m_photo);

    // Every sticker, and the manager's outline and handles with them, stays in this layer,
    // below the bin, the bar and the buttons.
    m_layer = new DisplayObject;
    m_layer->setName(QStringLiteral("sticker_layer"));
    // The layer spans the screen, so that two fingers anywhere over the photo reach the active
    // sticker; it takes no presses itself (they go to a sticker, or to the screen).
    auto *gestureArea = new RectShape(QRectF(0, 0, _stageWidth, _stageHeight), QColor(0, 0, 0, 0));
    gestureArea->setName(QStringLiteral("gesture_area"));
    m_layer->addChild(gestureArea);
    m_layer->setMouseEnabled(false);
    addChild(m_layer);

    const double handle = handleDiameter();
    m_manager = new FreeTransformManager(false);
    m_manager->setHandleArt([] { return AssetLibraryManager::getMC(QStringLiteral("scenes"), QStringLiteral("StickerHandle")); },
                            handle);
    m_manager->setBoundingBoxOutlineColor(QColor(0xff, 0xff, 0xff));
    m_manager->setBoundingBoxOutlineThickness(std::max(2.0, std::round(4 * _sf)));
    m_bin = AssetLibraryManager::getMC(QStringLiteral("scenes"), QStringLiteral("CameraBinBtn"));
    m_bin->gotoAndStop(QStringLiteral("rest"));
    m_bin->setScale(_sf);
    // This position is also the point that followSticker() measures the distance to, so moving the
    // bin moves its reach with it.
    m_bin->setPos(int(m_bin->width()) / 2 + 30 * _sf, int(m_bin->height()) / 2 + 30 * _sf);
    new FilterButton(m_bin, {ButtonShadow::filter()});
    // The bin is a drop target found by distance, not by pointer events, so it takes no presses.
    m_bin->setMouseEnabled(false);
    m_bin->setMouseChildren(false);
    m_bin->setVisible(false);
    addChild(m_bin);
    m_manager->setBin(m_bin);

    // Has to run before the next two lines: it loads m_stickerClip, which the picture store draws
    // from, and makes m_row, without which setCellsTakePresses() does nothing.
    buildBar();
    setCellsTakePresses(true);
    m_images = std::make_unique<StickerImages>(m_stickerClip, _sf, _stageHeight, handle, DROP_SCALE);

    Ticker::instance().callLater(500, this, [] { SoundEmbed::play_sound(QStringLiteral("stickers")); });

    const double m = 40 * _sf;
    auto button = [this](const char *symbol) { return addShadowedButton(this, QString::fromLatin1(symbol), _sf); };
    // Beside the bin's side: the bin shows only while a sticker is dragged.
    m_undo = button("CameraUndoBtn");
    m_undo->setPos(m_bin->x() + int(m_bin->width()) + 30 * _sf, m_bin->y());
    m_home = button("HomeBtn");
    m_home->setPos(_stageWidth - int(m_home->width()) / 2 - m, int(m_home->height()) / 2 + m);
    m_back = button("CameraArrowBtn");
    m_back->setPos(int(m_back->width()) / 2 + m, int(_stageHeight) / 2);
    m_forward = button("CameraArrowBtn");
    m_forward->setName(QStringLiteral("CameraArrowBtn_forward"));
    m_forward->setRotation(180);
    m_forward->setPos(_stageWidth - int(m_forward->width()) / 2 - m, int(_stageHeight) / 2);
    m_instructions = button("CameraInstrucBtn");
    m_instructions->setPos(m_home->x() - m_instructions->width() - m, int(m_instructions->height()) / 2 + m);
    // Sets the button's first look from the history; from here on, each place that changes the
    // history has to call this again.
    showUndo();

    react(connect(m_home, &DisplayObject::clicked, this, [] { StateManager::state<MenuScreen>(); }));
    react(connect(m_back, &DisplayObject::clicked, this, [] { StateManager::state<CameraScreen>(); }));
    react(connect(m_forward, &DisplayObject::clicked, this, [this] { flatten(); }));
    react(connect(m_instructions, &DisplayObject::clicked, this, [this] { openInstructions(); }));
    react(connect(m_undo, &DisplayObject::clicked, this, [this] { undo(); }));
    // A press on the photo itself puts the handles away.
    react(connect(Global::stage, &Stage::pointerDown, this, [this](QPointF pos) {
        // The screen itself is the target when nothing that takes presses lies under the pointer.
        // The bar is tested apart, because its strip takes no presses and a press between two
        // cells can reach the screen as well.
        if (!overBar(pos) && Global::stage->targetAt(pos) == this)
            m_manager->hideHandlers();
    }));
    // One set of listeners for every pull from the bar: a press leaves nothing behind.
    react(connect(Global::stage, &Stage::pointerMoved, this, &StickerScreen::pointerMoved));
    react(connect(Global::stage, &Stage::pointerUp, this, &StickerScreen::pointerUp));
    react(connect(Global::stage, &Stage::keyDown, this, &StickerScreen::keyDown));
    // The pointer's position is dropped: the wheel acts on the active sticker wherever the pointer
    // is.
    react(connect(Global::stage, &Stage::wheeled, this,
                  [this](QPointF, double notches, Qt::KeyboardModifiers modifiers) { wheel(notches, modifiers); }));

    // What the manager reports goes into the undo list.
    react(connect(m_manager, &FreeTransformManager::changed, this, [this](DisplayObject *sticker, const QTransform &before, bool stepwise) {
        // The sticker already has its new transform here, which serves to tell the kind of change;
        // the record holds the earlier one, which undo() puts back.
        m_history.record(StickerHistory::kindOf(before, fullTransform(sticker)), recordOf(sticker, before),
                         Ticker::instance().now(), stepwise);
        showUndo();
    }));
    react(connect(m_manager, &FreeTransformManager::removing, this, [this](DisplayObject *sticker, const QTransform &before) {
        // Recorded as a single change without a time, so no later step folds into it.
        m_history.record(StickerHistory::Delete, recordOf(sticker, before));
        showUndo();
    }));
    // A sticker let go over the bar goes back into it.
    react(connect(m_manager, &FreeTransformManager::dropped, this, [this](DisplayObject *sticker, const QTransform &before, QPointF pos) {
        // The record takes the transform reported with the drop, not the sticker's present place
        // over the bar, so undo() brings it back to that earlier place.
        if (overBar(pos))
            deleteSticker(sticker, before);
    }));
    react(connect(m_manager, &FreeTransformManager::binOverChanged, this, [this](bool over) {
        m_bin->gotoAndStop(over ? QStringLiteral("over") : QStringLiteral("rest"));
        // Worked out from _sf each time rather than from the present scale, so going in and out
        // repeatedly does not add up.
        m_bin->setScale(_sf * (over ? BIN_OVER_SCALE : 1));
    }));
}

// Works in two passes over the clip's frames: the first measures them to find the tallest, which
// sets the height of the bar, and the second draws each into a cell of that height. The strip is
// added before the row, so it lies behind the cells.
void StickerScreen::buildBar()
{
    m_stickerClip = AssetLibraryManager::getMC(QStringLiteral("scenes"), QStringLiteral("StickerMC"));
    m_stickerClip->stop();
    const int frames = m_stickerClip->totalFrames();
    QList<QRectF> boxes;
    double tallest = 0;
    for (int f = 1; f <= frames; ++f) {
        m_stickerClip->gotoAndStop(f);
        boxes << m_stickerClip->bounds();
        tallest = std::max(tallest, boxes.last().height() * _sf);
    }
    const int hc = int(tallest);

    m_row = new DisplayObject;
    m_row->setName(QStringLiteral("sticker_row"));
    int offset = 0;
    for (int f = 1; f <= frames; ++f) {
        // Frames count from 1, the list of boxes from 0.
        const QRectF box = boxes[f - 1];
        // A cell is 50 design pixels wider than its sticker, which is centred in it. At a scale of
        // 0.5, a frame 150 wide gives a cell of 100 with the picture of 75 starting at 12, and the
        // next cell starts at 115.
        const int wc = int((box.width() + 50) * _sf);
        const int ox = int(wc - box.width() * _sf) / 2;
        const int oy = int(hc - box.height() * _sf) / 2;
        m_stickerClip->gotoAndStop(f);
        // The order matters: the frame's corner goes to the origin, then the scale applies, then
        // the centring offset, which is already in screen pixels and must not be scaled.
        const QTransform t = QTransform::fromTranslate(-box.left(), -box.top()) * QTransform::fromScale(_sf, _sf)
                             * QTransform::fromTranslate(ox, oy);
        auto *cell = new DisplayObject;
        // The name carries the frame number; pointerMoved() turns it back into a number to make
        // the sticker.
        cell->setName(QString::number(f));
        cell->addChild(new Bitmap(m_stickerClip->drawToImage(QSize(wc, hc), t)));
        cell->setX(offset);
        offset = int(offset + wc + 30 * _sf);
        m_row->addChild(cell);
        m_cells << cell;
        react(connect(cell, &DisplayObject::pressed, this, [this, cell](QPointF at) { pressCell(cell, at); }));
    }
    m_barHeight = hc;

    // The rectangle is given in screen coordinates and the strip stays at the origin, so overBar()
    // and pressCell() can use it without mapping.
    m_strip = new RectShape(QRectF(0, _stageHeight - hc, _stageWidth, hc), QColor(0, 0, 0, 128));
    m_strip->setName(QStringLiteral("sticker_strip"));
    m_strip->setMouseEnabled(false);
    addChild(m_strip);
    m_row->setPos(0, _stageHeight - hc);
    addChild(m_row);

    m_scroller = std::make_unique<ScrollControllerH>();
    m_scroller->removeScrollControll();
    m_scroller->addScrollControll(m_row, m_strip, Global::stage);
}

// Qt lists child items in stacking order, so the result runs from the bottom sticker to the top
// one, and an index in it is a sticker's depth. The "sticker" property leaves out the gesture area
// and the manager, which share the layer. Empty until the layer exists.
QList<DisplayObject *> StickerScreen::stickers() const
{
    QList<DisplayObject *> out;
    if (!m_layer)
        return out;
    for (QGraphicsItem *item : m_layer->childItems()) {
        auto *node = dynamic_cast<DisplayObject *>(item);
        if (node && node->property("sticker").toBool())
            out << node;
    }
    return out;
}

// The history names stickers by id because an object may be gone by the time its change is undone:
// a deleted sticker comes back as a new object with its old id.
DisplayObject *StickerScreen::stickerById(int id) const
{
    for (DisplayObject *sticker : stickers()) {
        if (sticker->property("stickerId").toInt() == id)
            return sticker;
    }
    return nullptr;
}

bool StickerScreen::cellsTakePresses() const
{
    return m_row && m_row->mouseChildren();
}

void StickerScreen::setCellsTakePresses(bool on)
{
    if (!m_row)
        return;
    m_row->setMouseChildren(on);
    m_row->setMouseEnabled(on);
    // A press that is still being watched is dropped too, so it cannot become a pull underneath
    // the panel that has just opened.
    if (!on) {
        m_pull.release();
        m_pulledCell = nullptr;
    }
}

bool StickerScreen::overBar(QPointF pos) const
{
    // A hidden strip does not count.
    return m_strip && m_strip->isVisible() && m_strip->rect().contains(pos);
}

// An overlay has to leave its pointer null when it closes, or the keys, the wheel and undo() stay
// without effect.
bool StickerScreen::editing() const
{
    return !m_options && !m_info && !m_sendForm && !m_dialog && !m_loader && !m_dragged;
}

void StickerScreen::pressCell(DisplayObject *cell, QPointF at)
{
    // One sticker is pulled at a time: a press on another cell during a drag is ignored.
    if (!cellsTakePresses() || m_dragged)
        return;
    m_pulledCell = cell;
    m_pull.press(at, m_strip->rect().top());
}

// While a sticker is being dragged the move goes to it; otherwise the move may decide what a press
// on a cell becomes. The bar keeps the press until m_pull reports Taken.
void StickerScreen::pointerMoved(QPointF pos)
{
    if (m_dragged) {
        followSticker(pos);
        return;
    }
    // Ends moves that belong to no press on a cell, such as a mouse passing over the screen.
    if (!m_pulledCell || (m_pull.state() != BarPull::Watching && m_pull.state() != BarPull::Scrolling))
        return;
    if (m_pull.move(pos) != BarPull::Taken)
        return;
    m_scroller->stop_scrolling();
    DisplayObject *cell = m_pulledCell;
    // The press is used up here, so further moves go to the new sticker. The hidden cell is kept
    // in m_draggedCell for dropSticker() to show again.
    m_pulledCell = nullptr;
    cell->setVisible(false);
    m_draggedCell = cell;
    createSticker(cell->name().toInt(), pos);
}

void StickerScreen::pointerUp(QPointF pos)
{
    // The press ends whether or not a sticker came of it; left in place, the next move could still
    // pull the old cell.
    m_pull.release();
    m_pulledCell = nullptr;
    if (m_dragged)
        dropSticker(pos);
}

// Builds a sticker without placing it: the caller adds it to the layer and, once it is on the
// photo, registers it with the manager. The properties set here are what stickers(), stickerById()
// and recordOf() go by.
DisplayObject *StickerScreen::makeSticker(int frame, int id)
{
    auto *picture = new Bitmap(m_images->image(frame));
    // The shared picture has density() pixels for each base pixel, so this brings it back to base
    // size: at a density of 2.4 a picture 480 wide measures 200.
    picture->setScale(1 / m_images->density(frame));
    auto *sticker = new DisplayObject;
    sticker->setName(QStringLiteral("sticker"));
    sticker->setProperty("sticker", true);
    sticker->setProperty("frame", frame);
    sticker->setProperty("stickerId", id);
    sticker->addChild(picture);
    return sticker;
}

void StickerScreen::createSticker(int frame, QPointF at)
{
    DisplayObject *sticker = makeSticker(frame, m_nextId++);
    m_layer->addChild(sticker);
    m_dragged = sticker;
    // Nothing else on the display takes presses during the drag. The drag itself goes on because
    // it listens to the stage's own signals; dropSticker() switches the touches on again.
    setTouchesOn(false);
    followSticker(at);
}

void StickerScreen::followSticker(QPointF pos)
{
    if (!m_dragged)
        return;
    // Keeps the middle of the sticker under the pointer, with half the size cut to whole pixels: a
    // width of 101 puts the left edge 50 to the left.
    m_dragged->setPos(pos.x() - int(m_dragged->width() / 2), pos.y() - int(m_dragged->height() / 2));
    // The bar stops gliding under a sticker that is being pulled out of it.
    m_scroller->stop_scrolling();
    // Taken in the layer's coordinates, which match those of the bin's position because the layer
    // sits unscaled at the screen's origin.
    const QPointF centre = m_dragged->mapRectToParent(m_dragged->bounds()).center();
    m_manager->setBinShown(true, FreeTransformRules::nearBin(centre, m_bin->pos()));
}

void StickerScreen::dropSticker(QPointF pos)
{
    DisplayObject *sticker = m_dragged;
    m_dragged = nullptr;
    // Read before the next call tells the manager that the bin is gone.
    const bool inBin = m_manager->binOver();
    m_manager->setBinShown(false);
    if (inBin || overBar(pos)) {
        // Back into the bar, or into the bin: the sticker was never on the photo.
        sticker->removeFromParent();
        sticker->deleteLater();
    } else {
        // Grown about the point under the finger, so it stays where it was let go.
        sticker->setPos(pos + (sticker->pos() - pos) * DROP_SCALE);
        // The corner's distance from the pointer has grown by the same factor: with a drop scale
        // of 1.5, a corner 50 to the left is now 75 to the left.
        sticker->setScale(DROP_SCALE);
        const int frame = sticker->property("frame").toInt();
        // The kind's limits are widened to take in DROP_SCALE, so the size just given lies within
        // them. The sticker is registered before it is made the active one.
        m_manager->registerSprite(sticker, m_images->limits(frame));
        m_manager->activateSprite(sticker);
        m_manager->showHandlers();
        // Recorded once the sticker has its final place and size; one that went back into the bar
        // or the bin leaves no entry.
        m_history.record(StickerHistory::Add, recordOf(sticker, fullTransform(sticker)));
        showUndo();
    }
    // The cell returns on either outcome, so the bar can supply the same sticker again.
    if (m_draggedCell)
        m_draggedCell->setVisible(true);
    m_draggedCell = nullptr;
    setTouchesOn(true);
}

// The depth is the number of stickers below this one, so it has to be taken while the sticker is
// still in the layer: the middle one of three gets 1. The transform is passed in because callers
// often need the one from before the change.
StickerHistory::Sticker StickerScreen::recordOf(DisplayObject *sticker, const QTransform &transform) const
{
    int depth = 0;
    for (DisplayObject *other : stickers()) {
        if (other == sticker)
            break;
        ++depth;
    }
    return {sticker->property("stickerId").toInt(), sticker->property("frame").toInt(), transform, depth};
}

// Hidden handles mean that nothing is selected, even if the manager still has an active sticker:
// after a press on the photo, Delete and the wheel change nothing.
DisplayObject *StickerScreen::editableSticker() const
{
    if (!editing() || !m_manager || !m_manager->handlerContainer()->isVisible())
        return nullptr;
    return m_manager->getDispObj();
}

void StickerScreen::deleteSticker(DisplayObject *sticker, const QTransform &before)
{
    // Recorded before the removal, while the sticker still has its place among the others to be
    // counted.
    m_history.record(StickerHistory::Delete, recordOf(sticker, before));
    m_manager->deleteSprite(sticker);
    showUndo();
}

void StickerScreen::keyDown(KeyboardEvent &event)
{
    if (event.keyCode != Qt::Key_Delete && event.keyCode != Qt::Key_Backspace)
        return;
    if (DisplayObject *sticker = editableSticker())
        deleteSticker(sticker, fullTransform(sticker));
}

void StickerScreen::wheel(double notches, Qt::KeyboardModifiers modifiers)
{
    if (editableSticker())
        m_manager->wheelStep(notches, modifiers & Qt::ShiftModifier);
}

// Takes back the newest change and puts the sticker into the state recorded before it. There is no
// redo: the change is off the list as soon as it is taken.
void StickerScreen::undo()
{
    if (!editing())
        return;
    const std::optional<StickerHistory::Change> change = m_history.undo();
    showUndo();
    if (!change)
        return;
    const StickerHistory::Sticker &was = change->before;
    DisplayObject *sticker = stickerById(was.id);
    switch (change->kind) {
    case StickerHistory::Add:
        // The sticker is missing if it is no longer in the layer; there is then nothing to remove.
        if (sticker)
            m_manager->deleteSprite(sticker);
        break;
    case StickerHistory::Delete: {
        // Rebuilt under its old id, so that earlier changes still on the list find it when they
        // are undone in turn.
        sticker = makeSticker(was.frame, was.id);
        setFullTransform(sticker, was.transform);
        const QList<DisplayObject *> others = stickers();
        // Goes in just below the sticker that now has the recorded depth: with B deleted from A,
        // B, C, depth 1 is now C, and B lands between A and C again. A sticker that was on top
        // goes below the manager instead, so the outline and handles stay above it.
        if (was.depth < others.size())
            m_layer->addChildAt(sticker, m_layer->childIndex(others[was.depth]));
        else if (m_manager->parentItem() == m_layer)
            m_layer->addChildAt(sticker, m_layer->childIndex(m_manager));
        else
            m_layer->addChild(sticker);
        // A new object, so it needs registering again. It is not made the active one and comes
        // back without handles.
        m_manager->registerSprite(sticker, m_images->limits(was.frame));
        break;
    }
    case StickerHistory::Move:
    case StickerHistory::Turn:
    case StickerHistory::Scale:
        if (!sticker)
            break;
        setFullTransform(sticker, was.transform);
        // The manager keeps values of its own for the active sticker and has to take over the
        // transform set behind its back; other stickers have no handles to follow.
        if (sticker == m_manager->getDispObj())
            m_manager->updateAfterChange();
        break;
    }
}

// Does nothing until the button exists. The dimmed button takes no presses either.
void StickerScreen::showUndo()
{
    if (!m_undo)
        return;
    const bool can = m_history.canUndo();
    m_undo->setOpacity(can ? 1 : UNDO_DIMMED);
    m_undo->setMouseEnabled(can);
}

// Works on the root of the whole display, so the setting outlasts this screen unless it is
// switched back.
void StickerScreen::setTouchesOn(bool on)
{
    if (Global::stage)
        Global::stage->root()->setMouseChildren(on);
}

// The bin is not in the list, since it shows only during a drag, and neither are the handles,
// which flatten() puts away itself.
void StickerScreen::showControls(bool shown)
{
    for (DisplayObject *node : {static_cast<DisplayObject *>(m_row), static_cast<DisplayObject *>(m_strip),
                                static_cast<DisplayObject *>(m_home), static_cast<DisplayObject *>(m_back),
                                static_cast<DisplayObject *>(m_forward), static_cast<DisplayObject *>(m_instructions),
                                static_cast<DisplayObject *>(m_undo)})
        node->setVisible(shown);
}

QImage StickerScreen::flattenPicture(const DisplayObject &display, QSize size, const QImage &logo)
{
    // Drawn straight into an opaque 32-bit picture: the JPEG writer takes its rows as they are.
    QImage picture = display.drawToImage(size, QTransform(), Qt::black, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The logo is drawn at half its pixel size, 14 pixels in from the top left corner on any
    // screen: one of 300 x 100 covers 150 x 50.
    painter.drawImage(QRectF(14, 14, logo.width() / 2.0, logo.height() / 2.0), logo);
    return picture;
}

// The whole screen object is drawn, so whatever does not belong in the picture has to be hidden
// first and shown again after.
void StickerScreen::flatten()
{
    m_manager->hideHandlers();
    showControls(false);
    const QSize size{int(_stageWidth), int(_stageHeight)};
    Bitmap *logo = atlas::SpritesheetManager::getAssetAsBitmap(QStringLiteral("sml_logo"));
    // SendImageScreen reads this same picture, so it has to be complete before the options panel
    // can open the form.
    final_bmd = flattenPicture(*this, size, logo->image());
    delete logo;
    showControls(true);
    openOptions();
}

// An overlay is added on top of everything, so each function that opens one calls this after
// addChild() to keep the home button within reach.
void StickerScreen::raiseHome()
{
    raiseToTop(m_home);
}

void StickerScreen::openOptions()
{
    // The panel is also opened again after a dialog or the send form closes; a second call while
    // it is open changes nothing.
    if (m_options)
        return;
    // Cancel is the one choice that switches the cells on again. Save and Email leave them off,
    // because both lead back to this panel.
    setCellsTakePresses(false);
    m_options = AssetLibraryManager::getMC(QStringLiteral("scenes"), QStringLiteral("StickerOptionsMC"));
    fillArea(m_options, QRectF(0, 0, _stageWidth, _stageHeight));
    addChild(m_options);
    raiseHome();
    struct Choice
    {
        const char *button;
        const char *key;
    };
    for (const Choice &choice : {Choice{"cancel_btn", "sticker_cancel"}, Choice{"save_btn", "sticker_save"},
                                 Choice{"email_btn", "sticker_email"}}) {
        Clip *button = m_options->button(QString::fromLatin1(choice.button));
        button->textField(QStringLiteral("btn_txt"))->setText(Lang::text(QString::fromLatin1(choice.key)));
        button->setButtonMode(true);
    }
    Clip *send = m_options->button(QStringLiteral("email_btn"));
    if (!Save::sending()) {
        // A grown-up has switched sending off: the panel offers Save alone (beside Back), the
        // two moved together into the middle.
        send->setVisible(false);
        send->setMouseEnabled(false);
        send->setMouseChildren(false);
        Clip *save = m_options->button(QStringLiteral("save_btn"));
        Clip *back = m_options->button(QStringLiteral("cancel_btn"));
        // Half the distance between Save and Email: with Back, Save and Email at 100, 300 and 500,
        // the shift is 100, and Back at 200 and Save at 400 are centred on 300 as the three were.
        const double shift = (send->x() - save->x()) / 2;
        save->setX(save->x() + shift);
        back->setX(back->x() + shift);
    }
    m_optionListeners << connect(m_options->button(QStringLiteral("cancel_btn")), &DisplayObject::clicked, this, [this] {
        closeOptions();
        setCellsTakePresses(true);
    });
    m_optionListeners << connect(m_options->button(QStringLiteral("save_btn")), &DisplayObject::clicked, this, [this] {
        closeOptions();
        saveToAlbum();
    });
    m_optionListeners << connect(send, &DisplayObject::clicked, this, [this] {
        closeOptions();
        openSend();
    });
}

// May be called with no panel open, as purge() does.
void StickerScreen::closeOptions()
{
    m_optionListeners.release();
    if (m_options) {
        m_options->removeFromParent();
        // Deleted later, not at once, because this runs inside the click of one of the panel's own
        // buttons.
        m_options->deleteLater();
    }
    m_options = nullptr;
}

void StickerScreen::saveToAlbum()
{
    // Without album support no loader appears, and the message leads back to the options.
    if (!Album::canTakeImages()) {
        showDialog(QStringLiteral("sticker_error_support"), false);
        return;
    }
    m_loader = AssetLibraryManager::getMC(QStringLiteral("scenes"), QStringLiteral("LoaderScreen"));
    fillArea(m_loader, QRectF(0, 0, _stageWidth, _stageHeight));
    addChild(m_loader);
    raiseHome();
    // The album of the previous save goes here and not in `finished`, which runs inside that
    // album's own signal.
    delete m_album;
    m_album = new Album(this);
    auto finished = [this](const QString &key, bool positive) {
        if (m_loader) {
            m_loader->removeFromParent();
            m_loader->deleteLater();
        }
        m_loader = nullptr;
        // Whichever result comes first takes both listeners away, so one save brings up one
        // message.
        m_album->complete.removeAll();
        m_album->error.removeAll();
        showDialog(key, positive);
    };
    m_album->complete.add([finished](const QString &) { finished(QStringLiteral("sticker_saved"), true); }, this);
    m_album->error.add([finished](const QString &) { finished(QStringLiteral("sticker_error_camera"), false); }, this);
    // Started after both listeners are in place, so a result that arrives at once is not missed.
    m_album->addImage(final_bmd);
}

// Shows the outcome of a save under a language key; any answer leads back to the options panel.
void StickerScreen::showDialog(const QString &key, bool positive)
{
    auto *dialog = new ConfirmMessage;
    m_dialog = dialog;
    dialog->setName(QStringLiteral("ConfirmMessage"));
    dialog->signal.add(
        [this](const QString &) {
            // Cleared by hand because editing() takes a set pointer for an open dialog.
            m_dialog = nullptr;
            openOptions();
        },
        this);
    dialog->create_message(Lang::text(key), true, positive);
    addChild(dialog);
    raiseHome();
}

void StickerScreen::openSend()
{
    auto *form = new SendImageScreen;
    // The form fires this from its cancel() and then deletes itself, so here it is taken off the
    // screen but not deleted.
    form->signal.add(
        [this] {
            if (m_sendForm)
                m_sendForm->removeFromParent();
            m_sendForm = nullptr;
            openOptions();
        },
        this);
    m_sendForm = form;
    addChild(form);
    raiseHome();
}

void StickerScreen::openInstructions()
{
    m_info = new CameraInfoScreen;
    // The information screen is cleaned up when it leaves the stage, however that comes about.
    m_infoRemoved = connect(m_info, &DisplayObject::removedFromStage, this, [this] {
        // Disconnected first, so the clean-up runs once for each opening.
        disconnect(m_infoRemoved);
        if (m_info)
            m_info->deleteLater();
        m_info = nullptr;
        setCellsTakePresses(true);
    });
    addChild(m_info);
    raiseHome();
    setCellsTakePresses(false);
}

// Undoes what this screen set outside itself, then lets the base class finish. It may come in the
// middle of a drag, a save or an open panel, so each part is checked before use.
void StickerScreen::purge()
{
    if (m_loader)
        m_loader->removeFromParent();
    if (Global::stage)
        Global::stage->setGestureMode(false);
    // A drag cut short never reaches dropSticker(), and the next screen would then get no touches.
    setTouchesOn(true);
    // Without this, taking the information screen down with the rest would run its clean-up on a
    // screen that is being dismantled.
    disconnect(m_infoRemoved);
    closeOptions();
    // The scroller was given the stage, which lives on after this screen, so it has to let go of
    // it here.
    if (m_scroller)
        m_scroller->removeScrollControll();
    if (m_manager)
        m_manager->cleanup();
    State::purge();
}
