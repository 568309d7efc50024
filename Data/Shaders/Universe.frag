// The menu's sky: two layers of stars and two of nebula, each drifting
// sideways with its own offset (a whole texture period from 0 to 1), and the
// lightning bolts painted into "lightningTexture" flashing over them.

uniform sampler2D starTexture;
uniform sampler2D nebulaTexture;
uniform sampler2D lightningTexture;
uniform float starOffset0;
uniform float starOffset1;
uniform float nebulaOffset0;
uniform float nebulaOffset1;

varying vec2 coordinate;

void main() {
    vec3 near = texture2D(starTexture, coordinate + vec2(starOffset0, 0.0)).rgb;
    vec3 far = texture2D(starTexture, coordinate * 1.5 + vec2(starOffset1, 0.5)).rgb;
    vec3 color = max(near, far * 0.6);
    vec4 nebula0 = texture2D(nebulaTexture, coordinate + vec2(nebulaOffset0, 0.0));
    vec4 nebula1 = texture2D(nebulaTexture, coordinate * 0.75 + vec2(nebulaOffset1, 0.25));
    color = mix(color, nebula0.rgb, nebula0.a * 0.8);
    color = mix(color, nebula1.rgb, nebula1.a * 0.5);
    vec4 lightning = texture2D(lightningTexture, coordinate);
    gl_FragColor = vec4(color + lightning.rgb * lightning.a, 1.0);
}
