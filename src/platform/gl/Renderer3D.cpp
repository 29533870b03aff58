#include "Renderer3D.h"

#include "platform/io/Log.h"
#include "TextureMaterial.h"

#include <QOpenGLContext>
#include <QOpenGLTexture>
#include <algorithm>

namespace {

const char *VERTEX = R"(
attribute vec2 a_corner;
uniform mat4 u_projection;
uniform mat4 u_modelView;
uniform vec2 u_size;
uniform vec2 u_offset;
uniform vec4 u_uvRect;
uniform float u_billboard;
varying vec2 v_uv;
void main() {
    v_uv = u_uvRect.xy + vec2(a_corner.x + 0.5, 0.5 - a_corner.y) * u_uvRect.zw;
    vec2 corner = u_offset + a_corner * u_size;
    vec4 p;
    if (u_billboard > 0.5) {
        p = u_modelView * vec4(0.0, 0.0, 0.0, 1.0);
        p.xy += corner;
    } else {
        p = u_modelView * vec4(corner.x, 0.0, corner.y, 1.0);
    }
    gl_Position = u_projection * p;
}
)";

// Only the texture read: no alpha test (a discard), so that a software renderer can draw a
// screen-aligned billboard along its fast path for plain textured rectangles. Blended, a
// nearly clear pixel changes nothing that a test would have left out.
const char *FRAGMENT = R"(
#ifdef GL_ES
precision mediump float;
#endif
uniform sampler2D u_texture;
varying vec2 v_uv;
void main() {
    gl_FragColor = texture2D(u_texture, v_uv);
}
)";

// The background: the whole viewport, drawn first, under everything else.
const char *BACKGROUND_VERTEX = R"(
attribute vec2 a_corner;
varying vec2 v_uv;
void main() {
    v_uv = vec2(a_corner.x + 0.5, 0.5 - a_corner.y);
    gl_Position = vec4(a_corner * 2.0, 1.0, 1.0);
}
)";

const char *BACKGROUND_FRAGMENT = R"(
#ifdef GL_ES
precision mediump float;
#endif
uniform sampler2D u_texture;
varying vec2 v_uv;
void main() {
    gl_FragColor = texture2D(u_texture, v_uv);
}
)";

std::unique_ptr<QOpenGLShaderProgram> buildProgram(const char *vertex, const char *fragment)
{
    auto program = std::make_unique<QOpenGLShaderProgram>();
    if (!program->addShaderFromSourceCode(QOpenGLShader::Vertex, vertex)
        || !program->addShaderFromSourceCode(QOpenGLShader::Fragment, fragment)) {
        Log::line(QStringLiteral("[ Renderer3D ] Shader failed: ") + program->log());
        return nullptr;
    }
    program->bindAttributeLocation("a_corner", 0);
    if (!program->link()) {
        Log::line(QStringLiteral("[ Renderer3D ] Shader failed: ") + program->log());
        return nullptr;
    }
    return program;
}

} // namespace

Renderer3D::Renderer3D() : m_quad(QOpenGLBuffer::VertexBuffer) {}

// The buffer and the program are shared GL resources: without their context current, Qt
// frees them when the context next is.
Renderer3D::~Renderer3D() = default;

bool Renderer3D::ensureReady()
{
    if (m_program)
        return true;
    if (m_failed || !QOpenGLContext::currentContext())
        return false;
    initializeOpenGLFunctions();
    auto program = buildProgram(VERTEX, FRAGMENT);
    m_background = buildProgram(BACKGROUND_VERTEX, BACKGROUND_FRAGMENT);
    if (!program || !m_background) {
        m_failed = true;
        return false;
    }
    m_program = std::move(program);
    m_corner = 0;
    // Drawn as a fan: a software renderer takes two triangles of a fan (not of a strip) that
    // make a screen-aligned rectangle as one rectangle, without edge tests.
    static const GLfloat corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
    m_quad.create();
    m_quad.bind();
    m_quad.allocate(corners, sizeof(corners));
    m_quad.release();
    return true;
}

void Renderer3D::begin(int width, int height)
{
    m_width = width;
    m_height = height;
    glViewport(0, 0, width, height);
    // The 2D layer shares the context and leaves its own state behind.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_CULL_FACE);
    // No depth test: the scene is drawn in order (background, ground, billboards far to near),
    // and the window has no depth buffer.
    glDisable(GL_DEPTH_TEST);
    glActiveTexture(GL_TEXTURE0);
    m_program->bind();
    m_program->setUniformValue("u_texture", 0);
    m_quad.bind();
    m_program->enableAttributeArray(m_corner);
    m_program->setAttributeBuffer(m_corner, GL_FLOAT, 0, 2);
}

void Renderer3D::setBlending(bool on)
{
    if (on) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
}

void Renderer3D::drawBackground(TextureMaterial *material)
{
    QOpenGLTexture *texture = material ? material->texture() : nullptr;
    if (!texture)
        return;
    glDisable(GL_BLEND);
    m_background->bind();
    m_background->setUniformValue("u_texture", 0);
    texture->bind(0);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    m_program->bind();
}

void Renderer3D::drawPlane(TextureMaterial *material, const QMatrix4x4 &projection, const QMatrix4x4 &modelView,
                           QSizeF size)
{
    draw(material, material ? material->texture() : nullptr, projection, modelView, size, false);
}

void Renderer3D::drawBillboard(TextureMaterial *material, const QMatrix4x4 &projection, QVector3D viewCentre,
                               QSizeF size)
{
    QMatrix4x4 modelView;
    modelView.translate(viewCentre);
    QOpenGLTexture *texture = nullptr;
    if (material) {
        // The whole billboard is one distance away, so one scale across it: its texels per
        // drawn pixel pick the texture of the right size, as a mip level would.
        const QRectF part = material->contentFraction();
        const float depth = std::max(-viewCentre.z(), 1e-3f);
        const double across = size.width() * part.width() * projection(0, 0) / depth * m_width / 2;
        const double down = size.height() * part.height() * projection(1, 1) / depth * m_height / 2;
        const QSizeF content(material->size().width() * part.width(), material->size().height() * part.height());
        const double texelsPerPixel = std::max(content.width() / std::max(across, 1e-6),
                                               content.height() / std::max(down, 1e-6));
        texture = material->textureFor(texelsPerPixel);
    }
    draw(material, texture, projection, modelView, size, true);
}

void Renderer3D::draw(TextureMaterial *material, QOpenGLTexture *texture, const QMatrix4x4 &projection,
                      const QMatrix4x4 &modelView, QSizeF size, bool billboard)
{
    if (!texture)
        return;
    texture->bind(0);
    // Only the part of the rectangle that has pixels: the same picture, less to fill.
    const QRectF part = material->contentFraction();
    const QRectF uv = material->textureRect();
    const QVector2D full(float(size.width()), float(size.height()));
    const QVector2D offset(float(part.center().x() - 0.5) * full.x(), float(0.5 - part.center().y()) * full.y());
    m_program->setUniformValue("u_projection", projection);
    m_program->setUniformValue("u_modelView", modelView);
    m_program->setUniformValue("u_size", QVector2D(float(part.width()), float(part.height())) * full);
    m_program->setUniformValue("u_offset", offset);
    m_program->setUniformValue("u_uvRect", QVector4D(float(uv.x()), float(uv.y()), float(uv.width()), float(uv.height())));
    m_program->setUniformValue("u_billboard", billboard ? 1.0f : 0.0f);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
}

void Renderer3D::end()
{
    m_program->disableAttributeArray(m_corner);
    m_quad.release();
    m_program->release();
    glDisable(GL_BLEND);
}
