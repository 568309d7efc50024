// Flat drawings and blots: the position through the fixed matrices and the
// first texture coordinate set.

varying vec2 coordinate;

void main() {
    coordinate = gl_MultiTexCoord0.st;
    gl_Position = ftransform();
}
