/*
 * Wraps OpenGL's fixed-function state, matrix stack and draw calls in methods that take the
 * engine's vector, matrix and colour types. The matrix methods act on the matrix mode selected at
 * the time; the projection and texture matrix setters return to model-view mode, so later calls
 * change that matrix. The pointer setters hand over an address without copying, so the data must
 * stay alive and in place until the draw calls that use it are done.
 */
#include "Nuvra/Video/Renderer.h"

#include <GL/glu.h>

#include "Nuvra/Core/Logger.h"
#include "Nuvra/Video/Shader.h"
#include "Nuvra/Video/Texture.h"

namespace nuvra::video {

namespace {

using core::Color;
using core::Matrix;
using core::Vector;

void setSwitch(GLenum capability, bool enabled) {
    if (enabled) {
        glEnable(capability);
    } else {
        glDisable(capability);
    }
}

// Null data switches the client array off; otherwise it is switched on and pointed at the data.
template <typename Pointer>
void setClientArray(GLenum array, const float* data, Pointer point) {
    if (data == nullptr) {
        glDisableClientState(array);
        return;
    }
    // Switching on is common to the arrays; the pointer call differs for each, so it comes in as a
    // callable.
    glEnableClientState(array);
    point();
}

Matrix readMatrix(GLenum matrix) {
    Matrix result;
    // The values arrive in the column-by-column order that glLoadMatrixf expects, so a matrix read
    // here can be loaded again unchanged.
    glGetFloatv(matrix, result.getData());
    return result;
}

}  // namespace

const std::string Renderer::ATTRIBUTES[8] = {"color",
                                             "normal",
                                             "position",
                                             "tangent",
                                             "textureCoordinate0",
                                             "textureCoordinate1",
                                             "textureCoordinate2",
                                             "textureCoordinate3"};

void Renderer::loadIdentity() { glLoadIdentity(); }

void Renderer::loadMatrix(const Matrix& matrix) { glLoadMatrixf(matrix.getData()); }

// Multiplies from the right, so the newest matrix acts on a vertex first: after translate and then
// rotate, a vertex is rotated and then moved.
void Renderer::multiplyMatrix(const Matrix& matrix) { glMultMatrixf(matrix.getData()); }

// Saves a copy of the current matrix. Each push needs its pop, since the stack's depth is limited.
void Renderer::pushMatrix() { glPushMatrix(); }

void Renderer::popMatrix() { glPopMatrix(); }

void Renderer::translate(const Vector& offset) { glTranslatef(offset.getX(), offset.getY(), offset.getZ()); }

// OpenGL normalises the axis, so only its direction counts.
void Renderer::rotate(float degrees, const Vector& axis) {
    glRotatef(degrees, axis.getX(), axis.getY(), axis.getZ());
}

void Renderer::scale(const Vector& factors) { glScalef(factors.getX(), factors.getY(), factors.getZ()); }

Matrix Renderer::getModelViewMatrix() const { return readMatrix(GL_MODELVIEW_MATRIX); }

Matrix Renderer::getProjectionMatrix() const { return readMatrix(GL_PROJECTION_MATRIX); }

// glOrtho multiplies the current matrix, hence the identity first. The model-view matrix is reset
// as well, so a view has to be set after this call.
void Renderer::setOrthographicProjection(float left, float right, float bottom, float top, float near,
                                         float far) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(left, right, bottom, top, near, far);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// OpenGL refuses the frustum unless near and far are both positive. Left and right are measured at
// the near plane: -1 and 1 with near 1 give a horizontal angle of 90 degrees. Like the
// orthographic setter, this also resets the model-view matrix.
void Renderer::setFrustumProjection(float left, float right, float bottom, float top, float near, float far) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(left, right, bottom, top, near, far);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// Replaces the current matrix, so model transformations come afterwards. The up vector must not be
// parallel to the line of sight.
void Renderer::lookAt(const Vector& eye, const Vector& centre, const Vector& up) {
    glLoadIdentity();
    gluLookAt(eye.getX(), eye.getY(), eye.getZ(), centre.getX(), centre.getY(), centre.getZ(), up.getX(),
              up.getY(), up.getZ());
}

// Changes the matrix of the texture unit that setActiveTexture selected, as OpenGL keeps one for
// each unit.
void Renderer::setTextureMatrix(const Matrix& matrix) {
    glMatrixMode(GL_TEXTURE);
    glLoadMatrixf(matrix.getData());
    glMatrixMode(GL_MODELVIEW);
}

// The casts cut fractions off, so 10.9 becomes 10. OpenGL measures the position from the window's
// lower left corner.
void Renderer::setViewport(const Vector& position, const Vector& size) {
    glViewport(static_cast<GLint>(position.getX()), static_cast<GLint>(position.getY()),
               static_cast<GLsizei>(size.getX()), static_cast<GLsizei>(size.getY()));
}

void Renderer::clear(GLbitfield buffers) { glClear(buffers); }

void Renderer::setClearColor(const Color& color) {
    glClearColor(color.getR(), color.getG(), color.getB(), color.getA());
}

void Renderer::setColor(const Color& color) {
    glColor4f(color.getR(), color.getG(), color.getB(), color.getA());
}

void Renderer::setCullFace(GLenum face) { glCullFace(face); }

void Renderer::setDepthTest(bool enabled) { setSwitch(GL_DEPTH_TEST, enabled); }

// While this is off, clear leaves the depth buffer unchanged too.
void Renderer::setDepthMask(bool enabled) { glDepthMask(enabled ? GL_TRUE : GL_FALSE); }

void Renderer::setLineSmoothing(bool enabled) { setSwitch(GL_LINE_SMOOTH, enabled); }

void Renderer::setLineWidth(float width) { glLineWidth(width); }

void Renderer::setMultisampling(bool enabled) { setSwitch(GL_MULTISAMPLE, enabled); }

void Renderer::setTexturing(bool enabled) { setSwitch(GL_TEXTURE_2D, enabled); }

// Selects the unit for texture bindings, the texturing switch and the texture matrix. Coordinate
// arrays follow the separate client selection below.
void Renderer::setActiveTexture(unsigned int unit) { glActiveTextureARB(GL_TEXTURE0_ARB + unit); }

void Renderer::setClientActiveTexture(unsigned int unit) { glClientActiveTextureARB(GL_TEXTURE0_ARB + unit); }

// The data counts as a memory address only while no vertex buffer is bound, which is how
// Mesh::unbind leaves things.
void Renderer::setVertexPointer(const float* data, unsigned int components) {
    setClientArray(GL_VERTEX_ARRAY, data,
                   [&] { glVertexPointer(static_cast<GLint>(components), GL_FLOAT, 0, data); });
}

void Renderer::setColorPointer(const float* data, unsigned int components) {
    setClientArray(GL_COLOR_ARRAY, data,
                   [&] { glColorPointer(static_cast<GLint>(components), GL_FLOAT, 0, data); });
}

// Affects only the unit chosen with setClientActiveTexture, with two floats a vertex.
void Renderer::setTextureCoordinatePointer(const float* data) {
    setClientArray(GL_TEXTURE_COORD_ARRAY, data, [&] { glTexCoordPointer(2, GL_FLOAT, 0, data); });
}

void Renderer::setVertexAttributePointer(const std::string& attribute, const float* data,
                                         unsigned int components, unsigned int stride) {
    // The lookup comes before the null test, so even switching an attribute off needs a shader
    // that has it.
    const int location = Shader::getAttributeLocation(attribute);
    if (location == -1) {
        // The shader's name leads to its build warning, where a source that did not compile says why.
        const Shader* bound = Shader::getBound();
        NUVRA_ERROR("Invalid vertex attribute \"" + attribute + "\"" +
                    (bound != nullptr ? " in shader \"" + bound->getName() + "\"" : std::string()) + ".");
    }
    const auto index = static_cast<GLuint>(location);
    if (data == nullptr) {
        glDisableVertexAttribArray(index);
        return;
    }
    glEnableVertexAttribArray(index);
    // The stride is in bytes from one vertex to the next, and 0 means tightly packed: three
    // components then lie 12 bytes apart.
    glVertexAttribPointer(index, static_cast<GLint>(components), GL_FLOAT, GL_FALSE,
                          static_cast<GLsizei>(stride), data);
}

// Counts vertices, not primitives: 6 with GL_TRIANGLES draws two triangles.
void Renderer::drawArrays(GLenum mode, unsigned int count) {
    glDrawArrays(mode, 0, static_cast<GLsizei>(count));
}

// The caller keeps each index within the arrays pointed at, and count is the number of indices.
void Renderer::drawElements(GLenum mode, const unsigned short* indices, unsigned int count) {
    glDrawElements(mode, static_cast<GLsizei>(count), GL_UNSIGNED_SHORT, indices);
}

void Renderer::drawTexture(const Texture& texture, const Vector& position, const Vector& size) {
    texture.bind(0);
    texture.draw(position, size);
}

}  // namespace nuvra::video
