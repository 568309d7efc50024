/* Particle corners already in world space, with two cells of an animation
   sheet and how far the picture has gone from the first to the second. */
attribute vec3 position;
attribute vec2 textureCoordinate0;
attribute vec2 textureCoordinate1;
attribute float interpolation;
varying float mixing;

void main() {
    mixing = interpolation;
    gl_TexCoord[0] = vec4(textureCoordinate0, 0.0, 1.0);
    gl_TexCoord[1] = vec4(textureCoordinate1, 0.0, 1.0);
    gl_Position = gl_ModelViewProjectionMatrix * vec4(position, 1.0);
}
