/*
 * Takes the first registered light as the sun and keeps one Environment, shared and changeable by
 * all callers.
 */
#include "engine/gfx/Light.h"

namespace engine::gfx {

DirectionalLight* DirectionalLight::Main() {
    const auto& lights = Registry<DirectionalLight>::Items();
    return lights.empty() ? nullptr : lights.front();
}

Environment& Environment::Current() {
    static Environment env;
    return env;
}

}  // namespace engine::gfx
