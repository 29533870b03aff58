#include "TextureMaterial.h"

#include <QOpenGLContext>
#include <QOpenGLPixelTransferOptions>
#include <QOpenGLTexture>
#include <algorithm>
#include <cmath>

TextureMaterial::TextureMaterial(QImage image, bool alphaBlending, QObject *parent)
    : QObject(parent), m_image(std::move(image)), m_size(m_image.size()), m_content(QPoint(0, 0), m_size),
      m_alphaBlending(alphaBlending)
{
}

void TextureMaterial::setContent(QRect content)
{
    if (!m_texture)
        m_content = content & QRect(QPoint(0, 0), m_size);
}

QRectF TextureMaterial::contentFraction() const
{
    if (m_size.isEmpty() || m_content.isEmpty())
        return {0, 0, 1, 1};
    return {double(m_content.x()) / m_size.width(), double(m_content.y()) / m_size.height(),
            double(m_content.width()) / m_size.width(), double(m_content.height()) / m_size.height()};
}

TextureMaterial::~TextureMaterial()
{
    dispose();
}

namespace {

// The levels stop at this size: smaller ones would be drawn only a few pixels across.
constexpr int SMALLEST_LEVEL = 8;

// 5-6-5 bits, each channel rounded (a plain conversion truncates, darkening by up to 7/255).
QImage toRgb565(const QImage &image)
{
    const QImage source = image.convertToFormat(QImage::Format_RGBA8888);
    QImage result(source.size(), QImage::Format_RGB16);
    auto round = [](uchar value, int bits) { return (value * ((1 << bits) - 1) + 127) / 255; };
    for (int y = 0; y < source.height(); ++y) {
        const uchar *in = source.constScanLine(y);
        auto *out = reinterpret_cast<quint16 *>(result.scanLine(y));
        for (int x = 0; x < source.width(); ++x, in += 4)
            out[x] = quint16(round(in[0], 5) << 11 | round(in[1], 6) << 5 | round(in[2], 5));
    }
    return result;
}

bool isOpaque(const QImage &rgba)
{
    for (int y = 0; y < rgba.height(); ++y) {
        const uchar *line = rgba.constScanLine(y);
        for (int x = 0; x < rgba.width(); ++x) {
            if (line[4 * x + 3] != 255)
                return false;
        }
    }
    return true;
}

} // namespace

QOpenGLTexture *TextureMaterial::texture()
{
    if (m_texture)
        return m_texture.get();
    if (m_image.isNull() || !QOpenGLContext::currentContext())
        return nullptr;
    // Only the part with pixels, where textures of any size may repeat and have mip-maps; else
    // the whole image, of which the objects show that part.
    const bool whole = m_content == m_image.rect() || m_content.isEmpty();
    const bool cropped = !whole && !repeat && QOpenGLTexture::hasFeature(QOpenGLTexture::NPOTTextures);
    QImage pixels = (cropped ? m_image.copy(m_content) : m_image).convertToFormat(QImage::Format_RGBA8888);
    m_textureRect = cropped || whole ? QRectF(0, 0, 1, 1) : contentFraction();
    // Levels of their own only where each covers the same part as the whole texture.
    const bool levels = sizedLevels && (cropped || whole);
    const bool mipmaps = mipmap && !levels;
    // A picture with no see-through pixel needs no blending either.
    if (sixteenBitColour && m_alphaBlending && isOpaque(pixels))
        m_alphaBlending = false;
    const bool sixteenBits = sixteenBitColour && !m_alphaBlending;
    auto upload = [this, mipmaps, sixteenBits](const QImage &image) {
        std::unique_ptr<QOpenGLTexture> texture;
        if (sixteenBits) {
            const QImage rgb = toRgb565(image);
            texture = std::make_unique<QOpenGLTexture>(QOpenGLTexture::Target2D);
            texture->setFormat(QOpenGLTexture::R5G6B5);
            texture->setSize(rgb.width(), rgb.height());
            texture->setMipLevels(mipmaps ? texture->maximumMipLevels() : 1);
            texture->allocateStorage(QOpenGLTexture::RGB, QOpenGLTexture::UInt16_R5G6B5);
            QOpenGLPixelTransferOptions rows;
            rows.setAlignment(4); // a QImage's lines are 32-bit aligned
            texture->setData(0, QOpenGLTexture::RGB, QOpenGLTexture::UInt16_R5G6B5, rgb.constBits(), &rows);
            if (mipmaps)
                texture->generateMipMaps();
        } else {
            // Straight (not premultiplied) alpha: the shader blends with SRC_ALPHA.
            texture = std::make_unique<QOpenGLTexture>(image, mipmaps ? QOpenGLTexture::GenerateMipMaps
                                                                      : QOpenGLTexture::DontGenerateMipMaps);
        }
        if (smooth) {
            texture->setMinificationFilter(mipmaps ? QOpenGLTexture::LinearMipMapLinear : QOpenGLTexture::Linear);
            texture->setMagnificationFilter(QOpenGLTexture::Linear);
        } else {
            texture->setMinificationFilter(mipmaps ? QOpenGLTexture::NearestMipMapNearest : QOpenGLTexture::Nearest);
            texture->setMagnificationFilter(QOpenGLTexture::Nearest);
        }
        texture->setWrapMode(repeat ? QOpenGLTexture::Repeat : QOpenGLTexture::ClampToEdge);
        return texture;
    };
    m_texture = upload(pixels);
    m_smaller.clear();
    while (levels && std::max(pixels.width(), pixels.height()) > SMALLEST_LEVEL) {
        pixels = pixels.scaled((pixels.width() + 1) / 2, (pixels.height() + 1) / 2, Qt::IgnoreAspectRatio,
                               Qt::SmoothTransformation)
                     .convertToFormat(QImage::Format_RGBA8888);
        m_smaller.push_back(upload(pixels));
    }
    // The pixels live on in the texture; the CPU copy is no longer needed.
    m_image = QImage();
    return m_texture.get();
}

QOpenGLTexture *TextureMaterial::textureFor(double texelsPerPixel)
{
    QOpenGLTexture *full = texture();
    if (!full || m_smaller.empty() || !(texelsPerPixel > 1.0))
        return full;
    // The nearest level: level n is 2^n texels of the full texture per texel.
    const double nearest = std::floor(std::log2(texelsPerPixel) + 0.5);
    const auto level = size_t(std::min(nearest, double(m_smaller.size())));
    return level == 0 ? full : m_smaller[level - 1].get();
}

void TextureMaterial::dispose()
{
    m_image = QImage();
    if (!m_texture)
        return;
    if (QOpenGLContext::currentContext()) {
        m_smaller.clear();
        m_texture.reset();
        return;
    }
    // Without a current context the GL name cannot be freed (Qt refuses); the wrapper is left
    // to the context, whose end frees every texture it holds.
    for (auto &level : m_smaller)
        (void)level.release();
    m_smaller.clear();
    (void)m_texture.release();
}
