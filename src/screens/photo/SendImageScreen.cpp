#include "SendImageScreen.h"

#include "EmailAttachment.h"
#include "StickerScreen.h"
#include "screens/Global.h"
#include "content/AssetLibraryManager.h"
#include "content/BitmapFile.h"
#include "content/Clip.h"
#include "content/MailLimits.h"
#include "content/Lang.h"
#include "content/TextField.h"
#include "content/atlas/SpritesheetManager.h"
#include "platform/display/Bitmap.h"
#include "platform/io/BuildSettings.h"
#include "platform/io/Storage.h"
#include "platform/io/Ticker.h"
#include "screens/online/ScreenParts.h"
#include "ui/ConfirmMessage.h"
#include "ui/Layout.h"
#include "ui/ParentalGate.h"
#include "ui/SoundEmbed.h"
#include "ui/TandCMessage.h"

#include <QDir>
#include <QFile>


namespace {
// Window part, language key.
const std::pair<const char *, const char *> TEXTS[] = {
    {"subject_lbl", "send_subject"}, {"message_lbl", "send_message"}, {"to_lbl", "send_to"},
    {"from_lbl", "send_from"},       {"subject_txt", "send_image_subject_txt"}};
} // namespace

SendImageScreen::SendImageScreen()
{
    setObjectName(QStringLiteral("SendImageScreen"));
    _sf = Global::scaleFactor;
    _stageWidth = Global::stageWidth;
    _stageHeight = Global::stageHeight;
}

SendImageScreen::~SendImageScreen() = default;

TextField *SendImageScreen::field(const char *name) const
{
    return m_art->textField(QString::fromLatin1(name));
}

void SendImageScreen::onReady()
{
    // No exchange runs while a new form opens: picture files still there were left by an
    // earlier run that stopped in the middle of one.
    clearSendFiles();
    const double s = _sf;
    m_art = ScreenParts::addWindow(this, QStringLiteral("StrickerSendScreenMC"));
    m_title = ScreenParts::addTitle(this, QStringLiteral("StickerSendTitle"), Lang::language() == Lang::LANG_EN ? 1 : 2);

    // The sitting dog, in the window's units, just above its first layer.
    Bitmap *dog = atlas::SpritesheetManager::getAssetAsBitmap(QStringLiteral("dog_sit"));
    dog->setScale(dog->scaleX() * 0.9 / s);
    Clip *confirm = m_art->childClip(QStringLiteral("send_confirm"));
    // The window covers the screen while the title keeps the screen's scale, so the thank-you
    // panel can reach up into the title (800 x 480, 1920 x 1080): keep a gap below it. The
    // dog, placed from the panel, moves with it.
    const QRectF titleBox = m_title->mapRectToScene(m_title->bounds());
    const QRectF panelBox = confirm->mapRectToScene(confirm->bounds());
    const double overlap = titleBox.bottom() + TITLE_GAP * s - panelBox.top();
    if (overlap > 0 && m_art->scaleY() > 0)
        confirm->setY(confirm->y() + overlap / m_art->scaleY());
    dog->setPos(confirm->x() - int(dog->width()) / 2, confirm->y() - int(dog->height()) / 2 - 80);
    m_art->addChildAt(dog, 1);

    confirm->setVisible(false);
    for (const auto &[part, key] : TEXTS)
        field(part)->setText(Lang::text(QString::fromLatin1(key)));
    m_tick = m_art->childClip(QStringLiteral("submit_confirm"));
    m_tick->textField(QStringLiteral("submit_txt"))->setText(Lang::text(QStringLiteral("submit")));
    m_tick->gotoAndStop(TICKED);
    confirm->textField(QStringLiteral("confirm_title"))->setText(Lang::text(QStringLiteral("send_confirm_title")));
    confirm->textField(QStringLiteral("confirm_txt"))->setHtmlText(Lang::markup(QStringLiteral("confirm_txt")));
    field("message_txt")->setText(QString());
    MailLimits::limitFields(m_art);
    hideErrors();
    react(connect(m_tick, &DisplayObject::clicked, this, &SendImageScreen::toggleTick));

    // The preview is fitted to the frame unturned, then turns with it.
    Clip *holder = m_art->childClip(QStringLiteral("image_holder"));
    const qreal tilt = holder->rotation();
    holder->setRotation(0);
    m_preview = new Bitmap(StickerScreen::final_bmd);
    m_preview->setObjectName(QStringLiteral("preview"));
    m_preview->setSmoothing(true);
    fitArea(m_preview, QRectF(0, 0, holder->width(), holder->height()));
    holder->addChild(m_preview);
    holder->setRotation(tilt);

    Ticker::instance().callLater(500, this, [] { SoundEmbed::play_sound(QStringLiteral("send_pictures")); });

    const double m = 40 * s;
    m_send = AssetLibraryManager::getMC(QStringLiteral("scenes"), QStringLiteral("StickerConfirmBtn"));
    m_send->setScale(s);
    m_send->setPos(_stageWidth - m_send->width() - m, _stageHeight - m_send->height() - m);
    addChild(m_send);
    m_cancel = AssetLibraryManager::getMC(QStringLiteral("scenes"), QStringLiteral("StickerCancelBtn"));
    m_cancel->setScale(s);
    m_cancel->setPos(m_send->x() - m_cancel->width() - m, m_send->y());
    addChild(m_cancel);
    react(connect(m_send, &DisplayObject::clicked, this, &SendImageScreen::send));
    react(connect(m_cancel, &DisplayObject::clicked, this, &SendImageScreen::cancel));

    m_email = new EmailAttachment(nullptr, this);
}

bool SendImageScreen::ticked() const
{
    return m_tick && m_tick->currentFrame() == TICKED;
}

void SendImageScreen::toggleTick()
{
    m_tick->gotoAndStop(ticked() ? UNTICKED : TICKED);
}

void SendImageScreen::hideErrors()
{
    m_art->childClip(QStringLiteral("to_error"))->setVisible(false);
    m_art->childClip(QStringLiteral("from_error"))->setVisible(false);
    field("error_txt")->setText(QString());
}

void SendImageScreen::setSendLive(bool live)
{
    m_sendLive = live;
    m_send->setOpacity(live ? 1 : 0.5);
    m_send->setMouseEnabled(live);
}

void SendImageScreen::send()
{
    if (!m_sendLive)
        return;
    hideErrors();
    bool refused = false;
    for (const auto &[text, marker] : {std::pair{"from_txt", "from_error"}, std::pair{"to_txt", "to_error"}}) {
        const QString address = field(text)->text();
        if (address.size() <= 1 || !EmailAttachment::isValidEmail(address)) {
            m_art->childClip(QString::fromLatin1(marker))->setVisible(true);
            field("error_txt")->setText(Lang::text(QStringLiteral("send_error_txt")));
            refused = true;
        }
    }
    if (refused)
        return;
    setSendLive(false);
    // A grown-up answers before every send, before the terms; closing the gate sends nothing.
    ParentalGate::ask(this, [this] { passedGate(); }, [this] { setSendLive(true); });
}

void SendImageScreen::passedGate()
{
    if (!ticked()) {
        startSending();
        return;
    }
    auto *terms = new TandCMessage;
    terms->signal.add(
        [this](const QString &result) {
            if (result == MessageDialog::BUTTON_TWO)
                startSending();
            else
                setSendLive(true);
        },
        this);
    terms->create_message(Lang::markup(QStringLiteral("tandc")), false, true);
    showDialog(terms);
}

void SendImageScreen::startSending()
{
    removeLoader();
    m_loader = ScreenParts::addLoader(this);
    // Each send writes a new file: a stamp already taken moves on by a millisecond.
    qint64 stamp = Ticker::instance().epochMs();
    while (BitmapFile::exists(QStringLiteral("img/bramble_%1.jpg").arg(stamp)))
        ++stamp;
    time_stamp = QString::number(stamp);
    const QString path = QStringLiteral("img/bramble_") + time_stamp + QStringLiteral(".jpg");
    // Encoded again, smaller, if need be: every picture can be sent.
    if (!BitmapFile::saveWithin(StickerScreen::final_bmd, path, EmailAttachment::MAX_SIZE)) {
        notSaved();
        return;
    }
    m_file = BitmapFile::find_file(path);
    listen(&SendImageScreen::friendSent);
    m_email->sendEmail(field("to_txt")->text(), field("from_txt")->text(), field("message_txt")->text(),
                       field("subject_txt")->text(), m_file, ticked() ? QStringLiteral("true") : QStringLiteral("false"));
}

void SendImageScreen::listen(void (SendImageScreen::*onSuccess)())
{
    stopListening();
    m_emailReactions << connect(m_email, &EmailAttachment::email_success, this, onSuccess);
    m_emailReactions << connect(m_email, &EmailAttachment::email_failed, this, &SendImageScreen::failed);
}

void SendImageScreen::stopListening()
{
    m_emailReactions.release();
}

void SendImageScreen::friendSent()
{
    stopListening();
    if (!ticked()) {
        allSent();
        return;
    }
    listen(&SendImageScreen::allSent);
    m_email->sendEmail(BuildSettings::showMailbox(), field("from_txt")->text(), field("message_txt")->text(),
                       field("subject_txt")->text(), m_file, QStringLiteral("true"));
}

void SendImageScreen::allSent()
{
    stopListening();
    deleteSendFile();
    removeLoader();
    // The thanks name who got the picture: the show as well, or only the friend.
    Clip *confirm = m_art->childClip(QStringLiteral("send_confirm"));
    const QString thanks = ticked() ? QStringLiteral("confirm_txt") : QStringLiteral("confirm_txt_friend");
    confirm->textField(QStringLiteral("confirm_txt"))->setHtmlText(Lang::markup(thanks));
    confirm->setVisible(true);
    m_art->childClip(QStringLiteral("image_holder"))->setVisible(false);
    field("to_txt")->setText(QString());
    // The picture goes to the show at most once from this form.
    m_tick->gotoAndStop(UNTICKED);
    m_tick->setVisible(false);
    setSendLive(true);
    auto *dialog = new ConfirmMessage;
    dialog->create_message(Lang::text(QStringLiteral("email_success")), true, true);
    showDialog(dialog);
}

void SendImageScreen::failed()
{
    stopListening();
    deleteSendFile();
    removeLoader();
    field("error_txt")->setText(Lang::text(QStringLiteral("send_error_txt")));
    setSendLive(true);
    auto *dialog = new ConfirmMessage;
    // Trying again reads the form afresh, so corrections made meanwhile are sent.
    dialog->signal.add(
        [this](const QString &result) {
            if (result == MessageDialog::BUTTON_TWO)
                send();
        },
        this);
    dialog->create_message(Lang::text(QStringLiteral("email_failed")));
    showDialog(dialog);
}

void SendImageScreen::notSaved()
{
    // Nothing went near the network: the picture could not be written to the storage.
    removeLoader();
    field("error_txt")->setText(Lang::text(QStringLiteral("send_error_txt")));
    setSendLive(true);
    auto *dialog = new ConfirmMessage;
    dialog->create_message(Lang::text(QStringLiteral("sticker_error_camera")), true);
    showDialog(dialog);
}

void SendImageScreen::showDialog(MessageDialog *dialog)
{
    addChild(dialog);
}

void SendImageScreen::removeLoader()
{
    if (m_loader) {
        m_loader->removeFromParent();
        m_loader->deleteLater();
    }
    m_loader = nullptr;
}

void SendImageScreen::cancel()
{
    signal.dispatch();
    removeFromParent();
    deleteLater();
}

void SendImageScreen::deleteSendFile()
{
    if (!m_file.isEmpty())
        QFile::remove(m_file);
    m_file.clear();
}

void SendImageScreen::clearSendFiles()
{
    QDir folder(Storage::privateFile(QStringLiteral("img")));
    for (const QString &name : folder.entryList({QStringLiteral("bramble_*.jpg")}, QDir::Files))
        folder.remove(name);
}

void SendImageScreen::purge()
{
    removeLoader();
    stopListening();
    // Left during an exchange: the reply is no longer awaited and its picture file goes.
    deleteSendFile();
    signal.removeAll();
    State::purge();
}
