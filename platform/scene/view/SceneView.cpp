// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/view/SceneView.h"

#include "scene/SegmentBatch.h"

#include <QMatrix4x4>
#include <QOpenGLShaderProgram>
#include <QPainter>
#include <QSurfaceFormat>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace scene {

namespace {

// The shader sources are plain strings and spell this size out as 6 in planes[6], in
// gl_ClipDistance[6] and in clipAt's loop, so a change here has to be made there too. paintGL caps
// the count of planes it hands the shaders at this number.
constexpr int kMaxPlanes = 6;
// Matches the arrays of 4 in kFragmentShader. paintGL copies at most this many lights into
// FrameState, so lightCount cannot run past the shader's arrays.
constexpr int kMaxLights = 4;

#ifndef GL_CLIP_DISTANCE0
// Fallback values for GL headers that lack these names. The clip distances are numbered
// consecutively, which is why plane i is switched with GL_CLIP_DISTANCE0 + i.
#define GL_CLIP_DISTANCE0 0x3000
#endif
#ifndef GL_POINT_SPRITE
#define GL_POINT_SPRITE 0x8861
#endif
#ifndef GL_PROGRAM_POINT_SIZE
#define GL_PROGRAM_POINT_SIZE 0x8642
#endif

// What both vertex shaders share: the transforms, what they hand the
// fragments, and the cutting planes.
const char* kVertexCommon = R"(
uniform mat4 model;
uniform mat4 viewProjection;
out vec3 worldPosition;
out vec3 worldNormal;
uniform vec4 planes[6];
uniform int planeCount;
uniform bool cut;
out float gl_ClipDistance[6];
void clipAt(vec3 world)
{
    for (int i = 0; i < 6; ++i)
        gl_ClipDistance[i] = (cut && i < planeCount) ? -(dot(planes[i].xyz, world) + planes[i].w) : 1.0;
}
)";

// makeProgram puts the version line and kVertexCommon in front of this body, so it uses model,
// viewProjection and clipAt without declaring them. The normal is passed on at whatever length the
// model matrix gives it; the fragment shader normalises it.
const char* kVertexShader = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
uniform float pointSize;
void main()
{
    vec4 world = model * vec4(position, 1.0);
    worldPosition = world.xyz;
    worldNormal = mat3(model) * normal;
    gl_Position = viewProjection * world;
    gl_PointSize = pointSize;
    clipAt(world.xyz);
}
)";

// A box instance: its two corners, and the template it is drawn with in
// the origin's fourth value. The vertex id says which point of the box:
// - shape 0, sides facing the eye, each box on its own: 4 x axis + corner
//   of that side's quadrilateral;
// - shape 1, template corners: three bits, coordinate a from the opposite
//   corner where bit a is set, else from the origin;
// - shape 2, sides facing the eye, the same sides for every box (an
//   orthographic view): three bits, coordinate a from the higher corner
//   where bit a is set, else from the lower.
// Sides are lit once a draw, by their axis: the colour goes flat to the pixels.
const char* kBoxVertexShader = R"(
layout(location = 0) in vec4 originAndTemplate;
layout(location = 1) in vec4 opposite;
uniform float templateSlot;
uniform int shape;
uniform vec3 eye;           // object space: the eye, or the direction toward it
uniform bool perspective;
uniform bool backSides;     // culled boxes whose faces wind inward show their far sides
uniform int frontCorner;    // shape 2: the corner nearest the eye
uniform vec4 colour;
uniform vec4 sideColours[3]; // lit, by the axis across the side (light falls on both faces alike)
out vec3 unitCorner;
flat out vec4 sideColour;
void main()
{
    vec3 o = originAndTemplate.xyz, p = opposite.xyz;
    bool skip = originAndTemplate.w != templateSlot;
    vec3 lo = min(o, p), hi = max(o, p);
    vec3 local;
    int axis = -1;
    float toward = 0.0;
    if (shape == 0) {
        axis = gl_VertexID / 4;
        int q = gl_VertexID - 4 * axis;
        toward = perspective ? (eye[axis] > hi[axis] ? 1.0 : (eye[axis] < lo[axis] ? -1.0 : 0.0))
                             : sign(eye[axis]);
        vec3 d = p - o;
        if (backSides != (d.x * d.y * d.z < 0.0))
            toward = -toward;
        skip = skip || toward == 0.0;
        int u = axis == 2 ? 0 : axis + 1;
        int w = axis == 0 ? 2 : axis - 1;
        unitCorner[axis] = toward > 0.0 ? 1.0 : 0.0;
        unitCorner[u] = (q == 1 || q == 2) ? 1.0 : 0.0;
        unitCorner[w] = q >= 2 ? 1.0 : 0.0;
        local = mix(lo, hi, unitCorner);
    } else {
        int c = gl_VertexID;
        unitCorner = vec3(c & 1, (c >> 1) & 1, (c >> 2) & 1);
        local = shape == 1 ? mix(o, p, unitCorner) : mix(lo, hi, unitCorner);
        if (shape == 2) {
            // The corner opposite the nearest one on a side: that side's
            // triangles end there and take its colour.
            int off = c ^ frontCorner;
            if (off == 6 || off == 5 || off == 3) {
                axis = off == 6 ? 0 : (off == 5 ? 1 : 2);
                toward = ((frontCorner >> axis) & 1) != 0 ? 1.0 : -1.0;
            }
        }
    }
    sideColour = axis >= 0 ? sideColours[axis] : colour;
    vec4 world = model * vec4(local, 1.0);
    worldPosition = world.xyz;
    worldNormal = vec3(0.0, 0.0, 1.0);
    // Boxes of other templates, and sides turned away, fall outside the
    // clip volume and are dropped whole.
    gl_Position = skip ? vec4(2.0, 2.0, 2.0, 1.0) : viewProjection * world;
    clipAt(world.xyz);
}
)";

// The sides of opaque boxes: their colour, and their borders drawn as the
// box's edges where these are shown. A side's own axis does not vary across
// it; the other two run from 0 to 1.
const char* kSideFragmentShader = R"(#version 330
in vec3 unitCorner;
flat in vec4 sideColour;
uniform float edgeWidth;   // pixels of a side's border drawn as its edge; 0 none
uniform vec4 edgeColour;
out vec4 fragColour;
void main()
{
    if (edgeWidth > 0.0) {
        vec3 w = fwidth(unitCorner);
        vec3 inside = min(unitCorner, 1.0 - unitCorner) / max(w, vec3(1e-6));
        inside = mix(inside, vec3(1e9), lessThan(w, vec3(1e-5)));
        if (min(inside.x, min(inside.y, inside.z)) < edgeWidth) {
            fragColour = edgeColour;
            return;
        }
    }
    fragColour = sideColour;
}
)";

// Shared by the general program and the full-template box program. Patterns are worked out from
// window pixels, so they stay fixed on the screen while the model moves: with checker, pixel (5,
// 2) gives 1 + 0 = 1, odd, and is dropped. Adding 6000, a multiple of 6, keeps p.x - p.y from
// going negative before the remainder. Flat faces get their normal from the screen derivatives of
// the position, whose sign does not matter because the light term takes an absolute value.
const char* kFragmentShader = R"(#version 330
in vec3 worldPosition;
in vec3 worldNormal;
uniform vec4 colour;
uniform int mode;          // 0 flat colour, 1 lit faces, 2 marker
uniform bool smoothNormals;
uniform vec3 lightDirections[4];
uniform vec3 lightColours[4];
uniform int lightCount;
uniform vec3 ambient;
uniform int facePattern;   // 0 solid, 1 checker, 2 diagonal, 3 cross-hatch
uniform int linePattern;   // 0 solid, 1 dotted, 2 dashed, 3 dash-dot
uniform int markerSymbol;  // 0 dot, 1 plus, 2 boxed star, 3 boxed x, 4 x, 5 circle
uniform float pointSize;
out vec4 fragColour;
void main()
{
    ivec2 p = ivec2(gl_FragCoord.xy);
    if (facePattern == 1 && ((p.x / 4 + p.y / 4) % 2) == 1) discard;
    if (facePattern == 2 && ((p.x + p.y) % 6) >= 2) discard;
    if (facePattern == 3 && ((p.x + p.y) % 6) >= 2 && ((p.x - p.y + 6000) % 6) >= 2) discard;
    if (linePattern == 1 && ((p.x + p.y) % 4) >= 2) discard;
    if (linePattern == 2 && ((p.x + p.y) % 12) >= 8) discard;
    if (linePattern == 3 && ((p.x + p.y) % 16) >= 10 && ((p.x + p.y) % 16) != 13) discard;
    if (mode == 2) {
        vec2 c = gl_PointCoord * 2.0 - 1.0;
        float w = max(2.0 / max(pointSize, 1.0), 0.18);
        bool box = max(abs(c.x), abs(c.y)) > 1.0 - w;
        bool plus = abs(c.x) < w || abs(c.y) < w;
        bool cross = abs(c.x - c.y) < w * 1.4 || abs(c.x + c.y) < w * 1.4;
        bool inside = true;
        if (markerSymbol == 0) inside = length(c) <= 1.0;
        else if (markerSymbol == 1) inside = plus;
        else if (markerSymbol == 2) inside = true;
        else if (markerSymbol == 3) inside = box || cross;
        else if (markerSymbol == 4) inside = cross;
        else if (markerSymbol == 5) inside = abs(length(c) - 1.0 + w) < w;
        if (!inside) discard;
        fragColour = colour;
        return;
    }
    if (mode == 1) {
        vec3 n = smoothNormals ? normalize(worldNormal)
                               : normalize(cross(dFdx(worldPosition), dFdy(worldPosition)));
        vec3 light = ambient;
        for (int i = 0; i < lightCount; ++i)
            light += lightColours[i] * abs(dot(n, normalize(-lightDirections[i])));
        fragColour = vec4(colour.rgb * min(light, vec3(1.0)), colour.a);
        return;
    }
    fragColour = colour;
}
)";

// The three sides of a box that face the eye, two triangles each: the 12
// corners of their quadrilaterals (shape 0), then for each of the eight
// corners that can be nearest the eye the three sides round it as box
// corners (shape 2). Each side's two triangles end at its corner opposite
// the nearest one, which gives the side its colour.
std::vector<GLubyte> sideElements()
{
    // Corners are numbered 4 x axis + corner, which the vertex shader's shape 0 takes apart again:
    // element 9 is axis 2, corner 1. These 18 bytes must stay first, because shape 0 is drawn from
    // offset 0.
    std::vector<GLubyte> e = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 8, 9, 10, 8, 10, 11};
    // A box corner is a three-bit number, bit a set on the higher side of axis a. Appending the
    // lists in order of front lets drawBoxes find one by arithmetic alone.
    for (int front = 0; front < 8; ++front)
        for (int axis = 0; axis < 3; ++axis) {
            // The cyclic choice makes e_u x e_w equal +e_axis, which the winding test below relies
            // on.
            const int u = (axis + 1) % 3, w = (axis + 2) % 3;
            int a = front ^ (1 << u), b = front ^ (1 << w);
            // Differs from front in the two bits u and w. The vertex shader finds the side's axis
            // from that difference: 6 for axis 0, 5 for axis 1, 3 for axis 2.
            const int far = front ^ (1 << u) ^ (1 << w);
            // Counter-clockwise seen from outside: (a - front) x (b - front)
            // along the side's outward direction, which is +e_axis on the
            // higher side.
            const bool high = (front >> axis) & 1;
            // Each is +1 when the step from front goes toward the higher side and -1 when it goes
            // toward the lower. For front 7 and axis 0, a is 5, b is 3 and both steps are -1; the
            // product is positive and the side is the higher one, so nothing is swapped.
            const int su = ((a >> u) & 1) - ((front >> u) & 1), sw = ((b >> w) & 1) - ((front >> w) & 1);
            if ((su * sw > 0) != high)
                std::swap(a, b);
            // OpenGL takes a flat output from the last vertex of a triangle by default, so far has
            // to close both triangles. Front 7 and axis 0 give 7, 5, 1 and 3, 7, 1, both wound the
            // same way. In another order the side would take its colour from a corner that has no
            // axis.
            e.insert(e.end(), {static_cast<GLubyte>(front), static_cast<GLubyte>(a), static_cast<GLubyte>(far),
                               static_cast<GLubyte>(b), static_cast<GLubyte>(front), static_cast<GLubyte>(far)});
        }
    return e;
}
// Also the length of each of these lists, so the list for front starts at 18 x (front + 1). For
// front 7 that is byte 144, and the list ends with the array at byte 161.
constexpr std::uintptr_t kOctantElements = 18; // where shape 2's lists start

QMatrix4x4 toQMatrix(const Matrix4& m)
{
    float v[16];
    for (int i = 0; i < 16; ++i)
        v[i] = static_cast<float>(m.m[static_cast<std::size_t>(i)]);
    return QMatrix4x4(v); // row-major, as Matrix4 keeps it
}

QVector4D rgba(const Colour& c, float alpha = 1.0f) { return {c.r, c.g, c.b, alpha}; }
QVector3D vec3(const Point3& p)
{
    return {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
}

// GLSL wants the version line before any other code, so it is joined on here, ahead of the shared
// part; the fragment sources carry their own. Needs a current context. A failed link is logged and
// gives null, which initializeGL turns into m_ready being false.
std::unique_ptr<QOpenGLShaderProgram> makeProgram(const char* vertexBody, const char* fragment)
{
    auto program = std::make_unique<QOpenGLShaderProgram>();
    const QByteArray vertex = QByteArray("#version 330\n") + kVertexCommon + vertexBody;
    program->addShaderFromSourceCode(QOpenGLShader::Vertex, vertex);
    program->addShaderFromSourceCode(QOpenGLShader::Fragment, fragment);
    if (!program->link()) {
        qWarning("scene view: the shaders did not link: %s", qPrintable(program->log()));
        return nullptr;
    }
    return program;
}

// Indexes both buffers and counts of a GpuBatch. BufferCount sizes those arrays and so has to stay
// last. Positions and Normals hold vertex data and leave their counts at 0.
enum Buffer { Positions, Normals, Triangles, Lines, Markers, Edges, BufferCount };

} // namespace

// The GPU copy of one segment's geometry, kept in m_batches under the segment's serial. Boxes live
// apart from the other items, as instances with a vertex array of their own, so either part may be
// absent. The object owns its GL names but has no destructor to free them: it must pass through
// releaseBatch, with the context current, before it is dropped.
struct SceneView::GpuBatch {
    // The largest value stands for not uploaded yet. It differs from the geometry's version, so
    // batchFor goes on to patch, where the equally unset layoutVersion forces a full upload.
    std::uint64_t version = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t layoutVersion = std::numeric_limits<std::uint64_t>::max();
    // How the batch was built, not what an entry asks for now. batchFor compares the two and
    // builds again when they differ, since smooth batches may carry normals and additional
    // vertices.
    bool smooth = false;
    // Every item but the boxes.
    GLuint vao = 0;
    GLuint buffers[BufferCount] = {};
    GLsizei counts[BufferCount] = {}; // index counts of the index lists
    bool edgesBuilt = false;
    // Box instances and their templates.
    struct Template {
        // Together with cornerOrder this identifies the template when patch looks for the one a
        // changed box needs. The template's index in the vector is the number the instances carry
        // and the vertex shader compares with templateSlot.
        std::uint32_t faceList = 0;
        std::uint32_t cornerOrder = 0;
        // Zero keeps the template off the quick route that draws only the sides in view. drawBoxes
        // treats a negative value as faces wound inward.
        int closedBox = 0;
        // Patching can set this but does not clear it, so it may stay true after the last such box
        // is gone, until the next full upload. The cost is only that drawBoxes keeps choosing
        // sides box by box.
        bool mirrored = false; // some box has its corners the other way round
        GLuint elements = 0;   // triangles, then edges, as unit corners
        GLsizei triangles = 0;
        GLsizei edges = 0;
    };
    GLuint boxVao = 0;
    GLuint boxBuffer = 0;
    GLsizei boxCount = 0;
    std::vector<Template> templates;
    std::vector<SegmentBatch::Label> labels;
    // Exact after an upload, but patches only enlarge it, so it can be wider than the geometry. It
    // feeds the depth range in paintGL, where a box that is too large costs some depth precision
    // and one that is too small would clip the picture.
    Bounds bounds;
    std::size_t bytes = 0;     // held in GPU buffers
    std::size_t edgeBytes = 0; // of those, the edge list
    // Cleared for the whole map at the start of a frame and set by batchFor. What is still false
    // after the entries have been walked gets released.
    bool seen = false;
};

// What every draw of a frame shares.
struct SceneView::FrameState {
    // Projection times view, so it takes world coordinates straight to clip space; the model
    // matrix is applied separately in the shader, where the world position is also needed for the
    // cutting planes.
    QMatrix4x4 viewProjection;
    QVector4D planes[kMaxPlanes];
    int planeCount = 0;
    QVector3D lightDirections[kMaxLights];
    QVector3D lightColours[kMaxLights];
    int lightCount = 0;
    Point3 eye;     // world
    Point3 forward; // world, away from the eye
    bool perspective = false;
};

SceneView::SceneView(Scene& scene, QWidget* parent, std::string windowPath)
    : QOpenGLWidget(parent), m_scene(scene), m_windowPath(std::move(windowPath))
{
    QSurfaceFormat format;
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CompatibilityProfile); // wide lines
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    setFormat(format);
    // A change in the scene only asks for a repaint. What changed is found later, in paintGL, when
    // batchFor compares versions. The callback holds this, so the destructor has to take it back.
    m_listener = m_scene.addUpdateListener([this] { update(); });
}

SceneView::~SceneView()
{
    // Goes first so that a scene update cannot call into a view that is being taken down.
    m_scene.removeUpdateListener(m_listener);
    if (m_ready) {
        // GL objects can be deleted only while their context is current. The batches, the index
        // buffer and the programs are therefore dropped here by hand and not left to the members'
        // own destructors, which run after doneCurrent.
        makeCurrent();
        for (auto& [key, batch] : m_batches)
            releaseBatch(*batch);
        m_batches.clear();
        glDeleteBuffers(1, &m_sideElements);
        m_program.reset();
        m_boxProgram.reset();
        m_sideProgram.reset();
        doneCurrent();
    }
}

void SceneView::setBackground(const QColor& colour)
{
    m_background = colour;
    update();
}

// Qt calls this with the context current before the first paintGL. The GL functions have to be
// resolved before anything else here can use them.
void SceneView::initializeGL()
{
    initializeOpenGLFunctions();
    m_program = makeProgram(kVertexShader, kFragmentShader);
    // Both box programs place their corners with the same vertex shader. This one shades like the
    // general program, with patterns, lighting and transparency; the next takes a colour already
    // lit on the CPU and draws edges as borders.
    m_boxProgram = makeProgram(kBoxVertexShader, kFragmentShader);
    m_sideProgram = makeProgram(kBoxVertexShader, kSideFragmentShader);
    // One missing program makes the whole view not ready: paintGL then clears the background and
    // stops before any batch is made.
    m_ready = m_program && m_boxProgram && m_sideProgram;
    const std::vector<GLubyte> sides = sideElements();
    glGenBuffers(1, &m_sideElements);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_sideElements);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(sides.size()), sides.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void SceneView::resizeGL(int width, int height) { m_scene.setWindowPixels(width, height); }

// Needs the context current. Buffer names that were never made are 0, which glDeleteBuffers
// ignores, so a batch that was filled only in part can be passed too.
void SceneView::releaseBatch(GpuBatch& b)
{
    if (b.vao)
        glDeleteVertexArrays(1, &b.vao);
    glDeleteBuffers(BufferCount, b.buffers);
    if (b.boxVao)
        glDeleteVertexArrays(1, &b.boxVao);
    if (b.boxBuffer)
        glDeleteBuffers(1, &b.boxBuffer);
    for (const GpuBatch::Template& t : b.templates)
        glDeleteBuffers(1, &t.elements);
    // Puts the names back to 0 and the versions back to unset, so a second release deletes nothing
    // twice and a reused batch would be uploaded in full.
    b = GpuBatch{};
}

// Adds up what upload and drawEntry recorded for each batch. The index buffer for box sides,
// shared by the whole view, is not in the sum.
std::size_t SceneView::gpuBytes() const
{
    std::size_t bytes = 0;
    for (const auto& [key, batch] : m_batches)
        bytes += batch->bytes;
    return bytes;
}

// Replaces the whole contents of a batch while keeping its vertex array and buffer names where
// they exist. The caller sets b.smooth beforehand, because it decides whether normals go up. The
// labels are moved out of data, so data is spent afterwards.
void SceneView::upload(GpuBatch& b, SegmentBatch& data, const Segment& segment)
{
    ++m_fullUploads;
    b.bytes = 0;
    b.edgeBytes = 0;
    // An edge list built earlier indexes the old vertices. Clearing the flag makes drawEntry build
    // it again the next time edges are shown.
    b.edgesBuilt = false;
    // Everything but the boxes: one vertex array, an index list a kind.
    if (!b.vao) {
        glGenVertexArrays(1, &b.vao);
        glGenBuffers(BufferCount, b.buffers);
    }
    glBindVertexArray(b.vao);
    glBindBuffer(GL_ARRAY_BUFFER, b.buffers[Positions]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.positions.size() * sizeof(Point3f)),
                 data.positions.data(), GL_STATIC_DRAW);
    b.bytes += data.positions.size() * sizeof(Point3f);
    glEnableVertexAttribArray(0);
    // The vertex array remembers the buffer bound at the moment of this call, so Positions has to
    // be bound before it, and Normals before the matching call for attribute 1.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Point3f), nullptr);
    if (b.smooth && !data.normals.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, b.buffers[Normals]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.normals.size() * sizeof(Point3f)),
                     data.normals.data(), GL_STATIC_DRAW);
        b.bytes += data.normals.size() * sizeof(Point3f);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Point3f), nullptr);
    } else {
        // The array may still be on from an earlier smooth upload. Once it is off, the shader
        // reads a constant in its place, and flat faces work out their normal from derivatives
        // anyway.
        glDisableVertexAttribArray(1);
        glVertexAttrib3f(1, 0.0f, 0.0f, 1.0f);
    }
    const std::pair<Buffer, const std::vector<std::uint32_t>*> lists[] = {
        {Triangles, &data.triangles}, {Lines, &data.lines}, {Markers, &data.markers}};
    for (const auto& [buffer, list] : lists) {
        // The element buffer binding belongs to the bound vertex array, so these bindings replace
        // one another. drawEntry binds the list it needs again before each draw.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.buffers[buffer]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->size() * sizeof(std::uint32_t)),
                     list->data(), GL_STATIC_DRAW);
        b.counts[buffer] = static_cast<GLsizei>(list->size());
        b.bytes += list->size() * sizeof(std::uint32_t);
    }
    b.counts[Edges] = 0;
    glBindVertexArray(0);

    // Boxes: one instance each, and the templates they are drawn with.
    for (const GpuBatch::Template& t : b.templates)
        glDeleteBuffers(1, &t.elements);
    b.templates.clear();
    b.boxCount = static_cast<GLsizei>(data.boxes.size());
    // The last box has gone: its vertex array and buffer are freed and their names set to 0, so a
    // later upload with boxes makes new ones. A boxCount of 0 keeps drawEntry from calling
    // drawBoxes meanwhile.
    if (data.boxes.empty() && b.boxVao) {
        glDeleteVertexArrays(1, &b.boxVao);
        glDeleteBuffers(1, &b.boxBuffer);
        b.boxVao = 0;
        b.boxBuffer = 0;
    }
    if (!data.boxes.empty()) {
        if (!b.boxVao) {
            glGenVertexArrays(1, &b.boxVao);
            glGenBuffers(1, &b.boxBuffer);
        }
        glBindVertexArray(b.boxVao);
        glBindBuffer(GL_ARRAY_BUFFER, b.boxBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.boxes.size() * sizeof(BoxInstance)),
                     data.boxes.data(), GL_STATIC_DRAW);
        b.bytes += data.boxes.size() * sizeof(BoxInstance);
        for (GLuint attribute = 0; attribute < 2; ++attribute) {
            glEnableVertexAttribArray(attribute);
            // An instance is read as two groups of four floats: the origin and template number at
            // byte 0, the opposite corner and one filler value at byte 16. Any change to the field
            // order of BoxInstance has to be followed here and in kBoxVertexShader.
            glVertexAttribPointer(attribute, 4, GL_FLOAT, GL_FALSE, sizeof(BoxInstance),
                                  reinterpret_cast<const void*>(static_cast<std::uintptr_t>(attribute * 16)));
            // Advances the attribute once per instance and not per vertex, so all the corners
            // drawn for a box read the same two corner points.
            glVertexAttribDivisor(attribute, 1);
        }
        // Let go before the templates' index buffers are bound below, so that those bindings do
        // not become part of this vertex array.
        glBindVertexArray(0);
        for (const SegmentBatch::Template& t : data.templates) {
            // The order of data.templates must be kept, since the template numbers already stored
            // in the instances are positions in this list.
            GpuBatch::Template g;
            g.faceList = t.faceList;
            g.cornerOrder = t.cornerOrder;
            g.closedBox = t.shape.closedBox;
            g.mirrored = t.mirrored;
            g.triangles = static_cast<GLsizei>(t.shape.triangles.size());
            g.edges = static_cast<GLsizei>(t.shape.edges.size());
            // Triangles and edges share one buffer of byte-sized corner numbers. With 36 triangle
            // elements, for example, the edges start at byte 36, which is the offset drawBoxes
            // passes for them.
            std::vector<std::uint8_t> elements = t.shape.triangles;
            elements.insert(elements.end(), t.shape.edges.begin(), t.shape.edges.end());
            glGenBuffers(1, &g.elements);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.elements);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(elements.size()), elements.data(),
                         GL_STATIC_DRAW);
            b.bytes += elements.size();
            b.templates.push_back(g);
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    b.labels = std::move(data.labels);
    b.bounds = data.bounds;
    // Recorded once the data is in place. From here on batchFor returns early while the geometry
    // keeps this version, and patch is possible while it keeps this layout.
    b.version = segment.geometry.version;
    b.layoutVersion = segment.geometry.layoutVersion;
}

// Tries to bring a batch up to date by overwriting small ranges of its buffers. It runs in two
// passes, collecting and then writing, so a false return comes before any buffer has been touched
// and the caller can go on to a full upload. It cannot add room: what it writes must already have
// a place in the buffers.
bool SceneView::patch(GpuBatch& b, const Segment& segment)
{
    const GeometryStore& g = segment.geometry;
    if (b.layoutVersion != g.layoutVersion)
        return false;
    // Find every write first: anything but a box or a point-for-point
    // replacement builds the whole batch again.
    struct BoxWrite {
        std::uint32_t box;
        BoxInstance instance;
    };
    std::vector<BoxWrite> boxWrites;
    std::vector<std::uint32_t> pointWrites;
    for (const GeometryStore::Hole& h : g.holes) {
        // A box takes eight places in the store's numbering, so first 24 means box 3. A hole left
        // by another kind of item, or a box number beyond the instances uploaded, calls for a
        // rebuild.
        if (!h.box || h.first / 8 >= static_cast<std::uint32_t>(b.boxCount))
            return false;
        // No template has number -1, so the vertex shader drops this instance in every template's
        // draw. It stays in the buffer as a gap, and the other boxes keep their places.
        boxWrites.push_back({h.first / 8, BoxInstance{{0, 0, 0}, -1.0f, {0, 0, 0}, 0.0f}});
    }
    // These are collected after the holes and written in that order. Where a freed box place has
    // been filled again, the new instance is therefore written last and stands.
    for (const std::uint32_t slot : g.patched) {
        const ItemRecord& r = g.items[slot];
        if (r.dead())
            continue;
        if (r.box()) {
            // A template is a face list together with a corner order, and both must match. A pair
            // that was not there at the last upload has no index buffer yet, so it leads to a
            // rebuild.
            const std::uint32_t order = g.cornerOrders[r.corners];
            int templateSlot = -1;
            for (std::size_t i = 0; i < b.templates.size(); ++i)
                if (b.templates[i].faceList == r.aux && b.templates[i].cornerOrder == order)
                    templateSlot = static_cast<int>(i);
            if (templateSlot < 0 || r.first / 8 >= static_cast<std::uint32_t>(b.boxCount))
                return false;
            boxWrites.push_back({r.first / 8, SegmentBatch::instanceOf(g.boxes[r.first / 8], templateSlot)});
            // Set before it is known whether the patch will go through. If a later item makes it
            // fail, upload builds the templates afresh.
            b.templates[static_cast<std::size_t>(templateSlot)].mirrored |= SegmentBatch::mirrored(g.boxes[r.first / 8]);
        } else {
            // Smooth faces may have vertices of their own beyond the pool.
            if (b.smooth && (r.kind == ItemKind::Shell || r.kind == ItemKind::Polygon))
                return false;
            pointWrites.push_back(slot);
        }
    }
    if (!boxWrites.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, b.boxBuffer);
        for (const BoxWrite& w : boxWrites) {
            glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(w.box * sizeof(BoxInstance)), sizeof(BoxInstance),
                            &w.instance);
            // The gaps written for holes have both corners at zero; taking those in would stretch
            // the bounds to the origin for no reason.
            if (w.instance.templateSlot >= 0.0f) {
                b.bounds.extend(Point3f{w.instance.origin[0], w.instance.origin[1], w.instance.origin[2]});
                b.bounds.extend(Point3f{w.instance.opposite[0], w.instance.opposite[1], w.instance.opposite[2]});
            }
            ++m_patchUploads;
        }
    }
    if (!pointWrites.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, b.buffers[Positions]);
        for (const std::uint32_t slot : pointWrites) {
            const ItemRecord& r = g.items[slot];
            // With the layout unchanged an item's points sit at the same index in the pool and in
            // the buffer: first 100 and count 4 overwrite vertices 100 to 103. The index lists
            // stay as they are.
            glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(r.first * sizeof(Point3f)),
                            static_cast<GLsizeiptr>(r.count * sizeof(Point3f)), g.points.data() + r.first);
            for (std::uint32_t i = 0; i < r.count; ++i)
                b.bounds.extend(g.points[r.first + i]);
            ++m_patchUploads;
        }
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // layoutVersion needs no update, since it was found equal at the start.
    b.version = g.version;
    return true;
}

// Gives the batch for a segment, up to date on the GPU, and marks it as in use this frame. It does
// as little as it can: nothing when the version and smoothness match, a patch when only the
// version differs, and otherwise a full build. Needs the context current.
SceneView::GpuBatch& SceneView::batchFor(const Segment& segment, bool smooth)
{
    auto& slot = m_batches[segment.serial];
    if (!slot)
        slot = std::make_unique<GpuBatch>();
    GpuBatch& b = *slot;
    b.seen = true;
    const GeometryStore& g = segment.geometry;
    if (b.version == g.version && b.smooth == smooth)
        return b;
    // A change of smoothness skips patch altogether, because the normals then have to be added or
    // left out for the batch as a whole.
    if (b.smooth != smooth || !patch(b, segment)) {
        // Built lazily, uploaded whole, and the CPU copy dropped.
        b.smooth = smooth;
        SegmentBatch data = SegmentBatch::build(g, m_scene.faceLists(), smooth);
        upload(b, data, segment);
    }
    // Reached after a patch and after a full upload alike, so the scene hears of it whichever way
    // the batch was brought up to date.
    m_scene.batchSynchronised(segment.key);
    return b;
}

// The program has to be bound first. Besides the frame's values it puts the pattern, mode, point
// size and edge width back to plain drawing, so that a draw sets only what differs and nothing
// carries over from the entry before. Names a program does not have are ignored by Qt, which lets
// the three programs share this list.
void SceneView::setCommonUniforms(QOpenGLShaderProgram& p, const DrawEntry& entry, const FrameState& frame)
{
    const ResolvedAttributes& a = entry.attributes;
    p.setUniformValue("viewProjection", frame.viewProjection);
    p.setUniformValue("model", toQMatrix(entry.toWorld));
    p.setUniformValueArray("planes", frame.planes, kMaxPlanes);
    p.setUniformValue("planeCount", frame.planeCount);
    p.setUniformValue("cut", a.visible(GeometryClass::CuttingPlanes) && frame.planeCount > 0);
    p.setUniformValueArray("lightDirections", frame.lightDirections, kMaxLights);
    p.setUniformValueArray("lightColours", frame.lightColours, kMaxLights);
    p.setUniformValue("lightCount", frame.lightCount);
    const Colour& ambient = a.colourOf(ColourTarget::Ambient);
    p.setUniformValue("ambient", QVector3D(ambient.r, ambient.g, ambient.b));
    p.setUniformValue("facePattern", 0);
    p.setUniformValue("linePattern", 0);
    p.setUniformValue("mode", 0);
    p.setUniformValue("pointSize", 1.0f);
    p.setUniformValue("smoothNormals", false);
    p.setUniformValue("edgeWidth", 0.0f);
}

// Must be paired with endFaces, and called after setCommonUniforms, which would otherwise put mode
// and facePattern back to 0. A transmission of 0.25 gives an alpha of 0.75; values outside 0 to 1
// are clamped.
void SceneView::beginFaces(QOpenGLShaderProgram& p, const ResolvedAttributes& a)
{
    const float alpha = 1.0f - std::clamp(a.faceTransmission, 0.0f, 1.0f);
    p.setUniformValue("colour", rgba(a.colourOf(ColourTarget::Faces), alpha));
    p.setUniformValue("mode", a.lit() ? 1 : 0);
    p.setUniformValue("facePattern", static_cast<int>(a.facePattern));
    if (a.backplaneCull) {
        glEnable(GL_CULL_FACE);
        // Tells GL which winding counts as the front, so that culling removes the far side for
        // either handedness.
        glFrontFace(a.polygonHandedness == PolygonHandedness::Left ? GL_CW : GL_CCW);
    }
    if (alpha < 1.0f) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Faces seen through are still tested against the depth buffer but leave no depth behind,
        // so they do not hide what is drawn after them.
        glDepthMask(GL_FALSE);
    }
}

// Turns depth writing back on in particular, since glClear obeys the depth mask and later draws
// rely on it. The winding set by beginFaces is left alone; beginFaces sets it again whenever it
// turns culling on.
void SceneView::endFaces(QOpenGLShaderProgram& p)
{
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    p.setUniformValue("mode", 0);
    p.setUniformValue("facePattern", 0);
}

// Draws one entry in the order boxes, faces, edges, lines, markers, so that thin items come over
// the faces. The batch must be the one batchFor gave for this entry's segment. With overlay set it
// ignores depth and lies over what is there.
void SceneView::drawEntry(const DrawEntry& entry, GpuBatch& b, const FrameState& frame, bool overlay)
{
    const ResolvedAttributes& a = entry.attributes;
    // Turning the test off also stops depth writes in OpenGL, so such an entry neither is hidden
    // by others nor hides them.
    if (overlay || !a.hiddenSurfaces)
        glDisable(GL_DEPTH_TEST);
    else
        glEnable(GL_DEPTH_TEST);
    // Only the planes in use: the clipper then has nothing to do for the rest.
    const int planes = a.visible(GeometryClass::CuttingPlanes) ? frame.planeCount : 0;
    for (int i = 0; i < kMaxPlanes; ++i)
        if (i < planes)
            glEnable(GL_CLIP_DISTANCE0 + static_cast<GLenum>(i));
        else
            glDisable(GL_CLIP_DISTANCE0 + static_cast<GLenum>(i));
    if (b.boxCount > 0)
        drawBoxes(entry, b, frame);

    const bool edges = a.visible(GeometryClass::Edges);
    if (edges && !b.edgesBuilt && b.vao) {
        // Edges go to the GPU once they are shown.
        const std::vector<std::uint32_t> list = SegmentBatch::edges(entry.segment->geometry, m_scene.faceLists());
        glBindVertexArray(b.vao);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.buffers[Edges]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.size() * sizeof(std::uint32_t)),
                     list.data(), GL_STATIC_DRAW);
        glBindVertexArray(0);
        b.counts[Edges] = static_cast<GLsizei>(list.size());
        // Takes out the size of the former edge list before adding the new one, so that gpuBytes
        // does not count edges twice. After a full upload edgeBytes is 0 and the whole list is
        // added.
        b.bytes += list.size() * sizeof(std::uint32_t) - b.edgeBytes;
        b.edgeBytes = list.size() * sizeof(std::uint32_t);
        b.edgesBuilt = true;
    }
    // A batch of boxes alone stops here, before a program is bound. Edges count only when they are
    // shown, since their list may remain from a time when they were.
    if (!b.vao || (b.counts[Triangles] == 0 && b.counts[Lines] == 0 && b.counts[Markers] == 0 &&
                   (!edges || b.counts[Edges] == 0)))
        return;
    QOpenGLShaderProgram& p = *m_program;
    p.bind();
    setCommonUniforms(p, entry, frame);
    glBindVertexArray(b.vao);

    if (b.counts[Triangles] > 0 && a.visible(GeometryClass::Faces)) {
        beginFaces(p, a);
        p.setUniformValue("smoothNormals", b.smooth);
        // Faces sit a little behind their own edges.
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes the faces back by an amount that grows with their slope, plus one smallest depth
        // step. Without it, edges that lie in the plane of a face would flicker against it.
        glPolygonOffset(1.0f, 1.0f);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.buffers[Triangles]);
        glDrawElements(GL_TRIANGLES, b.counts[Triangles], GL_UNSIGNED_INT, nullptr);
        ++m_drawCalls;
        glDisable(GL_POLYGON_OFFSET_FILL);
        endFaces(p);
    }
    if (b.counts[Edges] > 0 && edges) {
        p.setUniformValue("colour", rgba(a.colourOf(ColourTarget::Edges)));
        glLineWidth(static_cast<GLfloat>(std::max(1.0, a.edgeWeight)));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.buffers[Edges]);
        glDrawElements(GL_LINES, b.counts[Edges], GL_UNSIGNED_INT, nullptr);
        ++m_drawCalls;
    }
    if (b.counts[Lines] > 0 && a.visible(GeometryClass::Lines)) {
        p.setUniformValue("colour", rgba(a.colourOf(ColourTarget::Lines)));
        p.setUniformValue("linePattern", static_cast<int>(a.linePattern));
        glLineWidth(static_cast<GLfloat>(std::max(1.0, a.lineWeight)));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.buffers[Lines]);
        glDrawElements(GL_LINES, b.counts[Lines], GL_UNSIGNED_INT, nullptr);
        ++m_drawCalls;
        // The markers below use the same program without setting this again, and a dash pattern
        // left on would punch holes in them.
        p.setUniformValue("linePattern", 0);
    }
    if (b.counts[Markers] > 0 && a.visible(GeometryClass::Markers)) {
        // Marker size 1 is three hundredths of the window height.
        const float size = static_cast<float>(std::max(2.0, a.markerSize * 0.03 * height()) * devicePixelRatioF());
        p.setUniformValue("colour", rgba(a.colourOf(ColourTarget::Markers)));
        p.setUniformValue("mode", 2);
        p.setUniformValue("markerSymbol", static_cast<int>(a.markerSymbol));
        p.setUniformValue("pointSize", size);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.buffers[Markers]);
        glDrawElements(GL_POINTS, b.counts[Markers], GL_UNSIGNED_INT, nullptr);
        ++m_drawCalls;
    }
    glBindVertexArray(0);
}

// Makes one instanced draw per template over the whole instance buffer and lets the vertex shader
// drop the boxes that belong to others. A template takes one of two ways: sides facing the eye
// with edges as their borders, or its full triangles and then its edge lines.
void SceneView::drawBoxes(const DrawEntry& entry, GpuBatch& b, const FrameState& frame)
{
    const ResolvedAttributes& a = entry.attributes;
    const bool faces = a.visible(GeometryClass::Faces);
    const bool edges = a.visible(GeometryClass::Edges);
    if (!faces && !edges)
        return;
    // The eye in the boxes' own space, and their normals into the world.
    Matrix4 toObject;
    entry.toWorld.inverted(toObject);
    // In perspective this is a point, and which sides face it can differ from box to box. In an
    // orthographic view it is the direction back toward the eye, moved as a vector so that the
    // matrix's translation plays no part.
    const Point3 eye = frame.perspective ? toObject.transformPoint(frame.eye) : toObject.transformVector(-frame.forward);
    // Normals go to the world by the inverse transpose, row by row here.
    float normals[9];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            normals[r * 3 + c] = static_cast<float>(toObject(c, r));
    auto bindBoxProgram = [&](QOpenGLShaderProgram& p, std::size_t t) {
        p.bind();
        setCommonUniforms(p, entry, frame);
        p.setUniformValue("perspective", frame.perspective);
        p.setUniformValue("eye", vec3(eye));
        p.setUniformValue("templateSlot", static_cast<float>(t));
    };
    const float alpha = 1.0f - std::clamp(a.faceTransmission, 0.0f, 1.0f);
    const bool cut = a.visible(GeometryClass::CuttingPlanes) && frame.planeCount > 0;
    // The colour of a side across each axis, lit as the faces' shader lights
    // them: ambient and each light on either face alike.
    std::array<QVector4D, 3> sideColours;
    const Colour& faceColour = a.colourOf(ColourTarget::Faces);
    const Colour& ambient = a.colourOf(ColourTarget::Ambient);
    for (int axis = 0; axis < 3; ++axis) {
        // White light, so that unlit faces keep their plain colour through the multiplication
        // below.
        QVector3D light(1.0f, 1.0f, 1.0f);
        if (a.lit()) {
            const QVector3D n =
                QVector3D(normals[axis], normals[3 + axis], normals[6 + axis]).normalized(); // the matrix's column
            light = QVector3D(ambient.r, ambient.g, ambient.b);
            for (int i = 0; i < frame.lightCount; ++i)
                light += frame.lightColours[i] * std::abs(QVector3D::dotProduct(n, -frame.lightDirections[i].normalized()));
            // Capped like the fragment shader's min(light, 1), so that boxes and other faces of
            // the same colour look alike.
            light = QVector3D(std::min(light.x(), 1.0f), std::min(light.y(), 1.0f), std::min(light.z(), 1.0f));
        }
        sideColours[static_cast<std::size_t>(axis)] =
            QVector4D(faceColour.r * light.x(), faceColour.g * light.y(), faceColour.b * light.z(), 1.0f);
    }
    glBindVertexArray(b.boxVao);
    for (std::size_t t = 0; t < b.templates.size(); ++t) {
        const GpuBatch::Template& tp = b.templates[t];
        // An opaque closed box shows only the sides that face the eye, and
        // its edges are their borders. Cut open, it shows the same as long
        // as its far sides are culled.
        const bool sidesOnly = faces && alpha >= 1.0f && a.facePattern == FacePattern::Solid && tp.closedBox != 0 &&
                               (a.backplaneCull ? a.polygonHandedness != PolygonHandedness::Left : !cut);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.0f, 1.0f);
        // This way sets no blending or culling. The vertex shader or the choice of front corner
        // picks the sides, and sidesOnly already requires opaque, solid faces.
        if (sidesOnly) {
            QOpenGLShaderProgram& p = *m_sideProgram;
            bindBoxProgram(p, t);
            p.setUniformValue("colour", rgba(a.colourOf(ColourTarget::Faces)));
            p.setUniformValueArray("sideColours", sideColours.data(), 3);
            // Two sides that meet at an edge both draw a border along it, so each takes about half
            // the weight: weight 1 gives a border of 1 pixel, weight 3 gives 2.
            p.setUniformValue("edgeWidth", edges ? static_cast<float>(std::max(1.0, a.edgeWeight) * 0.5 + 0.5) : 0.0f);
            p.setUniformValue("edgeColour", rgba(a.colourOf(ColourTarget::Edges)));
            // Culled boxes wound inward show their far sides.
            const bool farSides = a.backplaneCull && tp.closedBox < 0;
            p.setUniformValue("backSides", farSides);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_sideElements);
            // The shared list needs the same three sides on every box. With culling on, a mirrored
            // box winds the other way and shows opposite sides, so a template that has one goes
            // through shape 0, which decides for each box.
            if (!frame.perspective && !(a.backplaneCull && tp.mirrored)) {
                // Looking along one direction every box shows the same
                // three sides: seven shared corners a box.
                int front = 0;
                for (int axis = 0; axis < 3; ++axis) {
                    const double toward = axis == 0 ? eye.x : axis == 1 ? eye.y : eye.z;
                    // An eye direction of (0.5, -0.2, 0.7) sets bits 0 and 2 and gives corner 5;
                    // with far sides it gives the opposite corner, 2. On a zero component the side
                    // is seen edge-on, so either choice covers no area.
                    if ((toward > 0.0) != farSides)
                        front |= 1 << axis;
                }
                p.setUniformValue("shape", 2);
                p.setUniformValue("frontCorner", front);
                // For front 5 the list starts at byte 18 x 6 = 108.
                glDrawElementsInstanced(GL_TRIANGLES, 18, GL_UNSIGNED_BYTE,
                                        reinterpret_cast<const void*>(kOctantElements * static_cast<std::uintptr_t>(front + 1)),
                                        b.boxCount);
            } else {
                // Draws three candidate sides per box from 12 corners. The vertex shader picks the
                // higher or lower one on each axis and drops it when the eye lies between the two,
                // as neither can be seen then.
                p.setUniformValue("shape", 0);
                glDrawElementsInstanced(GL_TRIANGLES, 18, GL_UNSIGNED_BYTE, nullptr, b.boxCount);
            }
            ++m_drawCalls;
        } else if (faces) {
            QOpenGLShaderProgram& p = *m_boxProgram;
            bindBoxProgram(p, t);
            p.setUniformValue("shape", 1);
            // Has to follow bindBoxProgram, whose common uniforms would wipe the lighting mode and
            // the pattern.
            beginFaces(p, a);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, tp.elements);
            glDrawElementsInstanced(GL_TRIANGLES, tp.triangles, GL_UNSIGNED_BYTE, nullptr, b.boxCount);
            ++m_drawCalls;
            endFaces(p);
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        // In the sides-only case the edges are already there as borders, so lines would draw them
        // twice.
        if (edges && !sidesOnly && tp.edges > 0) {
            QOpenGLShaderProgram& p = *m_boxProgram;
            bindBoxProgram(p, t);
            p.setUniformValue("shape", 1);
            p.setUniformValue("colour", rgba(a.colourOf(ColourTarget::Edges)));
            glLineWidth(static_cast<GLfloat>(std::max(1.0, a.edgeWeight)));
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, tp.elements);
            glDrawElementsInstanced(GL_LINES, tp.edges, GL_UNSIGNED_BYTE,
                                    reinterpret_cast<const void*>(static_cast<std::uintptr_t>(tp.triangles)),
                                    b.boxCount);
            ++m_drawCalls;
        }
    }
    glBindVertexArray(0);
}

// Draws a frame in fixed stages: clear, collect the entries, bring their batches up to date, fit
// the depth range to the batches' bounds, draw in layers, and then paint text and the overlay with
// QPainter. Uploads come before the projection because it needs the bounds.
void SceneView::paintGL()
{
    m_drawCalls = 0;
    m_fullUploads = 0;
    m_patchUploads = 0;
    QPainter painter(this);
    // Raw GL is allowed between this and endNativePainting. Each way out of the function has to
    // end it before the painter is used again or destroyed.
    painter.beginNativePainting();
    glClearColor(static_cast<float>(m_background.redF()), static_cast<float>(m_background.greenF()),
                 static_cast<float>(m_background.blueF()), 1.0f);
    glClearDepth(1.0);
    // glClear leaves the depth buffer alone while the mask is off, so the mask is set first.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!m_ready) {
        painter.endNativePainting();
        return;
    }
    const DrawList list = m_scene.collectDrawList(m_windowPath);
    if (list.entries.empty()) {
        painter.endNativePainting();
        if (m_overlay)
            m_overlay(painter);
        return;
    }
    const ViewFrame frame(list.camera, width(), height(), list.handedness);

    // Batches first: their bounds give the depth range.
    for (auto& [key, batch] : m_batches)
        batch->seen = false;
    // Runs parallel to list.entries; an entry without live items keeps null and is passed over in
    // the loops below. The pointers survive the erasing from m_batches, because the batches are
    // held by unique_ptr and only unseen ones go.
    std::vector<GpuBatch*> batches(list.entries.size(), nullptr);
    double nearest = std::numeric_limits<double>::max(), farthest = std::numeric_limits<double>::lowest();
    for (std::size_t i = 0; i < list.entries.size(); ++i) {
        const DrawEntry& e = list.entries[i];
        if (e.segment->geometry.liveItems == 0)
            continue;
        const bool smooth = e.attributes.lit() && e.attributes.lightingInterpolation != LightingInterpolation::None;
        batches[i] = &batchFor(*e.segment, smooth);
        if (batches[i]->bounds.empty())
            continue;
        // The bounds are in the segment's own space, so the eight corners go through the entry's
        // transform one by one. Under a rotation, just the lowest and highest corners would not
        // give the true range.
        for (int c = 0; c < 8; ++c) {
            const double z = frame.worldToViewpoint(e.toWorld.transformPoint(batches[i]->bounds.corner(c))).z;
            nearest = std::min(nearest, z);
            farthest = std::max(farthest, z);
        }
    }
    // Batches of segments no longer shown (deleted, or out of the tree) go.
    for (auto it = m_batches.begin(); it != m_batches.end();) {
        if (!it->second->seen) {
            // The GL names have to be freed before erase, which destroys only the C++ object.
            releaseBatch(*it->second);
            it = m_batches.erase(it);
        } else {
            ++it;
        }
    }
    // No batch had bounds and the two still hold their starting values; the range then falls back
    // to the plane at z 0.
    if (nearest > farthest)
        nearest = farthest = 0.0;
    const double d = frame.distance();
    // Keeps near and far apart even for a flat model facing the eye. With z from -5 to 5 and a
    // distance of 20 the margin is about 0.1, so the planes lie near 14.9 and 25.1.
    const double margin = std::max(1e-3, (farthest - nearest) * 0.01 + 1e-6 * d);
    double zNear = d + nearest - margin, zFar = d + farthest + margin;
    // A perspective near plane must lie in front of the eye, and keeping it above a
    // hundred-thousandth of the far distance saves depth precision. An orthographic range may
    // start behind the eye, so it is left alone.
    if (frame.perspective())
        zNear = std::max(zNear, std::max(zFar * 1e-5, 1e-6));
    QMatrix4x4 projection;
    if (frame.perspective()) {
        // The half sizes hold at the view distance, while frustum wants them at the near plane. A
        // half width of 4 at distance 20 becomes 2 for a near plane at 10.
        const double s = zNear / d;
        projection.frustum(static_cast<float>(-frame.halfWidth() * s), static_cast<float>(frame.halfWidth() * s),
                           static_cast<float>(-frame.halfHeight() * s), static_cast<float>(frame.halfHeight() * s),
                           static_cast<float>(zNear), static_cast<float>(zFar));
    } else {
        projection.ortho(static_cast<float>(-frame.halfWidth()), static_cast<float>(frame.halfWidth()),
                         static_cast<float>(-frame.halfHeight()), static_cast<float>(frame.halfHeight()),
                         static_cast<float>(zNear), static_cast<float>(zFar));
    }
    // Eye space: x right, y up, looking down -z from the camera position.
    const Point3 eye = list.camera.position;
    const Point3 r = frame.right(), u = frame.up(), f = frame.forward();
    // The rows are right, up and minus forward, with the eye's position taken out in the fourth
    // column. A point 3 in front of the eye comes out at z -3.
    const QMatrix4x4 view(static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.z),
                          static_cast<float>(-dot(r, eye)), static_cast<float>(u.x), static_cast<float>(u.y),
                          static_cast<float>(u.z), static_cast<float>(-dot(u, eye)), static_cast<float>(-f.x),
                          static_cast<float>(-f.y), static_cast<float>(-f.z), static_cast<float>(dot(f, eye)), 0.0f,
                          0.0f, 0.0f, 1.0f);

    FrameState state;
    state.viewProjection = projection * view;
    state.eye = eye;
    state.forward = f;
    state.perspective = frame.perspective();
    state.planeCount = static_cast<int>(std::min<std::size_t>(list.cuttingPlanes.size(), kMaxPlanes));
    for (int i = 0; i < state.planeCount; ++i) {
        // A plane is a normal and an offset, and the side where the sum is positive is cut away.
        // For (0, 0, 1, -2) a point at z 3 gives 1, which clipAt negates to -1, so it is clipped.
        const auto& pl = list.cuttingPlanes[static_cast<std::size_t>(i)];
        state.planes[i] = QVector4D(static_cast<float>(pl[0]), static_cast<float>(pl[1]), static_cast<float>(pl[2]),
                                    static_cast<float>(pl[3]));
    }
    // Without lights of its own the scene is lit from the eye.
    state.lightCount = static_cast<int>(std::min<std::size_t>(list.lights.size(), kMaxLights));
    for (int i = 0; i < state.lightCount; ++i) {
        const LightEntry& l = list.lights[static_cast<std::size_t>(i)];
        state.lightDirections[i] = vec3(l.direction);
        state.lightColours[i] = QVector3D(l.colour.r, l.colour.g, l.colour.b);
    }
    if (state.lightCount == 0) {
        // Light directions point the way the light travels, hence the eye's forward direction; the
        // shaders turn them round.
        state.lightDirections[0] = vec3(f);
        state.lightColours[0] = QVector3D(1.0f, 1.0f, 1.0f);
        state.lightCount = 1;
    }

    // width() and height() are in logical pixels, the framebuffer in physical ones.
    glViewport(0, 0, static_cast<GLsizei>(width() * devicePixelRatioF()),
               static_cast<GLsizei>(height() * devicePixelRatioF()));
    glEnable(GL_PROGRAM_POINT_SIZE);
    if (format().profile() != QSurfaceFormat::CoreProfile)
        glEnable(GL_POINT_SPRITE); // gl_PointCoord in a compatibility context
    // Lets through what has the same depth as what is already there, so later items in the same
    // place are drawn over earlier ones.
    glDepthFunc(GL_LEQUAL);

    // The cut model, then what the planes do not cut over it, then the
    // quick moves over everything; opaque faces before those seen through.
    auto layerOf = [](const ResolvedAttributes& a) {
        // Quick moves take precedence over the cutting planes when an entry has both.
        return a.quickMoves ? 2 : (a.visible(GeometryClass::CuttingPlanes) ? 0 : 1);
    };
    for (int layer = 0; layer < 3; ++layer) {
        bool any = false;
        for (std::size_t i = 0; i < list.entries.size() && !any; ++i)
            any = batches[i] && layerOf(list.entries[i].attributes) == layer;
        if (!any)
            continue;
        if (layer == 1) {
            glDepthMask(GL_TRUE);
            // Forgets the depth of the cut model, so that uncut entries appear over it while still
            // hiding one another properly. Layer 2 needs no clear, because it is drawn without a
            // depth test.
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        for (int seeThrough = 0; seeThrough < 2; ++seeThrough)
            for (std::size_t i = 0; i < list.entries.size(); ++i) {
                if (!batches[i])
                    continue;
                const ResolvedAttributes& a = list.entries[i].attributes;
                if (layerOf(a) == layer && (a.faceTransmission > 0.0f) == (seeThrough == 1))
                    drawEntry(list.entries[i], *batches[i], state, layer == 2);
            }
    }
    // Puts back the GL state that the draws above changed before QPainter takes over; clip
    // distances left on would affect its own drawing.
    glUseProgram(0);
    for (int i = 0; i < kMaxPlanes; ++i)
        glDisable(GL_CLIP_DISTANCE0 + static_cast<GLenum>(i));
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_PROGRAM_POINT_SIZE);
    painter.endNativePainting();

    // Text over the picture, at the projected anchors.
    for (std::size_t i = 0; i < list.entries.size(); ++i) {
        if (!batches[i] || batches[i]->labels.empty())
            continue;
        const ResolvedAttributes& a = list.entries[i].attributes;
        if (!a.visible(GeometryClass::Text))
            continue;
        const Colour c = a.colourOf(ColourTarget::Text);
        painter.setPen(QColor::fromRgbF(c.r, c.g, c.b));
        for (const SegmentBatch::Label& label : batches[i]->labels) {
            const Point3 world = list.entries[i].toWorld.transformPoint(toPoint3(label.anchor));
            if (list.entries[i].attributes.visible(GeometryClass::CuttingPlanes)) {
                bool cut = false;
                // Uses the same sign rule as clipAt, but on the anchor alone, so a label is shown
                // or left out whole and not cut through.
                for (const auto& pl : list.cuttingPlanes)
                    cut = cut || pl[0] * world.x + pl[1] * world.y + pl[2] * world.z + pl[3] > 0.0;
                if (cut)
                    continue;
            }
            Point3 w;
            // An anchor that cannot be projected into the window gets no text.
            if (!frame.viewpointToWindow(frame.worldToViewpoint(world), w))
                continue;
            const Point3 px = frame.windowToPixels(w);
            // The point is the left end of the text's baseline. Text is painted after the GL
            // drawing and without depth, so faces in front of the anchor do not hide it.
            painter.drawText(QPointF(px.x, px.y), QString::fromStdString(label.text));
        }
    }
    // Runs last and outside native painting, so the callback can use the painter freely and draws
    // over the text as well.
    if (m_overlay)
        m_overlay(painter);
}

} // namespace scene
