/* The colour moved towards its luminance by alpha. */
uniform sampler2D texture;
uniform float alpha;

void main() {
    vec3 colour = texture2D(texture, gl_TexCoord[0].st).rgb;
    float luminance = dot(colour, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(mix(colour, vec3(luminance), alpha), 1.0);
}
