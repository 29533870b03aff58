/*
 * Checks the workarounds used when painting through OpenGL without a stencil buffer. Strokes are
 * recorded as a QPicture by arc(), passed through StrokeOutliner and compared with the original on
 * a raster image, then painted into a framebuffer object. The TextureMaterial tests ask for
 * textures and check their size, levels, format and blending. They share one context, which
 * initTestCase() makes current and cleanupTestCase() releases, and a test that needs it skips
 * itself when there is none.
 */
#include "platform/display/StrokeOutliner.h"
#include "platform/gl/TextureMaterial.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QOpenGLPaintDevice>
#include <QOpenGLTexture>
#include <QPainter>
#include <QPainterPath>
#include <QPicture>
#include <QtTest>
#include <cstring>
#include <memory>

// Painting into the GPU window, which has no depth or stencil buffer: see-through strokes drawn
// as filled outlines, and billboard textures picked by the size they are drawn.
class TestGlPainting : public QObject
{
    Q_OBJECT

    enum class Pen { SeeThrough, Opaque, OpaqueUnderOpacity, SeeThroughCosmetic };

    // An arc: most of its bounding box lies off the stroke.
    static QPicture arc(Pen kind)
    {
        // A QPicture records the painter's commands rather than pixels, so the same arc can be
        // rewritten by the outliner and replayed on a raster or an OpenGL device.
        QPicture picture;
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        // This covers transparency in the pen's colour. OpaqueUnderOpacity keeps an opaque pen and
        // gets its transparency from the painter, a separate case for the outliner to notice.
        const bool seeThrough = kind == Pen::SeeThrough || kind == Pen::SeeThroughCosmetic;
        QPen pen(seeThrough ? QColor(255, 255, 255, 128) : QColor(255, 255, 255));
        pen.setWidthF(kind == Pen::SeeThroughCosmetic ? 2 : 12);
        pen.setCosmetic(kind == Pen::SeeThroughCosmetic);
        pen.setCapStyle(Qt::RoundCap);
        if (kind == Pen::OpaqueUnderOpacity)
            painter.setOpacity(0.5);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        QPainterPath path(QPointF(20, 80));
        // The top is the curve's middle: y = 80 / 4 + 10 / 2 + 80 / 4 = 45 and x = 20 / 4 + 60 / 2
        // + 100 / 4 = 60. The GPU test samples that point, so it must follow any change to the
        // path.
        path.quadTo(60, 10, 100, 80); // the stroke's top is at (60, 45)
        painter.drawPath(path);
        return picture;
    }

    // On a black ground the grey value of a pixel is how strongly the white stroke covers it,
    // which lets the comparison work on a single number.
    static QImage raster(const QPicture &picture)
    {
        QImage image(120, 100, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.drawPicture(0, 0, picture);
        return image;
    }

    // A context as the GPU window's: no depth or stencil buffer.
    struct Gl
    {
        QOpenGLContext context;
        QOffscreenSurface surface;
    };
    // Set only once the context exists and is current, so a non-null pointer means that OpenGL
    // calls can be made.
    std::unique_ptr<Gl> m_gl;

private slots:
    void initTestCase()
    {
        // These sizes are a request that the platform may exceed, which is why the GPU test checks
        // what the context really got.
        QSurfaceFormat format = QSurfaceFormat::defaultFormat();
        format.setDepthBufferSize(0);
        format.setStencilBufferSize(0);
        auto gl = std::make_unique<Gl>();
        gl->context.setFormat(format);
        gl->surface.setFormat(format);
        gl->surface.create();
        if (!gl->context.create() || !gl->context.makeCurrent(&gl->surface))
            QSKIP("no OpenGL here");
        m_gl = std::move(gl);
    }

    void outlinesOnlySeeThroughStrokes_data()
    {
        // The enum travels through the data table as an int and is cast back in the test, so it
        // needs no metatype of its own.
        QTest::addColumn<int>("pen");
        QTest::addColumn<bool>("outlined");
        QTest::newRow("see-through") << int(Pen::SeeThrough) << true;
        QTest::newRow("opaque") << int(Pen::Opaque) << false;
        QTest::newRow("opaque under a see-through opacity") << int(Pen::OpaqueUnderOpacity) << true;
        QTest::newRow("see-through, cosmetic") << int(Pen::SeeThroughCosmetic) << true;
    }
    void outlinesOnlySeeThroughStrokes()
    {
        QFETCH(int, pen);
        QFETCH(bool, outlined);
        const QPicture original = arc(Pen(pen));
        const QPicture result = StrokeOutliner::outlined(original);
        // The sizes are compared first, so memcmp() runs only on recordings of equal length and
        // stays within both. An opaque stroke has to come back byte for byte.
        const bool changed = result.size() != original.size()
                             || std::memcmp(result.data(), original.data(), result.size()) != 0;
        QCOMPARE(changed, outlined);
        // The same look: pixels differ only along the stroke's anti-aliased edge.
        const QImage before = raster(original);
        const QImage after = raster(result);
        // A half-transparent white stroke on black is about 128 grey, so a lost stroke would
        // exceed the 48 allowed at pixel after pixel. Up to 4 stray edge pixels are accepted.
        int off = 0;
        for (int y = 0; y < before.height(); ++y) {
            for (int x = 0; x < before.width(); ++x) {
                const int difference = std::abs(qGray(before.pixel(x, y)) - qGray(after.pixel(x, y)));
                if (difference > 48)
                    ++off;
            }
        }
        QVERIFY2(off <= 4, qPrintable(QStringLiteral("%1 pixels differ").arg(off)));
    }

    void gpuEngineDrawsAnOutlinedStrokeWithoutItsBox()
    {
        if (!m_gl)
            QSKIP("no OpenGL here");
        // The premise: without a stencil the engine triangulates fills instead.
        QCOMPARE(m_gl->context.format().stencilBufferSize() > 0, false);
        // Made with a size alone, the framebuffer object has no depth or stencil attachment
        // either, so it keeps to the premise checked above.
        QOpenGLFramebufferObject target(QSize(120, 100));
        QVERIFY(target.bind());
        {
            // The scope ends the painter, and with it the drawing, before toImage() reads the
            // result.
            QOpenGLPaintDevice device(target.size());
            QPainter painter(&device);
            painter.fillRect(QRect(0, 0, 120, 100), Qt::black);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.drawPicture(0, 0, StrokeOutliner::outlined(arc(Pen::SeeThrough)));
        }
        const QImage image = target.toImage();
        QVERIFY2(qGray(image.pixel(60, 45)) > 64, "the stroke is drawn");
        // At x = 60 the stroke reaches 6 units either side of y = 45, so 75 is well below it.
        // Exactly 0 is required: even a faint fill of the box would fail.
        QCOMPARE(qGray(image.pixel(60, 75)), 0); // inside its box, off the stroke
        QCOMPARE(qGray(image.pixel(25, 50)), 0);
        target.release();
    }

    void billboardTextureBySizeDrawn_data()
    {
        // The widths agree with rounding log2 of texels per pixel to the nearest level: 1.4 gives
        // 0.49, so level 0 and 256 across; 1.5 gives 0.58, so level 1 and 128; 2.9 gives 1.54, so
        // level 2 and 64. Beyond the last level the answer stays at 8, and a value that is zero or
        // not a number gets the full size.
        QTest::addColumn<double>("texelsPerPixel");
        QTest::addColumn<int>("width");
        QTest::newRow("magnified") << 0.25 << 256;
        QTest::newRow("one to one") << 1.0 << 256;
        QTest::newRow("just under half way") << 1.4 << 256;
        QTest::newRow("past half way") << 1.5 << 128;
        QTest::newRow("two") << 2.0 << 128;
        QTest::newRow("nearer four") << 2.9 << 64;
        QTest::newRow("far smaller than the smallest") << 1000.0 << 8;
        QTest::newRow("too small to measure") << 1e300 << 8;
        QTest::newRow("no size") << 0.0 << 256;
        QTest::newRow("not a number") << qQNaN() << 256;
    }
    void billboardTextureBySizeDrawn()
    {
        if (!m_gl)
            QSKIP("no OpenGL here");
        QFETCH(double, texelsPerPixel);
        QFETCH(int, width);
        QImage image(256, 128, QImage::Format_ARGB32);
        image.fill(QColor(200, 100, 50, 128));
        TextureMaterial material(image, true);
        material.sizedLevels = true;
        QOpenGLTexture *texture = material.textureFor(texelsPerPixel);
        QVERIFY(texture);
        // Halving 256 five times gives 8, so there are six textures counting the first. Each is
        // separate and has a single mip level.
        QCOMPARE(material.levelCount(), 6); // 256 down to 8 across
        QCOMPARE(texture->width(), width);
        QCOMPARE(texture->height(), width / 2);
        QCOMPARE(texture->mipLevels(), 1);
        material.dispose();
    }

    void mipMappedTextureIsTheSameAtAnySize()
    {
        if (!m_gl)
            QSKIP("no OpenGL here");
        QImage image(64, 64, QImage::Format_ARGB32);
        image.fill(Qt::green);
        TextureMaterial material(image);
        QOpenGLTexture *texture = material.texture();
        QVERIFY(texture);
        // The same pointer must come back even at 8 texels per pixel: without sizedLevels the one
        // mip-mapped texture serves every size.
        QCOMPARE(material.textureFor(8), texture);
        QCOMPARE(material.levelCount(), 1);
        QVERIFY(texture->mipLevels() > 1);
        material.dispose();
    }

    void opaqueTextureAtSixteenBits_data()
    {
        QTest::addColumn<bool>("blended");
        QTest::addColumn<bool>("seeThroughPixel");
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("blendedAfter");
        QTest::newRow("opaque") << false << false << int(QOpenGLTexture::R5G6B5) << false;
        QTest::newRow("blended, found opaque") << true << false << int(QOpenGLTexture::R5G6B5) << false;
        QTest::newRow("blended, one pixel see-through") << true << true << int(QOpenGLTexture::RGBA8_UNorm) << true;
    }
    void opaqueTextureAtSixteenBits()
    {
        if (!m_gl)
            QSKIP("no OpenGL here");
        QFETCH(bool, blended);
        QFETCH(bool, seeThroughPixel);
        QFETCH(int, format);
        QFETCH(bool, blendedAfter);
        QImage image(64, 32, QImage::Format_ARGB32);
        image.fill(QColor(0x66, 0x99, 0x33));
        // One pixel in the last corner with alpha 254 is the hardest case: the search has to reach
        // the end of the image and count anything below 255 as see-through.
        if (seeThroughPixel)
            image.setPixelColor(63, 31, QColor(0x66, 0x99, 0x33, 254));
        TextureMaterial material(image, blended);
        material.sixteenBitColour = true;
        QOpenGLTexture *texture = material.texture();
        QVERIFY(texture);
        QCOMPARE(int(texture->format()), format);
        // Read after texture() on purpose: a material that was declared blended must have dropped
        // blending once its image proved opaque.
        QCOMPARE(material.alphaBlending(), blendedAfter);
        QVERIFY(texture->mipLevels() > 1); // still mip-mapped, for the ground seen at a slant
        if (blendedAfter) {
            material.dispose();
            return;
        }
        // Read back: the colour, in its channels, within a step of its 5 or 6 bits.
        QOpenGLFunctions *gl = m_gl->context.functions();
        GLuint framebuffer = 0;
        gl->glGenFramebuffers(1, &framebuffer);
        gl->glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        gl->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->textureId(), 0);
        uchar pixel[4] = {};
        // Kept in a variable so that the binding is restored and the framebuffer deleted before
        // the test may skip.
        const bool complete = gl->glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (complete)
            gl->glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        gl->glBindFramebuffer(GL_FRAMEBUFFER, m_gl->context.defaultFramebufferObject());
        gl->glDeleteFramebuffers(1, &framebuffer);
        if (!complete) {
            material.dispose();
            QSKIP("this GL cannot read back a 16-bit texture");
        }
        // Five bits store 0x66 (102) as 12 of 31, which reads back as 99, a difference of 3. Six
        // bits store 0x99 (153) as 38 of 63, read back as 154. Green therefore gets the tighter
        // limit.
        QVERIFY2(std::abs(pixel[0] - 0x66) <= 4 && std::abs(pixel[1] - 0x99) <= 2 && std::abs(pixel[2] - 0x33) <= 4,
                 qPrintable(QStringLiteral("read %1 %2 %3").arg(pixel[0]).arg(pixel[1]).arg(pixel[2])));
        material.dispose();
    }

    void cleanupTestCase()
    {
        // m_gl is still null if initTestCase() found no OpenGL. The context is released before it
        // and its surface are destroyed.
        if (m_gl)
            m_gl->context.doneCurrent();
        m_gl.reset();
    }
};

QTEST_MAIN(TestGlPainting)
#include "tst_gl_painting.moc"
