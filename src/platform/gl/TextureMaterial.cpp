#include "TextureMaterial.h"

#include <QOpenGLContext>
#include <QOpenGLTexture>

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
    const QImage pixels = cropped ? m_image.copy(m_content) : m_image;
    m_textureRect = cropped || whole ? QRectF(0, 0, 1, 1) : contentFraction();
    // Straight (not premultiplied) alpha: the shader blends with SRC_ALPHA.
    m_texture = std::make_unique<QOpenGLTexture>(pixels.convertToFormat(QImage::Format_RGBA8888),
                                                 mipmap ? QOpenGLTexture::GenerateMipMaps
                                                        : QOpenGLTexture::DontGenerateMipMaps);
    if (smooth) {
        m_texture->setMinificationFilter(!mipmap          ? QOpenGLTexture::Linear
                                         : blendMipLevels ? QOpenGLTexture::LinearMipMapLinear
                                                          : QOpenGLTexture::LinearMipMapNearest);
        m_texture->setMagnificationFilter(QOpenGLTexture::Linear);
    } else {
        m_texture->setMinificationFilter(mipmap ? QOpenGLTexture::NearestMipMapNearest : QOpenGLTexture::Nearest);
        m_texture->setMagnificationFilter(QOpenGLTexture::Nearest);
    }
    m_texture->setWrapMode(repeat ? QOpenGLTexture::Repeat : QOpenGLTexture::ClampToEdge);
    // The pixels live on in the texture; the CPU copy is no longer needed.
    m_image = QImage();
    return m_texture.get();
}

void TextureMaterial::dispose()
{
    m_image = QImage();
    if (!m_texture)
        return;
    if (QOpenGLContext::currentContext()) {
        m_texture.reset();
        return;
    }
    // Without a current context the GL name cannot be freed (Qt refuses); the wrapper is left
    // to the context, whose end frees every texture it holds.
    (void)m_texture.release();
}
