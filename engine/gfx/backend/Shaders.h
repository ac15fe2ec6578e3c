#pragma once
// GLSL 3.30 sources of the renderer's programs.

namespace engine::gfx::shaders {

// Every program starts with the version line; mesh vertex programs follow it with the
// placement of a vertex (by the model matrix or by its bone).
extern const char* const kVersion;
extern const char* const kPlacement;

extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
extern const char* const kOutlineVertex;
extern const char* const kOutlineFragment;
extern const char* const kColorVertex;
extern const char* const kColorFragment;
extern const char* const kFullscreenVertex;
extern const char* const kSkyFragment;
extern const char* const kGradeFragment;

}  // namespace engine::gfx::shaders
