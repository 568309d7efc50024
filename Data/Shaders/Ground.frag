// The ground: the climate's base texture, covered by its plains and mountain
// textures as far as the channels of the two ground maps reach (red, green,
// blue: the first, second and third kind of each), lit by the scene's light
// and, with shadows, darkened where the shadow map holds a caster.

uniform sampler2D plainsGroundMapTexture;
uniform sampler2D mountainGroundMapTexture;
uniform sampler2D baseTexture;
uniform sampler2D plainsTexture0;
uniform sampler2D plainsTexture1;
uniform sampler2D plainsTexture2;
uniform sampler2D mountainTexture0;
uniform sampler2D mountainTexture1;
uniform sampler2D mountainTexture2;
#if SHADOWS
uniform sampler2D shadowTexture;
varying vec4 shadowCoordinate;
#endif

varying vec2 detailCoordinate;
varying vec2 mapCoordinate;
varying vec3 normal;
varying vec3 toLight;

// The share of light that reaches every surface, and how much of the
// light's own a full shadow takes away.
const float AMBIENT = 0.4;
const float SHADOW_STRENGTH = 0.7;
// The ground textures repeat twice along a territory.
const float DETAIL_REPEATS = 2.0;

void main() {
    vec2 detail = detailCoordinate * DETAIL_REPEATS;
    vec3 plains = texture2D(plainsGroundMapTexture, mapCoordinate).rgb;
    vec3 mountains = texture2D(mountainGroundMapTexture, mapCoordinate).rgb;
    vec3 color = texture2D(baseTexture, detail).rgb;
    color = mix(color, texture2D(plainsTexture0, detail).rgb, plains.r);
    color = mix(color, texture2D(plainsTexture1, detail).rgb, plains.g);
    color = mix(color, texture2D(plainsTexture2, detail).rgb, plains.b);
    color = mix(color, texture2D(mountainTexture0, detail).rgb, mountains.r);
    color = mix(color, texture2D(mountainTexture1, detail).rgb, mountains.g);
    color = mix(color, texture2D(mountainTexture2, detail).rgb, mountains.b);

    float diffuse = max(dot(normalize(normal), normalize(toLight)), 0.0);
#if SHADOWS
    diffuse *= 1.0 - SHADOW_STRENGTH * texture2DProj(shadowTexture, shadowCoordinate).r;
#endif
    vec3 light = vec3(AMBIENT) + (1.0 - AMBIENT) * diffuse * gl_LightSource[0].diffuse.rgb;
    gl_FragColor = vec4(color * light, 1.0);
}
