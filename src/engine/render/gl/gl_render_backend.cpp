/*
 * Draws a frame through OpenGL: the scene for each camera, then the interface, then the finished
 * picture copied to the window. GPU copies are made on first use and kept in maps keyed by the
 * engine object's id; a version number on meshes and textures decides when a copy is written
 * again. Draw drives this: it picks a program per command, sets camera and light values once per
 * program and camera, applies material values, then draws. Prepare and Warm fill the same maps
 * ahead of time. ReadPixels depends on the size stored by the last Draw. The calls here need the
 * GL context to be current.
 */
#include "engine/render/gl/gl_render_backend.h"

#include "engine/render/gl/gl_api.h"

#include <algorithm>
#include <cstddef>
#include <glm/gtc/type_ptr.hpp>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/shader.h"

namespace engine {

namespace {

// GPU copies not used for this many frames are freed; a later use uploads them again.

// A vertex array with its own vertex and index buffers, all three left bound.
void CreateVertexArray(GLuint& vao, GLuint& vbo, GLuint& ibo) {
    // The vertex array has to be bound before the index buffer, because the
    // GL_ELEMENT_ARRAY_BUFFER binding is stored in the vertex array. Binding the array later
    // therefore brings its index buffer back, but not the GL_ARRAY_BUFFER binding.
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ibo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
}

// One float attribute of an interleaved vertex, `offset` bytes into it.
void FloatAttribute(GLuint location, GLint components, GLsizei stride, size_t offset) {
    // Works on whatever is bound: the setting goes into the current vertex array, and the pointer
    // call records the buffer now on GL_ARRAY_BUFFER. Call it right after CreateVertexArray, while
    // both are still bound.
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offset));
}

// Positions are in pixels and are mapped to clip space by dividing by the screen size. On a screen
// 800 wide, x = 200 gives 200 / 800 * 2 - 1 = -0.5. Pixel y = 0 lands on -1, the bottom edge. The
// source has no #version line because Link puts one in front.
constexpr const char* kUIVertex = R"(
layout(location = 0) in vec2 a_Position;
layout(location = 1) in vec2 a_Uv;
layout(location = 2) in vec4 a_Color;
uniform vec2 u_Screen;
out vec2 v_Uv;
out vec4 v_Color;
void main() {
    v_Uv = a_Uv;
    v_Color = a_Color;
    gl_Position = vec4(a_Position / u_Screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The vertex colour multiplies the texel, alpha included, so an opaque white texture yields the
// plain vertex colour and a texture with coverage in alpha yields tinted shapes.
constexpr const char* kUIFragment = R"(
in vec2 v_Uv;
in vec4 v_Color;
uniform sampler2D u_Texture;
out vec4 o_Color;
void main() {
    o_Color = texture(u_Texture, v_Uv) * v_Color;
}
)";

// A sky behind everything: one triangle over the viewport, coloured by the height of the view
// ray through each pixel (horizon colour at eye level, the zenith colour above, a darker haze
// below).
constexpr const char* kSkyVertex = R"(
out vec2 v_Ndc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    v_Ndc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Each pixel is unprojected at the near (z = -1) and far (z = 1) planes, and the difference is the
// view direction, so the camera's position drops out. Both branches give the horizon colour at
// dir.y = 0, which leaves no seam. Below it the haze is complete at dir.y = -0.25; at -0.125 the
// mix is half way, giving 0.725 of the horizon colour.
constexpr const char* kSkyFragment = R"(
in vec2 v_Ndc;
uniform highp mat4 u_InvViewProj;
uniform vec3 u_Horizon;
uniform vec3 u_Zenith;
out vec4 o_Color;
void main() {
    highp vec4 a = u_InvViewProj * vec4(v_Ndc, -1.0, 1.0);
    highp vec4 b = u_InvViewProj * vec4(v_Ndc, 1.0, 1.0);
    highp vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    vec3 color = dir.y >= 0.0 ? mix(u_Horizon, u_Zenith, pow(dir.y, 0.6))
                              : mix(u_Horizon, u_Horizon * 0.45, min(-dir.y * 4.0, 1.0));
    o_Color = vec4(color, 1.0);
}
)";

// How many samples the scene is drawn with where the context has them.
constexpr GLint kWantedSamples = 4;

// A linked shader program with its uniform locations. The fields hold those set by name in Draw,
// while the map caches the ones looked up by material property. A location of -1 means the program
// lacks that uniform, and GL ignores writes to it.
struct Program {
    GLuint id = 0;
    bool ok = false;
    GLint model = -1, viewProj = -1, normal = -1, lightDir = -1, lightColor = -1, ambient = -1,
          cameraPos = -1;
    std::map<std::string, GLint, std::less<>> locations;
    uint64_t frameStamp = 0;  // last camera pass whose uniforms were set

    // Asks GL once per name and remembers the answer, including -1 for a uniform that is missing
    // or was optimised away. The transparent std::less<> lets a string_view be searched for
    // without building a string; one is built only on a miss.
    GLint Location(std::string_view name) {
        auto it = locations.find(name);
        if (it == locations.end())
            it =
                locations
                    .emplace(std::string(name), glGetUniformLocation(id, std::string(name).c_str()))
                    .first;
        return it->second;
    }
};

// The GL objects behind one Mesh, with the versions of the data last written to them. The byte
// sizes start at -1, which no real size equals, so the first upload takes the path that allocates
// storage.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    uint32_t vertexVersion = 0, indexVersion = 0;
    GLsizeiptr vertexBytes = -1, indexBytes = -1;  // storage the buffers hold
    GLsizei indexCount = 0;
};

// The GL texture behind one Texture. An id of 0 means not made yet; the size tells whether
// existing storage can be overwritten in place.
struct GpuTexture {
    GLuint id = 0;
    uint32_t version = 0;
    int width = 0, height = 0;
};

// Program and shader logs need different GL calls, hence the flag. With an empty log the length
// can be 0, so at least one byte is kept as the buffer; the trailing loop then strips terminators
// and newlines, leaving an empty string.
std::string InfoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<size_t>(std::max(length, 1)), '\0');
    if (program)
        glGetProgramInfoLog(object, length, nullptr, log.data());
    else
        glGetShaderInfoLog(object, length, nullptr, log.data());
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n'))
        log.pop_back();
    return log;
}

// Returns a shader the caller must delete, or 0 with `error` filled in and nothing left to free.
// On success `error` is not touched.
GLuint CompileStage(GLenum stage, const std::string& source, std::string& error) {
    const GLuint s = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        error = (stage == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + InfoLog(s, false);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Compiles and links; 0 and a message on failure.
GLuint Link(bool gles, const std::string& vertexBody, const std::string& fragmentBody,
            std::string& error) {
    // GLSL wants #version ahead of any other code, so the bodies come without one and the same
    // body serves both desktop and GLES.
    const std::string vHeader = gles ? "#version 300 es\n" : "#version 330 core\n";
    // Full precision in fragments too (every GLES 3.0 device has it): the floor's pattern is
    // worked out from world positions, which half floats blur into other tiles' shades.
    const std::string fHeader =
        gles ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
    const GLuint vs = CompileStage(GL_VERTEX_SHADER, vHeader + vertexBody, error);
    if (!vs)
        return 0;
    const GLuint fs = CompileStage(GL_FRAGMENT_SHADER, fHeader + fragmentBody, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Deleting an attached shader only marks it; GL frees it when the program goes. Doing this
    // before the status check covers both the success and the failure path.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        error = "link: " + InfoLog(p, true);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace

// All the GL objects and caches of the backend. The maps are node based, so a reference to an
// entry stays valid while others are added; Draw relies on this when it holds on to a Program
// across further lookups.
struct GLRenderBackend::State {
    bool gles = false;
    uint64_t frame = 0;
    // Counts cameras across all frames, not frames. It is raised before its first use, so a fresh
    // program's stamp of 0 never matches.
    uint64_t pass = 0;
    int width = 0, height = 0;
    bool glErrorLogged = false;
    std::unordered_map<uint64_t, Program> programs;
    std::unordered_map<uint64_t, GpuMesh> meshes;
    std::unordered_map<uint64_t, GpuTexture> textures;
    // Made since the last Draw reported them.
    int linked = 0, meshesMade = 0, uploaded = 0;
    std::vector<uint64_t> released;  // kept to reuse its storage

    Program ui;
    GLuint uiVao = 0, uiVbo = 0, uiIbo = 0;
    Program sky;
    GLuint skyVao = 0;  // no attributes: the sky's corners come from the vertex id
    // The multisampled target everything is drawn into, and the single-sampled one it resolves
    // to before going to the window (GLES resolves only between identical formats).
    GLint samples = 0;  // 0: drawing straight into the window
    // These are either all made for targetWidth by targetHeight or all 0. BindTarget makes them
    // and FreeTarget resets them.
    GLuint msFbo = 0, msColor = 0, msDepth = 0, resolveFbo = 0, resolveColor = 0;
    int targetWidth = 0, targetHeight = 0;
    bool targetFailed = false;
    // One stream buffer for all the particle quads of a camera.
    GLuint particleVao = 0, particleVbo = 0, particleIbo = 0;

    // Compiles on the first request for a shader id. A failed program stays in the map with ok =
    // false, so the error is logged once and later draws skip it without compiling again. Callers
    // must check ok before using the id.
    Program& ProgramFor(const Shader& shader) {
        auto [it, fresh] = programs.try_emplace(shader.id());
        Program& p = it->second;
        if (!fresh)
            return p;
        std::string error;
        ++linked;
        p.id = Link(gles, shader.vertexSource(), shader.fragmentSource(), error);
        p.ok = p.id != 0;
        if (!p.ok) {
            Log::Error("shader '{}' failed to compile; its materials are not drawn: {}",
                       shader.name(), error);
            return p;
        }
        p.model = glGetUniformLocation(p.id, "u_Model");
        p.viewProj = glGetUniformLocation(p.id, "u_ViewProj");
        p.normal = glGetUniformLocation(p.id, "u_NormalMatrix");
        p.lightDir = glGetUniformLocation(p.id, "u_LightDir");
        p.lightColor = glGetUniformLocation(p.id, "u_LightColor");
        p.ambient = glGetUniformLocation(p.id, "u_Ambient");
        p.cameraPos = glGetUniformLocation(p.id, "u_CameraPos");
        return p;
    }

    // Returns the GL texture for `t`, uploading when it is new or its version has moved. An upload
    // binds it to the active texture unit, so callers select the unit first; when nothing needs
    // uploading, nothing is bound.
    GLuint TextureFor(const Texture& t) {
        GpuTexture& g = textures[t.id()];
        if (g.id && g.version == t.version())
            return g.id;
        if (!g.id)
            glGenTextures(1, &g.id);
        ++uploaded;
        glBindTexture(GL_TEXTURE_2D, g.id);
        // From here the same-size case overwrites existing storage, while a new or resized texture
        // gets new storage. A fresh entry has size 0 by 0 and so takes the allocating path.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (g.width == t.width() && g.height == t.height())
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t.width(), t.height(), GL_RGBA,
                            GL_UNSIGNED_BYTE, t.pixels().data());
        else
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, t.pixels().data());
        // Only bilinear, repeating textures get mipmaps. The others need an explicit minifying
        // filter without mipmaps, since GL's default expects them and would treat the texture as
        // incomplete. These settings are written as part of an upload.
        const bool mips = t.filterMode == FilterMode::Bilinear && t.wrapMode == WrapMode::Repeat;
        if (mips)
            glGenerateMipmap(GL_TEXTURE_2D);
        const GLint mag = t.filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
        const GLint min = mips ? GL_LINEAR_MIPMAP_LINEAR : mag;
        const GLint wrap = t.wrapMode == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        g.version = t.version();
        g.width = t.width();
        g.height = t.height();
        return g.id;
    }

    // Leaves the mesh's vertex array bound, ready for glDrawElements, whether or not anything was
    // uploaded. Vertices and indices carry separate versions, so a mesh whose points moved but
    // whose triangles did not rewrites only its vertex buffer.
    GpuMesh& MeshFor(const Mesh& m) {
        GpuMesh& g = meshes[m.id()];
        if (!g.vao) {
            ++meshesMade;
            CreateVertexArray(g.vao, g.vbo, g.ibo);
            const GLsizei stride = sizeof(MeshVertex);
            FloatAttribute(0, 3, stride, offsetof(MeshVertex, position));
            FloatAttribute(1, 3, stride, offsetof(MeshVertex, normal));
            FloatAttribute(2, 2, stride, offsetof(MeshVertex, uv));
        } else {
            glBindVertexArray(g.vao);
        }
        // A mesh rebuilt at its old size (a strand that moved but did not grow) is written
        // into the buffer it has, without new storage.
        if (g.vertexVersion != m.vertexVersion()) {
            const auto bytes = static_cast<GLsizeiptr>(m.vertexCount() * sizeof(MeshVertex));
            // The vertex array does not restore this binding, so for an existing mesh another
            // buffer could be bound here and be overwritten instead.
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
            if (bytes == g.vertexBytes && bytes > 0)
                glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, m.vertices().data());
            else
                glBufferData(GL_ARRAY_BUFFER, bytes, m.vertices().data(), GL_DYNAMIC_DRAW);
            g.vertexBytes = bytes;
            g.vertexVersion = m.vertexVersion();
        }
        if (g.indexVersion != m.indexVersion()) {
            // No buffer bind is needed here, because the vertex array bound above already carries
            // this mesh's index buffer.
            const auto bytes = static_cast<GLsizeiptr>(m.indexCount() * sizeof(uint32_t));
            if (bytes == g.indexBytes && bytes > 0)
                glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, bytes, m.indices().data());
            else
                glBufferData(GL_ELEMENT_ARRAY_BUFFER, bytes, m.indices().data(), GL_DYNAMIC_DRAW);
            g.indexBytes = bytes;
            g.indexVersion = m.indexVersion();
            g.indexCount = static_cast<GLsizei>(m.indexCount());
        }
        return g;
    }

    // Can be called when no target exists, since GL ignores deletes of name 0. Resetting the names
    // and size makes the next BindTarget build from scratch.
    void FreeTarget() {
        glDeleteFramebuffers(1, &msFbo);
        glDeleteFramebuffers(1, &resolveFbo);
        glDeleteRenderbuffers(1, &msColor);
        glDeleteRenderbuffers(1, &msDepth);
        glDeleteRenderbuffers(1, &resolveColor);
        msFbo = resolveFbo = msColor = msDepth = resolveColor = 0;
        targetWidth = targetHeight = 0;
    }

    // The multisampled target at the frame's size, made or remade as needed; false (and
    // drawing goes straight to the window from then on) when the context cannot have one.
    bool BindTarget(int width, int height) {
        // A failed attempt is remembered, so the allocation is not retried and the warning is not
        // repeated each frame.
        if (samples <= 0 || targetFailed)
            return false;
        // Same size as last time: the target is reused. With any other size, the storage is freed
        // and rebuilt below, as it cannot follow the window.
        if (msFbo && targetWidth == width && targetHeight == height) {
            glBindFramebuffer(GL_FRAMEBUFFER, msFbo);
            return true;
        }
        FreeTarget();
        glGenRenderbuffers(1, &msColor);
        glBindRenderbuffer(GL_RENDERBUFFER, msColor);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
        glGenRenderbuffers(1, &msDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, msDepth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width,
                                         height);
        glGenFramebuffers(1, &msFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, msFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msDepth);
        bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        // The resolve side has colour only, because depth is never copied out of the multisampled
        // target.
        glGenRenderbuffers(1, &resolveColor);
        glBindRenderbuffer(GL_RENDERBUFFER, resolveColor);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glGenFramebuffers(1, &resolveFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  resolveColor);
        ok = ok && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        if (!ok) {
            Log::Warning("no {}x multisampled target; drawing without anti-aliasing", samples);
            FreeTarget();
            targetFailed = true;
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            return false;
        }
        targetWidth = width;
        targetHeight = height;
        // Building the resolve framebuffer left that one bound, so the multisampled one is bound
        // again for the drawing that follows.
        glBindFramebuffer(GL_FRAMEBUFFER, msFbo);
        return true;
    }

    // Averages the samples, then copies the picture into the window's back buffer.
    void ResolveTarget() {
        const GLint w = targetWidth, h = targetHeight;
        // Resolving and copying are two blits because GLES demands matching formats for a resolve,
        // and the window's format is not ours to choose. The rectangles are equal in size, so
        // GL_NEAREST loses nothing. Blits obey the scissor test, which Draw has switched off again
        // by now.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo);
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // Fills the current viewport with the sky. Call it after the camera's clear and before its
    // commands: it neither tests nor writes depth, so whatever is drawn later covers it. Depth
    // test and depth writes are turned back on at the end; blending and culling are left off, and
    // each command sets its own.
    void DrawSky(const CameraView& cam) {
        if (!sky.ok)
            return;
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glUseProgram(sky.id);
        const glm::mat4 inv = glm::inverse(cam.viewProjection);
        glUniformMatrix4fv(sky.Location("u_InvViewProj"), 1, GL_FALSE, glm::value_ptr(inv));
        glUniform3f(sky.Location("u_Horizon"), cam.background.r, cam.background.g,
                    cam.background.b);
        glUniform3f(sky.Location("u_Zenith"), cam.sky.r, cam.sky.g, cam.sky.b);
        glBindVertexArray(skyVao);
        // Vertex ids 0, 1 and 2 become (-1, -1), (3, -1) and (-1, 3). That one triangle covers the
        // whole clip square, and the parts outside are clipped away.
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
    }

    // The copies of destroyed meshes and textures go (a texture or mesh still alive keeps its
    // copy however long it goes undrawn: what loading warmed stays warm).
    void FreeReleased() {
        // The lists hold ids, not objects, as the objects are already gone. An id that was never
        // uploaded is simply not found in the map and is passed over.
        released.clear();
        Mesh::TakeReleased(released);
        for (uint64_t id : released)
            if (auto it = meshes.find(id); it != meshes.end()) {
                glDeleteVertexArrays(1, &it->second.vao);
                glDeleteBuffers(1, &it->second.vbo);
                glDeleteBuffers(1, &it->second.ibo);
                meshes.erase(it);
            }
        released.clear();
        Texture::TakeReleased(released);
        for (uint64_t id : released)
            if (auto it = textures.find(id); it != textures.end()) {
                glDeleteTextures(1, &it->second.id);
                textures.erase(it);
            }
    }

    // Material values, then the renderer's overrides on top; textures take units in order.
    void ApplyProperties(Program& p, const Material& m, const MaterialPropertyBlock* block) {
        // Requires `p` to be the program in use, since glUniform writes to that one. An override
        // replaces the material's value by name, and properties the shader has no uniform for are
        // skipped.
        const MaterialProperties& mp = m.properties();
        for (const auto& [name, c] : mp.colors()) {
            const Color* o = block ? block->properties().FindColor(name) : nullptr;
            const Color& v = o ? *o : c;
            if (GLint loc = p.Location(name); loc >= 0)
                glUniform4f(loc, v.r, v.g, v.b, v.a);
        }
        for (const auto& [name, f] : mp.floats()) {
            const float* o = block ? block->properties().FindFloat(name) : nullptr;
            if (GLint loc = p.Location(name); loc >= 0)
                glUniform1f(loc, o ? *o : f);
        }
        GLint unit = 0;
        // A unit is used up only when the shader has the sampler and there is a texture. If the
        // first of three textures is unknown to the shader, the second goes to unit 0 and the
        // third to unit 1. The unit is made active before TextureFor, so an upload binds on that
        // same unit.
        auto bind = [&](const std::string& name, const Texture* t) {
            const GLint loc = p.Location(name);
            if (loc < 0 || !t)
                return;
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
            glBindTexture(GL_TEXTURE_2D, TextureFor(*t));
            glUniform1i(loc, unit);
            ++unit;
        };
        for (const auto& [name, t] : mp.textures()) {
            const std::shared_ptr<Texture>* o =
                block ? block->properties().FindTexture(name) : nullptr;
            // An override that is present but holds null binds nothing; it does not fall back to
            // the material's texture.
            bind(name, o ? o->get() : t.get());
        }
        if (!block)
            return;
        // Overrides of properties the material does not have.
        for (const auto& [name, c] : block->properties().colors())
            if (!mp.FindColor(name))
                if (GLint loc = p.Location(name); loc >= 0)
                    glUniform4f(loc, c.r, c.g, c.b, c.a);
        for (const auto& [name, f] : block->properties().floats())
            if (!mp.FindFloat(name))
                if (GLint loc = p.Location(name); loc >= 0)
                    glUniform1f(loc, f);
        for (const auto& [name, t] : block->properties().textures())
            if (!mp.FindTexture(name))
                bind(name, t.get());
    }
};

// A built-in shader that fails is logged and marked not ok, and construction carries on; Draw and
// DrawSky check the flag. Listening for releases starts before any GPU copy can exist.
GLRenderBackend::GLRenderBackend(bool gles) : _state(std::make_unique<State>()) {
    _state->gles = gles;
    Mesh::ListenForReleases(true);
    Texture::ListenForReleases(true);
    State& s = *_state;
    std::string error;
    s.ui.id = Link(gles, kUIVertex, kUIFragment, error);
    s.ui.ok = s.ui.id != 0;
    if (!s.ui.ok)
        Log::Error("interface shader failed to compile; the interface is not drawn: {}", error);
    CreateVertexArray(s.uiVao, s.uiVbo, s.uiIbo);
    const GLsizei stride = sizeof(UIVertex);
    FloatAttribute(0, 2, stride, offsetof(UIVertex, position));
    FloatAttribute(1, 2, stride, offsetof(UIVertex, uv));
    FloatAttribute(2, 4, stride, offsetof(UIVertex, color));

    s.sky.id = Link(gles, kSkyVertex, kSkyFragment, error);
    s.sky.ok = s.sky.id != 0;
    if (!s.sky.ok)
        Log::Error("sky shader failed to compile; the sky is a plain colour: {}", error);
    // Drawing in a core profile needs some vertex array bound, even when the shader reads no
    // attributes.
    glGenVertexArrays(1, &s.skyVao);
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Capped at what the context offers. Fewer than two samples would smooth nothing, so that
    // becomes 0 and BindTarget leaves drawing on the window.
    s.samples = std::min(maxSamples, kWantedSamples);
    if (s.samples < 2)
        s.samples = 0;

    CreateVertexArray(s.particleVao, s.particleVbo, s.particleIbo);
    const GLsizei pstride = sizeof(ParticleVertex);
    // Particles have no normal: location 1 stays disabled, and a shader that reads it gets the
    // constant attribute value instead of buffer data. Locations 0 and 2 match the mesh layout.
    FloatAttribute(0, 3, pstride, offsetof(ParticleVertex, position));
    FloatAttribute(2, 2, pstride, offsetof(ParticleVertex, uv));
    FloatAttribute(3, 4, pstride, offsetof(ParticleVertex, color));
    glBindVertexArray(0);
}

// Must run while the GL context is still current, because the names are deleted through it.
GLRenderBackend::~GLRenderBackend() {
    State& s = *_state;
    for (auto& [id, p] : s.programs)
        if (p.id)
            glDeleteProgram(p.id);
    for (auto& [id, m] : s.meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (auto& [id, t] : s.textures)
        glDeleteTextures(1, &t.id);
    if (s.ui.id)
        glDeleteProgram(s.ui.id);
    glDeleteVertexArrays(1, &s.uiVao);
    glDeleteBuffers(1, &s.uiVbo);
    glDeleteBuffers(1, &s.uiIbo);
    glDeleteVertexArrays(1, &s.particleVao);
    glDeleteBuffers(1, &s.particleVbo);
    glDeleteBuffers(1, &s.particleIbo);
    if (s.sky.id)
        glDeleteProgram(s.sky.id);
    glDeleteVertexArrays(1, &s.skyVao);
    s.FreeTarget();
    Mesh::ListenForReleases(false);
    Texture::ListenForReleases(false);
}

// Compiles the shader if it has not been seen yet and tells whether it can be drawn with. After
// the first call this is only a map lookup.
bool GLRenderBackend::Prepare(const Shader& shader) {
    return _state->ProgramFor(shader).ok;
}

void GLRenderBackend::Warm(const Shader& shader) {
    _state->ProgramFor(shader);
}

// Uploads ahead of the first draw. A mesh without indices is passed over, as there is nothing to
// draw yet. The vertex array is unbound afterwards so that later index buffer binds cannot change
// it.
void GLRenderBackend::Warm(const Mesh& mesh) {
    if (mesh.indexCount() == 0)
        return;
    _state->MeshFor(mesh);
    glBindVertexArray(0);
}

void GLRenderBackend::Warm(const Texture& texture) {
    _state->TextureFor(texture);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void GLRenderBackend::Draw(const RenderFrame& frame, RenderStats& stats) {
    State& s = *_state;
    ++s.frame;
    s.width = frame.width;
    s.height = frame.height;

    const bool multisampled =
        frame.width > 0 && frame.height > 0 && s.BindTarget(frame.width, frame.height);
    glViewport(0, 0, frame.width, frame.height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    // Clears the whole picture, so areas no camera covers come out black. The scissor test and
    // depth mask are set first because glClear obeys both, and an earlier draw may have left them
    // otherwise.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);

    for (size_t ci = 0; ci < frame.cameraCount; ++ci) {
        const CameraView& cam = frame.cameras[ci];
        ++s.pass;
        const GLint x = static_cast<GLint>(cam.pixelRect.x),
                    y = static_cast<GLint>(cam.pixelRect.y);
        const GLsizei w = static_cast<GLsizei>(cam.pixelRect.z);
        const GLsizei h = static_cast<GLsizei>(cam.pixelRect.w);
        if (w <= 0 || h <= 0)
            continue;
        glViewport(x, y, w, h);
        // Starts empty for each camera, since the sky or the interface may have put another
        // program in use since the last command.
        const Program* current = nullptr;
        if (cam.clearFlags != CameraClearFlags::Nothing) {
            // glClear ignores the viewport, so the scissor keeps this camera from wiping its
            // neighbours. Depth is cleared for every flag except Nothing. Sky clears the colour
            // too, which is why the background still shows when the sky program did not link.
            glEnable(GL_SCISSOR_TEST);
            glScissor(x, y, w, h);
            glDepthMask(GL_TRUE);
            GLbitfield bits = GL_DEPTH_BUFFER_BIT;
            if (cam.clearFlags == CameraClearFlags::SolidColor ||
                cam.clearFlags == CameraClearFlags::Sky) {
                glClearColor(cam.background.r, cam.background.g, cam.background.b,
                             cam.background.a);
                bits |= GL_COLOR_BUFFER_BIT;
            }
            glClear(bits);
            glDisable(GL_SCISSOR_TEST);
            if (cam.clearFlags == CameraClearFlags::Sky) {
                s.DrawSky(cam);
                current = nullptr;
            }
        }
        // All of this camera's particle quads are uploaded once; commands without a mesh then draw
        // ranges of them. The vertex array is bound first so that the index data goes into its own
        // index buffer.
        if (!cam.particleIndices.empty()) {
            glBindVertexArray(s.particleVao);
            glBindBuffer(GL_ARRAY_BUFFER, s.particleVbo);
            glBufferData(
                GL_ARRAY_BUFFER,
                static_cast<GLsizeiptr>(cam.particleVertices.size() * sizeof(ParticleVertex)),
                cam.particleVertices.data(), GL_STREAM_DRAW);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(cam.particleIndices.size() * sizeof(uint32_t)),
                         cam.particleIndices.data(), GL_STREAM_DRAW);
        }
        for (const DrawCommand& d : cam.commands) {
            const Shader& shader = *d.material->shader();
            Program& p = s.ProgramFor(shader);
            if (!p.ok) {
                ++stats.skippedMaterials;
                continue;
            }
            if (current != &p) {
                glUseProgram(p.id);
                current = &p;
            }
            // Uniform values stay with a program, so camera and light values are written only on
            // its first use per camera. With two cameras at passes 7 and 8, a program stamped 7 is
            // written again for pass 8 and then left alone.
            if (p.frameStamp != s.pass) {
                p.frameStamp = s.pass;
                glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(cam.viewProjection));
                glUniform3f(p.lightDir, frame.lightDirection.x, frame.lightDirection.y,
                            frame.lightDirection.z);
                glUniform3f(p.lightColor, frame.lightColor.r, frame.lightColor.g,
                            frame.lightColor.b);
                glUniform3f(p.ambient, frame.ambient.r, frame.ambient.g, frame.ambient.b);
                glUniform3f(p.cameraPos, cam.position.x, cam.position.y, cam.position.z);
            }
            // Blended surfaces test depth but do not write it, so they do not hide what is drawn
            // behind them later. The alpha channel uses a factor of ONE so that coverage
            // accumulates instead of being multiplied by itself. Commands are drawn in the order
            // given; no sorting happens here.
            const bool blend = shader.blend() == BlendMode::AlphaBlend;
            if (blend) {
                glEnable(GL_BLEND);
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                    GL_ONE_MINUS_SRC_ALPHA);
            } else {
                glDisable(GL_BLEND);
            }
            glDepthMask(blend ? GL_FALSE : GL_TRUE);
            if (shader.cullBack() || shader.cullFront()) {
                glEnable(GL_CULL_FACE);
                // When a shader asks for both, cullFront wins.
                glCullFace(shader.cullFront() ? GL_FRONT : GL_BACK);
            } else {
                glDisable(GL_CULL_FACE);
            }
            glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(d.model));
            // The inverse transpose keeps normals perpendicular to surfaces under uneven scaling.
            // A model scaled by 2 along x scales the normal's x by 0.5. The result is not unit
            // length, so a shader that needs that must normalise.
            const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(d.model)));
            glUniformMatrix3fv(p.normal, 1, GL_FALSE, glm::value_ptr(normal));
            s.ApplyProperties(p, *d.material, d.block);
            // For particles, the range counts in indices while GL wants bytes: firstIndex = 6
            // becomes an offset of 24.
            GLsizei count = static_cast<GLsizei>(d.indexCount);
            const void* offset =
                reinterpret_cast<void*>(static_cast<uintptr_t>(d.firstIndex) * sizeof(uint32_t));
            if (d.mesh) {
                // A mesh is drawn whole, from its first index, with the count taken from the
                // uploaded copy; the command's own range applies only to particles.
                count = s.MeshFor(*d.mesh).indexCount;
                offset = nullptr;
            } else {
                glBindVertexArray(s.particleVao);
            }
            glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, offset);
            ++stats.drawCalls;
            stats.triangles += static_cast<size_t>(count) / 3;
        }
    }

    // The interface, over everything, in draw-list order.
    if (s.ui.ok && !frame.ui.batches.empty()) {
        // The last camera may have left a smaller viewport, and interface positions are in pixels
        // of the whole frame. Depth is ignored, so later batches cover earlier ones.
        glViewport(0, 0, frame.width, frame.height);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(s.ui.id);
        glUniform2f(s.ui.Location("u_Screen"), static_cast<float>(frame.width),
                    static_cast<float>(frame.height));
        glUniform1i(s.ui.Location("u_Texture"), 0);
        glBindVertexArray(s.uiVao);
        glBindBuffer(GL_ARRAY_BUFFER, s.uiVbo);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(frame.ui.vertices.size() * sizeof(UIVertex)),
                     frame.ui.vertices.data(), GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(frame.ui.indices.size() * sizeof(uint32_t)),
                     frame.ui.indices.data(), GL_STREAM_DRAW);
        // Materials may have left a higher unit active, and the interface sampler reads unit 0.
        // Selecting it before the loop also sends any upload in TextureFor there.
        glActiveTexture(GL_TEXTURE0);
        for (const UIBatch& b : frame.ui.batches) {
            glBindTexture(GL_TEXTURE_2D, s.TextureFor(*b.texture));
            glDrawElements(
                GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                reinterpret_cast<void*>(static_cast<uintptr_t>(b.firstIndex) * sizeof(uint32_t)));
            ++stats.drawCalls;
            ++stats.uiDrawCalls;
            stats.triangles += b.indexCount / 3;
        }
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    if (multisampled)
        s.ResolveTarget();

    if (const GLenum err = glGetError(); err != GL_NO_ERROR && !s.glErrorLogged) {
        Log::Error("GL reported error 0x{:x} while drawing (logged once)",
                   static_cast<unsigned>(err));
        s.glErrorLogged = true;
    }
    // Runs after the drawing, so no copy is dropped in the middle of a frame.
    s.FreeReleased();
    // Takes the counts and resets them, so work done by Prepare or Warm between frames is reported
    // by the next Draw, once.
    stats.programsLinked += std::exchange(s.linked, 0);
    stats.meshesMade += std::exchange(s.meshesMade, 0);
    stats.texturesUploaded += std::exchange(s.uploaded, 0);
}

// Call it after Draw and before the window swaps its buffers, as the back buffer's contents are
// undefined after a swap. Returns null when nothing has been drawn yet or the last frame had no
// area.
std::shared_ptr<Texture> GLRenderBackend::ReadPixels() {
    const State& s = *_state;
    if (s.width <= 0 || s.height <= 0)
        return nullptr;
    // The cast comes first so that the whole product is worked out in size_t and not in int.
    std::vector<uint8_t> raw(static_cast<size_t>(s.width) * s.height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, s.width, s.height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    auto image = std::make_shared<Texture>(s.width, s.height, "screenshot");
    std::vector<uint8_t>& px = image->MutablePixels();
    // Bytes in one row. The copy below flips the picture: with a height of 3, output row 0 takes
    // GL row 2, row 1 takes row 1, and row 2 takes row 0.
    const size_t row = static_cast<size_t>(s.width) * 4;
    for (int y = 0; y < s.height; ++y)  // GL rows start at the bottom
        std::copy_n(&raw[static_cast<size_t>(s.height - 1 - y) * row], row, &px[y * row]);
    // The window is opaque whatever alpha the blending left behind.
    for (size_t i = 3; i < px.size(); i += 4)
        px[i] = 255;
    return image;
}

}  // namespace engine
