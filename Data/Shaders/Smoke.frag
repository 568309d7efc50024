// One layer of the smoke round the logo: the puff "smokeTexture" turned by a
// quarter turn for each "layer" (0 to 3), so the layers differ, tinted with
// "color", fading in as it leaves the logo's centre and out as its growth
// "offset" (0 to 1) reaches the full size.

uniform sampler2D smokeTexture;
uniform float offset;
uniform vec4 color;
uniform int layer;

varying vec2 coordinate;

const float QUARTER_TURN = 1.5707963;
const float PI = 3.14159265;

void main() {
    float angle = float(layer) * QUARTER_TURN;
    vec2 centred = coordinate - vec2(0.5);
    vec2 turned = vec2(cos(angle) * centred.x - sin(angle) * centred.y,
                       sin(angle) * centred.x + cos(angle) * centred.y) + vec2(0.5);
    vec4 puff = texture2D(smokeTexture, turned);
    float fade = sin(clamp(offset, 0.0, 1.0) * PI);
    gl_FragColor = vec4(color.rgb * puff.rgb, color.a * puff.a * fade * 0.6);
}
