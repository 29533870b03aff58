#include "platform/display/KeyboardEvent.h"
#include "platform/display/Stage.h"

#include <QCoreApplication>
#include <QGraphicsTextItem>
#include <QtTest>

// Which key presses reach the app as the back key, with and without a text field in focus.
class TestStageKeys : public QObject
{
    Q_OBJECT
private slots:
    void backKey_data()
    {
        QTest::addColumn<int>("qtKey");
        QTest::addColumn<bool>("typing");
        QTest::addColumn<bool>("isBack");
        QTest::addColumn<bool>("heard");  // whether the app's key listeners hear it at all
        QTest::newRow("Escape") << int(Qt::Key_Escape) << false << true << true;
        QTest::newRow("device back key") << int(Qt::Key_Back) << false << true << true;
        // Page Up's Qt code is the back key's code; "^" is 94.
        QTest::newRow("Page Up") << int(Qt::Key_PageUp) << false << false << true;
        QTest::newRow("^") << int(Qt::Key_AsciiCircum) << false << false << true;
        QTest::newRow("letter") << int(Qt::Key_A) << false << false << true;
        QTest::newRow("Escape in a text field") << int(Qt::Key_Escape) << true << true << true;
        QTest::newRow("back key in a text field") << int(Qt::Key_Back) << true << true << true;
        QTest::newRow("Page Up in a text field") << int(Qt::Key_PageUp) << true << false << false;
        QTest::newRow("^ in a text field") << int(Qt::Key_AsciiCircum) << true << false << false;
    }

    void backKey()
    {
        QFETCH(int, qtKey);
        QFETCH(bool, typing);
        QFETCH(bool, isBack);
        QFETCH(bool, heard);
        Stage stage;
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(&stage, &activate);
        auto *field = new QGraphicsTextItem(QStringLiteral("Hello"));
        field->setTextInteractionFlags(Qt::TextEditorInteraction);
        stage.addChild(field);
        if (typing) {
            field->setFocus();
            QVERIFY(stage.isTypingIntoTextField());
        }
        int heardCode = -1;
        connect(&stage, &Stage::keyDown, this, [&heardCode](KeyboardEvent &event) {
            heardCode = event.keyCode;
            if (event.keyCode == KeyboardEvent::BACK)
                event.preventDefault();
        });
        QCOMPARE(stage.keyPress(qtKey), isBack);
        QCOMPARE(heardCode != -1, heard);
        QCOMPARE(heardCode == KeyboardEvent::BACK, isBack);
    }
};

QTEST_MAIN(TestStageKeys)
#include "tst_stagekeys.moc"
