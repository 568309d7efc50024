// Lit meshes and models: the first texture coordinate set, the normal and the
// way to the scene's light in eye space and, with bump mapping, the tangent
// frame the normal maps are read in.

#if BUMPMAPPING
// The mesh's tangent along the growing first texture coordinate; w turns the
// normal x tangent product up the picture, the normal maps' green axis.
attribute vec4 tangent;
varying vec3 tangentDirection;
varying vec3 bitangentDirection;
#endif

varying vec2 coordinate;
varying vec3 normal;
varying vec3 toLight;

void main() {
    vec4 eye = gl_ModelViewMatrix * gl_Vertex;
    coordinate = gl_MultiTexCoord0.st;
    normal = gl_NormalMatrix * gl_Normal;
    // A light with w 0 shines from a direction, one with w 1 from a point.
    toLight = gl_LightSource[0].position.xyz - eye.xyz * gl_LightSource[0].position.w;
#if BUMPMAPPING
    // A direction on the surface goes with the model-view matrix itself.
    tangentDirection = (gl_ModelViewMatrix * vec4(tangent.xyz, 0.0)).xyz;
    bitangentDirection = cross(normal, tangentDirection) * tangent.w;
#endif
    gl_Position = ftransform();
}
