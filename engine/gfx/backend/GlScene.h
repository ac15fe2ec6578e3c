#pragma once
// Draws what one camera sees into the bound off-screen target: sky, shadowed and lit meshes,
// their outlines, see-through meshes, lines and particles.

#include <epoxy/gl.h>

#include <vector>

#include "engine/gfx/Camera.h"
#include "engine/gfx/backend/GlMeshCache.h"
#include "engine/gfx/backend/GlProgram.h"

namespace engine::gfx {

class GlFramebuffer;
class MeshRenderer;

class GlScene {
public:
    GlScene() = default;
    GlScene(const GlScene&) = delete;
    GlScene& operator=(const GlScene&) = delete;
    ~GlScene();

    bool Init();
    void Draw(const Camera& camera, const GlFramebuffer& target);
    // Once a frame, after every camera has drawn.
    void EndFrame() { meshes_.Sweep(); }

private:
    struct ColorVertex {
        float position[3];
        float color[4];
        float uv[2];
    };

    Matrix4 ShadowPass(const Camera& camera, const Vector3& lightDir, bool& shadows);
    void DrawSky(const Camera& camera);
    void SetLighting(const Camera& camera, const Vector3& lightDir, const Matrix4& lightViewProj, bool shadows);
    void DrawMesh(GlProgram& program, const MeshRenderer& r);
    void DrawOutlines(const Camera& camera, const GlFramebuffer& target);
    void DrawLines(const Camera& camera);
    void DrawParticles(const Camera& camera);
    void FlushColorVertices(bool soft);

    GlProgram lit_, depth_, outline_, color_, sky_;
    GlMeshCache meshes_;
    GLuint shadowFbo_ = 0, shadowMap_ = 0;
    int shadowSize_ = 0;
    GLuint dynamicVao_ = 0, dynamicVbo_ = 0, emptyVao_ = 0;
    std::vector<ColorVertex> colorVertices_;
    Matrix4 viewProj_{1.f};
};

}  // namespace engine::gfx
