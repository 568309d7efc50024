// A cut-out shadow caster (leaves, grass): full shadow intensity where the
// texture is solid, nothing (not even depth) where it is transparent.

uniform sampler2D texture;

varying vec2 coordinate;

void main() {
    if (texture2D(texture, coordinate).a < 0.5) {
        discard;
    }
    gl_FragColor = vec4(1.0);
}
