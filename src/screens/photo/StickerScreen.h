#pragma once

#include "BarPull.h"
#include "CameraInfoScreen.h"
#include "FreeTransformManager.h"
#include "StickerHistory.h"
#include "StickerImages.h"

#include "content/Clip.h"
#include "core/State.h"

#include <QImage>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <memory>

class Album;
class Bitmap;
class ConfirmMessage;
struct KeyboardEvent;
class RectShape;
class ScrollControllerH;

// The sticker editor: the photo full screen, a scrolling bar of stickers along the bottom,
// stickers pulled up from the bar and moved, turned, scaled and binned with the free-transform
// manager, and an undo button beside the bin. The stickers lie in a layer of their own below
// the bar and the buttons, so a sticker never covers a control. Forward flattens photo,
// stickers and the small logo into final_bmd and opens the options panel: back to editing,
// save to the album, or send (not offered when a grown-up has switched sending off).
class StickerScreen : public State
{
    Q_OBJECT
public:
    // The photo from the camera screen, and the finished picture.
    static inline QImage photo_bmd;
    static inline QImage final_bmd;

    // The finished picture: the display drawn opaque at the given size, the logo at (14, 14)
    // at half its size.
    static QImage flattenPicture(const DisplayObject &display, QSize size, const QImage &logo);

    static constexpr double DRAG_THRESHOLD = BarPull::DRAG_THRESHOLD; // screen pixels
    static constexpr double DROP_SCALE = 1.5;
    // The corner handles: about a fingertip across, HANDLE_DESIGN_PX at design size and never
    // under HANDLE_MIN_PX on screen, so they stay usable on a small screen without burying
    // the sticker.
    static constexpr double HANDLE_MIN_PX = 48;
    static constexpr double HANDLE_DESIGN_PX = 64;
    double handleDiameter() const;
    static constexpr double BIN_OVER_SCALE = 1.15; // the bin grows while a sticker is over it
    static constexpr double UNDO_DIMMED = 0.4;     // the undo button with nothing to undo

    StickerScreen();
    ~StickerScreen() override;
    void onReady() override;
    void purge() override;

    // Steps back through the last changes to the stickers (the undo button).
    void undo();
    // True while the stickers take edits: no panel, overlay or dialog on top and no sticker
    // being pulled from the bar.
    bool editing() const;

    // For tests and the automation channel's callers.
    FreeTransformManager *manager() const { return m_manager; }
    DisplayObject *row() const { return m_row; }
    RectShape *strip() const { return m_strip; }
    const QList<DisplayObject *> &cells() const { return m_cells; }
    DisplayObject *stickerLayer() const { return m_layer; }
    QList<DisplayObject *> stickers() const;
    Clip *options() const { return m_options; }
    Clip *bin() const { return m_bin; }
    Clip *undoButton() const { return m_undo; }
    int barHeight() const { return m_barHeight; }
    bool cellsTakePresses() const;
    const StickerHistory &history() const { return m_history; }
    const StickerImages &images() const { return *m_images; }

private:
    void buildBar();
    void pressCell(DisplayObject *cell, QPointF at);
    void pointerMoved(QPointF pos);
    void pointerUp(QPointF pos);
    void createSticker(int frame, QPointF at);
    DisplayObject *makeSticker(int frame, int id);
    void followSticker(QPointF pos);
    void dropSticker(QPointF pos);
    bool overBar(QPointF pos) const;
    void keyDown(KeyboardEvent &event);
    void wheel(double notches, Qt::KeyboardModifiers modifiers);
    DisplayObject *editableSticker() const;
    void deleteSticker(DisplayObject *sticker, const QTransform &before);
    StickerHistory::Sticker recordOf(DisplayObject *sticker, const QTransform &transform) const;
    DisplayObject *stickerById(int id) const;
    void showUndo();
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
    DisplayObject *m_layer = nullptr;
    Clip *m_bin = nullptr;
    Clip *m_undo = nullptr;
    Clip *m_stickerClip = nullptr;
    std::unique_ptr<StickerImages> m_images;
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
    QPointer<ConfirmMessage> m_dialog;
    Album *m_album = nullptr;

    // Taking a sticker from the bar.
    BarPull m_pull;
    QPointer<DisplayObject> m_pulledCell;
    QPointer<DisplayObject> m_dragged;
    QPointer<DisplayObject> m_draggedCell;

    StickerHistory m_history;
    int m_nextId = 1;

    ConnectionScope m_optionListeners;
    QMetaObject::Connection m_infoRemoved;
};
