/*
 * Builds each frame in picture_, an off-screen target that Present copies to the window and
 * ReadPixels copies to memory. For each camera, Render draws the scene into view_, resolves it
 * into resolved_ if it is multisampled, and lets Composite lay the result onto picture_. The
 * interface comes last, so the colour grade does not touch it. Init must succeed first, with an
 * OpenGL context current.
 */
#include "engine/gfx/backend/GlFrame.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/gfx/AntiAliasing.h"
#include "engine/gfx/ColorGrading.h"
#include "engine/gfx/Quality.h"
#include "engine/gfx/backend/Shaders.h"

namespace engine::gfx {
namespace {

const Color kNoCamera = Color::Hex(0x15111A);

// The camera's own wish capped by the quality level: 8 samples with a maximum of 4 give 4. No
// enabled AntiAliasing component means 0, a plain texture target.
int SamplesFor(const Camera& camera) {
    const AntiAliasing* aa = camera.gameObject().GetComponent<AntiAliasing>();
    if (!aa || !aa->Enabled()) return 0;
    return std::min(aa->Samples, Quality::Current().MaxSamples);
}

}  // namespace

bool GlFrame::Init() {
    if (!scene_.Init()) return false;
    if (!grade_.Build("grade", {shaders::kVersion, shaders::kFullscreenVertex}, {shaders::kVersion, shaders::kGradeFragment}))
        return false;
    glGenVertexArrays(1, &emptyVao_);
    return true;
}

void GlFrame::Render(int width, int height, const std::function<void()>& drawInterface) {
    picture_.Ensure(width, height, 0, false);
    picture_.Bind();
    glClearColor(kNoCamera.r, kNoCamera.g, kNoCamera.b, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);

    std::vector<Camera*> cameras = Registry<Camera>::Items();
    // The sort is stable, so cameras of equal Depth keep their registry order and overlap the same
    // way from frame to frame while that order holds.
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->Depth < b->Depth; });
    for (Camera* camera : cameras) {
        int samples = SamplesFor(*camera);
        view_.Ensure(width, height, samples, true);
        scene_.Draw(*camera, view_);
        GLuint texture = view_.Texture();
        // Multisampled storage has no texture to sample, so the blit first averages its samples
        // into a plain one. Source and destination sizes must match for such a blit.
        if (view_.Samples() > 1) {
            resolved_.Ensure(width, height, 0, false);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, view_.Id());
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved_.Id());
            glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            texture = resolved_.Texture();
        }
        Composite(*camera, texture);
    }
    scene_.EndFrame();

    picture_.Bind();
    if (drawInterface) drawInterface();
    drawn_ = true;
}

void GlFrame::Composite(const Camera& camera, GLuint texture) {
    picture_.Bind();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // A DepthOnly view was cleared to zero alpha, so blending keeps the earlier cameras' picture
    // where nothing was drawn. Other views replace the picture completely.
    if (camera.Clear == CameraClear::DepthOnly) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    grade_.Use();
    // Grading is looked up per camera; uGrade is written either way because the program keeps
    // uniform values from the previous camera.
    const ColorGrading* grading = camera.gameObject().GetComponent<ColorGrading>();
    bool on = grading && grading->Enabled();
    grade_.Set("uGrade", on ? 1 : 0);
    if (on) {
        const ColorGrade& g = grading->Grade;
        grade_.Set("uSaturation", g.Saturation);
        grade_.Set("uTint", Vector3(g.Tint.r, g.Tint.g, g.Tint.b));
        grade_.Set("uContrast", g.Contrast);
        grade_.Set("uBrightness", g.Brightness);
        grade_.Set("uVignette", g.Vignette);
    }
    grade_.Set("uScene", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The vertex array carries no attributes; the vertex shader has to derive the three corners
    // itself.
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

void GlFrame::Present(int width, int height) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, picture_.Id());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // If the window's size differs from the picture's, the blit scales it with nearest filtering.
    glBlitFramebuffer(0, 0, picture_.Width(), picture_.Height(), 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

std::vector<std::uint8_t> GlFrame::ReadPixels(int& width, int& height) {
    width = height = 0;
    if (!drawn_) return {};
    width = picture_.Width();
    height = picture_.Height();
    std::vector<std::uint8_t> bottomUp(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, picture_.Id());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // Pictures on disk start at the top row, the card's at the bottom one.
    std::vector<std::uint8_t> rows(bottomUp.size());
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    // Reverses the row order: with height 3, output row 0 comes from row 2, row 1 stays and row 2
    // comes from row 0.
    for (int y = 0; y < height; ++y)
        std::copy_n(bottomUp.data() + static_cast<std::size_t>(height - 1 - y) * stride, stride,
                    rows.data() + static_cast<std::size_t>(y) * stride);
    // The picture is shown opaque whatever the interface left in its alpha.
    for (std::size_t i = 3; i < rows.size(); i += 4) rows[i] = 255;
    return rows;
}

}  // namespace engine::gfx
