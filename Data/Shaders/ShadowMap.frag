// A shadow caster seen from the light: full shadow intensity in every
// channel, over the clear black of no shadow.

void main() {
    gl_FragColor = vec4(1.0);
}
