#pragma once

#include "CameraInfoScreen.h"
#include "FreeTransformManager.h"

#include "content/Clip.h"
#include "core/State.h"

#include <QImage>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <functional>
#include <memory>

class Album;
class Bitmap;
class ConfirmMessage;
class RectShape;
class ScrollControllerH;

// The sticker editor: the photo full screen, a scrolling bar of stickers along the bottom,
// stickers pulled up from the bar and moved, turned, scaled and binned with the free-transform
// manager. Forward flattens photo, stickers and the small logo into final_bmd and opens the
// options panel: back to editing, save to the album, or send (not offered when a grown-up has
// switched sending off).
class StickerScreen : public State
{
    Q_OBJECT
public:
    // The photo from the camera screen, and the finished picture.
    static inline QImage photo_bmd;
    static inline QImage final_bmd;

    // The send form, once the app has one: makes the form (the editor adds it on top) and
    // calls whenLeft when the user leaves it. Without it the panel's send button is dimmed.
    using SendFormFactory = std::function<DisplayObject *(std::function<void()> whenLeft)>;
    static inline SendFormFactory sendFormFactory;
    // The finished picture: the display drawn opaque at the given size, the logo at (14, 14)
    // at half its size.
    static QImage flattenPicture(const DisplayObject &display, QSize size, const QImage &logo);

    static constexpr double DRAG_THRESHOLD = 5;      // screen pixels
    static constexpr double STICKER_DENSITY = 5;     // a sticker's pixels per base unit
    static constexpr double DROP_SCALE = 1.5;

    StickerScreen();
    ~StickerScreen() override;
    void onReady() override;
    void purge() override;

    // For tests and the automation channel's callers.
    FreeTransformManager *manager() const { return m_manager; }
    DisplayObject *row() const { return m_row; }
    RectShape *strip() const { return m_strip; }
    const QList<DisplayObject *> &cells() const { return m_cells; }
    QList<DisplayObject *> stickers() const;
    Clip *options() const { return m_options; }
    Clip *bin() const { return m_bin; }
    int barHeight() const { return m_barHeight; }
    bool cellsTakePresses() const;

private:
    void buildBar();
    void pressCell(DisplayObject *cell, QPointF at);
    void watchCell(QPointF pos);
    void createSticker(int frame, QPointF at);
    void followSticker(QPointF pos);
    void dropSticker();
    void setCellsTakePresses(bool on);
    void setTouchesOn(bool on);
    void flatten();
    void openOptions();
    void closeOptions();
    void saveToAlbum();
    void showDialog(const QString &key, bool positive);
    void openSend();
    void openInstructions();
    void raiseHome();
    void showControls(bool shown);

    Bitmap *m_photo = nullptr;
    Clip *m_bin = nullptr;
    Clip *m_stickerClip = nullptr;
    DisplayObject *m_row = nullptr;
    RectShape *m_strip = nullptr;
    QList<DisplayObject *> m_cells;
    int m_barHeight = 0;
    std::unique_ptr<ScrollControllerH> m_scroller;
    QPointer<FreeTransformManager> m_manager;
    Clip *m_home = nullptr;
    Clip *m_back = nullptr;
    Clip *m_forward = nullptr;
    Clip *m_instructions = nullptr;
    QPointer<Clip> m_options;
    QPointer<Clip> m_loader;
    QPointer<CameraInfoScreen> m_info;
    QPointer<DisplayObject> m_sendForm;
    Album *m_album = nullptr;

    // Taking a sticker from the bar.
    QPointer<DisplayObject> m_pressedCell;
    QPointF m_pressPoint;
    QPointer<DisplayObject> m_dragged;
    QPointer<DisplayObject> m_draggedCell;

    ConnectionScope m_optionListeners;
    ConnectionScope m_dragListeners;
    QMetaObject::Connection m_cellWatch;
    QMetaObject::Connection m_infoRemoved;
};
