#pragma once
// The interface's drawing pass. Call it inside an active frame of the immediate-mode drawing
// library (the renderer's interface pass): it draws every active canvas, bottom first, into the
// library's background draw list, then runs the immediate-mode passes (debug panels, the scene
// fade) above them.

namespace engine::ui {

void DrawAllCanvases();

}  // namespace engine::ui
