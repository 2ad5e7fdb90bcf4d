/*
 * Render() keeps a fixed order: on a scene's first frame glyphs are laid out, then meshes are
 * rebuilt, then the backend is warmed, and BuildFrame fills _frame for the backend to draw.
 * Warming hands over meshes and atlases as the earlier steps left them, and BuildFrame skips the
 * renderers whose rebuild PrepareSeen put off. The frame and the working lists are members that
 * are cleared and refilled, so their storage carries over. _uiWarm passes items from WarmGlyphs to
 * WarmUp, and _culled passes BuildFrame's count to the stats.
 */
#include "engine/render/render_system.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/fx/particle_system.h"
#include "engine/input/screen.h"
#include "engine/render/blob_shadow.h"
#include "engine/render/camera.h"
#include "engine/render/font.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/particle_geometry.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/render/text_mesh.h"

namespace engine {

namespace {

// The six planes bounding a camera's view, as (normal, offset) with the normals pointing inwards:
// dot(normal, point) + w is positive on the inner side.
struct Frustum {
    Vector4 planes[6];

    explicit Frustum(const Matrix4x4& m) {
        // Matrices are indexed column first, so a row is gathered across the four columns.
        auto row = [&](int i) { return Vector4(m[0][i], m[1][i], m[2][i], m[3][i]); };
        const Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
        // A point is in view when its clip x, y and z each lie between -w and w. Each bound gives
        // one plane: x >= -w is the same as dot(r3 + r0, point) >= 0.
        const Vector4 raw[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
        for (int i = 0; i < 6; ++i) {
            // Dividing by the normal's length turns plane values into world distances, which
            // Outside compares with a radius. A zero normal is left undivided.
            const float len = glm::length(Vector3(raw[i]));
            planes[i] = len > 0.0f ? raw[i] / len : raw[i];
        }
    }

    bool Outside(const Vector3& c, float r) const { return OutsidePlanes(planes, c, r); }
    // Works on a bare array so that PrepareSeen can test the planes it stored. A sphere is outside
    // only when wholly behind one plane: at distance -2 a radius of 1.5 is out and a radius of 3
    // stays. Near a corner an unseen sphere may pass, which costs a draw but drops nothing
    // visible.
    static bool OutsidePlanes(const Vector4 (&planes)[6], const Vector3& c, float r) {
        for (const Vector4& p : planes)
            if (glm::dot(Vector3(p), c) + p.w < -r)
                return true;
        return false;
    }
};

// Decides which half of BuildFrame's sort a command falls in; the alpha-tested queue itself still
// counts as opaque.
bool Transparent(int queue) {
    return queue > RenderQueue::kAlphaTest;
}

bool InMask(const Camera& cam, const GameObject& go) {
    const int layer = go.layer();
    // The range is checked before the shift, which is undefined for a negative count or one above
    // 31. A layer out of range is seen by no camera; layer 3 tests bit value 8.
    return layer >= 0 && layer <= 31 && (cam.cullingMask & (1u << layer));
}

// Every blob shadow in view as a flat quad on its floor, all in one draw of the particle
// geometry, before the other transparent draws of its queue.
void AppendBlobShadows(const Camera& cam, const Frustum& frustum, const Vector3& eye,
                       const Vector3& forward, CameraView& view) {
    const auto& shadows = BlobShadow::allShadows();
    if (shadows.empty())
        return;
    // The command gets no mesh; it draws a range of the view's shared particle indices, starting
    // after those the particle systems appended.
    DrawCommand d;
    d.material = BlobShadowMaterial().get();
    d.queue = d.material->renderQueue();
    d.sortingOrder = std::numeric_limits<int>::min();
    d.firstIndex = static_cast<uint32_t>(view.particleIndices.size());
    // The bounds start inverted, so the first quad kept sets both ends.
    Vector3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (const BlobShadow* s : shadows) {
        if (!InMask(cam, s->gameObject()))
            continue;
        const Transform& t = s->transform();
        const Vector3 p = t.position();
        // A caster below its floor counts as standing on it.
        const float height = std::max(p.y - s->floorY, 0.0f);
        // Falls linearly with height: at height 1 with fadeHeight 4 the fade is 0.75, which below
        // gives 0.6 + 0.3 = 0.9 of the full radius and three quarters of the strength. A
        // fadeHeight of zero or less turns fading off.
        const float fade = s->fadeHeight > 0.0f ? 1.0f - height / s->fadeHeight : 1.0f;
        if (fade <= 0.0f)
            continue;
        const Vector3 scale = t.lossyScale();
        const float r =
            s->radius * std::max(std::abs(scale.x), std::abs(scale.z)) * (0.6f + 0.4f * fade);
        // Raised slightly so that the quad does not lie in the floor's own plane and flicker
        // against it.
        const Vector3 c(p.x, s->floorY + 0.02f, p.z);
        if (r <= 0.0f || frustum.Outside(c, r))
            continue;
        lo = glm::min(lo, c - Vector3(r));
        hi = glm::max(hi, c + Vector3(r));
        const Color color(0.0f, 0.0f, 0.0f, std::clamp(s->strength, 0.0f, 1.0f) * fade);
        // Taken before the corners are pushed, because the indices count from the whole list's
        // start, not from this quad.
        const auto first = static_cast<uint32_t>(view.particleVertices.size());
        static constexpr Vector2 kCorners[4] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
        // Corners run from -1 to 1 and uvs from 0 to 1, so corner (-1, 1) gets uv (0, 1).
        for (const Vector2& k : kCorners)
            view.particleVertices.push_back(
                {c + Vector3(k.x * r, 0.0f, k.y * r), (k + Vector2(1.0f)) * 0.5f, color});
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
            view.particleIndices.push_back(first + i);
    }
    d.indexCount = static_cast<uint32_t>(view.particleIndices.size()) - d.firstIndex;
    if (d.indexCount == 0)
        return;
    // One depth stands for all the quads: that of the middle of the box around them. It is worked
    // out after the empty check, since without a quad the bounds are still inverted.
    d.viewDepth = glm::dot((lo + hi) * 0.5f - eye, forward);
    view.commands.push_back(d);
}

}  // namespace

// Only counts. A command without a mesh counts its index range, three to a triangle, so a quad's
// six indices make two. The loop stops at cameraCount because the camera list may hold views left
// from a frame with more cameras.
void NullRenderBackend::Draw(const RenderFrame& frame, RenderStats& stats) {
    for (size_t c = 0; c < frame.cameraCount; ++c)
        for (const DrawCommand& d : frame.cameras[c].commands) {
            ++stats.drawCalls;
            stats.triangles += d.mesh ? d.mesh->triangleCount() : d.indexCount / 3;
        }
    for (const UIBatch& b : frame.ui.batches) {
        ++stats.drawCalls;
        ++stats.uiDrawCalls;
        stats.triangles += b.indexCount / 3;
    }
}

RenderSystem::RenderSystem() : _backend(std::make_unique<NullRenderBackend>()) {}

RenderSystem::RenderSystem(std::unique_ptr<RenderBackend> backend)
    : _backend(backend ? std::move(backend) : std::make_unique<NullRenderBackend>()) {}

RenderSystem::~RenderSystem() = default;

// The caller takes ownership of the previous backend. A null argument is replaced, so _backend can
// be used everywhere without a check.
std::unique_ptr<RenderBackend> RenderSystem::SetBackend(std::unique_ptr<RenderBackend> backend) {
    std::unique_ptr<RenderBackend> previous = std::move(_backend);
    _backend = backend ? std::move(backend) : std::make_unique<NullRenderBackend>();
    return previous;
}

void RenderSystem::PrepareFrame() {
    const auto& all = Renderer::allRenderers();
    for (size_t i = 0; i < all.size(); ++i)
        all[i]->PrepareForRender();
}

void RenderSystem::PrepareSeen() {
    _views.clear();
    for (Camera* c : Camera::allCameras())
        if (c->isActiveAndEnabled()) {
            // Projection times view, without a model matrix, gives planes in world space, where
            // the spheres below are measured.
            const Frustum f(c->projectionMatrix() * c->worldToCameraMatrix());
            SeenView& v = _views.emplace_back();
            v.camera = c;
            std::copy(std::begin(f.planes), std::end(f.planes), std::begin(v.planes));
        }
    const auto& all = Renderer::allRenderers();
    for (size_t i = 0; i < all.size(); ++i) {
        Renderer* r = all[i];
        Vector3 lo, hi;
        // Renderers that cannot put off their rebuild skip the view test and are prepared at once.
        if (r->PendingBounds(lo, hi)) {
            const Matrix4x4 m = r->transform().localToWorldMatrix();
            const Vector3 centre = Vector3(m * Vector4((lo + hi) * 0.5f, 1.0f));
            const float scale = std::max({glm::length(Vector3(m[0])), glm::length(Vector3(m[1])),
                                          glm::length(Vector3(m[2]))});
            // Half the box's diagonal, grown by the largest axis scale, covers the box however it
            // is turned: a 2 by 2 by 2 box at scale 3 gets about 5.2.
            const float radius = glm::length(hi - lo) * 0.5f * scale;
            bool seen = false;
            // A camera whose mask leaves out the layer does not count as seeing the renderer. With
            // no active camera, every pending rebuild waits.
            for (const SeenView& v : _views)
                seen = seen || (InMask(*v.camera, r->gameObject()) &&
                                !Frustum::OutsidePlanes(v.planes, centre, radius));
            if (!seen)
                continue;
        }
        r->PrepareForRender();
    }
}

void RenderSystem::SceneUnloading(Scene& scene) {
    (void)scene;
    // Makes the next Render() warm again, with the objects of the scene then active.
    _warm = false;
}

namespace {

// Every renderer of the active scene, shown or not: a pooled object waits inactive at load.
std::vector<Renderer*> SceneRenderers() {
    // Without an engine or an active scene there is nothing to search, so the enabled renderers
    // are used.
    if (!Engine::HasCurrent() || !Engine::Current().scenes().hasActiveScene())
        return Renderer::allRenderers();
    return Engine::Current().activeScene().FindObjectsOfType<Renderer>(true);
}

Font& FontOf(const UIDrawText& text) {
    return text.font ? *text.font : *Font::Default();
}

}  // namespace

void RenderSystem::WarmGlyphs() {
    static constexpr std::string_view kPrintable =
        " !\"#$%&'()*+,-./"
        "0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";
    // The quads are thrown away; Layout is called for the glyphs it leaves in the font's atlas.
    std::vector<GlyphQuad> glyphs;
    for (Renderer* r : SceneRenderers())
        if (const auto* text = dynamic_cast<const TextMesh*>(r)) {
            Font& font = text->font() ? *text->font() : *Font::Default();
            TextLayoutSettings settings;
            settings.pixelSize = text->fontSize();
            font.Layout(kPrintable, settings, glyphs);
            glyphs.clear();
        }
    // Filled here and kept until WarmUp has read the same items.
    _uiWarm.Clear();
    for (const UIProvider& provide : _uiWarmProviders)
        provide(_uiWarm);
    for (const UIDrawItem& item : _uiWarm.items())
        if (item.text) {
            TextLayoutSettings settings;
            settings.pixelSize = item.text->fontSize;
            // Interface texts lay out their own string, which may hold characters outside the
            // printable set above.
            FontOf(*item.text).Layout(item.text->text, settings, glyphs);
            glyphs.clear();
        }
}

void RenderSystem::WarmUp() {
    for (const auto& shader : Shader::BuiltIns())
        _backend->Warm(*shader);
    // Covers a material's shader as well as its textures, since a material may use a shader that
    // is not built in.
    const auto warmMaterial = [this](const Material& m) {
        _backend->Warm(*m.shader());
        for (const auto& [name, texture] : m.properties().textures())
            if (texture)
                _backend->Warm(*texture);
    };
    for (Renderer* r : SceneRenderers()) {
        if (const auto* text = dynamic_cast<const TextMesh*>(r)) {
            Font& font = text->font() ? *text->font() : *Font::Default();
            _backend->Warm(*font.AtlasTexture(text->fontSize()));
        }
        // A mesh whose rebuild waits for a camera to see it (a tube out of view) is made then.
        if (const Mesh* mesh = r->renderMesh())
            _backend->Warm(*mesh);
        warmMaterial(r->renderMaterial());
        if (r->secondPass)
            warmMaterial(*r->secondPass);
        // Overrides can bring textures that the material itself does not hold.
        if (const MaterialPropertyBlock* block = r->drawBlock())
            for (const auto& [name, texture] : block->properties().textures())
                if (texture)
                    _backend->Warm(*texture);
    }
    warmMaterial(*ParticleMaterial());
    warmMaterial(*BlobShadowMaterial());
    for (const UIDrawItem& item : _uiWarm.items()) {
        if (item.sprite && item.sprite->texture)
            _backend->Warm(*item.sprite->texture);
        if (item.text)
            _backend->Warm(*FontOf(*item.text).AtlasTexture(item.text->fontSize));
    }
    _uiWarm.Clear();
    _backend->Warm(*Texture::White());
}

void RenderSystem::Render() {
    // Glyphs first, so that the texts built below are laid out in the atlas as it will stay.
    const bool warm = !_warm;
    // Set at once, so the local carries the answer to both warm steps, which have the mesh rebuild
    // between them.
    _warm = true;
    if (warm)
        WarmGlyphs();
    if (buildOnlySeen)
        PrepareSeen();
    else
        PrepareFrame();
    // Runs after the rebuild, so that the meshes handed to the backend are this frame's.
    if (warm)
        WarmUp();
    BuildFrame(_frame);
    // Reset before Draw, which adds to the counts it is given.
    _stats = {};
    _stats.culled = _culled;
    _backend->Draw(_frame, _stats);
}

void RenderSystem::BuildFrame(RenderFrame& frame) {
    frame.width = Screen::width();
    frame.height = Screen::height();
    frame.ambient = ambientLight;
    // Used when no light is active: black light adds nothing, and the direction is still a unit
    // vector.
    frame.lightColor = Color::black();
    frame.lightDirection = Vector3(0.0f, 1.0f, 0.0f);
    for (Light* l : Light::allLights()) {
        if (!l->isActiveAndEnabled())
            continue;
        // Negated to point from the surface towards the light, as the shaders' dot product with
        // the normal expects. The loop ends at the first active light; others are ignored.
        frame.lightDirection = -l->transform().forward();
        frame.lightColor = l->color * l->intensity;
        frame.lightColor.a = 1.0f;
        break;
    }

    std::vector<Camera*>& cameras = _cameras;
    cameras.clear();
    for (Camera* c : Camera::allCameras())
        if (c->isActiveAndEnabled())
            cameras.push_back(c);
    // By depth, in list order among equals; an insertion sort needs no buffer for the few.
    for (size_t i = 1; i < cameras.size(); ++i)
        for (size_t j = i; j > 0 && cameras[j]->depth < cameras[j - 1]->depth; --j)
            std::swap(cameras[j], cameras[j - 1]);

    _culled = 0;
    // Grows but never shrinks, so the lists inside spare views keep their storage. Readers must
    // stop at cameraCount.
    if (frame.cameras.size() < cameras.size())
        frame.cameras.resize(cameras.size());
    frame.cameraCount = cameras.size();
    const auto& renderers = Renderer::allRenderers();
    // The most a camera could draw: two passes a renderer, a draw a particle system and one
    // for the shadows; a quad a particle the systems keep room for and a quad a shadow. The
    // lists keep room for that (and half as much again), so that a frame seeing more than any
    // before takes no new memory: the bound only grows as objects are made. The particles' room
    // is summed on the way through the systems and kept for the next frame.
    const size_t mostCommands = 2 * renderers.size() + ParticleSystem::allSystems().size() + 1;
    // A list needing 100 entries gets room for 150 and is not enlarged again until the need passes
    // that.
    const auto keepRoom = [](auto& list, size_t most) {
        if (list.capacity() < most)
            list.reserve(most + most / 2);
    };
    for (size_t ci = 0; ci < cameras.size(); ++ci) {
        const Camera& cam = *cameras[ci];
        CameraView& view = frame.cameras[ci];
        view.view = cam.worldToCameraMatrix();
        view.projection = cam.projectionMatrix();
        view.viewProjection = view.projection * view.view;
        view.pixelRect = cam.pixelRect();
        view.clearFlags = cam.clearFlags;
        view.background = cam.backgroundColor;
        view.sky = cam.skyColor;
        view.position = cam.transform().position();
        view.commands.clear();
        keepRoom(view.commands, mostCommands);
        const Frustum frustum(view.viewProjection);
        const Vector3 eye = cam.transform().position();
        const Vector3 forward = cam.transform().forward();
        for (Renderer* r : renderers) {
            if (!r->isActiveAndEnabled() || !InMask(cam, r->gameObject()))
                continue;
            const Mesh* mesh = r->renderMesh();
            if (!mesh || mesh->indexCount() == 0)
                continue;
            if (r->rebuildPending()) {  // out of every view: its old mesh is out of date
                // Counted per camera, so a renderer skipped by two cameras adds two.
                ++_culled;
                continue;
            }
            DrawCommand d;
            d.mesh = mesh;
            d.material = &r->renderMaterial();
            d.block = r->drawBlock();
            // Asked for per camera because a derived renderer may place its mesh by the viewer.
            // The bounds below therefore use this matrix, not the transform.
            d.model = r->RenderMatrix(cam);
            d.queue = d.material->renderQueue();
            d.sortingOrder = r->sortingOrder;
            const Vector3 centre = Vector3(d.model * Vector4(mesh->boundsCenter(), 1.0f));
            const float scale =
                std::max({glm::length(Vector3(d.model[0])), glm::length(Vector3(d.model[1])),
                          glm::length(Vector3(d.model[2]))});
            const float radius = glm::length(mesh->boundsMax() - mesh->boundsCenter()) * scale;
            if (frustum.Outside(centre, radius)) {
                ++_culled;
                continue;
            }
            // Distance along the viewing direction, not straight to the eye; it is negative behind
            // the camera.
            d.viewDepth = glm::dot(centre - eye, forward);
            view.commands.push_back(d);
            // The second command is a copy with another material and queue. It shares the first
            // one's bounds test, so both are drawn or neither.
            if (r->secondPass && shadows) {
                d.material = r->secondPass.get();
                d.queue = d.material->renderQueue();
                view.commands.push_back(d);
            }
        }
        // Each system's quads face this camera, so they are built per camera: one draw each.
        view.particleVertices.clear();
        view.particleIndices.clear();
        const Vector3 right = cam.transform().right(), up = cam.transform().up();
        size_t mostQuads = BlobShadow::allShadows().size();
        for (const ParticleSystem* ps : ParticleSystem::allSystems()) {
            // Added before any skip, so that empty, masked and culled systems count towards the
            // room too.
            mostQuads += ps->particles().capacity();
            if (ps->particles().empty() || !InMask(cam, ps->gameObject()))
                continue;
            Vector3 centre;
            float radius = 0.0f;
            ParticleBounds(*ps, centre, radius);
            if (frustum.Outside(centre, radius)) {
                ++_culled;
                continue;
            }
            DrawCommand d;
            d.material = ParticleMaterial().get();
            d.queue = d.material->renderQueue();
            d.firstIndex = static_cast<uint32_t>(view.particleIndices.size());
            AppendParticleQuads(*ps, right, up, view.particleVertices, view.particleIndices);
            d.indexCount = static_cast<uint32_t>(view.particleIndices.size()) - d.firstIndex;
            d.viewDepth = glm::dot(centre - eye, forward);
            view.commands.push_back(d);
        }
        if (shadows)
            AppendBlobShadows(cam, frustum, eye, forward, view);
        // The total is known only after the loop. Each quad takes four vertices and six indices.
        keepRoom(view.particleVertices, 4 * mostQuads);
        keepRoom(view.particleIndices, 6 * mostQuads);
        // Equal commands keep their order through the last key, so the sort needs no buffer
        // (a stable sort takes one every frame). A depth that is not a number (a renderer placed
        // at NaN) would break the ordering the sort relies on.
        for (size_t i = 0; i < view.commands.size(); ++i) {
            DrawCommand& c = view.commands[i];
            // The position before sorting makes every command distinct, so equal keys fall back on
            // the order of gathering.
            c.order = static_cast<uint32_t>(i);
            if (std::isnan(c.viewDepth))
                c.viewDepth = 0.0f;
        }
        std::sort(view.commands.begin(), view.commands.end(),
                  [](const DrawCommand& a, const DrawCommand& b) {
                      const bool ta = Transparent(a.queue), tb = Transparent(b.queue);
                      if (ta != tb)
                          return tb;  // opaque first
                      if (a.queue != b.queue)
                          return a.queue < b.queue;
                      // Opaque draws are grouped by material and ignore sortingOrder and depth.
                      if (!ta) {
                          if (a.material->id() != b.material->id())
                              return a.material->id() < b.material->id();
                          return a.order < b.order;
                      }
                      if (a.sortingOrder != b.sortingOrder)
                          return a.sortingOrder < b.sortingOrder;
                      // Farther surfaces must be drawn first for blending to layer properly: depth
                      // 9 comes before depth 2.
                      if (a.viewDepth != b.viewDepth)
                          return a.viewDepth > b.viewDepth;  // far to near
                      return a.order < b.order;
                  });
    }

    // The interface is gathered once a frame, not per camera, and its providers run in the order
    // they were added.
    _ui.Clear();
    for (const UIProvider& provide : _uiProviders)
        provide(_ui);
    frame.ui.Clear();
    BuildUIGeometry(_ui, frame.ui);
}

}  // namespace engine
