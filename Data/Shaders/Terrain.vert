// The ground and what is laid on it: its three texture coordinate sets (the
// territory's cell, the same shifted on odd rows so that the ground textures
// run on across territories, and the whole world's maps), the lighting
// vectors and, with shadows, the place in the shadow map, which texture unit
// 1's matrix gives for a point of the camera's eye space.

varying vec2 cellCoordinate;
varying vec2 detailCoordinate;
varying vec2 mapCoordinate;
varying vec3 normal;
varying vec3 toLight;
#if SHADOWS
varying vec4 shadowCoordinate;
#endif

void main() {
    vec4 eye = gl_ModelViewMatrix * gl_Vertex;
    cellCoordinate = gl_MultiTexCoord0.st;
    detailCoordinate = gl_MultiTexCoord1.st;
    mapCoordinate = gl_MultiTexCoord2.st;
    normal = gl_NormalMatrix * gl_Normal;
    toLight = gl_LightSource[0].position.xyz - eye.xyz * gl_LightSource[0].position.w;
#if SHADOWS
    shadowCoordinate = gl_TextureMatrix[1] * eye;
#endif
    gl_Position = ftransform();
}
