/*
 * Checks AddressRule::isValid against a table of addresses, one row for each accepted or refused
 * form. Most refused rows differ from a valid address in a single point, so a failing row shows
 * which part of the rule changed.
 */
#include "content/AddressRule.h"

#include <QtTest>

// The one rule both mail senders check addresses with.
class TestAddressRule : public QObject
{
    Q_OBJECT
private slots:
    void addresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("shortest, eight characters") << "ab@cd.ef" << true;
        QTest::newRow("seven characters") << "ab@c.de" << false;
        QTest::newRow("seven characters, no dot") << "abc@def" << false;
        QTest::newRow("ordinary") << "child.name@example.co.uk" << true;
        QTest::newRow("upper case") << "Child_Name@Example.COM" << true;
        QTest::newRow("digits after the first letter") << "a1-2.3@mail9.org" << true;
        QTest::newRow("underscore opens the domain") << "ab@_d.ef" << true;
        QTest::newRow("leading digit") << "1ab@cd.ef" << false;
        // Eight characters long, so the length rule alone would let it pass; the same holds for
        // the hyphen and final digit rows below.
        QTest::newRow("one character before the at sign") << "a@bcd.ef" << false;
        QTest::newRow("hyphen opens the domain") << "ab@-d.ef" << false;
        QTest::newRow("last character a digit") << "ab@cd.e1" << false;
        QTest::newRow("ends with a dot") << "ab@cd.ef." << false;
        QTest::newRow("plus") << "ab+c@cd.ef" << false;
        QTest::newRow("two at signs") << "ab@cd@ef.gh" << false;
        QTest::newRow("accented letter") << QString::fromUtf8("éb@cd.ef") << false;
        // Unicode case folding maps U+212A to k, and U+017F in the next row to s, so a
        // case-insensitive match that is not limited to ASCII would accept them.
        QTest::newRow("Kelvin sign is not k") << QString::fromUtf8("a\u212A@cd.ef") << false;
        QTest::newRow("long s is not s") << QString::fromUtf8("ab@cd.e\u017F") << false;
        // In many regular expression dialects "$" also matches just before a final line break,
        // which would let this through.
        QTest::newRow("trailing line break") << "ab@cd.ef\n" << false;
        QTest::newRow("leading space") << " ab@cd.ef" << false;
        QTest::newRow("empty") << "" << false;
    }
    void addresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, accepted);
        QCOMPARE(AddressRule::isValid(address), accepted);
    }
};

QTEST_GUILESS_MAIN(TestAddressRule)
#include "tst_address_rule.moc"
