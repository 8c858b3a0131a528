/*
 * Holds the GLSL 3.30 core sources of five programs as string constants: lit meshes, fogged effect
 * quads, debug lines, 2D drawing and full-screen looks. Each vertex source pairs with the fragment
 * source after it, and their out and in variables must agree in name and type or the program will
 * not link. Attribute locations are fixed in the text, so the vertex layouts set up in C++ have to
 * match them. The mesh and effect shaders take in the same fog text, which makes both fade alike
 * with distance from the camera, while lines, 2D and filters ignore fog.
 */
#include "platform/render/internal/shaders.h"

namespace dw::gl {

// In ApplyFog, f is the share of the surface colour that survives. Mode 0 is linear: with start 10
// and end 50, a point 20 away keeps (50 - 20) / 40 = 0.75. Mode 1 is exponential and mode 2
// squared exponential; both use only the density. The max() keeps the linear case from dividing by
// zero when start equals end. This is a macro so that it can be joined to neighbouring string
// literals at compile time.
#define DW_FOG_GLSL                                                                       \
  "uniform vec3 uCamPos;\n"                                                               \
  "uniform vec3 uFogColor;\n"                                                             \
  "uniform vec4 uFog;\n" /* mode (-1 off), density, start, end */                         \
  "vec3 ApplyFog(vec3 c, vec3 world) {\n"                                                 \
  "  if (uFog.x < 0.0) return c;\n"                                                       \
  "  float d = length(world - uCamPos);\n"                                                \
  "  float f;\n"                                                                          \
  "  if (uFog.x < 0.5) f = clamp((uFog.w - d) / max(uFog.w - uFog.z, 1e-3), 0.0, 1.0);\n" \
  "  else if (uFog.x < 1.5) f = exp(-uFog.y * d);\n"                                      \
  "  else { float k = uFog.y * d; f = exp(-k * k); }\n"                                   \
  "  return mix(uFogColor, c, f);\n"                                                      \
  "}\n"

// Locations 3 to 12 advance per instance and mirror the Instance struct, so a change to one needs
// the other. The light indices and count are integer inputs, which need integer attribute
// pointers, and they are passed on as flat because integers cannot be interpolated. uTexST scales
// the texture coordinates by xy, then offsets them by zw.
const char* const kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
// One instance per drawn object: its matrix and the lights chosen for it.
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in ivec4 iLights0;
layout(location = 8) in ivec4 iLights1;
layout(location = 9) in int iLightCount;
layout(location = 10) in vec3 iNormal0;
layout(location = 11) in vec3 iNormal1;
layout(location = 12) in vec3 iNormal2;
uniform mat4 uViewProj;
uniform vec4 uTexST;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
flat out ivec4 vLights0;
flat out ivec4 vLights1;
flat out int vLightCount;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 w = model * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = mat3(iNormal0, iNormal1, iNormal2) * aNormal;
  vUv = aUv * uTexST.xy + uTexST.zw;
  vLights0 = iLights0;
  vLights1 = iLights1;
  vLightCount = iLightCount;
  gl_Position = uViewProj * w;
}
)";

// The #version line has to come first, so the fog text is joined on after it. vLightCount must not
// exceed 8, the slots in the two index vectors, and each index must be below 64. x2 is the squared
// distance over the squared range: at half range it is 0.25, so window is 0.9375 and att about
// 0.29, and at full range att reaches zero without a visible edge. The wrapped term still gives
// 0.13 to a surface edge-on to the light. Normals are flipped on back faces so both sides can be
// lit, and fog applies in every mode.
const char* const kMeshFragment = "#version 330 core\n" DW_FOG_GLSL
                                  R"(in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
flat in ivec4 vLights0;
flat in ivec4 vLights1;
flat in int vLightCount;
out vec4 outColor;
uniform sampler2D uTex;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform int uMode;            // 0 lit, 1 unlit, 2 emissive
uniform vec3 uAmbient;
uniform vec3 uDirDir;         // direction the directional light shines
uniform vec3 uDirColor;       // zero when there is none
uniform vec4 uLightPos[64];   // position, range
uniform vec4 uLightColor[64]; // colour * intensity, type (1 point, 2 spot)
uniform vec4 uLightSpot[64];  // direction, cosine of the half angle
void main() {
  vec4 base = uColor * texture(uTex, vUv);
  vec3 c;
  if (uMode == 1) {
    c = base.rgb;
  } else if (uMode == 2) {
    c = base.rgb + uEmission;
  } else {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 diffuse = uAmbient + uDirColor * max(dot(n, -uDirDir), 0.0);
    for (int i = 0; i < vLightCount; ++i) {
      int k = i < 4 ? vLights0[i] : vLights1[i - 4];
      vec3 d = uLightPos[k].xyz - vWorld;
      float d2 = dot(d, d);
      float inv = inversesqrt(max(d2, 1e-8));
      float x2 = d2 / (uLightPos[k].w * uLightPos[k].w);
      float window = clamp(1.0 - x2 * x2, 0.0, 1.0);
      float att = window * window / (1.0 + 8.0 * x2);
      if (uLightColor[k].w > 1.5) {
        float outer = uLightSpot[k].w;
        att *= smoothstep(outer, mix(outer, 1.0, 0.3), dot(-d * inv, uLightSpot[k].xyz));
      }
      // Wrapped diffuse: a little light reaches past the terminator, which reads softer in the dark.
      float lambert = clamp((dot(n, d) * inv + 0.15) / 1.15, 0.0, 1.0);
      diffuse += uLightColor[k].rgb * (att * lambert);
    }
    c = base.rgb * diffuse + uEmission;
  }
  outColor = vec4(ApplyFog(c, vWorld), base.a);
}
)";

// Positions arrive already in world space, so there is no model matrix and aPos also serves as the
// point for fog.
const char* const kFxVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
void main() {
  vUv = aUv;
  vColor = aColor;
  vWorld = aPos;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Subtracting the fogged black cancels the fog colour and leaves c times f, so where fog keeps a
// quarter of the colour the glow adds a quarter of its light. Additive output is already
// multiplied by alpha; the other branch leaves alpha to the blend stage.
const char* const kFxFragment = "#version 330 core\n" DW_FOG_GLSL
                                R"(in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
out vec4 outColor;
uniform sampler2D uTex;
uniform int uAdditive;
void main() {
  vec4 c = vColor * texture(uTex, vUv);
  if (c.a < 0.004) discard;
  if (uAdditive == 1) {
    // Additive light fades into the fog instead of taking its colour.
    vec3 faded = ApplyFog(c.rgb, vWorld) - ApplyFog(vec3(0.0), vWorld);
    outColor = vec4(faded * c.a, 1.0);
  } else {
    outColor = vec4(ApplyFog(c.rgb, vWorld), c.a);
  }
}
)";

// Takes world-space end points with a colour each; ends of different colours blend along the line.
const char* const kLineVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Writes the vertex colour as it is, without fog or texture.
const char* const kLineFragment = R"(#version 330 core
in vec4 vColor;
out vec4 outColor;
void main() { outColor = vColor; }
)";

// Maps pixels counted from the top left, y down, to clip space: on an 800 by 600 screen, (200,
// 150) becomes (-0.5, 0.5). v is flipped because images are uploaded with their rows bottom-up, so
// v = 0 means the top of the image.
const char* const k2dVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = vec2(aUv.x, 1.0 - aUv.y);
  vColor = aColor;
  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// The vertex colour tints the texture, alpha included, so a plain white texture gives solid
// shapes.
const char* const k2dFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
out vec4 outColor;
uniform sampler2D uTex;
void main() { outColor = vColor * texture(uTex, vUv); }
)";

// Expects aPos corners from 0 to 1 and stretches them over uRect, so a filter can cover just part
// of the screen.
const char* const kFilterVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
uniform vec4 uRect;  // x, y, width, height in 0..1 from the lower left
void main() {
  vec2 p = uRect.xy + aPos * uRect.zw;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// uScene must be a different texture from the one being drawn to, and uResolution its size in
// pixels, since reads use gl_FragCoord directly. Scene() clamps, so offsets past the border repeat
// the edge pixel. The LED look samples one centre per cell: with 8-pixel cells, a pixel 19 from
// the origin falls in cell 2 and reads at 20. The TV scanlines repeat every three rows, two
// darkened by 0.75 of uTv.x and one left alone. uIntensity 0 returns the scene unchanged.
const char* const kFilterFragment = R"(#version 330 core
out vec4 outColor;
uniform sampler2D uScene;
uniform vec2 uResolution;
uniform vec4 uRect;
uniform int uLook;         // 0 LED screen, 1 old TV
uniform float uIntensity;
uniform float uTime;
uniform vec4 uLed;         // cell size in pixels, glow
uniform vec4 uTv;          // scanlines, noise, vignette, colour bleed
float Hash(vec2 p) {
  p = fract(p * vec2(443.897, 441.423));
  p += dot(p, p.yx + 19.19);
  return fract((p.x + p.y) * p.x);
}
// Whole-pixel reads: unfiltered fetches cost far less than filtered ones on software drivers.
vec3 Scene(vec2 px) {
  ivec2 p = clamp(ivec2(px), ivec2(0), ivec2(uResolution) - 1);
  return texelFetch(uScene, p, 0).rgb;
}
void main() {
  vec2 px = gl_FragCoord.xy;
  vec3 plain = Scene(px);
  vec2 origin = uRect.xy * uResolution;
  vec2 size = uRect.zw * uResolution;
  vec2 local = (px - origin) / max(size, vec2(1.0));
  vec3 c;
  if (uLook == 0) {
    float cell = max(uLed.x, 2.0);
    vec2 index = floor((px - origin) / cell);
    vec2 centre = origin + (index + 0.5) * cell;
    vec3 led = Scene(centre);
    vec2 f = fract((px - origin) / cell) - 0.5;
    float d = max(abs(f.x), abs(f.y));
    float mask = smoothstep(0.5, 0.3, d);
    vec3 around = (Scene(centre + vec2(cell, 0.0)) + Scene(centre - vec2(cell, 0.0)) +
                   Scene(centre + vec2(0.0, cell)) + Scene(centre - vec2(0.0, cell))) * 0.25;
    vec3 glow = mix(led, around, 0.5) * uLed.y * (1.0 - 0.6 * mask);
    // The three colour cells of an LED show faintly inside it.
    float third = fract((px.x - origin.x) / cell) * 3.0;
    vec3 sub = vec3(third < 1.0 ? 1.0 : 0.75, (third >= 1.0 && third < 2.0) ? 1.0 : 0.75, third >= 2.0 ? 1.0 : 0.75);
    c = led * sub * mask * 1.3 + glow * 0.5;
  } else {
    float bleed = uTv.w * uResolution.x;
    vec3 s;
    s.r = Scene(px + vec2(bleed, 0.0)).r;
    s.g = plain.g;
    s.b = Scene(px - vec2(bleed, 0.0)).b;
    s = mix(s, Scene(px - vec2(2.0 * bleed, 0.0)), 0.15);
    float grey = dot(s, vec3(0.3, 0.59, 0.11));
    s = mix(vec3(grey), s, 0.8) * vec3(1.05, 1.0, 0.92);
    float scan = 1.0 - uTv.x * (0.5 + 0.5 * cos(px.y * 2.0943951));
    float roll = 1.0 + 0.05 * sin(local.y * 7.0 - uTime * 2.5);
    vec2 v = local - 0.5;
    float vig = clamp(1.0 - uTv.z * dot(v, v) * 2.6, 0.0, 1.0);
    float n = (Hash(floor(px) + fract(uTime * 7.31) * 517.0) - 0.5) * uTv.y;
    c = s * scan * roll * vig + vec3(n);
  }
  outColor = vec4(mix(plain, clamp(c, 0.0, 1.0), clamp(uIntensity, 0.0, 1.0)), 1.0);
}
)";

#undef DW_FOG_GLSL

}  // namespace dw::gl
