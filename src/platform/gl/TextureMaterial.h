#pragma once

#include <QImage>
#include <QObject>
#include <QRectF>
#include <memory>
#include <vector>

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
    // Instead of mip-maps (needed where the level of detail changes across a surface, as on the
    // ground seen at a slant): one plain texture per halving of the picture, of which whoever
    // draws picks one by the size drawn (textureFor). A camera-facing billboard has one level of
    // detail across it, and a texture without mip-maps, smooth and clamped, is one a software
    // renderer draws along its fast path for plain textured rectangles. Only where the texture
    // holds the whole image or just its part with pixels.
    bool sizedLevels = false;
    // For pictures of flat colours (the ground, the race's props) where the picture is opaque
    // (made so, or found so at the upload, every pixel): 16 bits a texel (5-6-5) instead of 32,
    // half the memory, each colour rounded to the nearest of those bits (within 1/64 of it). A
    // picture found opaque is then drawn without blending.
    bool sixteenBitColour = false;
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
    // With sizedLevels, the texture for drawing at texelsPerPixel (texels of the full-size
    // texture per pixel drawn, the larger of the two directions): the level nearest that size,
    // as a mip-map's nearest level would be chosen. Else texture().
    QOpenGLTexture *textureFor(double texelsPerPixel);
    int levelCount() const { return m_texture ? int(m_smaller.size()) + 1 : 0; }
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
    // With sizedLevels: halves of m_texture, then of each other, smallest last.
    std::vector<std::unique_ptr<QOpenGLTexture>> m_smaller;
};
