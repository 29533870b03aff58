#pragma once

#include <QImage>
#include <QObject>
#include <QRectF>
#include <memory>

class QOpenGLTexture;

// A texture material of the 3D scene: one image, uploaded once as one GPU texture that every
// object using the material shares. Smoothing (linear filtering), repeat and mip-maps are
// chosen when it is made; alpha blending makes it draw after the opaque objects, far to near.
// A material may name the part of its image that holds pixels (the rest is transparent
// margin): objects then draw only that part, and where the GPU takes textures of any size the
// texture holds only that part.
class TextureMaterial : public QObject
{
    Q_OBJECT
public:
    explicit TextureMaterial(QImage image, bool alphaBlending = false, QObject *parent = nullptr);
    ~TextureMaterial() override;

    bool smooth = true;
    bool repeat = false;
    bool mipmap = true;
    // Smooth mip-maps filter between the two nearest levels (trilinear): needed where the level
    // of detail changes across a surface, as on the ground seen at a slant. A camera-facing
    // billboard has one level across it: reading only the nearest level gives it the same look
    // for about half the texture reads, the heaviest part of a frame on a software renderer.
    bool blendMipLevels = true;
    bool alphaBlending() const { return m_alphaBlending; }
    const QImage &image() const { return m_image; }
    QSize size() const { return m_size; }
    // Before the upload: the part of the image that holds pixels, in image pixels.
    void setContent(QRect content);
    // That part as fractions of the image (image coordinates, y down): what an object draws of
    // its rectangle.
    QRectF contentFraction() const;
    // That part in texture coordinates (v down), once uploaded.
    QRectF textureRect() const { return m_textureRect; }

    // The GPU texture, uploaded on first use; needs a current context. Null when there is none.
    QOpenGLTexture *texture();
    bool isUploaded() const { return m_texture != nullptr; }
    // Frees the pixels and the texture (the texture only with its context current).
    void dispose();

private:
    QImage m_image;
    QSize m_size;
    QRect m_content;
    QRectF m_textureRect{0, 0, 1, 1};
    bool m_alphaBlending;
    std::unique_ptr<QOpenGLTexture> m_texture;
};
