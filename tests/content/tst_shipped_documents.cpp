/*
 * Reads the XML documents from the app's xml folder through Storage and XmlLoader and compares
 * them with values written out here, so changing a pinned text, path or number means changing its
 * expected value too. The English and Welsh language documents are loaded once, by initTestCase,
 * into two static members that the language checks reach through entries() and entry(). The
 * settings, versions, video and poll checks open their documents by file name and don't use those
 * members. Lists are compared in document order, so moving an element can fail a check even when
 * its content is unchanged.
 */
#include "platform/io/Storage.h"
#include "platform/io/XmlLoader.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

// The shipped documents, checked as installed beside the app: every text present in both
// languages, the settings the start-up reads, the versions list and the video documents.
class TestShippedDocuments : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase before the other slots and skips them if it fails. A slot ending
    // in _data fills the table for the slot it is named after, which then runs once per row.
    void initTestCase();
    void languagesHaveTheSameKeys();
    void shortTexts_data();
    void shortTexts();
    void noTextIsEmptyUnlessMeantToBe();
    void numberedInstructions_data();
    void numberedInstructions();
    void termsAreTwoParagraphs();
    void settings();
    void versionsList();
    void videoDocuments_data();
    void videoDocuments();
    void pollDocument();

private:
    // Loads a document by its bare file name, such as "lang_en.xml". A missing or malformed file
    // ends the whole run through qFatal with the loader's message, because QCOMPARE and QVERIFY
    // return without a value on failure and can't be used in a function that returns a document.
    static XmlDocument shipped(const QString &name)
    {
        QString error;
        XmlDocument document = XmlLoader::parseFile(Storage::appFile("xml/" + name), &error);
        if (!document)
            qFatal("%s: %s", qPrintable(name), qPrintable(error));
        return document;
    }
    // Gives the language element whose children are the texts, one element per key. Any code other
    // than "en" selects the Welsh document, so a mistyped code is not reported here.
    static pugi::xml_node entries(const QString &code)
    {
        const XmlDocument &document = code == "en" ? m_en : m_cy;
        return document->document_element().child("language");
    }
    // Looks up one text by its element name. pugixml answers a missing element with an empty
    // string instead of an error, so an absent key shows up as a failed comparison with "". Just
    // the first text node is returned: in an element split by br, what follows the break is left
    // out.
    static QString entry(const QString &code, const QString &key)
    {
        return QString::fromUtf8(entries(code).child(key.toUtf8().constData()).text().get());
    }

    // Held for the whole run because pugixml nodes are handles into their document, and the nodes
    // from entries() point into these two. They are empty until initTestCase has filled them.
    static inline XmlDocument m_en;
    static inline XmlDocument m_cy;
};

void TestShippedDocuments::initTestCase()
{
    m_en = shipped("lang_en.xml");
    m_cy = shipped("lang_cy.xml");
    // Catches two language files swapped or copied over one another. It also proves that the
    // language element exists, since the attribute of a missing node reads as "" and would not
    // match.
    QCOMPARE(QString(entries("en").attribute("id").value()), QStringLiteral("en"));
    QCOMPARE(QString(entries("cy").attribute("id").value()), QStringLiteral("cy"));
}

// Collects the element names of both documents, English at index 0 and Welsh at 1. The final
// comparison is between lists, not sets, so the keys must also stand in the same order in both
// files.
void TestShippedDocuments::languagesHaveTheSameKeys()
{
    QStringList keys[2];
    for (int i = 0; i < 2; ++i) {
        for (const pugi::xml_node node : entries(i ? "cy" : "en").children())
            keys[i] << QString::fromUtf8(node.name());
        // A set drops repeats, so three names with one repeated give 2 against 3. A repeated key
        // would otherwise go unnoticed, as child() finds the first match and ignores the second.
        QCOMPARE(QSet<QString>(keys[i].begin(), keys[i].end()).size(), keys[i].size());  // each key once
    }
    QCOMPARE(keys[1], keys[0]);
}

// The row name is the key itself: shortTexts() reads it back and looks it up in both documents, so
// it must match the element name exactly. Texts are compared character for character, including
// the curly or straight form of an apostrophe and the double space in sticker_error_support.
void TestShippedDocuments::shortTexts_data()
{
    QTest::addColumn<QString>("en");
    QTest::addColumn<QString>("cy");
    QTest::newRow("touch_btn") << QStringLiteral("Touch") << QStringLiteral("Cyffwrdd");
    QTest::newRow("voice_btn") << QStringLiteral("Voice") << QStringLiteral("Llais");
    QTest::newRow("choose_dog_txt") << QStringLiteral("Choose a dog...") << QStringLiteral("Dewis gi...");
    QTest::newRow("choose_track_txt") << QStringLiteral("Choose a Track...") << QStringLiteral("Dewis trac...");
    // The last word of each of the three track names, "Park" or "Parc" here, is looked for again
    // in the race instructions by numberedInstructions().
    QTest::newRow("track1text") << QStringLiteral("The Park") << QStringLiteral("Y Parc");
    QTest::newRow("track2text") << QStringLiteral("The Beach") << QStringLiteral("Y Traeth");
    QTest::newRow("track3text") << QStringLiteral("The Seafront") << QStringLiteral("Y Promenâd");
    QTest::newRow("well_done_txt") << QStringLiteral("Well Done") << QStringLiteral("Da iawn!");
    QTest::newRow("best_txt") << QStringLiteral("That's a new personal best!") << QStringLiteral("Dyna dy amser cyflymaf!");
    QTest::newRow("again_btn") << QStringLiteral("Try Again") << QStringLiteral("Chwarae eto");
    QTest::newRow("new_btn") << QStringLiteral("New Dog") << QStringLiteral("Ci newydd");
    QTest::newRow("internet_confirm") << QStringLiteral("It doesn't look like you're connected to the Internet. Would you like to try again?") << QStringLiteral("Does dim modd cysylltu â’r we ar hyn o bryd, hoffet ti drio eto?");
    QTest::newRow("poll_button") << QStringLiteral("Weekly Poll") << QStringLiteral("Cwestiwn yr wythnos");
    QTest::newRow("about_button") << QStringLiteral("About") << QStringLiteral("Amdanom ni");
    QTest::newRow("game_button") << QStringLiteral("Zoomalong?") << QStringLiteral("Zoomalong?");
    QTest::newRow("pimp_button") << QStringLiteral("Funky photos") << QStringLiteral("Lluniau Ffynci");
    QTest::newRow("video_button") << QStringLiteral("Watch") << QStringLiteral("Gwylio");
    QTest::newRow("send_button") << QStringLiteral("Send") << QStringLiteral("Anfon");
    QTest::newRow("send_title") << QStringLiteral("To Bramble,") << QStringLiteral("At Bramble,");
    QTest::newRow("send_subject") << QStringLiteral("Subject:") << QStringLiteral("Pwnc:");
    QTest::newRow("send_message") << QStringLiteral("Message:") << QStringLiteral("Neges:");
    QTest::newRow("send_from") << QStringLiteral("Your email:") << QStringLiteral("Dy e-bost:");
    QTest::newRow("send_to") << QStringLiteral("Friend's email:") << QStringLiteral("E-bost ffrind:");
    QTest::newRow("submit") << QStringLiteral("Submit to Bramble a Fidget") << QStringLiteral("Anfon at Bramble a Fidget");
    QTest::newRow("video_title") << QStringLiteral("Online Bramble Videos") << QStringLiteral("Gwylio");
    QTest::newRow("send_subject_txt") << QStringLiteral("Message for Bramble a Fidget") << QStringLiteral("Neges i Bramble a Fidget");
    QTest::newRow("send_note") << QStringLiteral("Send Bramble a funny message and it might get read out in the show!") << QStringLiteral("Anfona neges ddoniol at Fidget, a falle bydd yn ei ddarllen ar y rhaglen!");
    QTest::newRow("send_confirm_title") << QStringLiteral("Thank you!") << QStringLiteral("Diolch!");
    QTest::newRow("confirm_txt") << QStringLiteral("Your message has been sent to Bramble. Would you like to send another?") << QStringLiteral("Anfonwyd dy neges at Bramble! Hoffet ti anfon un arall?");
    QTest::newRow("confirm_txt_friend") << QStringLiteral("Your message has been sent to your friend. Would you like to send another?") << QStringLiteral("Anfonwyd dy neges at dy ffrind! Hoffet ti anfon un arall?");
    QTest::newRow("send_error_txt") << QStringLiteral("An error occurred") << QStringLiteral("Gwall yn yr ffurflen");
    QTest::newRow("sticker_cancel") << QStringLiteral("Back") << QStringLiteral("Yn ôl");
    QTest::newRow("sticker_save") << QStringLiteral("Save") << QStringLiteral("Cadw");
    QTest::newRow("sticker_email") << QStringLiteral("Send") << QStringLiteral("Anfon");
    QTest::newRow("sticker_error_camera") << QStringLiteral("Your photo could not be saved at this time.") << QStringLiteral("Doedd dim modd cadw’r llun y tro yma.");
    QTest::newRow("sticker_error_support") << QStringLiteral("Your photo could not be saved because the app isn’t allowed access to your album.  Press allow access next time you try to save.") << QStringLiteral("Mae’r app yn methu cadw’r llun gan nad yw’n cael mynediad i dy albwm luniau, rho ganiatad iddo fynd i’r albwm y tro nesaf wrth wasgu “allow”.");
    QTest::newRow("sticker_saved") << QStringLiteral("Your photo has been saved! To view it look in your device's photo album.") << QStringLiteral("Mae dy lun wedi ei gadw! Mae e yn oriel dy ddyfais.");
    QTest::newRow("lang_lbl") << QStringLiteral("Language") << QStringLiteral("Iaith");
    QTest::newRow("audio_lbl") << QStringLiteral("Audio") << QStringLiteral("Sain");
    QTest::newRow("rate_lbl") << QStringLiteral("Rate this App") << QStringLiteral("Barnu'r ap yma");
    // A single space is expected, not an empty text. pugixml drops text made of nothing but
    // whitespace under its default flags, so this row also depends on the space surviving the
    // parse.
    QTest::newRow("rate_msg") << QStringLiteral(" ") << QStringLiteral(" ");
    // Both columns hold the same English words for the three rate_ rows from here on. They record
    // what the Welsh file contains, so translating it means changing these rows as well.
    QTest::newRow("rate_now") << QStringLiteral("Rate it now") << QStringLiteral("Rate it now");
    QTest::newRow("rate_no") << QStringLiteral("Not now") << QStringLiteral("Not now");
    QTest::newRow("rate_never") << QStringLiteral("Don't ask again") << QStringLiteral("Don't ask again");
    QTest::newRow("develop_lbl") << QStringLiteral("Developed and published by:") << QStringLiteral("Wedi’i ddatblygu a’i gyhoeddi gan:");
    QTest::newRow("lang_en") << QStringLiteral("English") << QStringLiteral("English");
    QTest::newRow("lang_cy") << QStringLiteral("Cymraeg") << QStringLiteral("Cymraeg");
    QTest::newRow("send_image_subject_txt") << QStringLiteral("Photo from Bramble a Fidget") << QStringLiteral("Llun gan Bramble a Fidget");
    QTest::newRow("email_success") << QStringLiteral("The email sent successfully") << QStringLiteral("Anfonwyd yr ebost yn llwyddianus");
    QTest::newRow("email_failed") << QStringLiteral("The email failed to send, can you please check you have a connection and try again?") << QStringLiteral("Ni anfonwyd yr ebost, sicrhewch bod gyda chi gysylltiad we");
}

void TestShippedDocuments::shortTexts()
{
    QFETCH(QString, en);
    QFETCH(QString, cy);
    // The tag of the current row doubles as the lookup key, which saves a third column.
    const QString key = QString::fromUtf8(QTest::currentDataTag());
    QCOMPARE(entry("en", key), en);
    QCOMPARE(entry("cy", key), cy);
}

// Covers the keys that have no exact text in the table above, by walking whatever elements the
// documents hold. A newly added key is therefore checked for blankness without being listed here.
void TestShippedDocuments::noTextIsEmptyUnlessMeantToBe()
{
    // These two must have no content at all. The check for a first child is needed beside the
    // empty text, because an element holding nothing but another element also reads as "".
    const QSet<QString> empty{"privacy_lbl", "privacy_msg"};
    for (const QString code : {"en", "cy"}) {
        for (const pugi::xml_node node : entries(code).children()) {
            const QString key = QString::fromUtf8(node.name());
            const QString text = QString::fromUtf8(node.text().get());
            // Has to come before the general case: a single space trims to nothing and would be
            // rejected there.
            if (key == "rate_msg")
                QCOMPARE(text, QStringLiteral(" "));
            else if (empty.contains(key))
                QVERIFY2(text.isEmpty() && !node.first_child(), qPrintable(code + ": " + key));
            else
                QVERIFY2(!text.trimmed().isEmpty(), qPrintable(code + ": " + key));
        }
        // The loop above sees just the elements that exist, so a key removed from both files would
        // pass it and the comparison of keys as well. These have no row in shortTexts_data(), so
        // their presence is checked by name.
        for (const char *key : {"start", "home_confirm", "privacy_lbl", "privacy_msg", "about_txt", "tandc"})
            QVERIFY2(entries(code).child(key), key);
    }
}

void TestShippedDocuments::numberedInstructions_data()
{
    QTest::addColumn<QString>("prefix");
    // The exact number of steps, not a minimum: numberedInstructions() also checks that no step
    // follows the last one.
    QTest::addColumn<int>("count");
    QTest::newRow("race") << "game_instruc_" << 5;
    QTest::newRow("photo") << "camera_instruc_" << 6;
}

void TestShippedDocuments::numberedInstructions()
{
    QFETCH(QString, prefix);
    QFETCH(int, count);
    for (const QString code : {"en", "cy"}) {
        for (int i = 1; i <= count; ++i) {
            const QString text = entry(code, prefix + QString::number(i));
            // The number is part of the text, so step 3 must begin with "3. ". That prefix takes
            // three characters, and a length above 10 asks for at least eight more, which rules
            // out a bare number.
            QVERIFY2(text.startsWith(QString::number(i) + ". ") && text.size() > 10, qPrintable(code + ": " + text));
        }
        // With a count of 5, game_instruc_6 must not exist. Adding a step to the documents
        // therefore means raising the count in the table.
        QVERIFY(!entries(code).child((prefix + QString::number(count + 1)).toUtf8().constData()));
    }
    // Done for the race row alone, as the photo steps are not tied to the track names.
    if (prefix == "game_instruc_") {
        // The tracks are named as the track buttons name them (the article may be contracted).
        for (const QString code : {"en", "cy"}) {
            const QString tracks = entry(code, "game_instruc_3");
            // section(' ', -1) keeps the last word, so "The Seafront" is searched for as
            // "Seafront" and "Y Promenâd" as "Promenâd". The search is case-sensitive.
            for (const char *key : {"track1text", "track2text", "track3text"})
                QVERIFY2(tracks.contains(entry(code, key).section(' ', -1)), qPrintable(code + ": " + tracks));
        }
    }
}

// Expects text, one br, then text, by counting the child nodes of tandc. An element of another
// kind fails at once, and text nodes holding nothing but whitespace are not counted as paragraphs.
void TestShippedDocuments::termsAreTwoParagraphs()
{
    for (const QString code : {"en", "cy"}) {
        const pugi::xml_node tandc = entries(code).child("tandc");
        int breaks = 0, paragraphs = 0;
        for (const pugi::xml_node child : tandc.children()) {
            if (child.type() == pugi::node_element) {
                QCOMPARE(QString(child.name()), QStringLiteral("br"));
                ++breaks;
            } else if (!QString::fromUtf8(child.value()).trimmed().isEmpty()) {
                ++paragraphs;
            }
        }
        QCOMPARE(breaks, 1);
        QCOMPARE(paragraphs, 2);
        // entry() would stop at the br, so the text is joined from the children here. The br adds
        // nothing, because an element node has an empty value.
        QString all;
        for (const pugi::xml_node child : tandc.children())
            all += QString::fromUtf8(child.value());
        QVERIFY2(all.contains(QRegularExpression("[a-z]+@[a-z.]+\\.example")), qPrintable(all));
        // Spaces count towards the six characters, so 0800 followed by a space and five digits is
        // enough.
        QVERIFY2(all.contains(QRegularExpression("0800[ 0-9]{6,}")), qPrintable(all));
        QVERIFY(entry(code, "about_txt").contains("Zoomalong"));
    }
}

void TestShippedDocuments::settings()
{
    const pugi::xml_node root = shipped("settings.xml")->document_element();
    // Numbers in the settings are compared as strings, so "85.0" would fail although it is the
    // same value.
    QCOMPARE(QString(root.child_value("gain")), QStringLiteral("85"));

    QStringList libraries;
    for (const pugi::xml_node swf : root.child("swfAssets").children("swf"))
        libraries << swf.attribute("loc").value();
    QCOMPARE(libraries, QStringList({"assets/Tracks.bal", "assets/libraries/assets.bal", "assets/libraries/dogs.bal",
                                     "assets/libraries/dognoses.bal", "assets/libraries/scenes.bal"}));
    QCOMPARE(QString(root.child("games").attribute("loc").value()), QStringLiteral("xml/games.xml"));

    // The expected order of the sheets. The loop checks the paths of each sheet against its own
    // name, and the names are compared with this list afterwards.
    const QStringList sheets{"app", "skybox", "trees", "assets", "misc", "beachassets", "grass",
                             "beachfence", "cityhouses", "cityshops1", "cityshops2", "cityassets", "clouds"};
    QStringList names;
    for (const pugi::xml_node sheet : root.child("spritesheets").children("spritesheet")) {
        const QString name = sheet.attribute("name").value();
        names << name;
        // The two sheets stored as JPEG; the others must be PNG.
        const QString ext = name == "app" || name == "skybox" ? "jpg" : "png";
        // The asterisk is a literal part of the stored path. For "grass" the expected value is the
        // spritesheets folder, the asterisk, then grass/grass.png.
        QCOMPARE(QString(sheet.child("img").attribute("loc").value()),
                 QStringLiteral("assets/spritesheets/*/%1/%1.%2").arg(name, ext));
        QCOMPARE(QString(sheet.child("json").attribute("loc").value()),
                 QStringLiteral("assets/spritesheets/*/%1/%1.json").arg(name));
    }
    QCOMPARE(names, sheets);

    // Joins name and sheet list into one string so that a single comparison covers both. The sheet
    // names used by the three tracks all appear in the list above, and renaming one means changing
    // it in both places.
    QStringList tracks;
    for (const pugi::xml_node track : root.child("tracks").children("track"))
        tracks << QString(track.attribute("name").value()) + "=" + track.attribute("spritesheets").value();
    QCOMPARE(tracks, QStringList({"Track1=skybox,trees,assets,misc,clouds",
                                  "Track2=skybox,beachassets,grass,beachfence,misc,clouds",
                                  "Track3=skybox,trees,misc,cityhouses,cityshops1,cityshops2,assets,cityassets,clouds"}));

    const pugi::xml_node languages = root.child("languages");
    QCOMPARE(QString(languages.attribute("defaultLang").value()), QStringLiteral("en"));
    QStringList locs;
    for (const pugi::xml_node language : languages.children("language"))
        locs << language.attribute("loc").value();
    // The same two files that initTestCase loads, with English first.
    QCOMPARE(locs, QStringList({"xml/lang_en.xml", "xml/lang_cy.xml"}));

    const pugi::xml_node games = shipped("games.xml")->document_element();
    for (int i = 1; i <= 3; ++i) {
        const pugi::xml_node game = games.child(QByteArray("game" + QByteArray::number(i)).constData());
        // Ties game1 to Track1 and so on, using the track names checked above. A missing game
        // reads as "" and fails here.
        QCOMPARE(QString(game.attribute("trackName").value()), QStringLiteral("Track%1").arg(i));
        QCOMPARE(QString(game.attribute("time").value()), QStringLiteral("30"));
        QCOMPARE(QString(game.attribute("finalInterval").value()), QStringLiteral("10"));
    }
}

void TestShippedDocuments::versionsList()
{
    QStringList list;
    for (const pugi::xml_node version : shipped("versions.xml")->document_element().children("version"))
        list << QString(version.attribute("xml").value()) + "=" + version.attribute("timestamp").value();
    // Pins the timestamps as well as the names and order, so raising one in versions.xml means
    // raising it here.
    QCOMPARE(list, QStringList({"lang_en=4", "lang_cy=4", "en-vod=3", "cy-vod=3", "settings=1", "games=1", "wufoo=1"}));
    // Every document in the list is shipped, so a fresh install can read each one.
    for (const QString &entry : list)
        QVERIFY2(XmlLoader::parseFile(Storage::appFile("xml/" + entry.section('=', 0, 0) + ".xml")), qPrintable(entry));
}

void TestShippedDocuments::videoDocuments_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("timestamp");
    QTest::addColumn<QStringList>("shows");
    // The timestamp is the one inside the video document, 51 or 50, and is separate from the 3
    // that versions.xml gives for both files.
    QTest::newRow("en") << "en-vod.xml" << 51 << QStringList({"Bramble videos on your device", "Online Bramble videos"});
    QTest::newRow("cy") << "cy-vod.xml" << 50 << QStringList({"Fideo Bramble ar y ddyfais", "Fideo Bramble arlein"});
}

void TestShippedDocuments::videoDocuments()
{
    QFETCH(QString, file);
    QFETCH(int, timestamp);
    QFETCH(QStringList, shows);
    const pugi::xml_node root = shipped(file)->document_element();
    QCOMPARE(QString(root.name()), QStringLiteral("videos"));
    // as_int() gives 0 when the element is missing, which matches neither row.
    QCOMPARE(root.child("timestamp").text().as_int(), timestamp);
    QStringList names;
    QList<int> counts;
    for (const pugi::xml_node show : root.children("show")) {
        names << show.attribute("name").value();
        // The iterators have no size, so the videos are counted by walking from begin to end.
        counts << int(std::distance(show.children("video").begin(), show.children("video").end()));
    }
    QCOMPARE(names, shows);
    // The show for videos on the device ships empty, and the online one holds a single video.
    QCOMPARE(counts, QList<int>({0, 1}));
    // Relies on the online show being the last node in the document. With anything after it, the
    // video would not be found and the title would read as "".
    const pugi::xml_node video = root.last_child().child("video");
    QCOMPARE(QString(video.child_value("video_title")), QStringLiteral("Bramble"));
    // The description must open with a CDATA section, so plain text in front of it fails too.
    QCOMPARE(video.child("video_desc").first_child().type(), pugi::node_cdata);
    for (const char *link : {"video_img", "video_link", "video_link_android"})
        QVERIFY2(QString(video.child_value(link)).startsWith("https://"), link);
    QVERIFY(QString(video.child_value("video_img")).endsWith(".jpg"));
    QVERIFY(QString(video.child_value("video_link_android")).endsWith(".mp4"));
}

void TestShippedDocuments::pollDocument()
{
    // The weekly poll's question format: the second Field Welsh, the third English, three choices each.
    const pugi::xml_node root = shipped("wufoo.xml")->document_element();
    std::vector<pugi::xml_node> fields;
    for (const pugi::xml_node field : root.children("Field"))
        fields.push_back(field);
    // Must stay ahead of the loop, which indexes up to 2; a failed QVERIFY leaves the function.
    // More than three fields are accepted.
    QVERIFY(fields.size() >= 3);
    for (size_t i : {size_t(1), size_t(2)}) {
        // child_value() returns "" and not null for a missing element, so reading the first
        // character is valid and zero means no title.
        QVERIFY(*fields[i].child_value("Title"));
        int labels = 0;
        for (const pugi::xml_node choice : fields[i].child("Choices").children("Choice"))
            labels += *choice.child_value("Label") != 0;
        QCOMPARE(labels, 3);
    }
}

// The class is declared in a .cpp file, so the moc output has to be included after it.
QTEST_MAIN(TestShippedDocuments)
#include "tst_shipped_documents.moc"
