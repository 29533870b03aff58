#pragma once

#include "FreeTransformEvent.h"
#include "FreeTransformRules.h"
#include "TransformConfig.h"

#include "platform/display/DisplayObject.h"

#include <QColor>
#include <QHash>
#include <QMetaObject>
#include <QPointer>
#include <array>
#include <functional>
#include <optional>

class PolylineShape;
class RectShape;
class Stage;
class TrackPoint;

// Moves, turns and scales display objects on screen. Registered objects become active when
// pressed; the active one gets an outline with four corner handles. A drag on the object moves
// it, a drag on a handle turns and scales it about its centre, and two-finger steps over its
// parent (or wheel steps) do the same. While the object is moved the bin shows, and says when
// the object's centre is over it; letting go there deletes the object. The manager places
// itself as the top child of the active object's parent, untransformed, so the parent must be
// neither scaled nor turned. The arithmetic lives in FreeTransformRules.
class FreeTransformManager : public DisplayObject
{
    Q_OBJECT
public:
    static constexpr double DEFAULT_MIN_SCALE = FreeTransformRules::DEFAULT_MIN_SCALE;
    static constexpr double DEFAULT_MAX_SCALE = FreeTransformRules::DEFAULT_MAX_SCALE;
    enum Corner { TopLeft, TopRight, BottomRight, BottomLeft };

    explicit FreeTransformManager(bool showInterestingStuff = false);
    ~FreeTransformManager() override;

    void registerSprite(DisplayObject *sourceSprite, std::optional<TransformConfig> config = {});
    void deregisterSprite(DisplayObject *sourceSprite);
    // Forgets a registered object, takes it off the display and frees it.
    void deleteSprite(DisplayObject *sprite);
    bool isRegistered(DisplayObject *sprite) const { return m_pressListeners.contains(sprite); }
    void activateSprite(DisplayObject *sourceSprite, std::optional<TransformConfig> config = {});

    void hideHandlers();
    void showHandlers();
    void disableHandlers();
    void enableHandlers();

    bool enabled() const { return m_enabled; }
    void setEnabled(bool on);

    void setScale(double s);
    void setRotate(double radians);
    void setRotateDeg(double degrees);
    void setWidth(double w);
    void setHeight(double h);
    void setSize(double w, double h);
    void setPos(double x, double y);
    void updateAfterChange();

    DisplayObject *getDispObj() const { return m_dispObj; }
    bool noActiveTarget() const { return !m_dispObj; }
    double minScale() const { return m_rules.minScale(); }
    double maxScale() const { return m_rules.maxScale(); }
    static QRectF getBoundsAfterTransformation(const QRectF &bounds, const QTransform &matrix)
    {
        return FreeTransformRules::getBoundsAfterTransformation(bounds, matrix);
    }

    // Two-finger steps: the scale factor and the rotation (degrees) since the previous step.
    void zoomGesture(double sx, double sy);
    void rotateGesture(double degrees);
    // Mouse-wheel notches (positive away from the user): scale the active object about its
    // centre, or turn it when `turn`.
    void wheelStep(double notches, bool turn);

    void cleanup();

    // The bin: letting go of a moved object with its centre near the bin's position deletes it.
    void setBin(DisplayObject *bin) { m_bin = bin; }
    DisplayObject *bin() const { return m_bin; }
    // Shows or hides the bin, saying whether an object is over it (binOverChanged on a change).
    void setBinShown(bool shown, bool over = false);
    bool binShown() const;
    bool binOver() const { return m_binOver; }
    // The handles' look: each shows a node that make() returns (drawn about its origin), fitted
    // to `diameter` device pixels and centred on its corner, over a square hit area as big
    // (never scaled with the object).
    void setHandleArt(const std::function<DisplayObject *()> &make, double diameter);
    double handleDiameter() const { return m_handleDiameter; }
    bool bringTargetToTop = true;
    bool showInterestingStuff() const { return m_showInterestingStuff; }
    QColor boundingBoxOutlineColor() const { return m_outlineColor; }
    void setBoundingBoxOutlineColor(QColor color);
    double boundingBoxOutlineThickness() const { return m_outlineThickness; }
    void setBoundingBoxOutlineThickness(double thickness);

    // For the screen and tests: the stored state, the handle layer and the handles.
    const FreeTransformRules &rules() const { return m_rules; }
    DisplayObject *transformContainer() const { return m_transformContainer; }
    DisplayObject *handlerContainer() const { return m_handlerContainer; }
    DisplayObject *handler(Corner corner) const { return m_handles[corner]; }
    PolylineShape *border() const { return m_border; }
    // The active object's centre in the manager's (its parent's) coordinates.
    QPointF centrePoint() const { return m_rules.centrePoint(); }

signals:
    void ontransform(const FreeTransformEvent &event);
    // A finished change of an object's transform, with the transform it had before: the end of
    // a drag, a setter call, or one step of a gesture or of a wheel (`stepwise`).
    void changed(DisplayObject *object, const QTransform &before, bool stepwise);
    // A move of the object ended at scenePos, outside the bin. A listener may delete the
    // object (deleteSprite); otherwise `changed` follows.
    void dropped(DisplayObject *object, const QTransform &before, QPointF scenePos);
    // The object was let go over the bin and is deleted next; `before` is where the move began.
    void removing(DisplayObject *object, const QTransform &before);
    void binOverChanged(bool over);

private:
    void initialise();
    void conform();
    void updateHandlers();
    void applyTransform(const QTransform &t);
    void startMove(QPointF scenePos);
    void startHandleDrag(QPointF scenePos);
    void onPointerMove(QPointF scenePos);
    void onPointerUp(QPointF scenePos);
    // A two-finger step stops a one-finger drag in progress.
    void endDragForGesture();
    void listenToGestures(DisplayObject *parent, bool on);
    bool gestureOverParent(QPointF scenePos) const;
    void fire();
    // Applies t and reports the change from the transform before it.
    void applyChange(const QTransform &t, bool stepwise);
    TransformConfig &configOf(DisplayObject *sprite);

    FreeTransformRules m_rules;
    QPointer<DisplayObject> m_dispObj;
    QPointer<DisplayObject> m_oriParent;
    QPointer<DisplayObject> m_rememberedParent;
    QPointer<DisplayObject> m_bin;
    QPointer<Stage> m_stage;
    bool m_enabled = true;
    bool m_showInterestingStuff;
    QColor m_outlineColor = QColor(0x55, 0x55, 0xFF);
    double m_outlineThickness = 2;
    double m_handleDiameter = 12;
    bool m_binOver = false;
    QTransform m_dragStart; // the active object's transform when the drag began

    DisplayObject *m_transformContainer;
    RectShape *m_boundingRect;
    DisplayObject *m_handlerContainer;
    PolylineShape *m_border;
    std::array<DisplayObject *, 4> m_handles{};
    DisplayObject *m_mouseAngle;
    PolylineShape *m_angleNow;
    PolylineShape *m_angleStart;
    DisplayObject *m_trackPointsContainer;
    TrackPoint *m_transedP;
    TrackPoint *m_localCenterPoint;
    TrackPoint *m_oriCPPoint;

    // Per object, dropped when the object goes.
    QHash<QObject *, TransformConfig> m_configs;
    QHash<QObject *, QMetaObject::Connection> m_pressListeners;
    QHash<QObject *, QMetaObject::Connection> m_goneListeners;
    QList<QMetaObject::Connection> m_own;
    QList<QMetaObject::Connection> m_rootListeners;
    QList<QMetaObject::Connection> m_gestureListeners;
    QMetaObject::Connection m_waitForStage;
};
