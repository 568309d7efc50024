/* A flip-book's geometry in its component's local axes; the texture
   coordinate spans one cell of the sheet. */
attribute vec3 position;
attribute vec2 textureCoordinate0;

void main() {
    gl_TexCoord[0] = vec4(textureCoordinate0, 0.0, 1.0);
    gl_Position = gl_ModelViewProjectionMatrix * vec4(position, 1.0);
}
