/*
 * Builds library files in memory, most from one small symbol with a single kind of damage, and
 * checks that LibraryFile::read accepts the undamaged one and refuses the others. The data
 * function turns each case into bytes, through LibraryFile::write, by hand or from a stored
 * fuzzing input, so the test function needs just the bytes and the expected outcome.
 */
#include "common/LibraryFixture.h"
#include "content/LibraryFile.h"

#include <QDataStream>
#include <QtTest>
#include <functional>

// Damaged libraries are refused with a reason instead of being read into tables that a clip
// would index out of range (or sized from a count the file cannot hold).
class TestLibraryFile : public QObject
{
    Q_OBJECT

    static LibraryData oneSymbol(const std::function<void(SymbolDef &)> &damage)
    {
        // The rectangle spans frames 1 to 2 of a two-frame symbol, so a lastFrame of 3 or a
        // firstFrame of 0 is one step outside.
        SymbolDef symbol = LibraryFixture::symbol(QStringLiteral("ThingMC"), 2);
        LibraryFixture::rect(symbol, QRectF(0, 0, 10, 10), Qt::red, 1, 2);
        damage(symbol);
        return LibraryData{QStringLiteral("things"), {symbol}};
    }

    // A file whose symbol count says far more than the bytes that follow.
    static QByteArray countPastTheEnd()
    {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // Fixed, so that the bytes do not depend on the Qt the test is built with.
        out.setVersion(QDataStream::Qt_6_4);
        out << LibraryFile::MAGIC << LibraryFile::VERSION << QStringLiteral("things") << quint32(0x7fffffff);
        return bytes;
    }

private slots:
    void damagedLibraryIsRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("readable");
        QTest::newRow("sound") << LibraryFile::write(oneSymbol([](SymbolDef &) {})) << true;
        QTest::newRow("part past the last frame")
            << LibraryFile::write(oneSymbol([](SymbolDef &s) { s.parts[0].lastFrame = 3; })) << false;
        QTest::newRow("part before the first frame")
            << LibraryFile::write(oneSymbol([](SymbolDef &s) { s.parts[0].firstFrame = 0; })) << false;
        QTest::newRow("shape index past the shapes")
            << LibraryFile::write(oneSymbol([](SymbolDef &s) { s.parts[0].shape = int(s.shapes.size()); })) << false;
        QTest::newRow("negative shape index")
            << LibraryFile::write(oneSymbol([](SymbolDef &s) { s.parts[0].shape = -1; })) << false;
        // Labels, stops and parts go too, so that the zero frame count is the sole thing to refuse
        // and not a part left on a frame that is gone.
        QTest::newRow("no frames") << LibraryFile::write(oneSymbol([](SymbolDef &s) {
            s.frameCount = 0;
            s.labels.clear();
            s.stops.clear();
            s.parts.clear();
        })) << false;
        QTest::newRow("symbol count past the end") << countPastTheEnd() << false;
        QFile found(QFINDTESTDATA("../fuzz/app/corpus/library/part-outside-its-frames"));
        QVERIFY(found.open(QIODevice::ReadOnly));
        QTest::newRow("fuzzer's part outside its frames") << found.readAll() << false;
    }
    void damagedLibraryIsRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, readable);
        QString error;
        const std::optional<LibraryData> library = LibraryFile::read(bytes, &error);
        QCOMPARE(library.has_value(), readable);
        // A refusal must give a reason, and a successful read must leave the error empty.
        QCOMPARE(error.isEmpty(), readable);
    }
};

QTEST_MAIN(TestLibraryFile)
#include "tst_library_file.moc"
