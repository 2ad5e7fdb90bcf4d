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

// Light brighter than white scaled down as a whole rather than clipped channel by channel, so a
// sunlit colour keeps its hue.
#define KEEP_HUE                                  \
    "vec3 KeepHue(vec3 c) {\n"                    \
    "    float peak = max(max(c.r, c.g), c.b);\n" \
    "    return peak > 1.0 ? c / peak : c;\n"     \
    "}\n"

// What a mesh's vertex stage is given: the mesh's attributes at the locations the backend binds
// them to, and the draw's transforms.
#define MESH_VERTEX_INPUTS                       \
    "layout(location = 0) in vec3 a_Position;\n" \
    "layout(location = 1) in vec3 a_Normal;\n"   \
    "layout(location = 2) in vec2 a_Uv;\n"       \
    "uniform mat4 u_Model;\n"                    \
    "uniform mat4 u_ViewProj;\n"                 \
    "uniform mat3 u_NormalMatrix;\n"
constexpr const char* kMeshVertex = MESH_VERTEX_INPUTS R"(
out vec3 v_Normal;
out vec2 v_Uv;
out highp vec3 v_WorldPos;
void main() {
    v_Normal = u_NormalMatrix * a_Normal;
    // Images are uploaded top row first; mesh uvs have v = 0 at the bottom.
    v_Uv = vec2(a_Uv.x, 1.0 - a_Uv.y);
    vec4 world = u_Model * vec4(a_Position, 1.0);
    v_WorldPos = world.xyz;
    gl_Position = u_ViewProj * world;
}
)";

// Sky from above and a dimmer bounce from the floor below, the sun, and a soft rim of light
// where the surface turns away from the eye, so round shapes read against the floor.
constexpr const char* kLitFragment = R"(
in vec3 v_Normal;
in vec2 v_Uv;
in highp vec3 v_WorldPos;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec3 u_LightDir;
uniform vec3 u_LightColor;
uniform vec3 u_Ambient;
uniform highp vec3 u_CameraPos;
out vec4 o_Color;
)" KEEP_HUE R"(
void main() {
    vec4 albedo = texture(_MainTex, v_Uv) * _Color;
    vec3 n = normalize(v_Normal);
    vec3 v = normalize(u_CameraPos - v_WorldPos);
    float diffuse = max(dot(n, u_LightDir), 0.0);
    float hemi = 0.8 + 0.35 * n.y;
    float facing = max(dot(n, v), 0.0);
    float rim = pow(1.0 - facing, 3.0);
    vec3 color = albedo.rgb * (u_Ambient * hemi + u_LightColor * diffuse);
    color += rim * 0.3 * (u_Ambient + u_LightColor * 0.5);
    o_Color = vec4(KeepHue(color), albedo.a);
}
)";

// Strands: darker at the root, a highlight band from the sun, a tone of their own (_Tone) and a
// dark edge of their own colour. Tubes built with v along the whole length, tip first, put the
// root at the top of the uv range.
constexpr const char* kHairFragment = R"(
in vec3 v_Normal;
in vec2 v_Uv;
in highp vec3 v_WorldPos;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float _Tone;
uniform vec3 u_LightDir;
uniform vec3 u_LightColor;
uniform vec3 u_Ambient;
uniform highp vec3 u_CameraPos;
out vec4 o_Color;
)" KEEP_HUE R"(
void main() {
    // Unset, the tone is that of the colour itself.
    vec3 base = (texture(_MainTex, v_Uv) * _Color).rgb * (_Tone > 0.0 ? _Tone : 1.0);
    float fromRoot = v_Uv.y;
    float root = mix(0.6, 1.0, smoothstep(0.0, 0.12, fromRoot));
    vec3 n = normalize(v_Normal);
    vec3 v = normalize(u_CameraPos - v_WorldPos);
    float diffuse = max(dot(n, u_LightDir), 0.0);
    vec3 h = normalize(u_LightDir + v);
    float band = pow(max(dot(n, h), 0.0), 20.0) * 0.45;
    vec3 color = base * root * (u_Ambient * (0.8 + 0.3 * n.y) + u_LightColor * diffuse);
    // Tinted by the strand, so the shine never washes out the look's colour.
    color += u_LightColor * band * root * (base * 0.6 + 0.25);
    float facing = max(dot(n, v), 0.0);
    color = mix(base * 0.18, color, smoothstep(0.15, 0.5, facing));
    o_Color = vec4(KeepHue(color), 1.0);
}
)";

// A strand pressed flat onto the floor (at _FloorY) and widened by _Spread, in _ShadowColor (not
// _Color, which the strand's own overrides set), dark where the
// strand lies and fading at its sides: the shadow it casts and the dark line that edges it.
// Drawn as a second pass of the strand's own mesh.
constexpr const char* kContactShadowVertex = MESH_VERTEX_INPUTS R"(
uniform float _FloorY;
uniform float _Spread;
out float v_Core;
void main() {
    vec3 n = normalize(u_NormalMatrix * a_Normal);
    vec4 world = u_Model * vec4(a_Position, 1.0);
    // Straight down, so the edge it draws stays on the strand wherever the light is; out from
    // the strand's sides by _Spread.
    vec2 side = n.xz;
    float sideLength = length(side);
    world.xz += (sideLength > 0.001 ? side / sideLength : vec2(0.0)) * _Spread * sideLength;
    world.y = _FloorY + 0.01;
    v_Core = 1.0 - sideLength;
    gl_Position = u_ViewProj * world;
}
)";

constexpr const char* kContactShadowFragment = R"(
in float v_Core;
uniform vec4 _ShadowColor;
out vec4 o_Color;
void main() {
    float a = _ShadowColor.a * mix(0.55, 1.0, smoothstep(0.0, 0.7, v_Core));
    o_Color = vec4(_ShadowColor.rgb, a);
}
)";

// An outline: the mesh grown along its normals by _OutlineWidth and drawn from its inside faces
// in _OutlineColor, so a rim of that colour shows around the mesh drawn normally.
constexpr const char* kOutlineVertex = MESH_VERTEX_INPUTS R"(
uniform float _OutlineWidth;
void main() {
    vec4 world = u_Model * vec4(a_Position, 1.0);
    world.xyz += normalize(u_NormalMatrix * a_Normal) * _OutlineWidth;
    gl_Position = u_ViewProj * world;
}
)";

constexpr const char* kOutlineFragment = R"(
uniform vec4 _OutlineColor;
out vec4 o_Color;
void main() {
    o_Color = vec4(_OutlineColor.rgb, 1.0);
}
)";

// The arena floor: tiles in world space (so they slide past as the camera follows), each of a
// slightly different shade, with grout lines; darker towards the rim with a glowing band just
// inside it. The disc's uvs run 0 to 1 across it, which places the rim whatever its scale.
constexpr const char* kFloorFragment = R"(
in vec3 v_Normal;
in vec2 v_Uv;
in highp vec3 v_WorldPos;
uniform vec4 _Color;
uniform vec4 _EdgeColor;
uniform float _Tile;
uniform float _Grout;
uniform vec3 u_LightDir;
uniform vec3 u_LightColor;
uniform vec3 u_Ambient;
out vec4 o_Color;
// Multiplies and adds only: a GPU's sine of large arguments differs from one driver to the next,
// and so would every tile's shade.
highp float Hash(highp vec2 p) {
    highp vec3 q = fract(vec3(p.xyx) * 0.1031);
    q += dot(q, q.yzx + 33.33);
    return fract((q.x + q.y) * q.z);
}
void main() {
    vec3 base = _Color.rgb;
    if (_Tile > 0.0) {
        highp vec2 cell = v_WorldPos.xz / _Tile;
        highp vec2 id = floor(cell);
        float checker = mod(id.x + id.y, 2.0);
        float shade = 0.94 + 0.06 * checker + 0.05 * (Hash(id) - 0.5);
        highp vec2 f = fract(cell);
        highp float d = min(min(f.x, 1.0 - f.x), min(f.y, 1.0 - f.y));
        highp vec2 w = fwidth(cell);
        float aa = max(max(w.x, w.y), 1e-4);
        float line = 1.0 - smoothstep(0.02 - aa, 0.02 + aa, d);
        base *= shade * (1.0 - _Grout * line);
    }
    float diffuse = max(u_LightDir.y, 0.0);
    vec3 color = base * (u_Ambient + u_LightColor * diffuse);
    float r = length(v_Uv - vec2(0.5)) * 2.0;
    color *= 1.0 - 0.2 * smoothstep(0.6, 1.0, r);
    float band = smoothstep(0.95, 0.99, r);
    color = mix(color, _EdgeColor.rgb, band * _EdgeColor.a);
    o_Color = vec4(color, 1.0);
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

const std::map<std::string, std::shared_ptr<Shader>, std::less<>>& BuiltInTable() {
    static const std::map<std::string, std::shared_ptr<Shader>, std::less<>> shaders = {
        {"Lit", Make("Lit", kLitFragment, BlendMode::Opaque, RenderQueue::kGeometry, true)},
        {"Lit/Transparent", Make("Lit/Transparent", kLitFragment, BlendMode::AlphaBlend,
                                 RenderQueue::kTransparent, true)},
        {"Unlit", Make("Unlit", kUnlitFragment, BlendMode::Opaque, RenderQueue::kGeometry, true)},
        // Text and sprites in the world are seen from both sides.
        {"Unlit/Transparent", Make("Unlit/Transparent", kUnlitFragment, BlendMode::AlphaBlend,
                                   RenderQueue::kTransparent, false)},
        {"Hair", Make("Hair", kHairFragment, BlendMode::Opaque, RenderQueue::kGeometry, true)},
        {"Floor", Make("Floor", kFloorFragment, BlendMode::Opaque, RenderQueue::kGeometry, true)},
        // Before every other transparent draw, so what stands on the floor covers it.
        {"ContactShadow",
         std::make_shared<Shader>("ContactShadow", kContactShadowVertex, kContactShadowFragment,
                                  BlendMode::AlphaBlend, RenderQueue::kTransparent - 100, true)},
        {"Outline",
         std::make_shared<Shader>("Outline", kOutlineVertex, kOutlineFragment, BlendMode::Opaque,
                                  RenderQueue::kGeometry, false, true)},
        {"Particles",
         std::make_shared<Shader>("Particles", kParticleVertex, kParticleFragment,
                                  BlendMode::AlphaBlend, RenderQueue::kTransparent, false)},
    };
    return shaders;
}

}  // namespace

Shader::Shader(std::string name, std::string vertexSource, std::string fragmentSource,
               BlendMode blend, int renderQueue, bool cullBack, bool cullFront)
    : _name(std::move(name)),
      _id(NextShaderId()),
      _vertexSource(std::move(vertexSource)),
      _fragmentSource(std::move(fragmentSource)),
      _blend(blend),
      _renderQueue(renderQueue),
      _cullBack(cullBack),
      _cullFront(cullFront) {}

std::vector<std::shared_ptr<Shader>> Shader::BuiltIns() {
    std::vector<std::shared_ptr<Shader>> out;
    for (const auto& [name, shader] : BuiltInTable())
        out.push_back(shader);
    return out;
}

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
    const auto& all = BuiltInTable();
    if (auto it = all.find(name); it != all.end())
        return it->second;
    Log::Warning("shader '{}' is unknown; using \"Lit\"", name);
    return all.find("Lit")->second;
}

}  // namespace engine
