/* Particle corners already in world space, each with its own colour. */
attribute vec3 position;
attribute vec2 textureCoordinate0;
attribute vec4 color;
varying vec4 tint;

void main() {
    tint = color;
    gl_TexCoord[0] = vec4(textureCoordinate0, 0.0, 1.0);
    gl_Position = gl_ModelViewProjectionMatrix * vec4(position, 1.0);
}
