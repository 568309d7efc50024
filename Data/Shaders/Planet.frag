// The menu's planet: its surface texture turned round the axis by "offset"
// (one whole turn from 0 to 1), lit by the menu's light with a dark night
// side and, with bump mapping, the relief of "textureNormal".

uniform sampler2D texture;
uniform float offset;
#if BUMPMAPPING
uniform sampler2D textureNormal;
varying vec3 tangentDirection;
varying vec3 bitangentDirection;
#endif

varying vec2 coordinate;
varying vec3 normal;
varying vec3 toLight;

const float AMBIENT = 0.06;

vec3 unit(vec3 direction) {
    float size = length(direction);
    return size > 0.0 ? direction / size : direction;
}

void main() {
    vec2 surface = coordinate + vec2(offset, 0.0);
    vec4 color = texture2D(texture, surface);
    vec3 surfaceNormal = normalize(normal);
#if BUMPMAPPING
    vec3 relief = texture2D(textureNormal, surface).rgb * 2.0 - 1.0;
    surfaceNormal = normalize(unit(tangentDirection) * relief.x + unit(bitangentDirection) * relief.y
                              + surfaceNormal * relief.z);
#endif
    float diffuse = max(dot(surfaceNormal, normalize(toLight)), 0.0);
    vec3 light = vec3(AMBIENT) + (1.0 - AMBIENT) * diffuse * gl_LightSource[0].diffuse.rgb;
    gl_FragColor = vec4(color.rgb * light, 1.0);
}
