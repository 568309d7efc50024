#pragma once

#include <GL/glew.h>

#include <vector>

namespace nuvra::scene::test {

struct DrawCall {
    GLenum mode;
    GLsizei count;
};

// Keeps the call in the recording that lives, if any.
void recordDrawCall(GLenum mode, GLsizei count);

// Every glDrawArrays of this test program goes through a stand-in that hands
// it on to OpenGL; while a recording lives, each call is also kept.
class DrawCallRecording {
public:
    DrawCallRecording();
    ~DrawCallRecording();
    DrawCallRecording(const DrawCallRecording&) = delete;
    DrawCallRecording& operator=(const DrawCallRecording&) = delete;

    const std::vector<DrawCall>& getCalls() const { return calls; }

private:
    friend void recordDrawCall(GLenum mode, GLsizei count);
    std::vector<DrawCall> calls;
};

}  // namespace nuvra::scene::test
