#pragma once

#include <GL/glew.h>

#include <string>

#include "Nuvra/Core/Color.h"
#include "Nuvra/Core/Matrix.h"
#include "Nuvra/Core/Singleton.h"
#include "Nuvra/Core/Vector.h"

namespace nuvra::video {

class Font;
class Text;
class Texture;

// The drawing operations of the engine, each passed straight to OpenGL with
// the engine's own types converted: matrices go as their 16 floats (OpenGL's
// column order), vectors as x, y and z, colours as r, g, b and a. It keeps no
// state: what it sets stays in the OpenGL context, and a caller that changes
// a switch sets it back. Main thread only, with the display's context.
class Renderer : public core::Singleton<Renderer> {
public:
    // The names under which vertex programs declare their per-vertex inputs.
    static const std::string ATTRIBUTES[8];

    void loadIdentity();
    void loadMatrix(const core::Matrix& matrix);
    void multiplyMatrix(const core::Matrix& matrix);
    void pushMatrix();
    void popMatrix();
    void translate(const core::Vector& offset);
    void rotate(float degrees, const core::Vector& axis);
    void scale(const core::Vector& factors);
    core::Matrix getModelViewMatrix() const;
    core::Matrix getProjectionMatrix() const;
    // Both replace the projection and leave the model-view matrix current and
    // the identity. The screen's is (0, width, height, 0, -1, 1): one unit a
    // pixel, the origin top left, y down.
    void setOrthographicProjection(float left, float right, float bottom, float top, float near, float far);
    void setFrustumProjection(float left, float right, float bottom, float top, float near, float far);
    // Replaces the current matrix, so it follows a projection.
    void lookAt(const core::Vector& eye, const core::Vector& centre, const core::Vector& up);
    // The active unit's texture matrix; the model-view matrix is current afterwards.
    void setTextureMatrix(const core::Matrix& matrix);
    // Truncated to whole pixels.
    void setViewport(const core::Vector& position, const core::Vector& size);

    void clear(GLbitfield buffers);
    void setClearColor(const core::Color& color);
    // Fixed-function drawing, textures included, is modulated by it until it changes.
    void setColor(const core::Color& color);
    // Which faces culling drops; culling itself is switched elsewhere.
    void setCullFace(GLenum face);
    void setDepthTest(bool enabled);
    void setDepthMask(bool enabled);
    void setLineSmoothing(bool enabled);
    void setLineWidth(float width);
    void setMultisampling(bool enabled);
    // On the active texture unit.
    void setTexturing(bool enabled);
    void setActiveTexture(unsigned int unit);
    void setClientActiveTexture(unsigned int unit);

    // Tightly packed floats; null switches the array off again.
    void setVertexPointer(const float* data, unsigned int components);
    void setColorPointer(const float* data, unsigned int components);
    // Two coordinates a vertex, for the client-active texture unit.
    void setTextureCoordinatePointer(const float* data);
    // The named input of the bound shader; the stride in bytes, 0 for tightly
    // packed. A name the bound shader lacks, or no shader bound, is an error.
    void setVertexAttributePointer(const std::string& attribute, const float* data, unsigned int components,
                                   unsigned int stride);
    // From the first vertex.
    void drawArrays(GLenum mode, unsigned int count);
    void drawElements(GLenum mode, const unsigned short* indices, unsigned int count);
    // The whole texture on unit 0 as a rectangle, its first row at the top
    // edge in the screen projection; the vertex and texture-coordinate arrays
    // are off afterwards.
    void drawTexture(const Texture& texture, const core::Vector& position, const core::Vector& size);

    // The text's lines in the box (its top-left corner and size) by the
    // alignment row x 3 + column (rows top, middle, bottom; columns left,
    // centre, right); 9 and above start the first line at the position.
    // Nothing is clipped. With shorten, a line wider than the box is cut
    // where it and "..." still fit, and ends in "...". Every segment's alpha
    // is multiplied by alpha. Each line is measured before any of it is
    // drawn, so a missing font stops the drawing before its line; the
    // caller's text never changes. Needs the display's texturing and
    // blending; leaves the colour opaque white.
    void drawText(const Text& text, const core::Vector& position, const core::Vector& size,
                  unsigned int alignment, bool shorten, float alpha);
    // One square of side size per character, from the character's cell of
    // the font's glyph sheet (bound on unit 0), hanging down from the
    // position moved left by the font's glyph offset; squares follow each
    // other by the characters' advances, so they overlap.
    void drawSegment(const Font& font, const core::Vector& position, float size,
                     const std::string& characters, const core::Color& color);
};

}  // namespace nuvra::video
