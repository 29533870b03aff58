/*
 * Checks which flat shapes a view frustum counts as visible, given only a projection matrix. Each
 * data row places a square in view space, where the camera sits at the origin and looks down the
 * negative z axis, and states whether it is seen. Billboards are given by centre and size, ground
 * planes by a model-view matrix and size. Rows near an edge come in pairs, one just in and one
 * just out.
 */
#include "platform/gl/ViewFrustum.h"

#include <QtTest>

// What the race leaves out of a frame: only what the camera cannot see.
class TestViewFrustum : public QObject
{
    Q_OBJECT

    static QMatrix4x4 projection()
    {
        QMatrix4x4 m;
        // The 60 degrees are vertical, so at 10 ahead y is seen within about 5.77, and the width
        // is 16/9 of that.
        m.perspective(60, 16.0f / 9.0f, 1, 1000); // at 10 ahead, x is seen within about +-10.26
        return m;
    }

private slots:
    void billboards_data()
    {
        QTest::addColumn<QVector3D>("centre");
        QTest::addColumn<double>("size");
        QTest::addColumn<bool>("seen");
        QTest::newRow("ahead") << QVector3D(0, 0, -10) << 1.0 << true;
        QTest::newRow("behind the camera") << QVector3D(0, 0, 10) << 1.0 << false;
        QTest::newRow("nearer than the near plane") << QVector3D(0, 0, -0.5f) << 1.0 << false;
        QTest::newRow("beyond the far plane") << QVector3D(0, 0, -2000) << 10.0 << false;
        QTest::newRow("far to the left") << QVector3D(-100, 0, -10) << 2.0 << false;
        QTest::newRow("far above") << QVector3D(0, 50, -10) << 2.0 << false;
        // A square reaches half its size to each side: from -10.5 its right edge is at -9.5,
        // inside -10.26, while from -12 it only gets to -11. In the last row -30 + 22.5 = -7.5 is
        // inside again, though the centre is far out.
        QTest::newRow("over the left edge, partly in") << QVector3D(-10.5f, 0, -10) << 2.0 << true;
        QTest::newRow("just past the left edge") << QVector3D(-12, 0, -10) << 2.0 << false;
        QTest::newRow("big enough to reach in") << QVector3D(-30, 0, -10) << 45.0 << true;
    }
    void billboards()
    {
        QFETCH(QVector3D, centre);
        QFETCH(double, size);
        QFETCH(bool, seen);
        QCOMPARE(ViewFrustum(projection()).seesBillboard(centre, QSizeF(size, size)), seen);
    }

    void groundPlanes_data()
    {
        QTest::addColumn<QVector3D>("centre"); // in view space, the camera 5 above the ground
        QTest::addColumn<double>("turn");
        QTest::addColumn<double>("size");
        QTest::addColumn<bool>("seen");
        QTest::newRow("ahead") << QVector3D(0, -5, -20) << 0.0 << 10.0 << true;
        QTest::newRow("behind") << QVector3D(0, -5, 20) << 0.0 << 10.0 << false;
        // The centre is below the camera and not in view, but the plane runs 50 ahead, so testing
        // the centre alone would give the wrong answer.
        QTest::newRow("under the camera, reaching ahead") << QVector3D(0, -5, 0) << 0.0 << 100.0 << true;
        QTest::newRow("beside, out of sight") << QVector3D(60, -5, -20) << 0.0 << 10.0 << false;
        // Its far corner 0.16 inside, then 0.34 outside the left edge (x = -25.66 at 25 ahead).
        QTest::newRow("just inside the left edge") << QVector3D(-30.5f, -5, -20) << 0.0 << 10.0 << true;
        QTest::newRow("just outside the left edge") << QVector3D(-31, -5, -20) << 0.0 << 10.0 << false;
        QTest::newRow("turned into sight") << QVector3D(16, -5, -20) << 45.0 << 10.0 << true;
        QTest::newRow("beyond the far plane") << QVector3D(0, -5, -1100) << 0.0 << 100.0 << false;
    }
    void groundPlanes()
    {
        QFETCH(QVector3D, centre);
        QFETCH(double, turn);
        QFETCH(double, size);
        QFETCH(bool, seen);
        QMatrix4x4 modelView;
        modelView.translate(centre);
        // Qt multiplies on the right, so the turn acts first: the plane turns about its own centre
        // and is then moved. Swapped, it would swing around the camera.
        modelView.rotate(float(turn), 0, 1, 0);
        QCOMPARE(ViewFrustum(projection()).seesPlane(modelView, QSizeF(size, size)), seen);
    }
};

QTEST_APPLESS_MAIN(TestViewFrustum)
#include "tst_view_frustum.moc"
