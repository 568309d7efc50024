/* The enlarged blur screened over the unblurred frame: the blur less the
   contrast (never below 0), times the brightness, then 1 - (1 - a)(1 - b). */
uniform sampler2D lowerTexture;
uniform sampler2D upperTexture;
uniform float brightness;
uniform float contrast;

void main() {
    vec3 lower = texture2D(lowerTexture, gl_TexCoord[0].st).rgb;
    vec3 upper = texture2D(upperTexture, gl_TexCoord[0].st).rgb;
    vec3 glow = brightness * max(upper - vec3(contrast), 0.0);
    gl_FragColor = vec4(1.0 - (1.0 - lower) * (1.0 - glow), 1.0);
}
