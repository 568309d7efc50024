// Textured meshes with nothing of their own, such as the plants and trees:
// the texture's colour and transparency, lit by the scene's light. Texels
// that are nearly transparent are dropped, so that they hide nothing behind
// them.

uniform sampler2D texture;

varying vec2 coordinate;
varying vec3 normal;
varying vec3 toLight;

const float AMBIENT = 0.45;

void main() {
    vec4 color = texture2D(texture, coordinate);
    if (color.a < 0.1) {
        discard;
    }
    float diffuse = max(dot(normalize(normal), normalize(toLight)), 0.0);
    vec3 light = vec3(AMBIENT) + (1.0 - AMBIENT) * diffuse * gl_LightSource[0].diffuse.rgb;
    gl_FragColor = vec4(color.rgb * light, color.a);
}
