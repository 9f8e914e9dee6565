// The scene renderer's shader sources, in the subset GLSL 3.30 and GLSL ES 3.00 share (no `#version`
// line: BuildProgram puts the context's header in front).
#pragma once

namespace render::shaders {

inline constexpr int kMaxLights = 8;  // point and spot lights shading one frame, the nearest to the camera
// The lit programs, by how many lights each shades: the renderer puts "const int kLights = N;" in front of
// kLitFragment for each. A loop of fixed length unrolls; one bounded by a uniform costs the software
// renderer as much as eight lights even when there are none.
inline constexpr int kLightCounts[] = {0, 1, 2, 4, kMaxLights};

// Lit, instanced: per vertex a position, normal and colour; per instance a model matrix, a tint and an
// emission colour. Shadows from the sun's depth map, filtered over a few texels so their edges neither
// stair-step nor crawl.
inline constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aColor;
layout(location = 3) in mat4 aModel;
layout(location = 7) in vec4 aTint;
layout(location = 8) in vec4 aEmission;
uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;
uniform float uShadowLift;
// Few varyings: the software renderer sets up and interpolates each one for every triangle and pixel.
out vec3 vNormal;
out vec3 vColor;     // the vertex's colour times the tint
out vec3 vWorld;
out vec4 vEmission;  // rgb, and the tint's alpha
out vec3 vShadow;    // the sun's projection is orthographic: no divide
void main() {
  vec4 world = aModel * vec4(aPos, 1.0);
  // Parts are turned and scaled, not sheared: dividing by the squared scales does what the inverse
  // transpose would, for much less work per vertex.
  mat3 m = mat3(aModel);
  vNormal = m * (aNormal / vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2])));
  vColor = aColor * aTint.rgb;
  vWorld = world.xyz;
  vEmission = vec4(aEmission.rgb, aTint.a);
  // Looked up a little off the surface, so a face does not shadow itself in stripes.
  vShadow = (uShadowMatrix * (world + vec4(normalize(vNormal) * uShadowLift, 0.0))).xyz;
  gl_Position = uViewProj * world;
}
)";

inline constexpr const char* kLitFragment = R"(
in vec3 vNormal;
in vec3 vColor;
in vec3 vWorld;
in vec4 vEmission;
in vec3 vShadow;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform vec3 uCamPos;
uniform sampler2DShadow uShadowMap;
uniform float uShadowOn;
uniform vec4 uLightPos[8];    // xyz, range
uniform vec4 uLightColor[8];  // rgb x intensity, cosine of the half cone (-2 for a point light)
uniform vec3 uLightDir[8];
out vec4 fragColor;

float Sunlit() {
  vec3 p = vShadow;
  if (uShadowOn < 0.5 || p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  // One filtered tap, a 2 x 2 blend: texture reads are dear in the software renderer.
  float s = texture(uShadowMap, p);
  // Fade out towards the map's rim, so its edge never shows as a line.
  vec2 rim = min(p.xy, 1.0 - p.xy);
  float fade = clamp(min(rim.x, rim.y) * 12.0, 0.0, 1.0);
  return mix(1.0, s, fade);
}

void main() {
  vec3 n = normalize(vNormal);
  float sun = max(dot(n, -uSunDir), 0.0);
  if (sun > 0.0) sun *= Sunlit();
  vec3 light = uAmbient * (0.8 + 0.2 * n.y) + uSunColor * sun;
  for (int i = 0; i < kLights; ++i) {
    vec3 l = uLightPos[i].xyz - vWorld;
    float d = length(l);
    l /= max(d, 0.001);
    float reach = clamp(1.0 - d / uLightPos[i].w, 0.0, 1.0);
    float cone = uLightColor[i].w < -1.0 ? 1.0 : smoothstep(uLightColor[i].w, uLightColor[i].w + 0.06, dot(-l, uLightDir[i]));
    light += uLightColor[i].rgb * (reach * reach * cone * (0.25 + 0.75 * max(dot(n, l), 0.0)));
  }
  vec3 c = vColor * light + vEmission.rgb;
  float d = length(vWorld - uCamPos) * uFogDensity;
  float f = clamp(exp(-d * d), 0.0, 1.0);
  fragColor = vec4(mix(uFogColor, c, f), vEmission.a);
}
)";

// Depth only, from the sun.
inline constexpr const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 3) in mat4 aModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * (aModel * vec4(aPos, 1.0)); }
)";

inline constexpr const char* kShadowFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// The sky: a full-screen triangle. Overhead the sky's tint, paling to the horizon (the fog colour), the
// sun's disc and glow (the moon at night), drifting clouds and, at night, stars.
inline constexpr const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
  vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);  // on the far plane: only where nothing else was drawn
}
)";

// The renderer puts "const int kCloudLayers = N;" (1 or 2) in front of the sky's fragment shader.
inline constexpr const char* kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInverseViewProj;
uniform vec3 uSky;
uniform vec3 uHorizon;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uCloudCover;
uniform float uNight;
uniform float uTime;
out vec4 fragColor;

float Hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float Noise(vec2 p) {
  vec2 i = floor(p), f = fract(p);
  f = f * f * (3.0 - 2.0 * f);
  return mix(mix(Hash(i), Hash(i + vec2(1, 0)), f.x), mix(Hash(i + vec2(0, 1)), Hash(i + vec2(1, 1)), f.x), f.y);
}

void main() {
  vec4 far = uInverseViewProj * vec4(vNdc, 1.0, 1.0);
  vec4 near = uInverseViewProj * vec4(vNdc, -1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - near.xyz / near.w);
  float up = clamp(dir.y * 2.5, 0.0, 1.0);
  vec3 c = mix(uHorizon, uSky, sqrt(up));
  float toSun = max(dot(dir, -uSunDir), 0.0);
  vec3 disc = uNight > 0.5 ? vec3(0.85, 0.88, 0.95) : uSunColor * 1.6;
  c += disc * (smoothstep(0.9994, 0.9997, toSun) + (1.0 - uNight) * 0.35 * pow(toSun, 48.0));
  if (dir.y > 0.0) {
    if (uNight > 0.5) {
      vec2 cell = floor(dir.xz / (dir.y + 0.3) * 180.0);
      float star = step(0.996, Hash(cell)) * up;
      c += vec3(star * 0.8);
    }
    vec2 uv = dir.xz / (dir.y + 0.08) * 1.6 + vec2(uTime * 0.01, uTime * 0.004);
    // One layer is narrowed to the spread of two, so the sky is as cloudy either way.
    float n = kCloudLayers > 1 ? 0.65 * Noise(uv) + 0.35 * Noise(uv * 2.7 + 7.0) : mix(0.5, Noise(uv), 0.74);
    float cover = smoothstep(1.0 - uCloudCover, 1.15 - uCloudCover * 0.7, n) * smoothstep(0.0, 0.25, dir.y);
    vec3 cloud = mix(vec3(0.97, 0.97, 0.98), uHorizon * 0.9, 0.35 + 0.65 * uNight) * (1.0 - 0.55 * uNight);
    c = mix(c, cloud, cover * 0.85);
  }
  fragColor = vec4(c, 1.0);
}
)";

// Billboards (puffs, lamp halos): per instance a place and size, and a colour; soft round edges; fogged
// like the scene.
inline constexpr const char* kPuffVertex = R"(
layout(location = 0) in vec4 aPlace;  // xyz, size
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColor;
out vec3 vWorld;
void main() {
  int k = gl_VertexID;
  vec2 corner = vec2((k == 1 || k == 2 || k == 4) ? 1.0 : -1.0, (k == 2 || k == 4 || k == 5) ? 1.0 : -1.0);
  vCorner = corner;
  vColor = aColor;
  vWorld = aPlace.xyz + (uRight * corner.x + uUp * corner.y) * (0.5 * aPlace.w);
  gl_Position = uViewProj * vec4(vWorld, 1.0);
}
)";

inline constexpr const char* kPuffFragment = R"(
in vec2 vCorner;
in vec4 vColor;
in vec3 vWorld;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform vec3 uCamPos;
uniform float uHalo;
out vec4 fragColor;
void main() {
  float r = dot(vCorner, vCorner);
  if (r >= 1.0) discard;
  float cover = uHalo > 0.5 ? (1.0 - r) * (1.0 - r) : 1.0 - r * r;
  float d = length(vWorld - uCamPos) * uFogDensity;
  float f = clamp(exp(-d * d), 0.0, 1.0);
  vec3 c = uHalo > 0.5 ? vColor.rgb : mix(uFogColor, vColor.rgb, f);
  fragColor = vec4(c, vColor.a * cover * (uHalo > 0.5 ? f : 1.0));
}
)";

}  // namespace render::shaders
