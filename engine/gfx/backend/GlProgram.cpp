/*
 * Compiles and links a vertex and a fragment stage into one program and sets its uniforms by name.
 * Build must succeed before the rest is useful. The Set overloads find the location through a
 * per-program cache but write to whichever program is in use, so Use has to come first.
 */
#include "engine/gfx/backend/GlProgram.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"

namespace engine::gfx {
namespace {

// The driver's message about a shader or a program.
template <class GetLength, class GetText>
std::string InfoLog(GLuint id, GetLength getLength, GetText getText) {
    GLint length = 0;
    getLength(id, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed byte is reserved, so an empty log still reads as an empty C string.
    std::vector<char> text(static_cast<std::size_t>(std::max(length, 1)));
    getText(id, length, nullptr, text.data());
    return text.data();
}

GLuint Compile(const char* name, GLenum kind, std::initializer_list<const char*> parts) {
    GLuint s = glCreateShader(kind);
    std::vector<const char*> sources(parts);
    // The parts are joined by the driver as one source; the null length array means each is
    // zero-terminated. A version line therefore has to be in the first part.
    glShaderSource(s, static_cast<GLsizei>(sources.size()), sources.data(), nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        Log::Error(std::string("Shader ") + name + (kind == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                   " does not compile: " + InfoLog(s, glGetShaderiv, glGetShaderInfoLog));
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

bool GlProgram::Build(const char* name, std::initializer_list<const char*> vertex,
                      std::initializer_list<const char*> fragment) {
    // Both stages are compiled before either result is checked, so errors in both reach the log in
    // one go.
    GLuint vs = Compile(name, GL_VERTEX_SHADER, vertex);
    GLuint fs = Compile(name, GL_FRAGMENT_SHADER, fragment);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // Attached shaders are just marked for deletion here and go away together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        Log::Error(std::string("Shader ") + name + " does not link: " + InfoLog(id_, glGetProgramiv, glGetProgramInfoLog));
        glDeleteProgram(id_);
        id_ = 0;
        return false;
    }
    return true;
}

GLint GlProgram::Location(const char* name) {
    auto it = locations_.find(name);
    if (it != locations_.end()) return it->second;
    GLint loc = glGetUniformLocation(id_, name);
    // A missing uniform's location, -1, is cached too; OpenGL silently ignores writes to it, so
    // setting a name the shader does not use is allowed.
    locations_.emplace(name, loc);
    return loc;
}

void GlProgram::Set(const char* name, int v) { glUniform1i(Location(name), v); }
void GlProgram::Set(const char* name, float v) { glUniform1f(Location(name), v); }
void GlProgram::Set(const char* name, const Vector2& v) { glUniform2fv(Location(name), 1, glm::value_ptr(v)); }
void GlProgram::Set(const char* name, const Vector3& v) { glUniform3fv(Location(name), 1, glm::value_ptr(v)); }
void GlProgram::Set(const char* name, const Vector4& v) { glUniform4fv(Location(name), 1, glm::value_ptr(v)); }
void GlProgram::Set(const char* name, const Matrix4& m) {
    // GL_FALSE because glm already stores matrices by column, as OpenGL expects.
    glUniformMatrix4fv(Location(name), 1, GL_FALSE, glm::value_ptr(m));
}

void GlProgram::Set(const char* name, const Matrix4* matrices, int count) {
    // Reads count matrices in a row from the pointer, so the array must be contiguous and hold at
    // least that many.
    glUniformMatrix4fv(Location(name), count, GL_FALSE, glm::value_ptr(matrices[0]));
}

}  // namespace engine::gfx
