// The documents' kept versions and rollback, and the line diff the desk shows before publishing.
#include "DocumentStore.h"
#include "staff/LineDiff.h"

#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <fstream>

using namespace bramble;

namespace {
// A throwaway publish folder with one seeded document at version 4, made anew by each test that
// needs a store. The order of the fields matters: folder is built from dir and store from folder,
// and on destruction the store goes before dir removes the files.
struct Publish {
    QTemporaryDir dir;
    std::filesystem::path folder = dir.filePath("publish").toStdString();
    DocumentStore store{folder};

    // The store is already constructed when this body runs, so the folder and its files appear
    // only afterwards.
    Publish()
    {
        std::filesystem::create_directories(folder);
        write("versions.xml", "<versions><version xml=\"lang_cy\" timestamp=\"4\"/></versions>");
        write("lang_cy.xml", "<lang>seeded</lang>");
    }
    // The temporary stream closes at the end of the statement, so the text is written out before
    // the next call reads it.
    void write(const std::string &name, const std::string &text) { std::ofstream(folder / name) << text; }
    // Gives 0 when the list has no lang_cy entry, which no test here expects as a version.
    std::int64_t number() const
    {
        for (const auto &e : store.versions())
            if (e.name == "lang_cy")
                return e.version;
        return 0;
    }
    std::string published() const { return store.read("lang_cy").value_or(""); }
    // Keeps the order of history(), which the tests expect to be newest first.
    std::vector<std::int64_t> kept() const
    {
        std::vector<std::int64_t> out;
        for (const auto &k : store.history("lang_cy"))
            out.push_back(k.version);
        return out;
    }
};
using Numbers = std::vector<std::int64_t>;

// Flattens a diff into one string, so that a table row can state it: a kept a, a removed b and an
// added B read " a;-b;+B;".
std::string render(const std::vector<LineDiff::Line> &diff)
{
    std::string out;
    for (const auto &l : diff)
        out += (l.op == LineDiff::Op::Same ? " " : l.op == LineDiff::Op::Added ? "+" : "-") + std::string(l.text) + ";";
    return out;
}
} // namespace

// Checks the store's version history through a fresh Publish per test, and LineDiff on plain
// strings. No state passes from one test to the next, so they can run in any order or alone.
class TestDocumentHistory : public QObject {
    Q_OBJECT
private slots:
    // Follows one document through versions 4 to 8 and one more upload. A rollback never lowers
    // the number: it publishes an old text again under the next one.
    void versionsAreKeptAndRolledBack()
    {
        Publish p;
        QVERIFY(!p.store.rollbackTarget("lang_cy")); // only the seeded copy so far
        QCOMPARE(p.kept(), Numbers{4});
        QCOMPARE(p.store.publish("lang_cy", "<lang>B</lang>").version, 5);
        QCOMPARE(p.store.publish("lang_cy", "<lang>C</lang>").version, 6);
        QCOMPARE(p.kept(), (Numbers{6, 5, 4})); // the seeded copy was kept on the first change
        QCOMPARE(*p.store.keptVersion("lang_cy", 4), std::string("<lang>seeded</lang>"));

        QCOMPARE(p.store.rollbackTarget("lang_cy")->version, 5);
        const auto back = p.store.rollback("lang_cy");
        QCOMPARE(back.version, 7); // a higher number, so devices fetch it again
        QCOMPARE(back.restored, 5);
        QCOMPARE(p.number(), 7);
        QCOMPARE(p.published(), std::string("<lang>B</lang>"));
        // Version 7 remembers that it is a copy of 5. The next target is therefore the one older
        // than 5, which is 4, and not 6, which merely precedes 7 in number.
        QCOMPARE(p.store.history("lang_cy").front().source, 5);
        // Rolling back again walks on back, not forth to C.
        QCOMPARE(p.store.rollbackTarget("lang_cy")->version, 4);
        QCOMPARE(p.store.rollback("lang_cy").version, 8);
        QCOMPARE(p.published(), std::string("<lang>seeded</lang>"));
        // Version 8 is a copy of 4 and nothing older is kept, so there is no target, and
        // rollback() throws where rollbackTarget() only comes back empty.
        QVERIFY(!p.store.rollbackTarget("lang_cy"));
        QVERIFY_THROWS_EXCEPTION(DocumentStore::Refusal, p.store.rollback("lang_cy"));
        // A new upload starts from the top again.
        p.store.publish("lang_cy", "<lang>D</lang>");
        // The new upload is no copy, so its target is simply the version before it, 8, which holds
        // the seeded text.
        QCOMPARE(p.store.rollbackTarget("lang_cy")->version, 8);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("data");
        // The enum travels as an int, which a test column can hold without registering the enum as
        // a metatype.
        QTest::addColumn<int>("problem");
        QTest::newRow("another root") << "lang_cy" << "<html><body/></html>" << int(DocumentStore::Problem::WrongRoot);
        QTest::newRow("not XML") << "lang_cy" << "<lang>" << int(DocumentStore::Problem::NotXml);
        QTest::newRow("the versions list") << "versions" << "<versions/>" << int(DocumentStore::Problem::VersionsList);
        QTest::newRow("not a plain name") << "../lang" << "<lang/>" << int(DocumentStore::Problem::BadName);
    }
    void refusals()
    {
        QFETCH(QString, name);
        QFETCH(QString, data);
        QFETCH(int, problem);
        Publish p;
        try {
            p.store.publish(name.toStdString(), data.toStdString());
            // Reached only if publish() did not throw; it fails the row and leaves the function.
            QFAIL("published");
        } catch (const DocumentStore::Refusal &r) {
            QCOMPARE(int(r.problem), problem);
            // The root names are compared for this problem alone: the upload has html where the
            // published copy has lang.
            if (r.problem == DocumentStore::Problem::WrongRoot)
                QCOMPARE(r.got + "/" + r.expected, std::string("html/lang"));
        }
        // A refusal must leave both the number and the text as they were.
        QCOMPARE(p.number(), 4);
        QCOMPARE(p.published(), std::string("<lang>seeded</lang>"));
    }

    void lineDiff_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("diff");
        QTest::newRow("same") << "a\nb\n" << "a\nb\n" << " a; b;";
        QTest::newRow("one changed") << "a\nb\nc\n" << "a\nB\nc\n" << " a;-b;+B; c;";
        QTest::newRow("added at the end") << "a\n" << "a\nb\n" << " a;+b;";
        QTest::newRow("removed at the start") << "a\nb\n" << "b\n" << "-a; b;";
        // The longest common run b, c stays, so the moved a shows as one removal and one addition.
        QTest::newRow("moved line") << "a\nb\nc\n" << "b\nc\na\n" << "-a; b; c;+a;";
        QTest::newRow("CRLF equals LF") << "a\r\nb\r\n" << "a\nb\n" << " a; b;";
        // An empty text has no lines at all; counting it as one empty line would add a "-;" in
        // front.
        QTest::newRow("from nothing") << "" << "a\n" << "+a;";
    }
    void lineDiff()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QString, diff);
        const std::string b = before.toStdString(), a = after.toStdString();
        QCOMPARE(QString::fromStdString(render(LineDiff::compare(b, a))), diff);
    }

    void hunksKeepContext()
    {
        std::string before, after;
        for (int i = 1; i <= 40; ++i) {
            before += "line " + std::to_string(i) + "\n";
            after += (i == 10 || i == 30 ? "changed " : "line ") + std::to_string(i) + "\n";
        }
        const auto diff = LineDiff::compare(before, after);
        const auto hunks = LineDiff::hunks(diff, 3);
        QCOMPARE(hunks.size(), std::size_t(2));
        QCOMPARE(hunks[0].lines.front().oldNumber, std::size_t(7));
        QCOMPARE(hunks[0].lines.back().oldNumber, std::size_t(13));
        QCOMPARE(hunks[0].lines.size(), std::size_t(8)); // 3 + removed + added + 3
        QCOMPARE(hunks[1].lines.front().oldNumber, std::size_t(27));
        // Changes a few lines apart share one group.
        std::string near = before;
        // Only the 7 characters before the line break are replaced, so the line count stays the
        // same.
        near.replace(near.find("line 14\n"), 7, "changed 14");
        // The inner replace changes near in place and returns it, so both changes are compared.
        // Their contexts, 7 to 13 and 11 to 17, overlap and merge into one hunk.
        QCOMPARE(LineDiff::hunks(LineDiff::compare(before, near.replace(near.find("line 10\n"), 7, "changed 10")), 3).size(),
                 std::size_t(1));
    }

    void largeRewritesStayCheap()
    {
        // The two texts share no line, the worst case for a diff: a full table would need 5000
        // times 5000 cells.
        std::string before, after;
        for (int i = 0; i < 5000; ++i) {
            before += "old " + std::to_string(i) + "\n";
            after += "new " + std::to_string(i) + "\n";
        }
        const auto diff = LineDiff::compare(before, after);
        // With nothing in common each old line is removed and each new one added, 5000 + 5000, the
        // removals first.
        QCOMPARE(diff.size(), std::size_t(10000));
        QCOMPARE(diff.front().op, LineDiff::Op::Removed);
        QCOMPARE(diff.back().op, LineDiff::Op::Added);
    }
};

QTEST_GUILESS_MAIN(TestDocumentHistory)
#include "tst_server_document_history.moc"
