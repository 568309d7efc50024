#pragma once

namespace nuvra::video {
class Mesh;
}

namespace nuvra::video::test {

// Clears the frame and draws the mesh untextured in white with whatever
// program is bound: bind, draw, unbind.
void drawInWhite(Mesh& mesh);

}  // namespace nuvra::video::test
