// The fog over the world: black, as opaque as the fog-of-war map is dark.
// A territory seen this turn (1) is clear, one not seen (0.5) half hidden,
// and the world's border and the margin around it (0) wholly.

uniform sampler2D texture;

varying vec2 coordinate;

void main() {
    float seen = clamp(texture2D(texture, coordinate).r, 0.0, 1.0);
    gl_FragColor = vec4(0.0, 0.0, 0.0, 1.0 - seen);
}
