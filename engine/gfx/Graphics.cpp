/*
 * Owns the window, the frame renderer and the interface backends, and ties them to the runtime's
 * loop. Start creates them in order of dependence and adds two hooks: one pumps window events at
 * the start of a frame, the other draws the world with the interface, presents it and swaps.
 * Shutdown takes this down from the hooks back to the window. All of it shares one state, whose
 * window pointer tells whether graphics are running.
 */
#include "engine/gfx/Graphics.h"

#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include <memory>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/Fonts.h"
#include "engine/gfx/Quality.h"
#include "engine/gfx/Renderer.h"
#include "engine/gfx/backend/Backend.h"
#include "engine/gfx/backend/GlFrame.h"
#include "engine/gfx/backend/Window.h"
#include "engine/gfx/backend/WorldOverlay.h"

namespace engine::gfx {
namespace {

struct State {
    std::unique_ptr<Window> window;
    std::unique_ptr<GlFrame> frame;
    bool imgui = false;
    Runtime::HookId pumpHook = 0, drawHook = 0;
};

State& St() {
    static State s;
    return s;
}

void StyleInterface() {
    ImGuiStyle& style = ImGui::GetStyle();
    ImGui::StyleColorsDark(&style);
    style.WindowRounding = 8.f;
    style.FrameRounding = 5.f;
    style.GrabRounding = 5.f;
    style.WindowBorderSize = 0.f;
    style.Colors[ImGuiCol_WindowBg] = ImVec4(0.10f, 0.08f, 0.13f, 0.92f);
    style.Colors[ImGuiCol_Button] = ImVec4(0.84f, 0.27f, 0.25f, 0.85f);
    style.Colors[ImGuiCol_ButtonHovered] = ImVec4(0.93f, 0.40f, 0.33f, 1.f);
    style.Colors[ImGuiCol_ButtonActive] = ImVec4(0.70f, 0.20f, 0.20f, 1.f);
}

void Draw() {
    auto& s = St();
    s.window->SetSwapInterval(Quality::VSyncCount());
    const int w = s.window->Width(), h = s.window->Height();
    // With no area to draw on the frame is skipped whole: nothing is swapped or counted.
    if (w <= 0 || h <= 0) return;
    s.frame->Render(w, h, [] {
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        // Overlay and passes issue interface calls, so they must stay between NewFrame and Render.
        if (const Camera* camera = Camera::Main()) WorldOverlay::Draw(*camera);
        Renderer::RunImGuiPasses();
        ImGui::Render();
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    });
    s.frame->Present(w, h);
    s.window->Swap();
    Renderer::CountFrame();
}

}  // namespace

bool Graphics::Start(const GraphicsSettings& settings) {
    auto& s = St();
    if (s.window) return true;
    if (Application::IsBatchMode()) return false;
    // Window and frame stay local until every step has succeeded, so a failed Start leaves
    // IsStarted false. Being declared later, the frame is destroyed before the window on an early
    // return.
    auto window = std::make_unique<Window>();
    if (!window->Open(settings)) return false;
    auto frame = std::make_unique<GlFrame>();
    if (!frame->Init()) {
        Log::Error("Graphics: the renderer could not be set up");
        return false;
    }
    // Creates the interface context if there is none; the styling and both backends below need it.
    Fonts::Ensure();
    StyleInterface();
    if (!ImGui_ImplSDL2_InitForOpenGL(window->Handle(), window->Context()) || !ImGui_ImplOpenGL3_Init("#version 330 core")) {
        Log::Error("Graphics: the interface layer could not be set up");
        return false;
    }
    s.imgui = true;
    s.window = std::move(window);
    s.frame = std::move(frame);
    s.pumpHook = Runtime::Get().AddHook(FramePhase::FrameStart, [] { St().window->Pump(); }, -100);
    s.drawHook = Runtime::Get().AddHook(FramePhase::Render, Draw, 0);
    Renderer::SetActive(true);
    return true;
}

void Graphics::Shutdown() {
    auto& s = St();
    if (!s.window) return;
    // The hooks use the window and frame without a null check, so they go before either is
    // released.
    Runtime::Get().RemoveHook(s.pumpHook);
    Runtime::Get().RemoveHook(s.drawHook);
    if (s.imgui) {
        // The backends are closed while the window and its OpenGL context still exist; the frame
        // follows, and the window goes last.
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        s.imgui = false;
    }
    s.frame.reset();
    s.window.reset();
    Renderer::SetActive(false);
}

bool Graphics::IsStarted() { return St().window != nullptr; }

std::vector<std::uint8_t> backend::ReadFramePixels(int& width, int& height) {
    width = height = 0;
    // Before Start or after Shutdown the result is an empty vector with a size of 0 by 0.
    if (!St().frame) return {};
    return St().frame->ReadPixels(width, height);
}

}  // namespace engine::gfx
