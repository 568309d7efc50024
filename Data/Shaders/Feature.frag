// A picture laid over a territory's ground, such as a settlement's streets:
// its colour and transparency, lit like the ground under it and, with
// shadows, shaded by the same shadow map.

uniform sampler2D texture;
#if SHADOWS
uniform sampler2D shadowTexture;
varying vec4 shadowCoordinate;
#endif

varying vec2 cellCoordinate;
varying vec3 normal;
varying vec3 toLight;

const float AMBIENT = 0.4;
const float SHADOW_STRENGTH = 0.7;

void main() {
    vec4 color = texture2D(texture, cellCoordinate);
    float diffuse = max(dot(normalize(normal), normalize(toLight)), 0.0);
#if SHADOWS
    diffuse *= 1.0 - SHADOW_STRENGTH * texture2DProj(shadowTexture, shadowCoordinate).r;
#endif
    vec3 light = vec3(AMBIENT) + (1.0 - AMBIENT) * diffuse * gl_LightSource[0].diffuse.rgb;
    gl_FragColor = vec4(color.rgb * light, color.a);
}
