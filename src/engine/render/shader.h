// A shader program as data: GLSL bodies shared by GL 3.3 core and GLES 3.0 (the backend adds the
// #version line), its blending and its default queue. Compiling is the GL backend's job; a
// shader that fails there is logged once and its materials are skipped, never drawn wrong.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class BlendMode { Opaque, AlphaBlend };

// Queues: lower draws first. Transparent queues (above kAlphaTest) draw after every opaque one,
// back to front.
namespace RenderQueue {
inline constexpr int kGeometry = 2000;
inline constexpr int kAlphaTest = 2450;
inline constexpr int kTransparent = 3000;
}  // namespace RenderQueue

class Shader {
public:
    // Vertex inputs: location 0 position, 1 normal, 2 uv. Uniforms the renderer sets: u_Model,
    // u_ViewProj, u_NormalMatrix (mat3), u_LightDir (towards the light), u_LightColor,
    // u_Ambient, plus every material property by its name ("_Color", "_MainTex", ...).
    Shader(std::string name, std::string vertexSource, std::string fragmentSource,
           BlendMode blend = BlendMode::Opaque, int renderQueue = RenderQueue::kGeometry,
           bool cullBack = true, bool cullFront = false);

    // The built-in shaders: "Lit", "Lit/Transparent", "Unlit", "Unlit/Transparent" and
    // "Particles" (world-space quads with a colour per vertex, location 3). Unknown names log
    // one line and give "Lit".
    static std::shared_ptr<Shader> Find(std::string_view name);
    // Every built-in shader, in name order.
    static std::vector<std::shared_ptr<Shader>> BuiltIns();

    const std::string& name() const { return _name; }
    uint64_t id() const { return _id; }
    const std::string& vertexSource() const { return _vertexSource; }
    const std::string& fragmentSource() const { return _fragmentSource; }
    BlendMode blend() const { return _blend; }
    int renderQueue() const { return _renderQueue; }
    bool cullBack() const { return _cullBack; }
    // Only back faces are drawn (for outlines grown around a mesh); wins over cullBack.
    bool cullFront() const { return _cullFront; }

private:
    std::string _name;
    uint64_t _id;
    std::string _vertexSource, _fragmentSource;
    BlendMode _blend;
    int _renderQueue;
    bool _cullBack;
    bool _cullFront;
};

}  // namespace engine
