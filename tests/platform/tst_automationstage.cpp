// The automation channel's display side on a real stage and view: which taps reach a node
// through hit-testing and which are refused, paths, typing into an input field, drags that
// hold the button down and the mouse wheel.
#include "platform/automation/AutomationStage.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/NativeOverlay.h"
#include "platform/display/SnapshotWriter.h"
#include "platform/display/RectShape.h"
#include "platform/display/Stage.h"
#include "platform/display/StageView.h"

#include <QGraphicsTextItem>
#include <QJsonArray>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

class TestAutomationStage : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void tap_data();
    void tap();
    void pathsNameUnnamedNodesByIndex();
    void typeGoesIntoTheField();
    void heldDragGoesOnWithoutANewPress();
    void wheelReachesTheStage();
    void aNativeViewCoversAllButTheLiftedNode();

private:
    DisplayObject *button(const QString &name, QRectF rect, DisplayObject *parent);

    std::unique_ptr<Stage> m_stage;
    std::unique_ptr<StageView> m_view;
    std::unique_ptr<AutomationStage> m_automation;
    DisplayObject *m_screen = nullptr;
    QGraphicsTextItem *m_field = nullptr;
};

DisplayObject *TestAutomationStage::button(const QString &name, QRectF rect, DisplayObject *parent)
{
    auto *node = new DisplayObject;
    node->setName(name);
    node->addChild(new RectShape(rect, Qt::red));
    parent->addChild(node);
    return node;
}

void TestAutomationStage::init()
{
    m_stage = std::make_unique<Stage>();
    m_view = std::make_unique<StageView>(m_stage.get());
    m_view->resize(400, 300);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    m_automation = std::make_unique<AutomationStage>(m_view.get());

    m_screen = new DisplayObject;
    m_screen->setName(QStringLiteral("Screen"));
    m_stage->addChild(m_screen);
    button("open", {10, 10, 50, 50}, m_screen);
    button("hidden", {100, 10, 50, 50}, m_screen)->setVisible(false);
    button("clear", {170, 10, 50, 50}, m_screen)->setOpacity(0);
    button("off", {500, 10, 50, 50}, m_screen);
    button("under", {10, 100, 50, 50}, m_screen);
    button("over", {0, 90, 100, 100}, m_screen);
    // Half outside the window: tapped at the centre of the part that shows.
    button("edge", {380, 200, 40, 40}, m_screen);
    m_field = new QGraphicsTextItem;
    m_field->setObjectName(QStringLiteral("field"));
    m_field->setTextInteractionFlags(Qt::TextEditorInteraction);
    m_field->setTextWidth(100);
    m_field->setPos(200, 100);
    m_screen->addChild(m_field);
}

void TestAutomationStage::cleanup()
{
    m_automation.reset();
    m_view.reset();
    m_stage.reset();
}

void TestAutomationStage::tap_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("target"); // empty: refused
    QTest::addColumn<QString>("error");
    QTest::addColumn<QPointF>("at");

    QTest::newRow("open") << "Screen/open" << "Screen/open" << "" << QPointF(35, 35);
    QTest::newRow("inside a node") << "Screen/open/#0" << "Screen/open" << "" << QPointF(35, 35);
    QTest::newRow("hidden") << "Screen/hidden" << "" << "'Screen/hidden' is hidden" << QPointF();
    QTest::newRow("transparent") << "Screen/clear" << "" << "'Screen/clear' is fully transparent" << QPointF();
    QTest::newRow("outside") << "Screen/off" << "" << "'Screen/off' is outside the window" << QPointF();
    QTest::newRow("covered") << "Screen/under" << "" << "'Screen/under' is covered by 'Screen/over'" << QPointF();
    QTest::newRow("partly outside") << "Screen/edge" << "Screen/edge" << "" << QPointF(390, 220);
    QTest::newRow("no such node") << "Screen/none" << "" << "no node at 'Screen/none'" << QPointF();
}

void TestAutomationStage::tap()
{
    QFETCH(QString, path);
    QFETCH(QString, target);
    QFETCH(QString, error);
    QFETCH(QPointF, at);
    QSignalSpy presses(m_stage.get(), &Stage::pointerDown);
    QSignalSpy releases(m_stage.get(), &Stage::pointerUp);
    const AutomationStage::Result result = m_automation->tapNode(path);
    if (target.isEmpty()) {
        QVERIFY2(result.error.startsWith(error), qPrintable(result.error));
        QCOMPARE(presses.size(), 0); // a refused tap sends nothing
        return;
    }
    QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
    QCOMPARE(result.value, target);
    // The press came through the window, at the visible centre.
    QCOMPARE(presses.size(), 1);
    QCOMPARE(releases.size(), 1);
    QCOMPARE(presses[0][0].toPointF(), at);
}

void TestAutomationStage::pathsNameUnnamedNodesByIndex()
{
    QGraphicsItem *shape = m_automation->resolve(QStringLiteral("Screen/over/#0"));
    QVERIFY(shape);
    QCOMPARE(AutomationStage::pathOf(shape), QStringLiteral("Screen/over/#0"));
    QCOMPARE(m_automation->resolve(QString()), m_stage->root());
    const QJsonObject node = m_automation->describe(m_automation->resolve("Screen/hidden"), true, false);
    QCOMPARE(node.value("visible").toBool(), false);
    QCOMPARE(node.value("rect").toArray(), (QJsonArray{100, 10, 50, 50}));
    QCOMPARE(node.value("type").toString(), QStringLiteral("DisplayObject"));
    // With visible only, hidden subtrees are left out.
    const QJsonObject shown = m_automation->describe(m_screen, true, true);
    for (const QJsonValue &child : shown.value("children").toArray())
        QVERIFY(child.toObject().value("name").toString() != QLatin1String("hidden"));
    QCOMPARE(m_automation->find("hidden").size(), 1);
    QVERIFY(!m_automation->isShown("hidden"));
    QVERIFY(m_automation->isShown("open"));
}

void TestAutomationStage::typeGoesIntoTheField()
{
    QCOMPARE(m_automation->type("Screen/field", QStringLiteral("Helo 12!")), QString());
    QCOMPARE(m_field->toPlainText(), QStringLiteral("Helo 12!"));
    QVERIFY(m_automation->type("Screen/open", "x").contains("not an input text field"));
}

// A native widget laid over the view (as a web view is) covers the stage: a tap there is
// refused and the picture shows the widget. A node lifted above it (NativeOverlay) shows in
// the picture and takes the tap, which reaches the stage, also after the widget is raised again.
void TestAutomationStage::aNativeViewCoversAllButTheLiftedNode()
{
    // An opaque blue widget, as a web view is an opaque picture of its own.
    struct Cover : QWidget
    {
        using QWidget::QWidget;
        void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Qt::blue); }
    } cover(m_view.get());
    cover.setGeometry(0, 0, 400, 300);
    cover.show();
    QSignalSpy presses(m_stage.get(), &Stage::pointerDown);
    const QString refused = m_automation->tapNode("Screen/open").error;
    QVERIFY2(refused.startsWith("'Screen/open' is covered by the native view"), qPrintable(refused));
    QCOMPARE(presses.size(), 0);
    QCOMPARE(SnapshotWriter::capture(m_view.get()).pixelColor(35, 35), QColor(Qt::blue));

    auto *open = dynamic_cast<DisplayObject *>(m_automation->resolve("Screen/open"));
    auto *overlay = new NativeOverlay(open);
    for (int round = 0; round < 2; ++round) {
        overlay->refresh();
        QVERIFY(overlay->isVisible());
        const QImage shot = SnapshotWriter::capture(m_view.get());
        QCOMPARE(shot.pixelColor(35, 35), QColor(Qt::red));
        QCOMPARE(shot.pixelColor(100, 100), QColor(Qt::blue));
        const AutomationStage::Result result = m_automation->tapNode("Screen/open");
        QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
        QCOMPARE(presses.size(), round + 1);
        QCOMPARE(presses.last()[0].toPointF(), QPointF(35, 35));
        cover.raise(); // shown again later, above the overlay until its next frame
    }
    // Nothing covers the node: the stage draws it itself.
    cover.hide();
    overlay->refresh();
    QVERIFY(!overlay->isVisible());
    // Deleted with its node.
    QPointer<NativeOverlay> watch(overlay);
    delete open;
    QTRY_VERIFY(watch.isNull());
}

QTEST_MAIN(TestAutomationStage)
#include "tst_automationstage.moc"

void TestAutomationStage::heldDragGoesOnWithoutANewPress()
{
    QSignalSpy presses(m_stage.get(), &Stage::pointerDown);
    QSignalSpy moves(m_stage.get(), &Stage::pointerMoved);
    QSignalSpy releases(m_stage.get(), &Stage::pointerUp);
    bool done = false;
    m_automation->drag({20, 20}, {120, 120}, 40, 4, true, [&done](const QString &error) { done = error.isEmpty(); });
    QTRY_VERIFY(done);
    QCOMPARE(presses.size(), 1);
    QCOMPARE(releases.size(), 0);
    QCOMPARE(moves.last()[0].toPointF(), QPointF(120, 120));
    done = false;
    m_automation->drag({120, 120}, {200, 150}, 40, 4, false, [&done](const QString &error) { done = error.isEmpty(); });
    QTRY_VERIFY(done);
    QCOMPARE(presses.size(), 1);
    QCOMPARE(releases.size(), 1);
    QCOMPARE(releases[0][0].toPointF(), QPointF(200, 150));
}

void TestAutomationStage::wheelReachesTheStage()
{
    QSignalSpy wheeled(m_stage.get(), &Stage::wheeled);
    QVERIFY(m_automation->wheel({50, 60}, -2, true).isEmpty());
    QCOMPARE(wheeled.size(), 1);
    QCOMPARE(wheeled[0][0].toPointF(), QPointF(50, 60));
    QCOMPARE(wheeled[0][1].toDouble(), -2.0);
    QCOMPARE(wheeled[0][2].value<Qt::KeyboardModifiers>(), Qt::KeyboardModifiers(Qt::ShiftModifier));
}
