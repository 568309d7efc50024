// One blot of the fog-of-war map: the mask's red channel times the weight
// "alpha", in every colour channel.

uniform sampler2D texture;
uniform float alpha;

varying vec2 coordinate;

void main() {
    float weight = texture2D(texture, coordinate).r * alpha;
    gl_FragColor = vec4(weight, weight, weight, 1.0);
}
