// The drawing device on the page's canvas: WebGL 2, or WebGL 1 where the
// browser has no 2, through one sprite batch whose quads are placed on the
// CPU. Everything the game draws is GLSL ES 1.00, which both run.
#include <GLES2/gl2.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstring>

#include "platform/portable/draw_plan.h"
#include "platform/pvideo.h"
#include "web_backend.h"

namespace plat {
namespace {

Graphics gGraphics;

// Quads per upload; the indices of all its draw calls must fit in 16 bits.
constexpr int32_t BATCH_QUADS = 4096;
constexpr int32_t CORNERS = 4;
constexpr int32_t INDICES_PER_QUAD = 6;

constexpr const char* kVertexShader = R"(
attribute vec2 aPosition;
attribute vec2 aTexel;
attribute vec4 aColour;
uniform vec2 uScale;
varying vec2 vTexel;
varying vec4 vColour;
void main() {
    gl_Position = vec4(aPosition * uScale + vec2(-1.0, 1.0), 0.0, 1.0);
    vTexel = aTexel;
    vColour = aColour;
})";

// High precision where there is any: a 4096-texel texture needs more than
// medium precision's 10 bits to hit texel centres.
constexpr const char* kFragmentShader = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D uTexture;
varying vec2 vTexel;
varying vec4 vColour;
void main() {
    gl_FragColor = texture2D(uTexture, vTexel) * vColour;
})";

enum Attribute { ATTRIBUTE_POSITION = 0, ATTRIBUTE_TEXEL, ATTRIBUTE_COLOUR };

GLuint Compile(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE) {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint LinkProgram() {
    const GLuint vertex = Compile(GL_VERTEX_SHADER, kVertexShader);
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (vertex == 0 || fragment == 0) return 0;
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glBindAttribLocation(program, ATTRIBUTE_POSITION, "aPosition");
    glBindAttribLocation(program, ATTRIBUTE_TEXEL, "aTexel");
    glBindAttribLocation(program, ATTRIBUTE_COLOUR, "aColour");
    glLinkProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// Two triangles per quad, corners in the order top-left, top-right,
// bottom-left, bottom-right.
void MakeIndices(Device& device) {
    static const uint16_t kQuad[INDICES_PER_QUAD] = {0, 1, 2, 2, 1, 3};
    std::vector<uint16_t> indices(BATCH_QUADS * INDICES_PER_QUAD);
    for (int32_t q = 0; q < BATCH_QUADS; ++q) {
        for (int32_t i = 0; i < INDICES_PER_QUAD; ++i) {
            indices[q * INDICES_PER_QUAD + i] = uint16_t(q * CORNERS + kQuad[i]);
        }
    }
    glGenBuffers(1, &device.indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, device.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 GLsizeiptr(indices.size() * sizeof(uint16_t)), indices.data(),
                 GL_STATIC_DRAW);
}

void DescribeVertices(Device& device) {
    glGenBuffers(1, &device.vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, device.vertexBuffer);
    // A new buffer holds none of the corners a lost one did.
    device.uploaded.clear();
    const GLsizei stride = sizeof(BatchVertex);
    glEnableVertexAttribArray(ATTRIBUTE_POSITION);
    glVertexAttribPointer(ATTRIBUTE_POSITION, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(BatchVertex, x)));
    glEnableVertexAttribArray(ATTRIBUTE_TEXEL);
    glVertexAttribPointer(ATTRIBUTE_TEXEL, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(BatchVertex, u)));
    glEnableVertexAttribArray(ATTRIBUTE_COLOUR);
    glVertexAttribPointer(ATTRIBUTE_COLOUR, 4, GL_UNSIGNED_BYTE, GL_TRUE,
                          stride,
                          reinterpret_cast<void*>(offsetof(BatchVertex, colour)));
}

// The time of the first drawn frame, for the load benchmark.
EM_JS(void, ReportFirstFrame, (), {
    if (typeof Page !== 'undefined') Page.firstFrame();
});

// The page offers a reload when the picture stays away.
EM_JS(void, ReportPictureLost, (), {
    if (typeof Page !== 'undefined') Page.pictureLost();
});
EM_JS(void, ReportPictureBack, (), {
    if (typeof Page !== 'undefined') Page.pictureBack();
});

void ClearBatch(Device& device) {
    device.batch.clear();
    device.calls.clear();
    device.runStart = 0;
}

// Ends the open run of quads as one draw call of the next flush.
void CloseRun(Device& device) {
    const int32_t end = int32_t(device.batch.size()) / CORNERS;
    if (end == device.runStart) return;
    device.calls.push_back(
        {device.batchState, device.runStart, end - device.runStart});
    device.runStart = end;
}

bool SameCorner(const BatchVertex& a, const BatchVertex& b) {
    return std::memcmp(&a, &b, sizeof(BatchVertex)) == 0;
}

// All the draw calls' corners in one upload, and of it only the corners
// that differ from what the buffer holds: from one frame to the next most
// stay where they were (standing, only a hint's alpha changes).
void UploadCorners(Device& device) {
    const std::vector<BatchVertex>& corners = device.batch;
    std::vector<BatchVertex>& held = device.uploaded;
    if (device.uploadAll || corners.size() != held.size()) {
        glBufferData(GL_ARRAY_BUFFER,
                     GLsizeiptr(corners.size() * sizeof(BatchVertex)),
                     corners.data(), GL_STREAM_DRAW);
        held = corners;
        return;
    }
    const auto first =
        std::mismatch(corners.begin(), corners.end(), held.begin(), SameCorner);
    if (first.first == corners.end()) return;
    const auto last = std::mismatch(corners.rbegin(), corners.rend(),
                                    held.rbegin(), SameCorner);
    const size_t from = size_t(first.first - corners.begin());
    const size_t to = corners.size() - size_t(last.first - corners.rbegin());
    glBufferSubData(GL_ARRAY_BUFFER, GLintptr(from * sizeof(BatchVertex)),
                    GLsizeiptr((to - from) * sizeof(BatchVertex)),
                    corners.data() + from);
    std::copy(corners.begin() + from, corners.begin() + to,
              held.begin() + from);
}

// Sets what the draw call needs that the context is not already set to.
void SetCallState(Device& device, const BatchState& state) {
    if (device.blending != state.blended) {
        if (state.blended) {
            glEnable(GL_BLEND);
        } else {
            glDisable(GL_BLEND);
        }
        device.blending = state.blended;
    }
    if (device.boundTexture != state.texture->id) {
        glBindTexture(GL_TEXTURE_2D, state.texture->id);
        device.boundTexture = state.texture->id;
    }
    const GLint filter = state.nearest ? GL_NEAREST : GL_LINEAR;
    if (state.texture->filter != filter) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        state.texture->filter = filter;
    }
}

// What the context holds besides the textures; false when the program
// would not build.
bool MakeContextObjects(Device& device) {
    device.program = LinkProgram();
    if (device.program == 0) return false;
    device.scaleUniform = glGetUniformLocation(device.program, "uScale");
    MakeIndices(device);
    DescribeVertices(device);
    return true;
}

// The browser may take the context away at any time (a GPU reset, too many
// pages with WebGL). The game goes on meanwhile, drawing into nothing;
// refusing the default is what lets the context come back at all.
EM_BOOL OnContextLost(int, const void*, void* data) {
    ClearBatch(*static_cast<Device*>(data));
    ReportPictureLost();
    return EM_TRUE;
}

// Everything made on the lost context is gone: make it all again, so the
// next frame draws the same picture.
EM_BOOL OnContextRestored(int, const void*, void* data) {
    Device& device = *static_cast<Device*>(data);
    emscripten_webgl_make_context_current(device.context);
    if (!MakeContextObjects(device)) return EM_TRUE;
    SetDeviceStates(&device);
    RemakeTextures(device);
    ReportPictureBack();
    return EM_TRUE;
}

// One planned quad into the batch: the canvas has the picture's pixels,
// so its corners go as they are.
void BatchQuad(Device& device, const PlannedDraw& draw) {
    if (device.batch.size() >= size_t(BATCH_QUADS * CORNERS)) {
        FlushBatch(device);
    }
    BatchState state;
    state.texture = draw.texture;
    state.blended = draw.blended;
    state.nearest = draw.nearest;
    if (!(state == device.batchState)) {
        CloseRun(device);
        device.batchState = state;
    }
    const uint32_t argb = draw.colour;
    const PlacedQuad& quad = draw.quad;
    const float imageWidth = float(draw.texture->imageWidth);
    const float imageHeight = float(draw.texture->imageHeight);
    for (int i = 0; i < CORNERS; ++i) {
        device.batch.push_back(BatchVertex{
            quad.at[i].x, quad.at[i].y, float(quad.us[i]) / imageWidth,
            float(quad.vs[i]) / imageHeight,
            {uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb),
             uint8_t(argb >> 24)}});
    }
}

// A clear goes out at once, after the quads before it; quads join the
// batch.
void SendPlanned(Device& device) {
    std::vector<PlannedDraw>& planned = device.plan.Planned();
    for (const PlannedDraw& draw : planned) {
        if (draw.kind == PlannedDraw::CLEAR_BARS) continue;  // no bars here
        if (draw.kind == PlannedDraw::CLEAR) {
            FlushBatch(device);
            const uint32_t argb = draw.colour;
            glClearColor(float((argb >> 16) & 0xFF) / 255.0f,
                         float((argb >> 8) & 0xFF) / 255.0f,
                         float(argb & 0xFF) / 255.0f,
                         float(argb >> 24) / 255.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            continue;
        }
        BatchQuad(device, draw);
    }
    planned.clear();
}

}  // namespace

void FlushBatch(Device& device) {
    CloseRun(device);
    if (device.calls.empty()) return;
    UploadCorners(device);
    for (const DrawCall& call : device.calls) {
        SetCallState(device, call.state);
        glDrawElements(GL_TRIANGLES, GLsizei(call.quads * INDICES_PER_QUAD),
                       GL_UNSIGNED_SHORT,
                       reinterpret_cast<void*>(size_t(call.firstQuad) *
                                               INDICES_PER_QUAD *
                                               sizeof(uint16_t)));
    }
    ClearBatch(device);
}

Graphics* CreateGraphics() { return &gGraphics; }

// WebGL 2 first; WebGL 1 does everything the game needs as well. There is
// no slower kind of drawing to fall back to in a page.
Device* CreateDevice(Graphics* graphics, Window* window, DeviceKind kind,
                     const DeviceParams& params) {
    if (graphics == nullptr || window == nullptr || kind == DEVICE_REFERENCE) {
        return nullptr;
    }
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    // Without alpha: blended alpha would otherwise let the page show through.
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.majorVersion = kind == DEVICE_HARDWARE ? 2 : 1;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
        emscripten_webgl_create_context("#canvas", &attributes);
    if (context <= 0) return nullptr;
    emscripten_webgl_make_context_current(context);
    auto* device = new Device;
    device->context = context;
    device->width = params.width;
    device->height = params.height;
    device->batch.reserve(BATCH_QUADS * CORNERS);
    device->uploaded.reserve(BATCH_QUADS * CORNERS);
    // Made once with the context, so setting the states again makes no
    // second pair of buffers.
    if (!MakeContextObjects(*device)) {
        emscripten_webgl_destroy_context(context);
        delete device;
        return nullptr;
    }
    emscripten_set_canvas_element_size("#canvas", params.width, params.height);
    emscripten_set_webglcontextlost_callback("#canvas", device, EM_FALSE,
                                             OnContextLost);
    emscripten_set_webglcontextrestored_callback("#canvas", device, EM_FALSE,
                                                 OnContextRestored);
    return device;
}

void SetDeviceStates(Device* device) {
    if (device == nullptr) return;
    glViewport(0, 0, device->width, device->height);
    glUseProgram(device->program);
    glUniform2f(device->scaleUniform, 2.0f / float(device->width),
                -2.0f / float(device->height));
    glUniform1i(glGetUniformLocation(device->program, "uTexture"), 0);
    // Straight alpha, as every sprite expects.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
    device->blending = true;
    device->boundTexture = 0;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
}

void ReleaseDevice(Device* device) {
    if (device == nullptr) return;
    emscripten_set_webglcontextlost_callback("#canvas", nullptr, EM_FALSE,
                                             nullptr);
    emscripten_set_webglcontextrestored_callback("#canvas", nullptr, EM_FALSE,
                                                 nullptr);
    // Textures still alive go with the context.
    for (Texture* texture : device->textures) texture->device = nullptr;
    emscripten_webgl_destroy_context(device->context);
    delete device;
}

void ReleaseGraphics(Graphics*) {}

void DeviceClear(Device* device, uint32_t argb) {
    if (device != nullptr) device->plan.Clear(argb);
}

void DeviceBeginScene(Device*) {}

void DeviceEndScene(Device* device) {
    if (device == nullptr) return;
    device->plan.Finish();
    SendPlanned(*device);
    FlushBatch(*device);
}

// The browser shows the canvas when the animation-frame callback returns.
void DevicePresent(Device* device) {
    if (device == nullptr) return;
    device->plan.Finish();  // a frame with no scene at all
    SendPlanned(*device);
    FlushBatch(*device);
    if (device->presented) return;
    device->presented = true;
    ReportFirstFrame();
}

// Never called: the browser calls the next frame back by itself.
void DeviceWaitUntil(Device*, int64_t) {}

Sprite* CreateSprite(Device* device) {
    if (device == nullptr) return nullptr;
    auto* sprite = new Sprite;
    sprite->device = device;
    return sprite;
}

void ReleaseSprite(Sprite* sprite) { delete sprite; }

// The canvas is the picture's size, whatever the page scales.
void SpriteBegin(Sprite* sprite) {
    if (sprite == nullptr) return;
    Device& device = *sprite->device;
    PlanTarget target;
    target.width = float(device.width);
    target.height = float(device.height);
    target.unscaled = true;
    target.plain = sprite->plain;
    device.plan.Target(target);
}

void SpriteSetTransform(Sprite* sprite, const Matrix& transform) {
    if (sprite != nullptr) sprite->transform = transform;
}

void SpriteDraw(Sprite* sprite, Texture* texture, const Rect& source,
                const Vector3& centre, uint32_t argb) {
    if (sprite == nullptr || texture == nullptr || texture->id == 0) return;
    Device& device = *sprite->device;
    device.plan.Draw({texture, &texture->texels, texture->imageWidth,
                      texture->imageHeight, sprite->transform, source, centre,
                      argb});
    SendPlanned(device);
}

void SpriteEnd(Sprite* sprite) {
    if (sprite != nullptr) FlushBatch(*sprite->device);
}

}  // namespace plat
