// Errors thrown by the callbacks that the ticker, the tweens and the stage's dispatch run stop
// at the guard: the fault handler hears of them, and time and touches go on.
#include "common/StageFixture.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/RectShape.h"
#include "platform/display/Tween.h"
#include "platform/io/BrambleError.h"
#include "platform/io/CallbackGuard.h"
#include "platform/io/Ticker.h"

#include <QtTest>
#include <stdexcept>

// Each row makes one kind of callback throw, then checks that the fault handler got the message
// and that the clock still runs. The handler is set through a static function and captures this
// object, so init installs it before each test or row and cleanup takes it away again.
class TestCallbackGuard : public QObject
{
    Q_OBJECT
    QStringList m_faults;

private slots:
    void init()
    {
        m_faults.clear();
        CallbackGuard::setFaultHandler([this](const QString &message) { m_faults << message; });
    }
    void cleanup() { CallbackGuard::setFaultHandler({}); }

    // The row names also select the branch in the test below. A name without a branch there would
    // make nothing throw, and the row would fail for lack of a fault.
    void errorsStopAtTheGuard_data()
    {
        QTest::addColumn<QString>("source");
        for (const char *source : {"delayed call", "frame tick", "tween update", "tween completion", "finished tween",
                                   "press", "release", "click", "stage press listener", "key"})
            QTest::newRow(source) << QString(source);
    }
    void errorsStopAtTheGuard()
    {
        QFETCH(QString, source);
        StageFixture fx({400, 300});
        Stage &stage = fx.stage();
        auto *button = new DisplayObject;
        button->addChild(new RectShape(QRectF(0, 0, 100, 100), Qt::blue));
        stage.addChild(button);
        DisplayObject target;
        // Tween rows throw a standard exception and the others a BrambleError, so the guard is
        // tried with both types.
        auto fail = [source] {
            if (source.startsWith("tween"))
                throw std::runtime_error("tween went wrong");
            throw BrambleError(QStringLiteral("A symbol with the name 'Nowhere' does not exist"));
        };

        QMetaObject::Connection connection;
        if (source == "delayed call") {
            Ticker::instance().callLater(10, button, fail);
        } else if (source == "frame tick") {
            // Single shot, so that later frames do not throw again. Only this branch fills
            // connection; for the other rows the disconnect at the end has nothing to do.
            connection = connect(&Ticker::instance(), &Ticker::frame, button, fail, Qt::SingleShotConnection);
        } else if (source == "tween update") {
            Tween::to(&target, 0.1, {{"x", 10}}, TweenVars().each(fail));
        } else if (source == "tween completion") {
            Tween::to(&target, 0.1, {{"x", 10}}, TweenVars().then(fail));
        } else if (source == "finished tween") {
            // The tween lasts 1 s but the test advances only 200 ms before it looks for faults, so
            // the error has to come from finish() and not from the tween running out.
            Tween::to(&target, 1, {{"x", 10}}, TweenVars().then(fail))->finish();
        } else if (source == "press") {
            connect(button, &DisplayObject::pressed, button, fail);
        } else if (source == "release") {
            connect(button, &DisplayObject::released, button, fail);
        } else if (source == "click") {
            connect(button, &DisplayObject::clicked, button, fail);
        } else if (source == "stage press listener") {
            connect(&stage, &Stage::pointerDown, button, fail);
        } else if (source == "key") {
            connect(&stage, &Stage::keyDown, button, fail);
        }
        // Not thrown through here: the test would end with the exception.
        fx.advance(200);
        // The point lies inside the 100 by 100 button, so one click serves the press, release,
        // click and stage listener rows. The click and the key are sent in every row, whichever
        // callback throws.
        stage.click({50, 50});
        stage.keyPress(Qt::Key_Escape);

        QVERIFY2(!m_faults.isEmpty(), qPrintable(source));
        QVERIFY(m_faults.first().contains(source.startsWith("tween") ? "tween went wrong" : "'Nowhere' does not exist"));
        // Time and touches go on after the error.
        bool later = false;
        // Due after 10 ms, well within the 50 ms advanced next, so it runs only if the ticker
        // survived the error.
        Ticker::instance().callLater(10, button, [&later] { later = true; });
        fx.advance(50);
        QVERIFY(later);
        disconnect(connection);
    }

    // A handler that fails itself is not entered again from inside itself.
    void failingHandlerDoesNotLoop()
    {
        int calls = 0;
        // The guard catches "first" and calls the handler, which makes calls 1. The nested run
        // catches "again" without calling the handler a second time, and the handler's own
        // exception stops in the outer run, which returns false.
        CallbackGuard::setFaultHandler([&calls](const QString &) {
            ++calls;
            CallbackGuard::run("the handler's own call", [] { throw std::runtime_error("again"); });
            throw std::runtime_error("handler");
        });
        QVERIFY(!CallbackGuard::run("a test", [] { throw std::runtime_error("first"); }));
        QCOMPARE(calls, 1);
        // A callback that does not throw gives true, also right after a handler has failed.
        QVERIFY(CallbackGuard::run("a test", [] {}));
    }
};

QTEST_MAIN(TestCallbackGuard)
#include "tst_callbackguard.moc"
