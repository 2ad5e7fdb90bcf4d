#include "engine/render/shader.h"

#include <atomic>
#include <map>

#include "engine/core/log.h"

namespace engine {

namespace {

uint64_t NextShaderId() {
    static std::atomic<uint64_t> next{1};
    return next++;
}

// GLSL bodies valid as "#version 330 core" and "#version 300 es" alike.
constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_Uv;
uniform mat4 u_Model;
uniform mat4 u_ViewProj;
uniform mat3 u_NormalMatrix;
out vec3 v_Normal;
out vec2 v_Uv;
void main() {
    v_Normal = u_NormalMatrix * a_Normal;
    // Images are uploaded top row first; mesh uvs have v = 0 at the bottom.
    v_Uv = vec2(a_Uv.x, 1.0 - a_Uv.y);
    gl_Position = u_ViewProj * (u_Model * vec4(a_Position, 1.0));
}
)";

constexpr const char* kLitFragment = R"(
in vec3 v_Normal;
in vec2 v_Uv;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec3 u_LightDir;
uniform vec3 u_LightColor;
uniform vec3 u_Ambient;
out vec4 o_Color;
void main() {
    vec4 albedo = texture(_MainTex, v_Uv) * _Color;
    vec3 n = normalize(v_Normal);
    float diffuse = max(dot(n, u_LightDir), 0.0);
    o_Color = vec4(albedo.rgb * (u_Ambient + u_LightColor * diffuse), albedo.a);
}
)";

constexpr const char* kUnlitFragment = R"(
in vec3 v_Normal;
in vec2 v_Uv;
uniform sampler2D _MainTex;
uniform vec4 _Color;
out vec4 o_Color;
void main() {
    o_Color = texture(_MainTex, v_Uv) * _Color;
}
)";

// Particle quads come in world space with a colour per corner (locations 0, 2 and 3).
constexpr const char* kParticleVertex = R"(
layout(location = 0) in vec3 a_Position;
layout(location = 2) in vec2 a_Uv;
layout(location = 3) in vec4 a_Color;
uniform mat4 u_ViewProj;
out vec2 v_Uv;
out vec4 v_Color;
void main() {
    v_Uv = a_Uv;
    v_Color = a_Color;
    gl_Position = u_ViewProj * vec4(a_Position, 1.0);
}
)";

constexpr const char* kParticleFragment = R"(
in vec2 v_Uv;
in vec4 v_Color;
uniform sampler2D _MainTex;
uniform vec4 _Color;
out vec4 o_Color;
void main() {
    o_Color = texture(_MainTex, v_Uv) * _Color * v_Color;
}
)";

std::shared_ptr<Shader> Make(const char* name, const char* fragment, BlendMode blend, int queue,
                             bool cull) {
    return std::make_shared<Shader>(name, kMeshVertex, fragment, blend, queue, cull);
}

const std::map<std::string, std::shared_ptr<Shader>, std::less<>>& BuiltIns() {
    static const std::map<std::string, std::shared_ptr<Shader>, std::less<>> shaders = {
        {"Lit", Make("Lit", kLitFragment, BlendMode::Opaque, RenderQueue::kGeometry, true)},
        {"Lit/Transparent", Make("Lit/Transparent", kLitFragment, BlendMode::AlphaBlend,
                                 RenderQueue::kTransparent, true)},
        {"Unlit", Make("Unlit", kUnlitFragment, BlendMode::Opaque, RenderQueue::kGeometry, true)},
        // Text and sprites in the world are seen from both sides.
        {"Unlit/Transparent", Make("Unlit/Transparent", kUnlitFragment, BlendMode::AlphaBlend,
                                   RenderQueue::kTransparent, false)},
        {"Particles",
         std::make_shared<Shader>("Particles", kParticleVertex, kParticleFragment,
                                  BlendMode::AlphaBlend, RenderQueue::kTransparent, false)},
    };
    return shaders;
}

}  // namespace

Shader::Shader(std::string name, std::string vertexSource, std::string fragmentSource,
               BlendMode blend, int renderQueue, bool cullBack)
    : _name(std::move(name)),
      _id(NextShaderId()),
      _vertexSource(std::move(vertexSource)),
      _fragmentSource(std::move(fragmentSource)),
      _blend(blend),
      _renderQueue(renderQueue),
      _cullBack(cullBack) {}

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
    const auto& all = BuiltIns();
    if (auto it = all.find(name); it != all.end())
        return it->second;
    Log::Warning("shader '{}' is unknown; using \"Lit\"", name);
    return all.find("Lit")->second;
}

}  // namespace engine
