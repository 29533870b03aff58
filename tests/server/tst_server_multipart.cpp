// The upload's multipart reader on its own: what it reads out of a body, and what it refuses.
#include "MultipartReader.h"

#include <QtTest>

using bramble::MultipartReader;
using Outcome = MultipartReader::Outcome;
// Lets Outcome be stored in a QVariant, which the test table and QFETCH need. It has to stand at
// global scope and before the first use.
Q_DECLARE_METATYPE(Outcome)

namespace {
// The CRLF at the end belongs to the boundary line that follows, not to the data. Parts can
// therefore simply be joined, as long as end() or another part comes next.
std::string part(const std::string &disposition, const std::string &data, const std::string &boundary = "xyz")
{
    return "--" + boundary + "\r\nContent-Disposition: " + disposition + "\r\n\r\n" + data + "\r\n";
}
std::string end(const std::string &boundary = "xyz") { return "--" + boundary + "--\r\n"; }
} // namespace

class TestMultipart : public QObject {
    Q_OBJECT

private slots:
    void read_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<Outcome>("outcome");
        // Each part read as "name|file name|data", joined by ";".
        QTest::addColumn<QString>("parts");
        // Rows that are not Outcome::Read leave the parts empty, because read() does not compare
        // them.
        const auto row = [](const char *name, const std::string &body, Outcome outcome, const QString &parts) {
            QTest::newRow(name) << QByteArray::fromStdString(body) << outcome << parts;
        };
        row("one file", part("form-data; name=\"Filedata\"; filename=\"a.jpg\"", "JPEG") + end(), Outcome::Read,
            "Filedata|a.jpg|JPEG");
        // The name is accepted with and without quotes. A field without a file name leaves the
        // middle place empty, hence "a||1".
        row("two fields", part("form-data; name=a", "1") + part("form-data; name=\"b\"", "2") + end(), Outcome::Read,
            "a||1;b||2");
        row("preamble before the first boundary", "ignored\r\n" + part("form-data; name=a", "1") + end(),
            Outcome::Read, "a||1");
        // "--xy" is too short to be the boundary, and "--xyzz" begins like it but goes on with
        // another letter. Both must stay in the data, along with the line breaks before them.
        row("data holding CRLF and a near boundary", part("form-data; name=a", "x\r\n--xy\r\n--xyzz") + end(),
            Outcome::Read, "a||x\r\n--xy\r\n--xyzz");
        row("empty data", part("form-data; name=a; filename=\"e.jpg\"", "") + end(), Outcome::Read, "a|e.jpg|");
        // A backslash before a quote keeps the file name going: a\"b.jpg in the header is read as
        // a"b.jpg.
        row("escaped quote in the file name", part("form-data; name=\"f\"; filename=\"a\\\"b.jpg\"", "d") + end(),
            Outcome::Read, "f|a\"b.jpg|d");
        row("header names in any case", "--xyz\r\ncontent-disposition: FORM-DATA; NAME=\"a\"\r\n\r\n1\r\n" + end(),
            Outcome::Read, "a||1");
        // A closing boundary alone is a valid body with nothing in it, unlike the empty body
        // further down, which is malformed.
        row("no parts", end(), Outcome::Read, "");
        // The part itself is complete, but without the closing line the body may have been cut
        // short, so none of it is accepted.
        row("no closing boundary", part("form-data; name=a", "1"), Outcome::Malformed, "");
        row("data never ends", "--xyz\r\nContent-Disposition: form-data; name=a\r\n\r\nabc", Outcome::Malformed, "");
        row("head never ends", "--xyz\r\nContent-Disposition: form-data; name=a\r\n", Outcome::Malformed, "");
        // The body is well formed for "abc", but read() always asks for "xyz", so no boundary is
        // found.
        row("another boundary", part("form-data; name=a", "1", "abc") + end("abc"), Outcome::Malformed, "");
        row("garbage", "\x01\x02garbage--\r\n\r\n", Outcome::Malformed, "");
        row("empty body", "", Outcome::Malformed, "");
        row("header line without a colon", "--xyz\r\nnot a header\r\n\r\n1\r\n" + end(), Outcome::Malformed, "");
        row("not form-data", part("attachment; name=a", "1") + end(), Outcome::Malformed, "");
        // substr(7) takes off the good boundary line, "--xyz" and CRLF being 7 characters, so that
        // the one with junk takes its place.
        row("boundary line with junk after it", "--xyzjunk\r\n" + part("form-data; name=a", "1").substr(7) + end(),
            Outcome::Malformed, "");
        // The blank line comes at once, so the syntax holds but nothing names the part. This has
        // an outcome of its own, apart from Malformed.
        row("part without headers", "--xyz\r\n\r\n1\r\n" + end(), Outcome::PartWithoutName, "");
        row("part without a name", part("form-data", "1") + end(), Outcome::PartWithoutName, "");
        std::string nine;
        // Parts p0 to p8 are each valid, so only their number can be the reason for the refusal.
        for (int i = 0; i < 9; ++i)
            nine += part("form-data; name=p" + std::to_string(i), "x");
        row("nine parts", nine + end(), Outcome::TooManyParts, "");
    }
    void read()
    {
        QFETCH(QByteArray, body);
        QFETCH(Outcome, outcome);
        QFETCH(QString, parts);
        const std::string text = body.toStdString();
        // The boundary is passed without the two dashes that stand before it in the body. The text
        // is a named variable so that it is still alive when the parts are read below.
        const auto result = MultipartReader::read(text, "xyz");
        QCOMPARE(result.outcome, outcome);
        if (outcome != Outcome::Read)
            return;
        QStringList got;
        for (const auto &p : result.parts)
            got << QString::fromStdString(p.name + "|" + p.fileName + "|" + std::string(p.data));
        // Compares all parts in one string, so a missing part, an extra one or a changed order
        // fails as well.
        QCOMPARE(got.join(';'), parts);
    }

    void boundaryOf_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("boundary");
        QTest::newRow("plain") << "multipart/form-data; boundary=xyz" << "xyz";
        QTest::newRow("quoted, with a space") << "multipart/form-data; boundary=\"a b\"" << "a b";
        // The parameter name is matched in any case, and it need not be the first one.
        QTest::newRow("among other parameters") << "multipart/form-data; charset=utf-8; Boundary=k-1" << "k-1";
        QTest::newRow("none") << "multipart/form-data" << "";
        QTest::newRow("empty") << "multipart/form-data; boundary=" << "";
        // 71 characters, one more than the longest boundary allowed. Like a missing, empty or
        // unclosed one it gives an empty string, so a caller has a single value to test for.
        QTest::newRow("longer than 70") << "multipart/form-data; boundary=" + QString(71, 'b') << "";
        QTest::newRow("unclosed quote") << "multipart/form-data; boundary=\"abc" << "";
    }
    void boundaryOf()
    {
        QFETCH(QString, type);
        QFETCH(QString, boundary);
        QCOMPARE(QString::fromStdString(MultipartReader::boundaryOf(type.toStdString())), boundary);
    }
};

QTEST_GUILESS_MAIN(TestMultipart)
#include "tst_server_multipart.moc"
