#pragma once

#include "platform/device/CameraFeed.h"
#include "platform/device/LiveView.h"
#include "platform/io/Signal.h"

#include <QImage>
#include <QMetaObject>
#include <QPointer>
#include <QRectF>
#include <memory>


// Owns the camera, the live view and the camera access state, for the whole app.
// _accepted: 0 not yet known, 1 granted, -1 refused or no camera.
class CameraManager
{
public:
    static inline int _accepted = 0;
    static inline QRectF _rect = QRectF(0, 0, 640, 360);
    // Fired with true when access is granted, else false.
    static inline Signal<bool> onSelect;

    // A new live view of rect's size with the camera attached; null when there is no camera.
    static LiveView *create_video(std::optional<QRectF> rect = {}, int fps = 25);
    // A new opaque image of the live view's current picture at the view's size (null image
    // when there is no view).
    static QImage screenshot();
    // The live view; made with the current rect at 25 frames a second when there is none.
    static LiveView *video();
    static QRectF rect() { return _rect; }
    static void start();
    static void stop();
    static void purge_video();
    static void purge();

    static CameraFeed *camera() { return s_camera.get(); }
    // Tests start from the state of a fresh run.
    static void resetForTesting();

private:
    static void onAccessChanged(const QString &code);

    static inline std::unique_ptr<CameraFeed> s_camera;
    static inline QPointer<LiveView> s_video;
    static inline QMetaObject::Connection s_access;
    static inline QMetaObject::Connection s_removed;
};
