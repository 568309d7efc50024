/* Seven samples along one axis, weighted by the binomial row
   1 6 15 20 15 6 1 over 64. The horizontal blur sets dX and the vertical one
   dY, one texel of the window-sized texture each; the other stays 0 as
   linking leaves it, so one source serves both programs. */
uniform sampler2D texture;
uniform float dX;
uniform float dY;

void main() {
    vec2 centre = gl_TexCoord[0].st;
    vec2 spacing = vec2(dX, dY);
    vec3 sum = texture2D(texture, centre).rgb * 0.3125;
    sum += (texture2D(texture, centre - spacing).rgb + texture2D(texture, centre + spacing).rgb) * 0.234375;
    sum += (texture2D(texture, centre - 2.0 * spacing).rgb + texture2D(texture, centre + 2.0 * spacing).rgb)
        * 0.09375;
    sum += (texture2D(texture, centre - 3.0 * spacing).rgb + texture2D(texture, centre + 3.0 * spacing).rgb)
        * 0.015625;
    gl_FragColor = vec4(sum, 1.0);
}
