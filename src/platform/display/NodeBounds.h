#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <optional>

class QGraphicsItem;

// The one place that says where a node is and which part of it can show: what drawing (the
// scene's and NodePainter's), hit-testing (Stage::targetAt) and the automation channel's
// report of the tree all use, so that what is measured, drawn and touched agree.
namespace NodeBounds {

// The item's own clip in its own coordinates, when it clips its children.
std::optional<QPainterPath> ownClip(const QGraphicsItem *item);

// Bounds of the item and its shown descendants in its own coordinates (a hidden item measures
// what it would show; a hidden descendant drops out), cut to the item's own clip unless
// withOwnClip is false (its descendants' clips still count).
QRectF local(const QGraphicsItem *item, bool withOwnClip = true);

// Where on the stage the item's clipping ancestors let it show and take touches: the
// intersection of their clips, in scene coordinates. Empty (no value) when no ancestor clips.
std::optional<QRectF> ancestorClip(const QGraphicsItem *item);

// What of the item can show on the stage: its bounds in scene coordinates, cut to its
// ancestors' clips (an item clipped away entirely has an empty rectangle at the clip's edge).
QRectF visibleInScene(const QGraphicsItem *item);

// Whether the scene point lies where the item's ancestors' clips let it be touched.
bool insideAncestorClips(const QGraphicsItem *item, QPointF scenePos);

} // namespace NodeBounds
