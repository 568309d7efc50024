#pragma once

#include <GL/glew.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

namespace veltrane::fuzz {

// No window, and so no OpenGL context, exists here. GLEW reaches each entry
// point through a pointer it would set for a context; these stand-ins take
// the places of those that making meshes and shaders calls. They hand out
// object numbers, and a shader object's information log is the start of
// its source text, so that every text a compiler might write passes through
// the build's log.
inline void standInForOpenGL() {
    static GLuint lastObject = 0;
    static std::map<GLhandleARB, std::string> sources;

    __glewGenBuffers = [](GLsizei count, GLuint* buffers) {
        std::generate_n(buffers, count, [] { return ++lastObject; });
    };
    __glewBindBuffer = [](GLenum, GLuint) {};
    __glewBufferData = [](GLenum, GLsizeiptr, const void*, GLenum) {};
    __glewBufferSubData = [](GLenum, GLintptr, GLsizeiptr, const void*) {};
    __glewDeleteBuffers = [](GLsizei, const GLuint*) {};

    __glewCreateProgramObjectARB = [] { return static_cast<GLhandleARB>(++lastObject); };
    __glewCreateShader = [](GLenum) { return ++lastObject; };
    __glewShaderSourceARB = [](GLhandleARB shader, GLsizei count, const GLcharARB** texts, const GLint*) {
        sources[shader] = count > 0 ? texts[0] : "";
    };
    __glewCompileShaderARB = [](GLhandleARB) {};
    __glewAttachShader = [](GLuint, GLuint) {};
    __glewDetachShader = [](GLuint, GLuint) {};
    __glewLinkProgramARB = [](GLhandleARB) {};
    // As OpenGL writes it: at most the room less one, then a terminating zero.
    __glewGetInfoLogARB = [](GLhandleARB object, GLsizei room, GLsizei* length, GLcharARB* log) {
        const std::string& text = sources[object];
        const auto written =
            static_cast<GLsizei>(std::min<std::size_t>(text.size(), room > 0 ? room - 1 : 0));
        std::memcpy(log, text.data(), static_cast<std::size_t>(written));
        if (room > 0) {
            log[written] = '\0';
        }
        *length = written;
    };
    __glewDeleteShader = [](GLuint shader) { sources.erase(shader); };
    __glewDeleteObjectARB = [](GLhandleARB object) { sources.erase(object); };
    __glewUseProgramObjectARB = [](GLhandleARB) {};
}

}  // namespace veltrane::fuzz
