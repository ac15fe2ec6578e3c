#include "engine/gfx/backend/Shaders.h"

namespace engine::gfx::shaders {

const char* const kVersion = "#version 330 core\n";

// Vertex layout of every mesh: 0 position, 1 normal, 2 colour, 3 smoothed normal, 4 bone.
// A skinned mesh gives each vertex in the space of its bone; bones scale evenly, so the bone's
// own matrix turns normals too.
const char* const kPlacement = R"(
uniform mat4 uModel;
uniform mat4 uNormalMatrix;
layout(location = 4) in float aBone;
uniform int uSkinned;
uniform mat4 uBones[24];
mat4 ModelMatrix() { return uSkinned == 1 ? uBones[int(aBone + 0.5)] : uModel; }
mat3 NormalMatrix() { return uSkinned == 1 ? mat3(uBones[int(aBone + 0.5)]) : mat3(uNormalMatrix); }
)";

const char* const kLitVertex = R"(layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec4 vLight;
void main() {
    vec4 world = ModelMatrix() * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vNormal = NormalMatrix() * aNormal;
    vColor = aColor;
    vLight = uLightViewProj * world;
    gl_Position = uViewProj * world;
}
)";

// Colours arrive in display space; light adds up in linear space and goes back at the end.
// The diffuse term is banded softly (a painted look) and wrapped so that the dark side of a
// body still shows its shape; a rim light separates bodies from the ground.
const char* const kLitFragment = R"(in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec4 vLight;
out vec4 oColor;
uniform vec4 uBase;
uniform vec3 uEmission;
uniform float uGloss;
uniform int uLit;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform float uLightIntensity;
uniform float uShadowStrength;
uniform int uShadows;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
uniform vec3 uSky;
uniform vec3 uGround;
uniform float uAmbient;
uniform vec3 uRim;
uniform float uRimIntensity;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFog;

vec3 toLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }

float lightVisibility(float ndl) {
    if (uShadows == 0) return 1.0;
    vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float bias = 0.0008 + 0.0025 * (1.0 - clamp(ndl, 0.0, 1.0));
    float sum = 0.0;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            sum += texture(uShadowMap, vec3(p.xy + vec2(x, y) * uShadowTexel, p.z - bias));
    return sum / 9.0;
}

void main() {
    vec4 base = uBase * vColor;
    if (uLit == 0) {
        oColor = vec4(base.rgb + uEmission, base.a);
        return;
    }
    vec3 albedo = toLinear(base.rgb);
    vec3 n = normalize(vNormal);
    vec3 l = normalize(-uLightDir);
    vec3 v = normalize(uCameraPos - vWorld);
    float ndl = dot(n, l);
    float wrapped = clamp((ndl + 0.25) / 1.25, 0.0, 1.0);
    float diffuse = smoothstep(0.05, 0.45, wrapped) * 0.65 + wrapped * 0.35;
    float visible = mix(1.0, lightVisibility(ndl), uShadowStrength);
    vec3 sun = toLinear(uLightColor) * uLightIntensity;
    vec3 ambient = mix(toLinear(uGround), toLinear(uSky), n.y * 0.5 + 0.5) * uAmbient;
    vec3 h = normalize(l + v);
    float spec = pow(max(dot(n, h), 0.0), mix(8.0, 96.0, uGloss)) * uGloss * 0.55 * step(0.0, ndl) * visible;
    float rim = pow(1.0 - clamp(dot(n, v), 0.0, 1.0), 3.0) * uRimIntensity * (0.35 + 0.65 * clamp(n.y + 0.5, 0.0, 1.0));
    vec3 c = albedo * (sun * diffuse * visible + ambient) + sun * spec + mix(albedo, toLinear(uRim), 0.5) * rim;
    c += toLinear(uEmission);
    c = pow(clamp(c, 0.0, 1.0), vec3(1.0 / 2.2));
    float fog = clamp((length(vWorld - uCameraPos) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    oColor = vec4(mix(c, uFogColor, fog * fog), base.a);
}
)";

const char* const kDepthVertex = R"(layout(location = 0) in vec3 aPos;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * ModelMatrix() * vec4(aPos, 1.0); }
)";

const char* const kDepthFragment = R"(void main() {}
)";

// The outline is the body's back faces pushed out along the smoothed normals by a width in
// pixels, so it stays equally thick near and far.
const char* const kOutlineVertex = R"(layout(location = 0) in vec3 aPos;
layout(location = 3) in vec3 aSmooth;
uniform mat4 uViewProj;
uniform vec2 uViewport;
uniform float uWidth;
void main() {
    vec4 clip = uViewProj * ModelMatrix() * vec4(aPos, 1.0);
    vec3 n = normalize(NormalMatrix() * aSmooth);
    vec2 dir = (uViewProj * vec4(n, 0.0)).xy;
    float len = length(dir);
    if (len > 1e-5) clip.xy += dir / len * uWidth * 2.0 / uViewport * clip.w;
    gl_Position = clip;
}
)";

const char* const kOutlineFragment = R"(out vec4 oColor;
uniform vec4 uColor;
void main() { oColor = uColor; }
)";

// Lines and particles: camera-facing strips and quads built on the CPU. A soft quad fades to
// its rim (a round puff); a strip fades across its width (smooth edges).
const char* const kColorVertex = R"(layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProj;
out vec4 vColor;
out vec2 vUv;
void main() {
    vColor = aColor;
    vUv = aUv;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* const kColorFragment = R"(in vec4 vColor;
in vec2 vUv;
out vec4 oColor;
uniform int uSoft;
void main() {
    float a;
    if (uSoft == 1) {
        float d = length(vUv * 2.0 - 1.0);
        a = clamp(1.0 - d, 0.0, 1.0);
        a = a * a * (3.0 - 2.0 * a);
    } else {
        a = smoothstep(0.0, 0.3, min(vUv.y, 1.0 - vUv.y));
    }
    oColor = vec4(vColor.rgb, vColor.a * a);
}
)";

const char* const kFullscreenVertex = R"(out vec2 vUv;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kSkyFragment = R"(in vec2 vUv;
out vec4 oColor;
uniform vec3 uHorizon;
uniform vec3 uZenith;
void main() {
    float t = smoothstep(0.25, 1.0, vUv.y);
    oColor = vec4(mix(uHorizon, uZenith, t), 1.0);
}
)";

const char* const kGradeFragment = R"(in vec2 vUv;
out vec4 oColor;
uniform sampler2D uScene;
uniform int uGrade;
uniform float uSaturation;
uniform vec3 uTint;
uniform float uContrast;
uniform float uBrightness;
uniform float uVignette;
void main() {
    vec4 s = texture(uScene, vUv);
    vec3 c = s.rgb;
    if (uGrade == 1) {
        float luma = dot(c, vec3(0.299, 0.587, 0.114));
        c = mix(vec3(luma), c, uSaturation) * uTint;
        c = (c - 0.5) * uContrast + 0.5 + uBrightness;
        float r = length((vUv - 0.5) * vec2(1.6, 1.0));
        c *= 1.0 - uVignette * smoothstep(0.35, 1.05, r);
    }
    oColor = vec4(clamp(c, 0.0, 1.0), s.a);
}
)";

}  // namespace engine::gfx::shaders
