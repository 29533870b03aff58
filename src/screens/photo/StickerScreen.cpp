#include "StickerScreen.h"

#include "CameraInfoScreen.h"
#include "CameraScreen.h"
#include "FreeTransformManager.h"

#include "app/Global.h"
#include "content/AssetLibraryManager.h"
#include "content/Clip.h"
#include "content/Lang.h"
#include "content/TextField.h"
#include "content/atlas/SpritesheetManager.h"
#include "core/Save.h"
#include "core/StateManager.h"
#include "platform/device/Album.h"
#include "platform/display/Bitmap.h"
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
#include <cmath>

StickerScreen::StickerScreen()
{
    _sf = Global::scaleFactor;
    _stageWidth = Global::stageWidth;
    _stageHeight = Global::stageHeight;
}

StickerScreen::~StickerScreen()
{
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

    m_manager = new FreeTransformManager(false);
    m_bin = AssetLibraryManager::getMC(QStringLiteral("scenes"), QStringLiteral("CameraBinBtn"));
    m_bin->setScale(_sf);
    m_bin->setPos(int(m_bin->width()) / 2 + 30 * _sf, int(m_bin->height()) / 2 + 30 * _sf);
    new FilterButton(m_bin, {ButtonShadow::filter()});
    m_bin->setMouseEnabled(false);
    m_bin->setMouseChildren(false);
    m_bin->setVisible(false);
    addChild(m_bin);
    m_manager->setBin(m_bin);

    buildBar();
    setCellsTakePresses(true);

    Ticker::instance().callLater(500, this, [] { SoundEmbed::play_sound(QStringLiteral("stickers")); });

    const double m = 40 * _sf;
    auto button = [this](const char *symbol) { return addShadowedButton(this, QString::fromLatin1(symbol), _sf); };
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

    react(connect(m_home, &DisplayObject::clicked, this, [] { StateManager::state<MenuScreen>(); }));
    react(connect(m_back, &DisplayObject::clicked, this, [] { StateManager::state<CameraScreen>(); }));
    react(connect(m_forward, &DisplayObject::clicked, this, [this] { flatten(); }));
    react(connect(m_instructions, &DisplayObject::clicked, this, [this] { openInstructions(); }));
    // A press on the photo itself puts the handles and the bin away.
    react(connect(Global::stage, &Stage::pointerDown, this, [this](QPointF pos) {
        if (pos.y() < _stageHeight - m_barHeight && Global::stage->targetAt(pos) == this)
            m_manager->hideHandlers();
    }));
}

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
        const QRectF box = boxes[f - 1];
        const int wc = int((box.width() + 50) * _sf);
        const int ox = int(wc - box.width() * _sf) / 2;
        const int oy = int(hc - box.height() * _sf) / 2;
        m_stickerClip->gotoAndStop(f);
        const QTransform t = QTransform::fromTranslate(-box.left(), -box.top()) * QTransform::fromScale(_sf, _sf)
                             * QTransform::fromTranslate(ox, oy);
        auto *cell = new DisplayObject;
        cell->setName(QString::number(f));
        cell->addChild(new Bitmap(m_stickerClip->drawToImage(QSize(wc, hc), t)));
        cell->setX(offset);
        offset = int(offset + wc + 30 * _sf);
        m_row->addChild(cell);
        m_cells << cell;
        react(connect(cell, &DisplayObject::pressed, this, [this, cell](QPointF at) { pressCell(cell, at); }));
    }
    m_barHeight = hc;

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

QList<DisplayObject *> StickerScreen::stickers() const
{
    QList<DisplayObject *> out;
    for (QGraphicsItem *item : childItems()) {
        auto *node = dynamic_cast<DisplayObject *>(item);
        if (node && node->property("sticker").toBool())
            out << node;
    }
    return out;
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
    if (!on) {
        disconnect(m_cellWatch);
        m_pressedCell = nullptr;
    }
}

void StickerScreen::pressCell(DisplayObject *cell, QPointF at)
{
    if (!cellsTakePresses() || m_dragged)
        return;
    m_pressedCell = cell;
    m_pressPoint = at;
    disconnect(m_cellWatch);
    m_cellWatch = connect(Global::stage, &Stage::pointerMoved, this, &StickerScreen::watchCell);
    m_dragListeners << connect(Global::stage, &Stage::pointerUp, this, [this] {
        disconnect(m_cellWatch);
        m_pressedCell = nullptr;
    });
}

void StickerScreen::watchCell(QPointF pos)
{
    if (!m_pressedCell)
        return;
    // Sideways first: a move that passes 5 px both ways belongs to the bar's scrolling.
    if (std::abs(pos.x() - m_pressPoint.x()) > DRAG_THRESHOLD) {
        disconnect(m_cellWatch);
        m_pressedCell = nullptr;
        return;
    }
    if (std::abs(pos.y() - m_pressPoint.y()) > DRAG_THRESHOLD) {
        disconnect(m_cellWatch);
        m_scroller->stop_scrolling();
        DisplayObject *cell = m_pressedCell;
        m_pressedCell = nullptr;
        cell->setVisible(false);
        m_draggedCell = cell;
        createSticker(cell->name().toInt(), pos);
    }
}

void StickerScreen::createSticker(int frame, QPointF at)
{
    m_stickerClip->gotoAndStop(frame);
    const QRectF box = m_stickerClip->bounds();
    const double density = STICKER_DENSITY * _sf;
    const QSize size(int(box.width() * density), int(box.height() * density));
    const QTransform t = QTransform::fromTranslate(-box.left(), -box.top()) * QTransform::fromScale(density, density);
    auto *picture = new Bitmap(m_stickerClip->drawToImage(size, t));
    picture->setScale(1 / STICKER_DENSITY);
    auto *sticker = new DisplayObject;
    sticker->setName(QStringLiteral("sticker"));
    sticker->setProperty("sticker", true);
    sticker->setProperty("frame", frame);
    sticker->addChild(picture);
    sticker->setPos(at);
    addChild(sticker);
    m_dragged = sticker;

    setTouchesOn(false);
    m_dragListeners.release();
    m_dragListeners << connect(Global::stage, &Stage::pointerMoved, this, &StickerScreen::followSticker);
    m_dragListeners << connect(Global::stage, &Stage::pointerUp, this, [this] { dropSticker(); });
}

void StickerScreen::followSticker(QPointF pos)
{
    if (!m_dragged)
        return;
    m_dragged->setPos(pos.x() - int(m_dragged->width() / 2), pos.y() - int(m_dragged->height() / 2));
}

void StickerScreen::dropSticker()
{
    m_dragListeners.release();
    if (m_dragged) {
        DisplayObject *sticker = m_dragged;
        m_dragged = nullptr;
        sticker->setScale(DROP_SCALE);
        m_manager->registerSprite(sticker);
        m_manager->activateSprite(sticker);
    }
    if (m_draggedCell)
        m_draggedCell->setVisible(true);
    m_draggedCell = nullptr;
    setTouchesOn(true);
}

void StickerScreen::setTouchesOn(bool on)
{
    if (Global::stage)
        Global::stage->root()->setMouseChildren(on);
}

void StickerScreen::showControls(bool shown)
{
    for (DisplayObject *node : {static_cast<DisplayObject *>(m_row), static_cast<DisplayObject *>(m_strip),
                                static_cast<DisplayObject *>(m_home), static_cast<DisplayObject *>(m_back),
                                static_cast<DisplayObject *>(m_forward), static_cast<DisplayObject *>(m_instructions)})
        node->setVisible(shown);
}

QImage StickerScreen::flattenPicture(const DisplayObject &display, QSize size, const QImage &logo)
{
    // Drawn straight into an opaque 32-bit picture: the JPEG writer takes its rows as they are.
    QImage picture = display.drawToImage(size, QTransform(), Qt::black, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(14, 14, logo.width() / 2.0, logo.height() / 2.0), logo);
    return picture;
}

void StickerScreen::flatten()
{
    m_manager->hideHandlers();
    showControls(false);
    const QSize size{int(_stageWidth), int(_stageHeight)};
    Bitmap *logo = atlas::SpritesheetManager::getAssetAsBitmap(QStringLiteral("sml_logo"));
    final_bmd = flattenPicture(*this, size, logo->image());
    delete logo;
    showControls(true);
    openOptions();
}

void StickerScreen::raiseHome()
{
    raiseToTop(m_home);
}

void StickerScreen::openOptions()
{
    if (m_options)
        return;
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
        const double shift = (send->x() - save->x()) / 2;
        save->setX(save->x() + shift);
        back->setX(back->x() + shift);
    } else if (!sendFormFactory) {
        send->setOpacity(0.5);
        send->setMouseEnabled(false);
        send->setMouseChildren(false);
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

void StickerScreen::closeOptions()
{
    m_optionListeners.release();
    if (m_options) {
        m_options->removeFromParent();
        m_options->deleteLater();
    }
    m_options = nullptr;
}

void StickerScreen::saveToAlbum()
{
    if (!Album::canTakeImages()) {
        showDialog(QStringLiteral("sticker_error_support"), false);
        return;
    }
    m_loader = AssetLibraryManager::getMC(QStringLiteral("scenes"), QStringLiteral("LoaderScreen"));
    fillArea(m_loader, QRectF(0, 0, _stageWidth, _stageHeight));
    addChild(m_loader);
    raiseHome();
    delete m_album;
    m_album = new Album(this);
    auto finished = [this](const QString &key, bool positive) {
        if (m_loader) {
            m_loader->removeFromParent();
            m_loader->deleteLater();
        }
        m_album->complete.removeAll();
        m_album->error.removeAll();
        showDialog(key, positive);
    };
    m_album->complete.add([finished](const QString &) { finished(QStringLiteral("sticker_saved"), true); }, this);
    m_album->error.add([finished](const QString &) { finished(QStringLiteral("sticker_error_camera"), false); }, this);
    m_album->addImage(final_bmd);
}

void StickerScreen::showDialog(const QString &key, bool positive)
{
    auto *dialog = new ConfirmMessage;
    dialog->setName(QStringLiteral("ConfirmMessage"));
    dialog->signal.add([this](const QString &) { openOptions(); }, this);
    dialog->create_message(Lang::text(key), true, positive);
    addChild(dialog);
    raiseHome();
}

void StickerScreen::openSend()
{
    if (!sendFormFactory) {
        openOptions();
        return;
    }
    m_sendForm = sendFormFactory([this] {
        if (m_sendForm)
            m_sendForm->removeFromParent();
        openOptions();
    });
    if (!m_sendForm) {
        openOptions();
        return;
    }
    addChild(m_sendForm);
    raiseHome();
}

void StickerScreen::openInstructions()
{
    m_info = new CameraInfoScreen;
    m_infoRemoved = connect(m_info, &DisplayObject::removedFromStage, this, [this] {
        disconnect(m_infoRemoved);
        if (m_info)
            m_info->deleteLater();
        setCellsTakePresses(true);
    });
    addChild(m_info);
    raiseHome();
    setCellsTakePresses(false);
}

void StickerScreen::purge()
{
    if (m_loader)
        m_loader->removeFromParent();
    if (Global::stage)
        Global::stage->setGestureMode(false);
    setTouchesOn(true);
    disconnect(m_infoRemoved);
    disconnect(m_cellWatch);
    m_dragListeners.release();
    closeOptions();
    if (m_scroller)
        m_scroller->removeScrollControll();
    if (m_manager)
        m_manager->cleanup();
    State::purge();
}
