// The settlements' buildings: their texture lit by the scene's light, with
// bump mapping along the normals of the normal map "textureNormal".

uniform sampler2D texture;
#if BUMPMAPPING
uniform sampler2D textureNormal;
varying vec3 tangentDirection;
varying vec3 bitangentDirection;
#endif

varying vec2 coordinate;
varying vec3 normal;
varying vec3 toLight;

const float AMBIENT = 0.35;

// Unit length, and a zero vector (a mesh without tangents) left as it is.
vec3 unit(vec3 direction) {
    float size = length(direction);
    return size > 0.0 ? direction / size : direction;
}

void main() {
    vec4 color = texture2D(texture, coordinate);
    vec3 surfaceNormal = normalize(normal);
#if BUMPMAPPING
    vec3 relief = texture2D(textureNormal, coordinate).rgb * 2.0 - 1.0;
    surfaceNormal = normalize(unit(tangentDirection) * relief.x + unit(bitangentDirection) * relief.y
                              + surfaceNormal * relief.z);
#endif
    float diffuse = max(dot(surfaceNormal, normalize(toLight)), 0.0);
    vec3 light = vec3(AMBIENT) + (1.0 - AMBIENT) * diffuse * gl_LightSource[0].diffuse.rgb;
    gl_FragColor = vec4(color.rgb * light, color.a);
}
