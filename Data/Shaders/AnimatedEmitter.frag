uniform sampler2D texture;
varying float mixing;

void main() {
    vec4 first = texture2D(texture, gl_TexCoord[0].st);
    vec4 second = texture2D(texture, gl_TexCoord[1].st);
    gl_FragColor = mix(first, second, mixing);
}
