/*
 * Turns presses, pointer moves, gestures and setter calls into transforms of one active display
 * object, and draws its outline and handles. Activation lets conform() read the object's matrix
 * into m_rules; after that m_rules works out a new matrix, applyTransform() puts it on both the
 * object and the unseen container over it, and updateHandlers() follows. A drag runs from
 * startMove() or startHandleDrag() through onPointerMove() to onPointerUp(), with m_rules.mIsDown
 * marking it as in progress. Listeners may delete the object during a signal, so code that needs
 * it after an emit looks at it again.
 */
#include "FreeTransformManager.h"

#include "TrackPoint.h"

#include "platform/device/DeviceCapabilities.h"
#include "platform/display/PolylineShape.h"
#include "platform/display/RectShape.h"
#include "platform/display/Stage.h"

#include <QPolygonF>
#include <cmath>
#include <numbers>

namespace {

constexpr double DEG = 180 / std::numbers::pi;

// A 12 x 12 black square with a 10 x 10 white one inside, centred on the corner.
DisplayObject *makeHandle(const QString &name)
{
    auto *handle = new DisplayObject;
    handle->setName(name);
    handle->addChild(new RectShape(QRectF(-6, -6, 12, 12), Qt::black));
    handle->addChild(new RectShape(QRectF(-5, -5, 10, 10), Qt::white));
    return handle;
}

// Joins the item's matrix and its position into one: a matrix with dx 5 on an item at x 30 gives
// dx 35. The item's separate rotation and scale properties are not read.
QTransform fullTransform(const QGraphicsItem *item)
{
    return item->transform() * QTransform::fromTranslate(item->x(), item->y());
}

} // namespace

FreeTransformManager::FreeTransformManager(bool showInterestingStuff)
    : m_showInterestingStuff(showInterestingStuff)
{
    setName(QStringLiteral("FreeTransformManager"));

    m_transformContainer = new DisplayObject;
    m_transformContainer->setName(QStringLiteral("transformContainer"));
    m_boundingRect = new RectShape(QRectF(), QColor(0xFF, 0, 0, 0));
    m_boundingRect->setName(QStringLiteral("_boundingRect"));
    m_transformContainer->addChild(m_boundingRect);
    addChild(m_transformContainer);

    m_handlerContainer = new DisplayObject;
    m_handlerContainer->setName(QStringLiteral("handlerContainer"));
    m_border = new PolylineShape;
    m_border->setName(QStringLiteral("_border"));
    m_handlerContainer->addChild(m_border);
    const char *names[] = {"_tlHandler", "_trHandler", "_brHandler", "_blHandler"};
    for (int i = 0; i < 4; ++i) {
        m_handles[i] = makeHandle(QString::fromLatin1(names[i]));
        m_handlerContainer->addChild(m_handles[i]);
        // The four corners share one handler, because a handle drag depends on the grab point's
        // distance and angle from the centre, not on which corner it was.
        m_own << connect(m_handles[i], &DisplayObject::pressed, this, [this](QPointF p) { startHandleDrag(p); });
    }
    addChild(m_handlerContainer);

    m_mouseAngle = new DisplayObject;
    m_mouseAngle->setName(QStringLiteral("mouseAngle"));
    m_angleNow = new PolylineShape;
    m_angleStart = new PolylineShape;
    m_mouseAngle->addChild(m_angleNow);
    m_mouseAngle->addChild(m_angleStart);
    addChild(m_mouseAngle);

    m_trackPointsContainer = new DisplayObject;
    m_trackPointsContainer->setName(QStringLiteral("trackPointsContainer"));
    m_transedP = new TrackPoint(QStringLiteral("transedP"));
    m_localCenterPoint = new TrackPoint(QStringLiteral("localCenter"));
    m_oriCPPoint = new TrackPoint(QStringLiteral("oriCP"));
    m_trackPointsContainer->addChild(m_transedP);
    m_trackPointsContainer->addChild(m_localCenterPoint);
    m_trackPointsContainer->addChild(m_oriCPPoint);
    addChild(m_trackPointsContainer);
    m_mouseAngle->setVisible(m_showInterestingStuff);
    m_trackPointsContainer->setVisible(m_showInterestingStuff);

    m_own << connect(m_transformContainer, &DisplayObject::pressed, this, [this](QPointF p) { startMove(p); });
}

FreeTransformManager::~FreeTransformManager()
{
    cleanup();
}

// Makes a default record on first use and ties its life to the object's. The reference points into
// m_configs, so read or assign through it at once: a later insertion may move the entry.
TransformConfig &FreeTransformManager::configOf(DisplayObject *sprite)
{
    if (!m_goneListeners.contains(sprite)) {
        // Weak keys: the records go with the object.
        m_goneListeners.insert(sprite, connect(sprite, &QObject::destroyed, this, [this](QObject *gone) {
            m_configs.remove(gone);
            m_pressListeners.remove(gone);
            m_goneListeners.remove(gone);
        }));
    }
    return m_configs[sprite];
}

void FreeTransformManager::registerSprite(DisplayObject *sourceSprite, std::optional<TransformConfig> config)
{
    if (!sourceSprite)
        return;
    if (config)
        configOf(sourceSprite) = *config;
    // Registering again replaces the press listener; a second one would run the activation and the
    // start of the move twice for one press.
    if (m_pressListeners.contains(sourceSprite))
        disconnect(m_pressListeners.take(sourceSprite));
    configOf(sourceSprite);
    m_pressListeners.insert(sourceSprite, connect(sourceSprite, &DisplayObject::pressed, this, [this, sourceSprite](QPointF p) {
        if (!m_enabled)
            return;
        activateSprite(sourceSprite);
        startMove(p);
    }));
}

// Replaces the content of the four handles, calling make() for each because a node can have just
// one parent. make() must return a new node every time, and not null.
void FreeTransformManager::setHandleArt(const std::function<DisplayObject *()> &make, double diameter)
{
    m_handleDiameter = diameter;
    for (DisplayObject *handle : m_handles) {
        for (QGraphicsItem *child : handle->childItems())
            delete child;
        // The hit area is the whole square, so a finger near the round art still takes it.
        auto *hit = new RectShape(QRectF(-diameter / 2, -diameter / 2, diameter, diameter), QColor(0, 0, 0, 0));
        hit->setName(QStringLiteral("hit_area"));
        handle->addChild(hit);
        DisplayObject *art = make();
        // Fitted to the diameter whatever size it was drawn at.
        const QRectF drawn = art->bounds();
        // The longer side sets the factor: a 40 x 20 drawing at diameter 30 is scaled by 0.75 to
        // 30 x 15. Art with no extent keeps its scale, which avoids dividing by zero.
        const double side = std::max(drawn.width(), drawn.height());
        if (side > 0)
            art->setScale(diameter / side);
        // The art takes the presses on it for itself, and they bubble to the handle.
        art->setMouseChildren(false);
        handle->addChild(art);
    }
}

void FreeTransformManager::deregisterSprite(DisplayObject *sourceSprite)
{
    if (!m_pressListeners.contains(sourceSprite))
        return;
    disconnect(m_pressListeners.take(sourceSprite));
    if (sourceSprite == m_dispObj) {
        hideHandlers();
        disableHandlers();
    }
}

void FreeTransformManager::deleteSprite(DisplayObject *sprite)
{
    if (!sprite)
        return;
    const bool active = sprite == m_dispObj;
    deregisterSprite(sprite);
    if (active) {
        // Cleared by hand, because the object lives on until deleteLater() takes effect and the
        // guarded pointer would still point at it.
        m_dispObj = nullptr;
        m_rules.mIsDown = false;
        m_transformContainer->setTransform(QTransform());
        m_transformContainer->setPos(0, 0);
        m_boundingRect->setRect(QRectF());
        setBinShown(false);
    }
    sprite->removeFromParent();
    // Deferred, since this can run inside a signal about the object, as when a listener of dropped
    // calls deleteSprite().
    sprite->deleteLater();
}

void FreeTransformManager::activateSprite(DisplayObject *sourceSprite, std::optional<TransformConfig> config)
{
    if (!sourceSprite || sourceSprite == m_dispObj)
        return;
    if (config)
        configOf(sourceSprite) = *config;
    // Drags change the working config (angleOf() writes prevQuad), so the outgoing object's copy
    // is saved before m_rules.config is overwritten.
    if (m_dispObj)
        m_configs[m_dispObj] = m_rules.config;
    m_rules.config = configOf(sourceSprite);
    m_dispObj = sourceSprite;
    disconnect(m_waitForStage);
    if (sourceSprite->scene())
        initialise();
    else
        m_waitForStage = connect(sourceSprite, &DisplayObject::addedToStage, this, [this] {
            disconnect(m_waitForStage);
            initialise();
        });
}

void FreeTransformManager::initialise()
{
    if (!m_dispObj)
        return;
    conform();
    if (m_oriParent)
        listenToGestures(m_oriParent, false);
    m_oriParent = dynamic_cast<DisplayObject *>(m_dispObj->parentItem());
    if (!m_oriParent)
        return;
    // The object is raised before the manager is added to the same parent, so the handles end up
    // above it. The object's own name is overwritten here.
    if (bringTargetToTop) {
        m_dispObj->setName(QStringLiteral("dispObj"));
        m_oriParent->raiseToTop(m_dispObj);
    }
    if (m_enabled) {
        m_oriParent->addChild(this);
        m_handlerContainer->setVisible(true);
        enableHandlers();
    } else {
        m_rememberedParent = m_oriParent;
    }
    updateHandlers();
    // Connected once and kept for later objects. If no stage is found the list stays empty, so the
    // next activation tries again.
    if (m_rootListeners.isEmpty()) {
        m_stage = qobject_cast<Stage *>(m_dispObj->scene());
        if (m_stage) {
            m_rootListeners << connect(m_stage, &Stage::pointerMoved, this, &FreeTransformManager::onPointerMove);
            m_rootListeners << connect(m_stage, &Stage::pointerUp, this, &FreeTransformManager::onPointerUp);
        }
    }
    listenToGestures(m_oriParent, true);
    fire();
}

// Old connections are dropped whatever the arguments, so one step is not handled twice. The parent
// argument is not used: gestureOverParent() looks at m_oriParent when a step arrives. m_stage has
// to be set before switching on.
void FreeTransformManager::listenToGestures(DisplayObject *, bool on)
{
    for (const auto &c : m_gestureListeners)
        disconnect(c);
    m_gestureListeners.clear();
    if (!on || !m_stage || !DeviceCapabilities::hasGestures())
        return;
    m_gestureListeners << connect(m_stage, &Stage::zoomed, this, [this](QPointF centre, double sx, double sy) {
        if (gestureOverParent(centre))
            zoomGesture(sx, sy);
    });
    m_gestureListeners << connect(m_stage, &Stage::rotated, this, [this](QPointF centre, double degrees) {
        if (gestureOverParent(centre))
            rotateGesture(degrees);
    });
}

bool FreeTransformManager::gestureOverParent(QPointF scenePos) const
{
    return m_oriParent && m_oriParent->mapRectToScene(m_oriParent->bounds()).contains(scenePos);
}

// Takes over the object as it stands, without limiting its scale. The matrix is read before it is
// cleared, the bounds are measured on the untransformed object, and the same matrix is put back at
// the end.
void FreeTransformManager::conform()
{
    const QTransform t = fullTransform(m_dispObj);
    m_dispObj->setTransform(QTransform());
    m_dispObj->setPos(0, 0);
    const QRectF box = m_dispObj->bounds();
    // The size runs from the object's origin to the far edges, so an empty margin counts: bounds
    // starting at (10, 5) and measuring 100 x 50 give 110 x 55, with the centre at (55, 27.5).
    const QSizeF size(box.right(), box.bottom());
    m_rules.conform(t, size);
    m_boundingRect->setRect(QRectF(QPointF(0, 0), size));
    m_transformContainer->setMouseEnabled(true);
    applyTransform(t);
}

void FreeTransformManager::applyTransform(const QTransform &t)
{
    // The translation lives in the transform itself, so the rules see one matrix.
    m_dispObj->setPos(0, 0);
    m_dispObj->setTransform(t);
    m_transformContainer->setPos(0, 0);
    m_transformContainer->setTransform(t);
    updateHandlers();
}

// Works in the manager's coordinates rather than inside the scaled container, so the outline's
// thickness and the handles' size do not grow with the object. The corner order has to match the
// Corner enum and m_handles.
void FreeTransformManager::updateHandlers()
{
    m_border->clear();
    m_border->setLine(m_outlineThickness, m_outlineColor);
    const QRectF r = m_boundingRect->rect();
    const QTransform t = m_transformContainer->transform() * QTransform::fromTranslate(m_transformContainer->x(), m_transformContainer->y());
    const QPointF corners[4] = {t.map(r.topLeft()), t.map(r.topRight()), t.map(r.bottomRight()), t.map(r.bottomLeft())};
    for (int i = 0; i < 4; ++i) {
        m_handles[i]->setPos(corners[i]);
        m_handles[i]->setRotation(m_rules._storedRotation * DEG);
    }
    m_border->setPoints(QPolygonF({corners[0], corners[1], corners[2], corners[3], corners[0]}));
}

// Scene coordinates are enough here, as onPointerMove() passes them to dragTo() too and a move
// uses just the difference between the two points.
void FreeTransformManager::startMove(QPointF scenePos)
{
    if (!m_enabled || !m_dispObj)
        return;
    m_dragStart = fullTransform(m_dispObj);
    m_rules.startMove(scenePos);
    showHandlers();
}

void FreeTransformManager::startHandleDrag(QPointF scenePos)
{
    if (!m_enabled || !m_dispObj)
        return;
    m_dragStart = fullTransform(m_dispObj);
    // From the finger's own point on the handle: a handle a fingertip across, grabbed off its
    // middle, would otherwise jump the sticker at the first move.
    m_rules.startHandleDrag(mapFromScene(scenePos));
    m_configs[m_dispObj] = m_rules.config;
}

void FreeTransformManager::onPointerMove(QPointF scenePos)
{
    if (!m_enabled || !m_rules.mIsDown || !m_dispObj)
        return;
    if (m_rules.mode == FreeTransformRules::Move) {
        applyTransform(m_rules.dragTo(scenePos));
        // The object's centre decides, not the finger. It is compared directly with the bin's
        // pos(), so both have to be in the same coordinate space.
        if (m_bin)
            setBinShown(true, FreeTransformRules::nearBin(centrePoint(), m_bin->pos()));
        fire();
        return;
    }
    const QPointF p = mapFromScene(scenePos);
    applyTransform(m_rules.dragTo(p));
    m_configs[m_dispObj] = m_rules.config;
    m_transedP->update({}, m_rules.transform().map(m_rules._localCenter));
    m_localCenterPoint->update({}, m_rules._localCenter);
    m_oriCPPoint->update({}, m_rules.oriCP);
    fire();
    m_angleNow->setLine(3, QColor(0x11, 0, 0, 153));
    m_angleNow->setPoints(QPolygonF({m_rules.oriCP, p}));
    m_angleStart->setLine(3, QColor(0, 0x11, 0, 153));
    m_angleStart->setPoints(QPolygonF({m_rules.oriCP, QPointF(m_rules.oriX, m_rules.oriY)}));
}

void FreeTransformManager::onPointerUp(QPointF scenePos)
{
    const bool dragging = m_rules.mIsDown && m_dispObj;
    m_rules.mIsDown = false;
    m_angleNow->clear();
    m_angleStart->clear();
    if (!dragging)
        return;
    // Held in locals, as a listener may delete the object or begin something that overwrites
    // m_dragStart.
    const QPointer<DisplayObject> object = m_dispObj;
    const QTransform before = m_dragStart;
    // Read before the bin is hidden on the next line, because dropsInBin() is told whether it was
    // showing.
    const bool binWasShown = binShown();
    setBinShown(false);
    if (m_bin && m_rules.dropsInBin(m_bin->pos(), binWasShown)) {
        emit removing(object, before);
        deleteSprite(object);
        return;
    }
    if (m_rules.mode == FreeTransformRules::Move && m_rules.moved) {
        emit dropped(object, before, scenePos);
        // The listener has deleted the object or activated another one, so no change is reported
        // for it.
        if (!object || object != m_dispObj)
            return;
    }
    // A tap, or a drag that ends exactly where it began, reports no change.
    if (fullTransform(object) != before)
        emit changed(object, before, false);
}

bool FreeTransformManager::binShown() const
{
    return m_bin && m_bin->isVisible();
}

void FreeTransformManager::setBinShown(bool shown, bool over)
{
    if (!m_bin)
        return;
    m_bin->setVisible(shown);
    // A hidden bin has nothing over it, so hiding it under an object also emits
    // binOverChanged(false).
    over = shown && over;
    if (over != m_binOver) {
        m_binOver = over;
        emit binOverChanged(over);
    }
}

void FreeTransformManager::applyChange(const QTransform &t, bool stepwise)
{
    // m_rules has already moved on to t, but the object still carries its old matrix, so this is
    // the state before the change.
    const QTransform before = fullTransform(m_dispObj);
    applyTransform(t);
    fire();
    if (m_dispObj && fullTransform(m_dispObj) != before)
        emit changed(m_dispObj, before, stepwise);
}

void FreeTransformManager::fire()
{
    if (!m_dispObj)
        return;
    emit ontransform(FreeTransformEvent(FreeTransformEvent::ON_TRANSFORM, m_dispObj, m_rules._storedX, m_rules._storedY,
                                        m_rules._storedRotation, m_rules._storedScale));
}

void FreeTransformManager::hideHandlers()
{
    m_handlerContainer->setVisible(false);
    setBinShown(false);
}

void FreeTransformManager::showHandlers()
{
    // The bin shows only while an object is moved (onPointerMove).
    m_handlerContainer->setVisible(true);
}

void FreeTransformManager::disableHandlers()
{
    m_transformContainer->setMouseEnabled(false);
    m_transformContainer->setMouseChildren(false);
    m_handlerContainer->setMouseEnabled(false);
    m_handlerContainer->setMouseChildren(false);
}

void FreeTransformManager::enableHandlers()
{
    m_transformContainer->setMouseEnabled(true);
    m_transformContainer->setMouseChildren(true);
    m_handlerContainer->setMouseEnabled(true);
    m_handlerContainer->setMouseChildren(true);
}

void FreeTransformManager::setEnabled(bool on)
{
    if (on == m_enabled)
        return;
    m_enabled = on;
    if (!on) {
        disableHandlers();
        hideHandlers();
        setVisible(false);
        // Read before removeFromParent(), since setEnabled(true) attaches the manager there again.
        m_rememberedParent = dynamic_cast<DisplayObject *>(parentItem());
        removeFromParent();
    } else {
        if (m_rememberedParent)
            m_rememberedParent->addChild(this);
        enableHandlers();
        showHandlers();
        setVisible(true);
    }
}

// The scale is absolute, not a factor on the present one, and m_rules keeps it within the limits.
// Like setPos(), this hides the display object's own method of that name and acts on the active
// object, not on the manager.
void FreeTransformManager::setScale(double s)
{
    if (!m_enabled || !m_dispObj)
        return;
    applyChange(m_rules.setScale(s), false);
}

void FreeTransformManager::setRotate(double radians)
{
    if (!m_enabled || !m_dispObj)
        return;
    applyChange(m_rules.setRotate(radians), false);
}

void FreeTransformManager::setRotateDeg(double degrees)
{
    setRotate(degrees / DEG);
}

void FreeTransformManager::setWidth(double w)
{
    setScale(w / m_rules._size.width());
}

void FreeTransformManager::setHeight(double h)
{
    setScale(h / m_rules._size.height());
}

// Scaling is uniform, so the mean of the two factors is used: a 200 x 100 object asked to be 100 x
// 100 gets (0.5 + 1) / 2 = 0.75 and becomes 150 x 75.
void FreeTransformManager::setSize(double w, double h)
{
    setScale((w / m_rules._size.width() + h / m_rules._size.height()) / 2);
}

void FreeTransformManager::setPos(double x, double y)
{
    if (!m_enabled || !m_dispObj)
        return;
    const QTransform t = fullTransform(m_dispObj);
    // Sets up a move that starts at the object's own position, so dragTo() lands on the target:
    // from 40 to 100 it computes 40 + (100 - 40). The point placed is the object's origin, not its
    // centre.
    m_rules.offsetX = t.dx();
    m_rules.offsetY = t.dy();
    m_rules.oriX = m_rules.offsetX;
    m_rules.oriY = m_rules.offsetY;
    m_rules.mode = FreeTransformRules::Move;
    applyChange(m_rules.dragTo(QPointF(x, y)), false);
}

// For use after the object's content or transform was changed from outside: size, stored state and
// handles are read afresh, and no signal is emitted.
void FreeTransformManager::updateAfterChange()
{
    if (m_dispObj)
        conform();
}

// With mIsDown cleared, the release that follows finds no drag, so this one is neither reported
// twice nor able to end in the bin.
void FreeTransformManager::endDragForGesture()
{
    const bool dragging = m_rules.mIsDown && m_dispObj;
    m_rules.mIsDown = false;
    if (!dragging)
        return;
    // What the finger did before the second one came is a change of its own.
    setBinShown(false);
    if (fullTransform(m_dispObj) != m_dragStart)
        emit changed(m_dispObj, m_dragStart, false);
}

void FreeTransformManager::zoomGesture(double sx, double sy)
{
    // Comes before the check, since a listener told of the ended drag may delete the object.
    endDragForGesture();
    if (!m_enabled || !m_dispObj)
        return;
    applyChange(m_rules.zoomStep(sx, sy), true);
}

void FreeTransformManager::rotateGesture(double degrees)
{
    endDragForGesture();
    if (!m_enabled || !m_dispObj)
        return;
    applyChange(m_rules.rotateStep(degrees), true);
}

// Unlike a two-finger step, a wheel step during a drag is ignored and the drag goes on.
void FreeTransformManager::wheelStep(double notches, bool turn)
{
    if (!m_enabled || !m_dispObj || m_rules.mIsDown)
        return;
    applyChange(m_rules.wheelStep(notches, turn), true);
}

void FreeTransformManager::setBoundingBoxOutlineColor(QColor color)
{
    m_outlineColor = color;
    updateHandlers();
}

void FreeTransformManager::setBoundingBoxOutlineThickness(double thickness)
{
    m_outlineThickness = thickness;
    updateHandlers();
}

// The connections in m_own are made in the constructor alone, so the handles no longer answer
// after this. Registered objects are forgotten but not freed.
void FreeTransformManager::cleanup()
{
    for (const auto &c : std::as_const(m_own))
        disconnect(c);
    for (const auto &c : std::as_const(m_rootListeners))
        disconnect(c);
    for (const auto &c : std::as_const(m_gestureListeners))
        disconnect(c);
    for (const auto &c : std::as_const(m_pressListeners))
        disconnect(c);
    for (const auto &c : std::as_const(m_goneListeners))
        disconnect(c);
    disconnect(m_waitForStage);
    m_own.clear();
    m_rootListeners.clear();
    m_gestureListeners.clear();
    m_pressListeners.clear();
    m_goneListeners.clear();
    m_configs.clear();
}
