// Five taps along x, "dX" (one texel) apart, with the binomial weights
// 1 4 6 4 1 / 16.

uniform sampler2D texture;
uniform float dX;

varying vec2 coordinate;

void main() {
    vec2 texel = vec2(dX, 0.0);
    gl_FragColor = texture2D(texture, coordinate) * 0.375
        + (texture2D(texture, coordinate - texel) + texture2D(texture, coordinate + texel)) * 0.25
        + (texture2D(texture, coordinate - 2.0 * texel) + texture2D(texture, coordinate + 2.0 * texel)) * 0.0625;
}
