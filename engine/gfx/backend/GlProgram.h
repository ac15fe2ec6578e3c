#pragma once
// A linked shader program and its uniforms, looked up once by name.

#include <epoxy/gl.h>

#include <initializer_list>
#include <string>
#include <unordered_map>

#include "engine/core/Math.h"
#include "engine/gfx/Color.h"

namespace engine::gfx {

class GlProgram {
public:
    GlProgram() = default;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;
    ~GlProgram();

    // Compiles the parts of each stage in order and links; on failure logs the driver's
    // message and returns false.
    bool Build(const char* name, std::initializer_list<const char*> vertex, std::initializer_list<const char*> fragment);
    void Use() const { glUseProgram(id_); }
    GLuint Id() const { return id_; }

    void Set(const char* name, int v);
    void Set(const char* name, float v);
    void Set(const char* name, const Vector2& v);
    void Set(const char* name, const Vector3& v);
    void Set(const char* name, const Vector4& v);
    void Set(const char* name, const Color& c) { Set(name, Vector4(c.r, c.g, c.b, c.a)); }
    void Set(const char* name, const Matrix4& m);
    void Set(const char* name, const Matrix4* matrices, int count);

private:
    GLint Location(const char* name);

    GLuint id_ = 0;
    std::unordered_map<std::string, GLint> locations_;
};

}  // namespace engine::gfx
