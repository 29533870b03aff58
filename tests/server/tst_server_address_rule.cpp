// The app's address rule as the mail script applies it.
#include "AddressRule.h"

#include <QtTest>

// Runs one table of addresses through AddressRule::isValid. The refused rows matter most: they
// keep characters that could alter a mail's headers out of an address.
class TestAddressRule : public QObject {
    Q_OBJECT
private slots:
    void rule_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "kid@example.com" << true;
        QTest::newRow("shortest, eight characters") << "ab@cd.ef" << true;
        QTest::newRow("seven characters") << "a@bc.de" << false;
        QTest::newRow("upper case") << "KID.Name@Example.CO.UK" << true;
        QTest::newRow("dots, dashes, underscores") << "a_b.c-d@my-host_1.example.org" << true;
        // Thirteen characters long, so its length is not what gets it refused.
        QTest::newRow("one character before the at sign") << "a@example.com" << false;
        QTest::newRow("starts with a digit") << "1ab@example.com" << false;
        QTest::newRow("plus") << "ab+c@example.com" << false;
        QTest::newRow("ends with a digit") << "ab@example.c1" << false;
        QTest::newRow("ends with one letter") << "ab@example.c" << false;
        QTest::newRow("no dot after the at sign") << "ab@examplecom" << false;
        QTest::newRow("two at signs") << "ab@cd@example.com" << false;
        QTest::newRow("space") << "ab cd@example.com" << false;
        // The part before the line feed is a valid address by itself, so the rule has to judge the
        // whole string and not just its first line.
        QTest::newRow("line feed") << "ab@example.com\nBcc: x@y.zz" << false;
        QTest::newRow("carriage return") << "ab@example.com\r" << false;
        QTest::newRow("angle brackets") << "<ab@example.com>" << false;
        // toStdString in rule() hands this on as UTF-8, so isValid sees the two bytes C3 A9 in
        // place of one letter.
        QTest::newRow("accented letter") << QString::fromUtf8("ab\xc3\xa9@example.com") << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("domain starts with a dash") << "ab@-example.com" << false;
        QTest::newRow("dot right after the at sign") << "ab@.example.com" << false;
    }
    void rule()
    {
        QFETCH(QString, address);
        QFETCH(bool, valid);
        QCOMPARE(bramble::AddressRule::isValid(address.toStdString()), valid);
    }
    void veryLongAddressRefused()
    {
        // The shape is that of an accepted address; only the length, 2 + 300 + 12 = 314
        // characters, is out of the ordinary.
        const std::string longAddress = "ab" + std::string(300, 'c') + "@example.com";
        QVERIFY(!bramble::AddressRule::isValid(longAddress));
    }
};

QTEST_GUILESS_MAIN(TestAddressRule)
#include "tst_server_address_rule.moc"
