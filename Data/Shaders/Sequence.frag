/* Two frames of the sheet, shifted by their cells' offsets, mixed by bias. */
uniform sampler2D texture;
uniform vec4 offsets;
uniform float bias;

void main() {
    vec2 cell = gl_TexCoord[0].st;
    vec4 first = texture2D(texture, cell + offsets.xy);
    vec4 second = texture2D(texture, cell + offsets.zw);
    gl_FragColor = mix(first, second, bias);
}
