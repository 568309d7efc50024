// Units and operations: their texture, tinted with the owner's "color" where
// the mask "colorTexture" is white, lit by the scene's light (with bump
// mapping along the normal map "normalTexture") and as opaque as "alpha".

uniform sampler2D texture;
uniform sampler2D colorTexture;
uniform vec4 color;
uniform float alpha;
#if BUMPMAPPING
uniform sampler2D normalTexture;
varying vec3 tangentDirection;
varying vec3 bitangentDirection;
#endif

varying vec2 coordinate;
varying vec3 normal;
varying vec3 toLight;

const float AMBIENT = 0.35;

vec3 unit(vec3 direction) {
    float size = length(direction);
    return size > 0.0 ? direction / size : direction;
}

void main() {
    vec4 surface = texture2D(texture, coordinate);
    float team = texture2D(colorTexture, coordinate).r;
    vec3 tinted = mix(surface.rgb, surface.rgb * color.rgb, team);
    vec3 surfaceNormal = normalize(normal);
#if BUMPMAPPING
    vec3 relief = texture2D(normalTexture, coordinate).rgb * 2.0 - 1.0;
    surfaceNormal = normalize(unit(tangentDirection) * relief.x + unit(bitangentDirection) * relief.y
                              + surfaceNormal * relief.z);
#endif
    float diffuse = max(dot(surfaceNormal, normalize(toLight)), 0.0);
    vec3 light = vec3(AMBIENT) + (1.0 - AMBIENT) * diffuse * gl_LightSource[0].diffuse.rgb;
    gl_FragColor = vec4(tinted * light, surface.a * alpha);
}
