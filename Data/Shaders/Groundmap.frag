// One blot of a ground map: the mask's red channel times the weight "alpha",
// written into the colour channel "channel" (0 red, 1 green, 2 blue) alone.
// The map keeps the largest value each texel receives.

uniform sampler2D texture;
uniform int channel;
uniform float alpha;

varying vec2 coordinate;

void main() {
    float weight = texture2D(texture, coordinate).r * alpha;
    vec3 selected = vec3(equal(ivec3(channel), ivec3(0, 1, 2)));
    gl_FragColor = vec4(selected * weight, weight);
}
