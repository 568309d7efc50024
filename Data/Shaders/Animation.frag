/* The sheet on unit 0 at both frames' coordinates, cross-faded by alpha
   (0 the current frame only, 1 the next one only); the sheet's own alpha is
   kept, the vertex colour is not applied. */
uniform sampler2D texture;
uniform float alpha;

void main() {
    vec4 current = texture2D(texture, gl_TexCoord[0].st);
    vec4 next = texture2D(texture, gl_TexCoord[1].st);
    gl_FragColor = mix(current, next, alpha);
}
