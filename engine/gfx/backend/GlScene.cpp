/*
 * Draws one camera's view of the registered meshes, lines and particles into a given target. Draw
 * first fills a shadow map from the light, then paints the background, opaque meshes, outlines,
 * see-through meshes, lines and particles, each step relying on the depth and blend state left by
 * the one before. Meshes go through the mesh cache, while lines and particles are turned into
 * triangles in colorVertices_ and sent by FlushColorVertices. viewProj_ is set once per Draw and
 * shared by the steps after the sky. Init must have succeeded before the first Draw.
 */
#include "engine/gfx/backend/GlScene.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/gfx/Light.h"
#include "engine/gfx/LineRenderer.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/gfx/ParticleSystem.h"
#include "engine/gfx/Quality.h"
#include "engine/gfx/backend/Gl.h"
#include "engine/gfx/backend/GlFramebuffer.h"
#include "engine/gfx/backend/Shaders.h"

namespace engine::gfx {
namespace {

// Stands in when no main directional light exists, so a scene without one is still lit, from
// above.
const Vector3 kDefaultLightDir = glm::normalize(Vector3(-0.45f, -1.f, 0.35f));

Vector3 LightDirection() {
    if (DirectionalLight* l = DirectionalLight::Main()) return glm::normalize(l->transform().Forward());
    return kDefaultLightDir;
}

// Places the renderer's mesh: by its object's transform, or by its bones' for a mesh that bends.
void BindTransform(GlProgram& program, const MeshRenderer& r) {
    // Both sides are needed: bone indices in the mesh and bone objects on the renderer. With just
    // one, the mesh is placed rigidly.
    const bool skinned = !r.GetMesh()->Bones.empty() && !r.Bones.empty();
    program.Set("uSkinned", skinned ? 1 : 0);
    if (skinned) {
        Matrix4 bones[MeshRenderer::kMaxBones];
        const Matrix4 fallback = r.transform().LocalToWorld();
        // The whole array is uploaded, so each slot gets a value; an absent bone follows the
        // renderer's own object instead of leaving an uninitialised matrix.
        for (int i = 0; i < MeshRenderer::kMaxBones; ++i) {
            GameObject* bone = i < static_cast<int>(r.Bones.size()) ? r.Bones[static_cast<std::size_t>(i)].get() : nullptr;
            bones[i] = bone ? bone->transform().LocalToWorld() : fallback;
        }
        program.Set("uBones", bones, MeshRenderer::kMaxBones);
        return;
    }
    const Matrix4 model = r.transform().LocalToWorld();
    program.Set("uModel", model);
    // The inverse transpose keeps normals perpendicular under uneven scale: stretching x by 2
    // scales a normal's x by 0.5. A scale of zero on an axis has no inverse.
    program.Set("uNormalMatrix", glm::transpose(glm::inverse(model)));
}

// Position along a line from 0 to 1: three points give 0, 0.5 and 1. A single point gives 0 rather
// than dividing by zero.
float ShareOf(std::size_t i, std::size_t count) {
    return count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0.f;
}

}  // namespace

GlScene::~GlScene() {
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowMap_) glDeleteTextures(1, &shadowMap_);
    if (dynamicVao_) glDeleteVertexArrays(1, &dynamicVao_);
    if (dynamicVbo_) glDeleteBuffers(1, &dynamicVbo_);
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
}

bool GlScene::Init() {
    using namespace shaders;
    if (!lit_.Build("lit", {kVersion, kPlacement, kLitVertex}, {kVersion, kLitFragment}) ||
        !depth_.Build("depth", {kVersion, kPlacement, kDepthVertex}, {kVersion, kDepthFragment}) ||
        !outline_.Build("outline", {kVersion, kPlacement, kOutlineVertex}, {kVersion, kOutlineFragment}) ||
        !color_.Build("color", {kVersion, kColorVertex}, {kVersion, kColorFragment}) ||
        !sky_.Build("sky", {kVersion, kFullscreenVertex}, {kVersion, kSkyFragment}))
        return false;
    glGenVertexArrays(1, &emptyVao_);
    glGenVertexArrays(1, &dynamicVao_);
    glGenBuffers(1, &dynamicVbo_);
    // The vertex array remembers this buffer and layout, so later flushes need only refill the
    // buffer.
    glBindVertexArray(dynamicVao_);
    glBindBuffer(GL_ARRAY_BUFFER, dynamicVbo_);
    FloatAttribute(0, 3, sizeof(ColorVertex), offsetof(ColorVertex, position));
    FloatAttribute(1, 4, sizeof(ColorVertex), offsetof(ColorVertex, color));
    FloatAttribute(2, 2, sizeof(ColorVertex), offsetof(ColorVertex, uv));
    glBindVertexArray(0);
    return true;
}

void GlScene::Draw(const Camera& camera, const GlFramebuffer& target) {
    const Vector3 lightDir = LightDirection();
    bool shadows = false;
    // Runs before the target is bound, because it switches to its own framebuffer and viewport.
    Matrix4 lightViewProj = ShadowPass(camera, lightDir, shadows);

    target.Bind();
    // The world is seen mirrored along z (x right, y up, z forward): its front faces turn
    // clockwise on screen.
    glFrontFace(GL_CW);
    // Clearing obeys the write masks, so they must be open before glClear.
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Zero alpha marks untouched pixels, which lets the later compositing show earlier cameras
    // through them.
    if (camera.Clear == CameraClear::DepthOnly) glClearColor(0.f, 0.f, 0.f, 0.f);
    else glClearColor(camera.ClearColor.r, camera.ClearColor.g, camera.ClearColor.b, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (camera.Clear == CameraClear::Sky) DrawSky(camera);

    viewProj_ = camera.ViewProjection();
    // Set after the sky, which switches depth testing and culling off.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);

    lit_.Use();
    SetLighting(camera, lightDir, lightViewProj, shadows);
    const auto& renderers = Registry<MeshRenderer>::Items();
    std::vector<const MeshRenderer*> transparent;
    for (const MeshRenderer* r : renderers) {
        if (!r->GetMesh()) continue;
        if (r->ActiveMaterial().Transparent) {
            transparent.push_back(r);
            continue;
        }
        DrawMesh(lit_, *r);
    }
    DrawOutlines(camera, target);

    // See-through surfaces, the farthest first, over the opaque scene.
    const Vector3 eye = camera.transform().Position();
    // Ordered by object position, not per triangle, so large or crossing surfaces are sorted only
    // approximately.
    std::sort(transparent.begin(), transparent.end(), [&](const MeshRenderer* a, const MeshRenderer* b) {
        return Distance(a->transform().Position(), eye) > Distance(b->transform().Position(), eye);
    });
    if (!transparent.empty()) {
        glEnable(GL_BLEND);
        // Alpha has its own factors so that coverage adds up: 0.5 drawn over 0.5 gives 0.5 + 0.5 *
        // 0.5 = 0.75, where the colour factors would give 0.5.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Still tested against opaque depth but not written, so one see-through surface does not
        // cut away another.
        glDepthMask(GL_FALSE);
        // The outline program was in use. The lighting uniforms set earlier are still stored in
        // lit_.
        lit_.Use();
        for (const MeshRenderer* r : transparent) DrawMesh(lit_, *r);
        glDepthMask(GL_TRUE);
    }

    // Ribbons and particle quads have no meaningful back side, so both windings are drawn.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    DrawLines(camera);
    DrawParticles(camera);
    // The next Draw clears the shadow map's depth before it sets the mask itself, so leaving
    // writes off here would keep that clear from working.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

Matrix4 GlScene::ShadowPass(const Camera& camera, const Vector3& lightDir, bool& shadows) {
    const DirectionalLight* light = DirectionalLight::Main();
    const int size = Quality::Current().ShadowMapSize;
    // A size of 0 turns shadows off. With no main light, the default direction still casts them.
    shadows = size > 0 && (!light || light->Shadows);
    if (!shadows) return Matrix4(1.f);
    // The texture is remade only when the quality setting changes its size; the framebuffer object
    // is kept.
    if (size != shadowSize_) {
        if (!shadowFbo_) glGenFramebuffers(1, &shadowFbo_);
        if (shadowMap_) glDeleteTextures(1, &shadowMap_);
        glGenTextures(1, &shadowMap_);
        glBindTexture(GL_TEXTURE_2D, shadowMap_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
        SmoothClampedTexture();
        // Sampling returns the result of a depth comparison instead of the depth, and linear
        // filtering can then blend neighbouring results into softer edges.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
        // There is no colour attachment, so colour drawing and reading are turned off for this
        // framebuffer.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        shadowSize_ = size;
    }

    // The shadowed square follows where the camera looks on the ground; it moves in whole
    // texels of the map so that shadow edges do not crawl as the camera glides.
    const Transform& ct = camera.transform();
    Vector3 eye = ct.Position(), forward = ct.Forward();
    // Distance along the view to the ground plane y = 0, at most 60: an eye at height 10 with
    // forward.y of -0.5 gives 20. A level or upward view never gets there usefully, so 15 is used.
    float along = forward.y < -0.05f ? std::min(-eye.y / forward.y, 60.f) : 15.f;
    Vector3 focus = eye + forward * along;
    const float reach = Environment::Current().ShadowDistance;
    // lookAt breaks down when up is parallel to the view direction, so a nearly vertical light
    // takes another axis.
    Vector3 up = std::abs(lightDir.y) > 0.99f ? kForward : kUp;
    // Placed at the origin, this view depends on the light's direction alone. The texel grid
    // therefore stays fixed in the world while the camera moves, which the snapping below needs.
    Matrix4 lightView = glm::lookAt(Vector3(0.f), lightDir, up);
    Vector3 f = Vector3(lightView * Vector4(focus, 1.f));
    // World size of one texel. With a reach of 32 and a size of 1024 it is 0.0625, and an x of
    // 1.30 snaps down to 20 texels, 1.25.
    float texel = 2.f * reach / static_cast<float>(size);
    f.x = std::floor(f.x / texel) * texel;
    f.y = std::floor(f.y / texel) * texel;
    // The light looks along negative z, so the focus lies at depth -f.z. The range covers 80 units
    // on either side of it, so casters outside the viewed area towards the light still count.
    Matrix4 lightProj = glm::ortho(f.x - reach, f.x + reach, f.y - reach, f.y + reach, -f.z - 80.f, -f.z + 80.f);
    Matrix4 lightViewProj = lightProj * lightView;

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, size, size);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Both faces are drawn, so open or single-sided meshes cast shadows as well.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes stored depths slightly away from the light, so surfaces do not shadow themselves
    // through rounding. It is switched off after the loop to keep the scene's own depths exact.
    glPolygonOffset(1.5f, 3.f);
    depth_.Use();
    depth_.Set("uLightViewProj", lightViewProj);
    for (const MeshRenderer* r : Registry<MeshRenderer>::Items()) {
        const Material& m = r->ActiveMaterial();
        if (!r->GetMesh() || !m.CastShadows || m.Transparent) continue;
        DrawMesh(depth_, *r);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    return lightViewProj;
}

void GlScene::DrawSky(const Camera& camera) {
    // With depth testing off, nothing is written to the depth buffer either, so later geometry
    // covers the sky at any distance.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    sky_.Use();
    sky_.Set("uHorizon", Vector3(camera.ClearColor.r, camera.ClearColor.g, camera.ClearColor.b));
    sky_.Set("uZenith", Vector3(camera.SkyColor.r, camera.SkyColor.g, camera.SkyColor.b));
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

// Expects lit_ to be in use and viewProj_ to be current. The values serve both the opaque and the
// see-through pass.
void GlScene::SetLighting(const Camera& camera, const Vector3& lightDir, const Matrix4& lightViewProj, bool shadows) {
    const DirectionalLight* light = DirectionalLight::Main();
    const Environment& env = Environment::Current();
    auto rgb = [](const Color& c) { return Vector3(c.r, c.g, c.b); };
    lit_.Set("uViewProj", viewProj_);
    lit_.Set("uLightViewProj", lightViewProj);
    lit_.Set("uLightDir", lightDir);
    lit_.Set("uLightColor", rgb(light ? light->LightColor : DirectionalLight().LightColor));
    lit_.Set("uLightIntensity", light ? light->Intensity : 1.f);
    // Strength is 0 without shadows, the light's own value when there is one, and 0.65 for the
    // default light.
    lit_.Set("uShadowStrength", shadows ? (light ? light->ShadowStrength : 0.65f) : 0.f);
    lit_.Set("uShadows", shadows ? 1 : 0);
    // shadowSize_ stays 0 until a shadow map is first made, hence the guard against dividing by
    // zero.
    lit_.Set("uShadowTexel", shadowSize_ > 0 ? 1.f / static_cast<float>(shadowSize_) : 0.f);
    lit_.Set("uShadowMap", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadows ? shadowMap_ : 0);
    lit_.Set("uSky", rgb(env.AmbientSky));
    lit_.Set("uGround", rgb(env.AmbientGround));
    lit_.Set("uAmbient", env.AmbientIntensity);
    lit_.Set("uRim", rgb(env.RimColor));
    lit_.Set("uRimIntensity", env.RimIntensity);
    lit_.Set("uCameraPos", camera.transform().Position());
    // Fog takes the clear colour, which DrawSky also uses for the horizon, so distant objects fade
    // into the background.
    lit_.Set("uFogColor", rgb(camera.ClearColor));
    lit_.Set("uFog", Vector2(env.FogStart, env.FogEnd));
}

void GlScene::DrawMesh(GlProgram& program, const MeshRenderer& r) {
    const GlMesh& mesh = meshes_.Get(r.GetMesh());
    if (!mesh.indexCount) return;
    BindTransform(program, r);
    // The depth pass shares this method but gets no material values; the program's address tells
    // the two apart.
    if (&program == &lit_) {
        const Material& m = r.ActiveMaterial();
        program.Set("uBase", m.BaseColor);
        program.Set("uEmission", Vector3(m.Emission.r, m.Emission.g, m.Emission.b));
        program.Set("uGloss", m.Glossiness);
        program.Set("uLit", m.Lit ? 1 : 0);
    }
    glBindVertexArray(mesh.vao);
    glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
}

void GlScene::DrawOutlines(const Camera& /*camera*/, const GlFramebuffer& target) {
    // Pixel widths are given for a 720-line screen.
    const float scale = static_cast<float>(target.Height()) / 720.f;
    outline_.Use();
    outline_.Set("uViewProj", viewProj_);
    outline_.Set("uViewport", Vector2(static_cast<float>(target.Width()), static_cast<float>(target.Height())));
    // Only back faces are drawn. Where the mesh's own surface is nearer, the depth test hides
    // them, leaving a rim around the shape. Culling is set back afterwards for the see-through
    // pass.
    glCullFace(GL_FRONT);
    for (const MeshRenderer* r : Registry<MeshRenderer>::Items()) {
        const Material& m = r->ActiveMaterial();
        if (!r->GetMesh() || m.OutlineWidth <= 0.f || m.Transparent) continue;
        const GlMesh& mesh = meshes_.Get(r->GetMesh());
        BindTransform(outline_, *r);
        outline_.Set("uWidth", m.OutlineWidth * scale);
        outline_.Set("uColor", m.OutlineColor);
        glBindVertexArray(mesh.vao);
        glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
    }
    glCullFace(GL_BACK);
}

void GlScene::DrawLines(const Camera& camera) {
    const Vector3 eye = camera.transform().Position();
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (const LineRenderer* line : Registry<LineRenderer>::Items()) {
        std::vector<Vector3> points = line->WorldPositions();
        if (points.size() < 2) continue;
        // Repeating the first point adds the closing segment; widths and colours then run over the
        // full loop.
        if (line->Loop) points.push_back(points.front());
        const std::size_t n = points.size();
        auto vertex = [&](std::size_t i, float side) {
            const Vector3& p = points[i];
            // Direction between both neighbours, so adjoining segments share their edge at a bend.
            // The ends use their single neighbour: point 0 takes points[1] - points[0].
            Vector3 tangent = points[std::min(i + 1, n - 1)] - points[i > 0 ? i - 1 : 0];
            Vector3 toEye = eye - p;
            float distance = glm::length(toEye);
            toEye = distance > 1e-5f ? toEye / distance : kUp;
            Vector3 across = glm::cross(tangent, toEye);
            // A line pointing straight at the eye, or repeated points, gives no sideways
            // direction, so a fixed one avoids normalising a zero vector.
            across = glm::length(across) > 1e-6f ? glm::normalize(across) : kRight;
            float t = ShareOf(i, n);
            float width = line->StartWidth + (line->EndWidth - line->StartWidth) * t;
            // The shift towards the eye lifts the line off surfaces it lies on; the cap at half
            // the distance keeps it from passing the eye. A width of 0.4 moves each edge 0.2 from
            // the centre.
            Vector3 at = p + toEye * std::min(line->DepthBias, distance * 0.5f) + across * (width * 0.5f * side);
            Color c = line->ColorAt(t);
            colorVertices_.push_back(ColorVertex{{at.x, at.y, at.z}, {c.r, c.g, c.b, c.a}, {t, side > 0.f ? 1.f : 0.f}});
        };
        // Two triangles per segment, six vertices: three points give 12.
        for (std::size_t i = 0; i + 1 < n; ++i) {
            vertex(i, -1.f), vertex(i, 1.f), vertex(i + 1, 1.f);
            vertex(i, -1.f), vertex(i + 1, 1.f), vertex(i + 1, -1.f);
        }
    }
    FlushColorVertices(false);
}

void GlScene::DrawParticles(const Camera& camera) {
    const Transform& ct = camera.transform();
    const Vector3 right = ct.Right(), up = ct.Up(), eye = ct.Position();
    std::vector<const ParticleSystem*> additive, blended;
    for (const ParticleSystem* p : Registry<ParticleSystem>::Items()) {
        if (p->ParticleCount() == 0) continue;
        (p->Settings.Blend == ParticleBlend::Additive ? additive : blended).push_back(p);
    }
    // Blended systems are sorted farthest first by object position. Additive ones need no order,
    // since sums come out the same either way.
    std::sort(blended.begin(), blended.end(), [&](const ParticleSystem* a, const ParticleSystem* b) {
        return Distance(a->transform().Position(), eye) > Distance(b->transform().Position(), eye);
    });
    auto emit = [&](const ParticleSystem& system) {
        const ParticleSettings& s = system.Settings;
        // World-space particles already hold final positions; the others move with their system's
        // object.
        const Matrix4 toWorld = s.WorldSpace ? Matrix4(1.f) : system.transform().LocalToWorld();
        for (const Particle& p : system.Particles()) {
            float t = std::clamp(p.Age / p.Lifetime, 0.f, 1.f);
            Color c = Lerp(s.StartColor, s.EndColor, t);
            // EndSize is a factor on the particle's own size: a size of 0.4 and an EndSize of 0.5
            // give a half width of 0.1 at the end of its life.
            float half = p.Size * (1.f + (s.EndSize - 1.f) * t) * 0.5f;
            Vector3 center = Vector3(toWorld * Vector4(p.Position, 1.f));
            Vector3 corners[4] = {center - right * half - up * half, center + right * half - up * half,
                                  center + right * half + up * half, center - right * half + up * half};
            const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            // Splits the quad into triangles 0 1 2 and 0 2 3, as the batch is drawn without
            // indices.
            for (int k : {0, 1, 2, 0, 2, 3}) {
                const Vector3& q = corners[k];
                colorVertices_.push_back(ColorVertex{{q.x, q.y, q.z}, {c.r, c.g, c.b, c.a}, {uv[k][0], uv[k][1]}});
            }
        }
    };
    // Additive light leaves the target's alpha unchanged, so a glow does not count as coverage.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    for (const ParticleSystem* p : additive) emit(*p);
    // Blending applies at draw time, so the additive batch must be sent before the blend function
    // changes.
    FlushColorVertices(true);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (const ParticleSystem* p : blended) emit(*p);
    FlushColorVertices(true);
}

// Sends the collected triangles in one draw and empties the list for the next batch. Blend state
// is the caller's choice; soft only sets a shader switch, on for particles and off for lines.
void GlScene::FlushColorVertices(bool soft) {
    if (colorVertices_.empty()) return;
    color_.Use();
    color_.Set("uViewProj", viewProj_);
    color_.Set("uSoft", soft ? 1 : 0);
    glBindVertexArray(dynamicVao_);
    glBindBuffer(GL_ARRAY_BUFFER, dynamicVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(colorVertices_.size() * sizeof(ColorVertex)),
                 colorVertices_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(colorVertices_.size()));
    colorVertices_.clear();
}

}  // namespace engine::gfx
