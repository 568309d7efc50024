#include "Nuvra/Scene/Tests/DrawCalls.h"

#include <dlfcn.h>

namespace nuvra::scene::test {

namespace {

DrawCallRecording* recording = nullptr;

}  // namespace

DrawCallRecording::DrawCallRecording() { recording = this; }

DrawCallRecording::~DrawCallRecording() { recording = nullptr; }

void recordDrawCall(GLenum mode, GLsizei count) {
    if (recording != nullptr) {
        recording->calls.push_back({mode, count});
    }
}

}  // namespace nuvra::scene::test

// The program's own definition wins over the library's for every call the
// engine's code makes; the library's is found behind it.
extern "C" void glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    using DrawArrays = void (*)(GLenum, GLint, GLsizei);
    static const auto library = reinterpret_cast<DrawArrays>(dlsym(RTLD_NEXT, "glDrawArrays"));
    nuvra::scene::test::recordDrawCall(mode, count);
    library(mode, first, count);
}
