/*
 * Loads the shipped art library once and checks the symbols of several screens: the names, kinds
 * and frame counts of their parts, their place in the visible band, the room for poll labels
 * inside the drawn pills, and whether shipped texts fit. The tests take a fresh clip of a symbol
 * from the library, which initTestCase fills after registering the fonts that text measuring
 * depends on. The free helpers walk a clip's tree by object name and read texts from the language
 * files.
 */
#include "common/LibraryFixture.h"
#include "content/AssetLibraryManager.h"
#include "content/Clip.h"
#include "content/TextField.h"
#include "platform/display/Fonts.h"
#include "platform/io/Storage.h"
#include "platform/io/XmlLoader.h"

#include <QTest>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// What a part is, as the screens reach for it.
QString kindOf(const QGraphicsItem *item)
{
    // Input is asked first, so an input field that also holds HTML counts as "input".
    if (const auto *field = dynamic_cast<const TextField *>(item))
        return field->isInput() ? QStringLiteral("input") : field->isHtml() ? QStringLiteral("html") : QStringLiteral("text");
    if (const auto *clip = dynamic_cast<const Clip *>(item))
        return clip->isButton() ? QStringLiteral("button") : QStringLiteral("clip");
    // An item of another kind leaves its entry as the name and a trailing space, which matches no
    // expected entry.
    return {};
}

// Every named part of a clip, inline children's parts under "parent/": "path kind frames".
void collect(const Clip *clip, const QString &prefix, QStringList &out)
{
    for (const QGraphicsItem *child : clip->childItems()) {
        // A graphics item need not be a QObject, so its name is reached by a cross cast. Items
        // without a name are skipped together with everything below them.
        const auto *object = dynamic_cast<const QObject *>(child);
        if (!object || object->objectName().isEmpty())
            continue;
        const QString path = prefix + object->objectName();
        QString entry = path + QLatin1Char(' ') + kindOf(child);
        // Buttons are clips too, so they also get a frame count and have their children listed:
        // "answer1MC button 2" and "answer1MC/btn_lbl text". The children are added before their
        // parent, which does not matter because the test sorts the list.
        if (const auto *part = dynamic_cast<const Clip *>(child)) {
            entry += QStringLiteral(" %1").arg(part->totalFrames());
            collect(part, path + QLatin1Char('/'), out);
        }
        out << entry;
    }
}

std::unique_ptr<Clip> take(const QString &symbol)
{
    // The test owns the clip from here on. Deleting it deletes its child items, so pointers got
    // from partAt must not be used after the clip is gone.
    return std::unique_ptr<Clip>(AssetLibraryManager::getMC(QStringLiteral("scenes"), symbol));
}

QString shippedText(const QString &language, const QString &key)
{
    // A missing element gives an empty string, as pugixml passes null nodes along the chain, and
    // so does a file that cannot be parsed. Callers therefore have to check for an empty text.
    XmlDocument document = XmlLoader::parseFile(Storage::appFile(QStringLiteral("xml/lang_%1.xml").arg(language)));
    return document ? QString::fromUtf8(document->document_element().child("language").child(key.toUtf8().constData()).text().get())
                    : QString();
}

// The part at a path of child names ("answer1MC/btn_lbl").
QGraphicsItem *partAt(Clip *clip, const QString &path)
{
    // Each name moves one level down: "answer1MC/btn_lbl" goes from the clip to answer1MC and then
    // to its btn_lbl. A step that is no DisplayObject, or has no child of that name, ends the walk
    // with null, which callers verify before use.
    QGraphicsObject *node = clip;
    for (const QString &name : path.split(QLatin1Char('/'))) {
        auto *parent = qobject_cast<DisplayObject *>(node);
        node = parent ? parent->childByName(name) : nullptr;
        if (!node)
            return nullptr;
    }
    return node;
}

} // namespace

// The art of the poll, the message form, settings, about and the parental gate: exactly the parts and frames the
// screens use, everything to see or touch inside the band every screen shape shows, and the
// shipped Welsh and English texts fitting their fields at the art's size.
class TestOnlineArt : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        Fonts::registerEmbeddedFonts();
        // When this fails, Qt Test runs none of the test functions, so they can rely on a loaded
        // library.
        QVERIFY(LibraryFixture::loadShipped());
    }
    void cleanupTestCase() { AssetLibraryManager::destroy(); }

    void partsAndFrames_data()
    {
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<int>("frames");
        QTest::addColumn<QStringList>("parts");
        QStringList poll = {"question_lbl text", "send_confirm clip 1"};
        // Each answer adds five entries: a two-frame button with its label, and a one-frame result
        // bar with its label and a nested bar_mc. With the two above that makes 17.
        for (int i = 1; i <= 3; ++i)
            poll << QStringLiteral("answer%1MC button 2").arg(i) << QStringLiteral("answer%1MC/btn_lbl text").arg(i)
                 << QStringLiteral("answer%1Bar clip 1").arg(i) << QStringLiteral("answer%1Bar/btn_lbl text").arg(i)
                 << QStringLiteral("answer%1Bar/bar_mc clip 1").arg(i);
        QTest::newRow("PollScreenMC") << "PollScreenMC" << 1 << poll;
        QTest::newRow("SendScreenMC") << "SendScreenMC" << 1
                                      << QStringList{"send_lbl text", "subject_lbl text", "message_lbl text", "from_lbl text",
                                                     "note_lbl text", "error_txt text", "subject_txt input", "message_txt input",
                                                     "from_txt input", "subject_error clip 1", "message_error clip 1",
                                                     "from_error clip 1", "send_confirm clip 1", "send_confirm/confirm_title text",
                                                     "send_confirm/confirm_txt html"};
        QTest::newRow("SettingScreenMC") << "SettingScreenMC" << 1
                                         << QStringList{"lang_lbl text", "audio_lbl text", "rate_lbl text", "develop_lbl text",
                                                        "lang_btn button 2", "lang_btn/btn_txt_left text",
                                                        "lang_btn/btn_txt_right text", "audio_btn button 2", "rate_btn button 1",
                                                        "sending_lbl text", "sending_btn button 2"};
        QTest::newRow("AboutScreenMC") << "AboutScreenMC" << 1
                                       << QStringList{"about_txt_mc clip 1", "about_txt_mc/about_txt text", "txt_size clip 1"};
        QStringList gate = {"title_txt text", "question_txt text", "message_txt text", "close_btn button 1",
                            "close_btn/close_txt text"};
        for (int i = 1; i <= 3; ++i)
            gate << QStringLiteral("slot%1 clip 2").arg(i);
        // Ten keys with a label each add 20 entries to the 5 fixed ones and the 3 slots, 28 in
        // all.
        for (int i = 1; i <= 10; ++i)
            gate << QStringLiteral("key%1 button 1").arg(i) << QStringLiteral("key%1/key_txt text").arg(i);
        QTest::newRow("ParentalGateMC") << "ParentalGateMC" << 1 << gate;
        QTest::newRow("PrivacyScreenMC") << "PrivacyScreenMC" << 1
                                         << QStringList{"privacy_txt_mc clip 1", "privacy_txt_mc/privacy_txt html", "txt_size clip 1"};
        QTest::newRow("PrivacyBtn") << "PrivacyBtn" << 1 << QStringList{"btn_txt text"};
        // The empty list is a check as well: any named part in one of these symbols fails its row.
        for (const char *title : {"PollTitleMC", "SendTitle", "SettingsTitle", "AboutTitle", "PrivacyTitle"})
            QTest::newRow(title) << title << 2 << QStringList();
        for (const char *button : {"PollSubmitBtn", "SendButton"})
            QTest::newRow(button) << button << 1 << QStringList();
    }
    void partsAndFrames()
    {
        QFETCH(QString, symbol);
        QFETCH(int, frames);
        QFETCH(QStringList, parts);
        std::unique_ptr<Clip> clip = take(symbol);
        QCOMPARE(clip->totalFrames(), frames);
        QStringList found;
        collect(clip.get(), QString(), found);
        // Sorting both lists takes the stacking order out of the comparison, while a missing,
        // extra or doubled name still fails.
        found.sort();
        parts.sort();
        QCOMPARE(found, parts);
        // Chosen by the end of the symbol's name, which among the rows fits PrivacyBtn,
        // PollSubmitBtn and SendButton.
        if (symbol.endsWith(QLatin1String("Btn")) || symbol.endsWith(QLatin1String("Button"))) {
            // Corner buttons are placed by their centre.
            QVERIFY(clip->isButton());
            // The centre has to lie at the clip's origin, give or take 2 px across and 6 px down.
            QVERIFY(std::abs(clip->bounds().center().x()) < 2 && std::abs(clip->bounds().center().y()) < 6);
            QVERIFY(clip->bounds().width() >= 160);
        }
    }

    void windowsCoverTheDesignAndKeepTheirPartsInView_data()
    {
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QRectF>("band"); // in the window's own units
        // Centred by cover: 4:3 cuts the sides, wider phones the top and the bottom.
        const QRectF centred(260, 115, 1400, 850);
        // The band runs from x 260 to 1660 and from y 115 to 965 of the 1920 x 1080 design. A 4:3
        // screen shows 1440 px of the width, x 240 to 1680, so 20 px are spare at each side. A
        // 20:9 phone shows 864 px of the height, y 108 to 972, so 7 px are spare at top and
        // bottom.
        QTest::newRow("PollScreenMC") << "PollScreenMC" << centred;
        QTest::newRow("SendScreenMC") << "SendScreenMC" << centred;
        QTest::newRow("SettingScreenMC") << "SettingScreenMC" << centred;
        QTest::newRow("ParentalGateMC") << "ParentalGateMC" << centred;
        QTest::newRow("PrivacyScreenMC") << "PrivacyScreenMC" << centred;
        // Top-aligned (origin at its left middle): a 20:9 phone shows down to design y 864.
        QTest::newRow("AboutScreenMC") << "AboutScreenMC" << QRectF(260, -540 + 180, 1400, 864 - 180);
    }
    // The About window has its origin 540 px down the design, so design y 864 is 324 in its own
    // units. Its band runs from -360 to 324, which leaves out the top 180 px of the window.
    void windowsCoverTheDesignAndKeepTheirPartsInView()
    {
        QFETCH(QString, symbol);
        QFETCH(QRectF, band);
        std::unique_ptr<Clip> clip = take(symbol);
        // Just the size is compared, since the windows do not share one origin.
        QCOMPARE(clip->bounds().size(), QSizeF(1920, 1080));
        for (const QGraphicsItem *child : clip->childItems()) {
            const auto *object = dynamic_cast<const QObject *>(child);
            // Unnamed art may run past the band, and send_confirm is exempt by name. The loop
            // looks at direct children alone and does not go into nested parts.
            if (!object || object->objectName().isEmpty() || object->objectName() == QLatin1String("send_confirm"))
                continue;
            const auto *node = dynamic_cast<const DisplayObject *>(child);
            // Mapping to the parent brings the part into the window's units, the ones the band is
            // given in. A part that is no DisplayObject has no bounds(), so its boundingRect()
            // stands in.
            const QRectF part = child->mapRectToParent(node ? node->bounds() : child->boundingRect());
            QVERIFY2(band.contains(part), qPrintable(QStringLiteral("%1 at %2,%3 %4x%5").arg(object->objectName())
                                                          .arg(part.x()).arg(part.y()).arg(part.width()).arg(part.height())));
        }
    }

    // The poll's answer and result labels take long texts from the server, which fill their
    // boxes: each box, with 8 px around it, lies on the pill's own fill, clear of its outline,
    // its round ends and the answer's tick circle, on either frame of an answer button.
    void pollLabelBoxesLieInsideTheirPills_data()
    {
        QTest::addColumn<QString>("part");
        QTest::addColumn<int>("frame");
        for (int i = 1; i <= 3; ++i) {
            // An answer button is checked on both frames and a result bar on its single one, which
            // makes nine rows.
            for (int frame = 1; frame <= 2; ++frame)
                QTest::addRow("answer%d frame %d", i, frame) << QStringLiteral("answer%1MC").arg(i) << frame;
            QTest::addRow("answer%d result", i) << QStringLiteral("answer%1Bar").arg(i) << 1;
        }
    }
    void pollLabelBoxesLieInsideTheirPills()
    {
        QFETCH(QString, part);
        QFETCH(int, frame);
        std::unique_ptr<Clip> window = take(QStringLiteral("PollScreenMC"));
        auto *pill = dynamic_cast<Clip *>(partAt(window.get(), part));
        QVERIFY(pill);
        // The frame is set before the label is looked up and the pill drawn, so both belong to the
        // frame under test.
        pill->gotoAndStop(frame);
        auto *field = dynamic_cast<TextField *>(partAt(pill, QStringLiteral("btn_lbl")));
        QVERIFY(field);
        // Emptied, because the letters themselves would count as dark pixels in the scan below.
        field->setText(QString());
        const QRectF bounds = pill->bounds();
        // The shift puts the top left of the bounds on pixel 0,0. Rounding may shorten the size,
        // for example 100.4 to 100, and the extra pixel each way keeps that last edge in the
        // picture. The box below is shifted by the same amount.
        const QImage image = pill->drawToImage(bounds.size().toSize() + QSize(1, 1), QTransform::fromTranslate(-bounds.left(), -bounds.top()));
        const QRectF box = field->mapRectToParent(field->box()).translated(-bounds.topLeft());
        const QRect around = box.adjusted(-8, -8, 8, 8).toAlignedRect();
        // Has to hold before the loops, which read each pixel of this rectangle and would
        // otherwise leave the image.
        QVERIFY(image.rect().contains(around));
        for (int y = around.top(); y <= around.bottom(); ++y) {
            for (int x = around.left(); x <= around.right(); ++x) {
                // Pixels (by their centres) within 8 px of the box.
                const double dx = std::max({box.left() - x - 0.5, 0.0, x + 0.5 - box.right()});
                const double dy = std::max({box.top() - y - 0.5, 0.0, y + 0.5 - box.bottom()});
                // dx and dy run from the pixel's centre to the box and are 0 within its sides:
                // with the left side at 20, pixel 14 gives 5.5. The true distance rounds the
                // corners off, so 5.5 and 5.5 (7.8) is tested, while 6.5 and 5.5 (8.5) is skipped.
                if (std::hypot(dx, dy) > 8)
                    continue;
                const QRgb pixel = image.pixel(x, y);
                // The fill is opaque and light, so a transparent corner fails on alpha, and a dark
                // line on its grey value. The message adds the bounds' corner back to give the
                // place in the pill's own units.
                QVERIFY2(qAlpha(pixel) == 255 && qGray(pixel) >= 200,
                         qPrintable(QStringLiteral("%1,%2 is %3 (alpha %4)").arg(x + bounds.left()).arg(y + bounds.top())
                                        .arg(QColor(pixel).name()).arg(qAlpha(pixel))));
            }
        }
    }

    void shippedTextsFitAtTheArtsSize_data()
    {
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("language");
        const QList<std::array<const char *, 3>> fields = {
            {"SettingScreenMC", "lang_lbl", "lang_lbl"},
            {"SettingScreenMC", "audio_lbl", "audio_lbl"},
            {"SettingScreenMC", "rate_lbl", "rate_lbl"},
            {"SettingScreenMC", "develop_lbl", "develop_lbl"},
            {"SettingScreenMC", "sending_lbl", "sending_lbl"},
            {"SettingScreenMC", "lang_btn/btn_txt_left", "lang_en"},
            {"SettingScreenMC", "lang_btn/btn_txt_right", "lang_cy"},
            {"SendScreenMC", "send_lbl", "send_title"},
            {"SendScreenMC", "subject_lbl", "send_subject"},
            {"SendScreenMC", "message_lbl", "send_message"},
            {"SendScreenMC", "from_lbl", "send_from"},
            {"SendScreenMC", "subject_txt", "send_subject_txt"},
            {"SendScreenMC", "error_txt", "send_error_txt"},
            {"SendScreenMC", "note_lbl", "send_note"},
            {"SendScreenMC", "send_confirm/confirm_title", "send_confirm_title"},
            {"SendScreenMC", "send_confirm/confirm_txt", "confirm_txt"},
            {"ParentalGateMC", "title_txt", "gate_title"},
            {"ParentalGateMC", "message_txt", "gate_wrong"},
            {"ParentalGateMC", "close_btn/close_txt", "gate_close"},
            {"ParentalGateMC", "question_txt", "gate_question"},
            {"PrivacyBtn", "btn_txt", "privacy_btn"},
        };
        // 21 fields in two languages make 42 rows. A row is named by part and language without the
        // symbol, so a part name used again under another symbol would give two rows the same
        // name.
        for (const char *language : {"cy", "en"}) {
            for (const auto &[symbol, part, key] : fields)
                QTest::addRow("%s %s", part, language) << symbol << part << key << language;
        }
    }
    void shippedTextsFitAtTheArtsSize()
    {
        QFETCH(QString, symbol);
        QFETCH(QString, part);
        QFETCH(QString, key);
        QFETCH(QString, language);
        std::unique_ptr<Clip> clip = take(symbol);
        auto *field = dynamic_cast<TextField *>(partAt(clip.get(), part));
        QVERIFY(field);
        QString text = shippedText(language, key);
        // An empty text would pass all the measurements below, so a missing key has to fail here.
        QVERIFY(!text.isEmpty());
        if (key == QLatin1String("gate_question")) {
            // The question with the three longest number words of the language.
            QStringList words;
            for (int digit = 0; digit <= 9; ++digit)
                words << shippedText(language, QStringLiteral("gate_number_%1").arg(digit));
            // Longest first, counted in characters and not in drawn width. The three words taken
            // are different digits, as each digit is in the list once.
            std::sort(words.begin(), words.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
            for (int i = 0; i < 3; ++i)
                text.replace(QStringLiteral("%%1").arg(i + 1), words.at(i));
        }
        if (field->isHtml())
            field->setHtmlText(text);
        else
            field->setText(text);
        // Compared after the text is set: the sizes differ when the field has changed its font
        // size from the art's to take the text.
        QCOMPARE(field->fontPixelSize(), field->artPixelSize());
        // Nothing is cut: the whole text lies inside the box, on one line where the box has one.
        QVERIFY2(field->document()->size().height() <= field->box().height() + 0.5,
                 qPrintable(QStringLiteral("%1 px of text in a %2 px box").arg(field->document()->size().height()).arg(field->box().height())));
        // A field of several lines wraps, so its ideal width says nothing about the fit and its
        // height alone counts.
        if (field->isSingleLine())
            QVERIFY2(field->document()->idealWidth() <= field->box().width(), qPrintable(text));
    }
};

QTEST_MAIN(TestOnlineArt)
#include "tst_online_art.moc"
