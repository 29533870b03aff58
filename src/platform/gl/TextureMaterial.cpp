#include "TextureMaterial.h"

#include <QOpenGLContext>
#include <QOpenGLTexture>

TextureMaterial::TextureMaterial(QImage image, bool alphaBlending, QObject *parent)
    : QObject(parent), m_image(std::move(image)), m_size(m_image.size()), m_alphaBlending(alphaBlending)
{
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
    // Straight (not premultiplied) alpha: the shader blends with SRC_ALPHA.
    m_texture = std::make_unique<QOpenGLTexture>(m_image.convertToFormat(QImage::Format_RGBA8888),
                                                 mipmap ? QOpenGLTexture::GenerateMipMaps
                                                        : QOpenGLTexture::DontGenerateMipMaps);
    if (smooth) {
        m_texture->setMinificationFilter(mipmap ? QOpenGLTexture::LinearMipMapLinear : QOpenGLTexture::Linear);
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
