#pragma once

#include <GL/glew.h>

#include <string>

#include "Nuvra/Core/Color.h"
#include "Nuvra/Core/Resource.h"
#include "Nuvra/Core/Vector.h"

namespace nuvra::video {

// A GLSL program of one vertex and one fragment source, registered by name
// ("gls" and the file's stem). Its ".gls" description names the two sources
// relative to its own folder:
//
//     VertexShader = Water.vert
//     FragmentShader = Water.frag
//
// The sources are read once and kept; every build puts the shader manager's
// definitions ahead of both, so a changed definition or a mode change needs
// no file. Bad input never throws: it leaves a warning and a shader without
// program, which binds OpenGL's program 0.
class Shader : public core::Resource {
public:
    Shader(const std::string& name, const std::string& file);
    ~Shader() override;
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    // Reads the description and both sources, then builds.
    void load() override;
    // Compiles and links the kept sources. The driver's remarks and errors are
    // logged in one warning: each source's own compiler log under its file's
    // name, then the program's log.
    void build() override;
    // Releases the OpenGL objects; the sources stay for the next build.
    virtual void destroy();
    // Releases the objects and forgets the sources.
    void clear();

    // Each line cut at "//" and ended with a line feed; "" when the file cannot be read.
    static std::string loadSource(const std::string& file);

    // Issues nothing when this shader is the one in use already.
    void bind();
    // Always reaches OpenGL.
    static void unbind();
    static Shader* getBound();
    // -1 when no shader is bound or its program lacks the attribute.
    static int getAttributeLocation(const std::string& name);
    int getUniformLocation(const std::string& name) const;

    GLhandleARB getProgram() const { return program; }
    GLuint getVertexShader() const { return vertexShader; }
    GLuint getFragmentShader() const { return fragmentShader; }

    // On the program in use, so the caller binds the shader first; a name the
    // program lacks changes nothing.
    void setUniform(const std::string& name, int value);
    // Four integers.
    void setUniform(const std::string& name, const int* values);
    void setUniform(const std::string& name, float value);
    void setUniform(const std::string& name, const core::Vector& value);
    void setUniform(const std::string& name, const core::Color& value);
    // One 4 x 4 matrix, column by column.
    void setUniform(const std::string& name, const float* values);

private:
    GLuint fragmentShader = 0;
    std::string fragmentSource;
    // Where the sources were read from, for the build's log.
    std::string fragmentFile;
    GLhandleARB program = 0;
    GLuint vertexShader = 0;
    std::string vertexSource;
    std::string vertexFile;
};

}  // namespace nuvra::video
