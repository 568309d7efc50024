// The lakes: wherever the height map lies below the water level
// "relativeHeight" (both on the ground's 0 to 1 scale), water coloured by its
// depth (the colour ramp "waterTexture3", shallow at its left), rippled by
// two normal maps drifting against each other with "waterOffset", mirroring
// the climate's sky (drifting with "skyOffset") and the light, with foam
// along the shore; ground above the level gets no water.

uniform sampler2D waterTexture0;
uniform sampler2D waterTexture1;
uniform sampler2D waterTexture2;
uniform sampler2D waterTexture3;
uniform sampler2D skyTexture;
uniform sampler2D heightMapTexture;
uniform float relativeHeight;
uniform float skyOffset;
uniform float waterOffset;

varying vec2 cellCoordinate;
varying vec2 tileCoordinate;
varying vec2 mapCoordinate;
varying vec3 eyePosition;
varying vec3 toLight;

// How far the ripples bend the mirrored sky, in sky texture periods.
const float SKY_BENDING = 0.05;
// The depths (on the height scale) over which the water fades in at the
// shore and the foam fades out.
const float SHORE_DEPTH = 0.01;
const float FOAM_DEPTH = 0.03;

void main() {
    float depth = relativeHeight - texture2D(heightMapTexture, mapCoordinate).r;
    if (depth <= 0.0) {
        discard;
    }
    // Below a lake's surface the height map never drops under 0, so this
    // share of the deepest water stays within 0 to 1.
    float deepness = clamp(depth / relativeHeight, 0.0, 1.0);

    // The two maps' normals (x and y around 0.5) added: the surface tilts by both.
    vec2 tilt = texture2D(waterTexture0, cellCoordinate + vec2(waterOffset, 0.0)).rg
        + texture2D(waterTexture1, tileCoordinate + vec2(0.0, waterOffset)).rg - vec2(1.0);
    vec3 surfaceNormal = normalize(gl_NormalMatrix * vec3(tilt, 1.0));
    vec3 toEye = normalize(-eyePosition);
    vec3 lightDirection = normalize(toLight);

    float diffuse = max(dot(surfaceNormal, lightDirection), 0.0);
    float highlight = pow(max(dot(reflect(-lightDirection, surfaceNormal), toEye), 0.0), 40.0);
    // Water mirrors more of the sky the flatter it is seen.
    float mirrored = 0.2 + 0.5 * pow(1.0 - max(dot(surfaceNormal, toEye), 0.0), 3.0);

    vec3 water = texture2D(waterTexture3, vec2(deepness, 0.5)).rgb * (0.6 + 0.4 * diffuse);
    vec3 sky = texture2D(skyTexture, tileCoordinate + vec2(skyOffset, 0.0) + tilt * SKY_BENDING).rgb;
    vec3 color = mix(water, sky, mirrored) + highlight * 0.6 * gl_LightSource[0].diffuse.rgb;

    float foam = texture2D(waterTexture2, tileCoordinate * 2.0 - vec2(waterOffset)).r
        * (1.0 - smoothstep(0.0, FOAM_DEPTH, depth));
    color = mix(color, vec3(1.0), foam * 0.7);

    float opacity = mix(0.65, 0.92, deepness) * smoothstep(0.0, SHORE_DEPTH, depth);
    gl_FragColor = vec4(color, opacity);
}
