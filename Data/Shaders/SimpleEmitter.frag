uniform sampler2D texture;
varying vec4 tint;

void main() {
    gl_FragColor = texture2D(texture, gl_TexCoord[0].st) * tint;
}
