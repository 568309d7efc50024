// The water's squares: one texture period a territory (set 0), one every
// 4 x 4 territories (set 1), the whole map (set 2, where the height map
// lies), and the eye-space place and light for the surface's highlights.

varying vec2 cellCoordinate;
varying vec2 tileCoordinate;
varying vec2 mapCoordinate;
varying vec3 eyePosition;
varying vec3 toLight;

void main() {
    vec4 eye = gl_ModelViewMatrix * gl_Vertex;
    cellCoordinate = gl_MultiTexCoord0.st;
    tileCoordinate = gl_MultiTexCoord1.st;
    mapCoordinate = gl_MultiTexCoord2.st;
    eyePosition = eye.xyz;
    toLight = gl_LightSource[0].position.xyz - eye.xyz * gl_LightSource[0].position.w;
    gl_Position = ftransform();
}
