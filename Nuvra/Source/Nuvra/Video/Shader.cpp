#include "Nuvra/Video/Shader.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "Nuvra/Core/ConfigReader.h"
#include "Nuvra/Core/Logger.h"
#include "Nuvra/Core/StringTokenizer.h"
#include "Nuvra/Video/ShaderManager.h"

namespace nuvra::video {

namespace {

Shader* boundShader = nullptr;

constexpr GLsizei INFO_LOG_LENGTH = 999;

// The folder the description's sources are named from: every part of the
// name but the last, each followed by "/". An absolute name keeps its root.
std::string directoryOf(const std::string& file) {
    std::string directory = !file.empty() && file.front() == '/' ? "/" : "";
    core::StringTokenizer parts(file, "/");
    for (unsigned int remaining = parts.countTokens(); remaining > 1; --remaining) {
        directory += parts.nextToken() + "/";
    }
    return directory;
}

void compile(GLuint shader, const std::string& text) {
    const GLcharARB* source = text.c_str();
    glShaderSourceARB(shader, 1, &source, nullptr);
    glCompileShaderARB(shader);
}

// False when the file does not open or does not read: a directory, such as
// the one an empty source name names, opens and then fails its first read.
bool readWhole(const std::string& file, std::string& contents) {
    std::ifstream stream(file);
    if (!stream.is_open()) {
        return false;
    }
    try {
        contents.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    } catch (const std::ios_base::failure&) {
        return false;
    }
    return true;
}

// What the driver said of a shader or program object; empty when nothing.
std::string infoLogOf(GLhandleARB object) {
    GLcharARB log[INFO_LOG_LENGTH + 1] = {};
    GLsizei length = 0;
    glGetInfoLogARB(object, INFO_LOG_LENGTH, &length, log);
    return std::string(log, static_cast<std::size_t>(std::max<GLsizei>(length, 0)));
}

// A compiler's log under the name of the file it is about, ending with a line feed.
std::string sourceLogOf(GLuint shader, const std::string& file) {
    std::string log = infoLogOf(shader);
    if (log.empty()) {
        return log;
    }
    if (log.back() != '\n') {
        log += '\n';
    }
    return "\"" + file + "\":\n" + log;
}

}  // namespace

Shader::Shader(const std::string& name, const std::string& file) : core::Resource(name, file) {
    Shader::load();
}

Shader::~Shader() { Shader::destroy(); }

void Shader::load() {
    clear();
    core::ConfigReader description(getFileName());
    if (!description.isOpen()) {
        NUVRA_WARNING("Could not open shader file \"" + getFileName() + "\".");
        return;
    }
    const std::string directory = directoryOf(getFileName());
    std::string key, value, section, name, index;
    while (description.isGood()) {
        description.getNextEntry(key, value, section, name, index);
        if (key == "VertexShader") {
            vertexFile = directory + value;
            vertexSource = loadSource(vertexFile);
        } else if (key == "FragmentShader") {
            fragmentFile = directory + value;
            fragmentSource = loadSource(fragmentFile);
        }
    }
    if (vertexSource.empty() || fragmentSource.empty()) {
        NUVRA_WARNING("Invalid shader file \"" + getFileName() + "\".");
        clear();
        return;
    }
    build();
}

std::string Shader::loadSource(const std::string& file) {
    std::string contents;
    if (!readWhole(file, contents)) {
        NUVRA_WARNING("Could not load from file \"" + file + "\".");
        return "";
    }
    // A file with nothing in it is an empty source, not one empty line.
    if (contents.empty()) {
        return "";
    }
    std::istringstream lines(contents);
    std::string text, line;
    // The read that meets the end counts too: a last line feed gives one more empty line.
    while (lines.good()) {
        std::getline(lines, line);
        core::truncateAt(line, "//");
        text += line + "\n";
    }
    return text;
}

void Shader::build() {
    destroy();
    NUVRA_DEBUG("Building \"" + getName() + "\"...");
    program = glCreateProgramObjectARB();
    vertexShader = glCreateShader(GL_VERTEX_SHADER);
    fragmentShader = glCreateShader(GL_FRAGMENT_SHADER);
    // Below the definitions the compiler counts from the source's first line
    // again (the line after "#line 0" is line 1), so its messages give the file's own lines.
    const std::string prelude = core::Singleton<ShaderManager>::getInstance().getDefines() + "#line 0\n";
    compile(vertexShader, prelude + vertexSource);
    compile(fragmentShader, prelude + fragmentSource);
    glAttachShader(program, vertexShader);
    glAttachShader(program, fragmentShader);
    glLinkProgramARB(program);

    // A program that does not link because a source did not compile says only
    // that: the cause stands in that source's own log.
    const std::string output = sourceLogOf(vertexShader, vertexFile) +
                               sourceLogOf(fragmentShader, fragmentFile) + infoLogOf(program);
    if (!output.empty()) {
        NUVRA_WARNING("Build output for \"" + getName() + "\":\n" + output);
    }
}

void Shader::destroy() {
    if (fragmentShader != 0) {
        glDetachShader(program, fragmentShader);
        glDeleteShader(fragmentShader);
        fragmentShader = 0;
    }
    if (vertexShader != 0) {
        glDetachShader(program, vertexShader);
        glDeleteShader(vertexShader);
        vertexShader = 0;
    }
    if (program != 0) {
        glDeleteObjectARB(program);
        program = 0;
    }
    // OpenGL's program in use stays; the next bind reaches OpenGL again.
    if (boundShader == this) {
        boundShader = nullptr;
    }
}

void Shader::clear() {
    destroy();
    vertexSource.clear();
    fragmentSource.clear();
    vertexFile.clear();
    fragmentFile.clear();
}

void Shader::bind() {
    if (boundShader != this) {
        glUseProgramObjectARB(program);
        boundShader = this;
    }
}

void Shader::unbind() {
    glUseProgramObjectARB(0);
    boundShader = nullptr;
}

Shader* Shader::getBound() { return boundShader; }

int Shader::getAttributeLocation(const std::string& name) {
    if (boundShader == nullptr) {
        return -1;
    }
    return glGetAttribLocationARB(boundShader->program, name.c_str());
}

int Shader::getUniformLocation(const std::string& name) const {
    return glGetUniformLocationARB(program, name.c_str());
}

void Shader::setUniform(const std::string& name, int value) {
    glUniform1iARB(getUniformLocation(name), value);
}

void Shader::setUniform(const std::string& name, const int* values) {
    glUniform4iARB(getUniformLocation(name), values[0], values[1], values[2], values[3]);
}

void Shader::setUniform(const std::string& name, float value) {
    glUniform1fARB(getUniformLocation(name), value);
}

void Shader::setUniform(const std::string& name, const core::Vector& value) {
    glUniform4fARB(getUniformLocation(name), value.getX(), value.getY(), value.getZ(), value.getW());
}

void Shader::setUniform(const std::string& name, const core::Color& value) {
    glUniform4fARB(getUniformLocation(name), value.getR(), value.getG(), value.getB(), value.getA());
}

void Shader::setUniform(const std::string& name, const float* values) {
    glUniformMatrix4fvARB(getUniformLocation(name), 1, GL_FALSE, values);
}

}  // namespace nuvra::video
