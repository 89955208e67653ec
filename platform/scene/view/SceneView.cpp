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
#include <unordered_set>

namespace scene {

namespace {

constexpr int kMaxPlanes = 6;
constexpr int kMaxLights = 4;

#ifndef GL_CLIP_DISTANCE0
#define GL_CLIP_DISTANCE0 0x3000
#endif
#ifndef GL_POINT_SPRITE
#define GL_POINT_SPRITE 0x8861
#endif
#ifndef GL_PROGRAM_POINT_SIZE
#define GL_PROGRAM_POINT_SIZE 0x8642
#endif

const char* kVertexShader = R"(#version 330
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
uniform mat4 model;
uniform mat4 viewProjection;
uniform vec4 planes[6];
uniform int planeCount;
uniform bool cut;
uniform float pointSize;
out vec3 worldPosition;
out vec3 worldNormal;
out float gl_ClipDistance[6];
void main()
{
    vec4 world = model * vec4(position, 1.0);
    worldPosition = world.xyz;
    worldNormal = mat3(model) * normal;
    gl_Position = viewProjection * world;
    gl_PointSize = pointSize;
    for (int i = 0; i < 6; ++i)
        gl_ClipDistance[i] = (cut && i < planeCount) ? -(dot(planes[i].xyz, world.xyz) + planes[i].w) : 1.0;
}
)";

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

QMatrix4x4 toQMatrix(const Matrix4& m)
{
    float v[16];
    for (int i = 0; i < 16; ++i)
        v[i] = static_cast<float>(m.m[static_cast<std::size_t>(i)]);
    return QMatrix4x4(v); // row-major, as Matrix4 keeps it
}

QVector4D rgba(const Colour& c, float alpha = 1.0f) { return {c.r, c.g, c.b, alpha}; }

} // namespace

struct SceneView::GpuBatch {
    std::uint64_t version = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t layoutVersion = std::numeric_limits<std::uint64_t>::max();
    bool smooth = false;
    GLuint vao = 0;
    GLuint buffers[6] = {0, 0, 0, 0, 0, 0}; // positions, normals, triangles, edges, lines, markers
    GLsizei counts[4] = {0, 0, 0, 0};
    std::vector<SegmentBatch::Label> labels;
    Bounds bounds;
    std::size_t bytes = 0; // held in GPU buffers
    bool seen = false;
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
    m_listener = m_scene.addUpdateListener([this] { update(); });
}

SceneView::~SceneView()
{
    m_scene.removeUpdateListener(m_listener);
    if (m_ready) {
        makeCurrent();
        for (auto& [key, batch] : m_batches)
            releaseBatch(*batch);
        m_batches.clear();
        m_program.reset();
        doneCurrent();
    }
}

void SceneView::setBackground(const QColor& colour)
{
    m_background = colour;
    update();
}

void SceneView::initializeGL()
{
    initializeOpenGLFunctions();
    m_program = std::make_unique<QOpenGLShaderProgram>();
    m_program->addShaderFromSourceCode(QOpenGLShader::Vertex, kVertexShader);
    m_program->addShaderFromSourceCode(QOpenGLShader::Fragment, kFragmentShader);
    m_ready = m_program->link();
    if (!m_ready)
        qWarning("scene view: the shaders did not link: %s", qPrintable(m_program->log()));
}

void SceneView::resizeGL(int width, int height) { m_scene.setWindowPixels(width, height); }

void SceneView::releaseBatch(GpuBatch& batch)
{
    if (batch.vao)
        glDeleteVertexArrays(1, &batch.vao);
    glDeleteBuffers(6, batch.buffers);
    batch.vao = 0;
    std::fill(std::begin(batch.buffers), std::end(batch.buffers), 0u);
}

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
    if (b.vao && b.smooth == smooth && b.layoutVersion == g.layoutVersion && g.holes.empty()) {
        // Items replaced in place: send their points (and normals) again.
        std::vector<Point3f> normals;
        for (std::uint32_t itemSlot : g.patched) {
            const ItemRecord& r = g.items[itemSlot];
            if (r.dead() || r.count == 0)
                continue;
            const ItemPoints pts = g.pointsOf(r);
            const GLintptr at = static_cast<GLintptr>(g.vertexOffset(r) * sizeof(Point3f));
            glBindBuffer(GL_ARRAY_BUFFER, b.buffers[0]);
            glBufferSubData(GL_ARRAY_BUFFER, at, static_cast<GLsizeiptr>(r.count * sizeof(Point3f)), pts.data());
            if (smooth) {
                normals.resize(r.count);
                SegmentBatch::itemNormals(g, r, m_scene.faceLists(), normals.data());
                glBindBuffer(GL_ARRAY_BUFFER, b.buffers[1]);
                glBufferSubData(GL_ARRAY_BUFFER, at, static_cast<GLsizeiptr>(r.count * sizeof(Point3f)), normals.data());
            }
            for (const Point3f& p : pts)
                b.bounds.extend(p);
            ++m_patchUploads;
        }
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        b.version = g.version;
        m_scene.batchSynchronised(segment.key);
        return b;
    }
    // Built lazily, uploaded whole, and the CPU copy dropped.
    ++m_fullUploads;
    const SegmentBatch data = SegmentBatch::build(segment.geometry, m_scene.faceLists(), smooth);
    if (!b.vao) {
        glGenVertexArrays(1, &b.vao);
        glGenBuffers(6, b.buffers);
    }
    glBindVertexArray(b.vao);
    b.bytes = data.positions.size() * sizeof(Point3f) +
              (smooth ? data.normals.size() * sizeof(Point3f) : 0) +
              (data.triangles.size() + data.edges.size() + data.lines.size() + data.markers.size()) * sizeof(std::uint32_t);
    glBindBuffer(GL_ARRAY_BUFFER, b.buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.positions.size() * sizeof(Point3f)),
                 data.positions.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Point3f), nullptr);
    if (smooth && !data.normals.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, b.buffers[1]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.normals.size() * sizeof(Point3f)),
                     data.normals.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Point3f), nullptr);
    } else {
        glDisableVertexAttribArray(1);
        glVertexAttrib3f(1, 0.0f, 0.0f, 1.0f);
    }
    const std::vector<std::uint32_t>* lists[4] = {&data.triangles, &data.edges, &data.lines, &data.markers};
    for (int i = 0; i < 4; ++i) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.buffers[2 + i]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(lists[i]->size() * sizeof(std::uint32_t)),
                     lists[i]->data(), GL_STATIC_DRAW);
        b.counts[i] = static_cast<GLsizei>(lists[i]->size());
    }
    glBindVertexArray(0);
    b.labels = data.labels;
    b.bounds = data.bounds;
    b.version = g.version;
    b.layoutVersion = g.layoutVersion;
    b.smooth = smooth;
    m_scene.batchSynchronised(segment.key);
    return b;
}

std::size_t SceneView::gpuBytes() const
{
    std::size_t bytes = 0;
    for (const auto& [key, batch] : m_batches)
        bytes += batch->bytes;
    return bytes;
}

void SceneView::drawEntry(const DrawEntry& entry, GpuBatch& b, bool overlay)
{
    const ResolvedAttributes& a = entry.attributes;
    QOpenGLShaderProgram& p = *m_program;
    p.setUniformValue("model", toQMatrix(entry.toWorld));
    p.setUniformValue("cut", a.visible(GeometryClass::CuttingPlanes) && m_planeCount > 0);
    p.setUniformValue("facePattern", 0);
    p.setUniformValue("linePattern", 0);
    p.setUniformValue("mode", 0);
    p.setUniformValue("pointSize", 1.0f);
    p.setUniformValue("ambient", QVector3D(a.colourOf(ColourTarget::Ambient).r, a.colourOf(ColourTarget::Ambient).g,
                                           a.colourOf(ColourTarget::Ambient).b));
    if (overlay || !a.hiddenSurfaces)
        glDisable(GL_DEPTH_TEST);
    else
        glEnable(GL_DEPTH_TEST);
    glBindVertexArray(b.vao);

    if (b.counts[0] > 0 && a.visible(GeometryClass::Faces)) {
        const float alpha = 1.0f - std::clamp(a.faceTransmission, 0.0f, 1.0f);
        p.setUniformValue("colour", rgba(a.colourOf(ColourTarget::Faces), alpha));
        p.setUniformValue("mode", a.lit() ? 1 : 0);
        p.setUniformValue("smoothNormals", b.smooth);
        p.setUniformValue("facePattern", static_cast<int>(a.facePattern));
        if (a.backplaneCull) {
            glEnable(GL_CULL_FACE);
            glFrontFace(a.polygonHandedness == PolygonHandedness::Left ? GL_CW : GL_CCW);
        }
        if (alpha < 1.0f) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        }
        // Faces sit a little behind their own edges.
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.0f, 1.0f);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.buffers[2]);
        glDrawElements(GL_TRIANGLES, b.counts[0], GL_UNSIGNED_INT, nullptr);
        ++m_drawCalls;
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        p.setUniformValue("mode", 0);
        p.setUniformValue("facePattern", 0);
    }
    if (b.counts[1] > 0 && a.visible(GeometryClass::Edges)) {
        p.setUniformValue("colour", rgba(a.colourOf(ColourTarget::Edges)));
        glLineWidth(static_cast<GLfloat>(std::max(1.0, a.edgeWeight)));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.buffers[3]);
        glDrawElements(GL_LINES, b.counts[1], GL_UNSIGNED_INT, nullptr);
        ++m_drawCalls;
    }
    if (b.counts[2] > 0 && a.visible(GeometryClass::Lines)) {
        p.setUniformValue("colour", rgba(a.colourOf(ColourTarget::Lines)));
        p.setUniformValue("linePattern", static_cast<int>(a.linePattern));
        glLineWidth(static_cast<GLfloat>(std::max(1.0, a.lineWeight)));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.buffers[4]);
        glDrawElements(GL_LINES, b.counts[2], GL_UNSIGNED_INT, nullptr);
        ++m_drawCalls;
        p.setUniformValue("linePattern", 0);
    }
    if (b.counts[3] > 0 && a.visible(GeometryClass::Markers)) {
        // Marker size 1 is three hundredths of the window height.
        const float size = static_cast<float>(std::max(2.0, a.markerSize * 0.03 * height()) * devicePixelRatioF());
        p.setUniformValue("colour", rgba(a.colourOf(ColourTarget::Markers)));
        p.setUniformValue("mode", 2);
        p.setUniformValue("markerSymbol", static_cast<int>(a.markerSymbol));
        p.setUniformValue("pointSize", size);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.buffers[5]);
        glDrawElements(GL_POINTS, b.counts[3], GL_UNSIGNED_INT, nullptr);
        ++m_drawCalls;
    }
    glBindVertexArray(0);
}

void SceneView::paintGL()
{
    m_drawCalls = 0;
    m_fullUploads = 0;
    m_patchUploads = 0;
    QPainter painter(this);
    painter.beginNativePainting();
    glClearColor(static_cast<float>(m_background.redF()), static_cast<float>(m_background.greenF()),
                 static_cast<float>(m_background.blueF()), 1.0f);
    glClearDepth(1.0);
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
        for (int c = 0; c < 8; ++c) {
            const double z = frame.worldToViewpoint(e.toWorld.transformPoint(batches[i]->bounds.corner(c))).z;
            nearest = std::min(nearest, z);
            farthest = std::max(farthest, z);
        }
    }
    // Batches of segments no longer shown (deleted, or out of the tree) go.
    for (auto it = m_batches.begin(); it != m_batches.end();) {
        if (!it->second->seen) {
            releaseBatch(*it->second);
            it = m_batches.erase(it);
        } else {
            ++it;
        }
    }
    if (nearest > farthest)
        nearest = farthest = 0.0;
    const double d = frame.distance();
    const double margin = std::max(1e-3, (farthest - nearest) * 0.01 + 1e-6 * d);
    double zNear = d + nearest - margin, zFar = d + farthest + margin;
    if (frame.perspective())
        zNear = std::max(zNear, std::max(zFar * 1e-5, 1e-6));
    QMatrix4x4 projection;
    if (frame.perspective()) {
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
    const QMatrix4x4 view(static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.z),
                          static_cast<float>(-dot(r, eye)), static_cast<float>(u.x), static_cast<float>(u.y),
                          static_cast<float>(u.z), static_cast<float>(-dot(u, eye)), static_cast<float>(-f.x),
                          static_cast<float>(-f.y), static_cast<float>(-f.z), static_cast<float>(dot(f, eye)), 0.0f,
                          0.0f, 0.0f, 1.0f);

    glViewport(0, 0, static_cast<GLsizei>(width() * devicePixelRatioF()),
               static_cast<GLsizei>(height() * devicePixelRatioF()));
    glEnable(GL_PROGRAM_POINT_SIZE);
    if (format().profile() != QSurfaceFormat::CoreProfile)
        glEnable(GL_POINT_SPRITE); // gl_PointCoord in a compatibility context
    glDepthFunc(GL_LEQUAL);
    m_program->bind();
    m_program->setUniformValue("viewProjection", projection * view);

    m_planeCount = static_cast<int>(std::min<std::size_t>(list.cuttingPlanes.size(), kMaxPlanes));
    QVector4D planes[kMaxPlanes];
    for (int i = 0; i < m_planeCount; ++i) {
        const auto& pl = list.cuttingPlanes[static_cast<std::size_t>(i)];
        planes[i] = QVector4D(static_cast<float>(pl[0]), static_cast<float>(pl[1]), static_cast<float>(pl[2]),
                              static_cast<float>(pl[3]));
    }
    m_program->setUniformValueArray("planes", planes, kMaxPlanes);
    m_program->setUniformValue("planeCount", m_planeCount);
    for (int i = 0; i < kMaxPlanes; ++i)
        glEnable(GL_CLIP_DISTANCE0 + static_cast<GLenum>(i));

    // Without lights of its own the scene is lit from the eye.
    QVector3D directions[kMaxLights], colours[kMaxLights];
    int lights = static_cast<int>(std::min<std::size_t>(list.lights.size(), kMaxLights));
    for (int i = 0; i < lights; ++i) {
        const LightEntry& l = list.lights[static_cast<std::size_t>(i)];
        directions[i] = QVector3D(static_cast<float>(l.direction.x), static_cast<float>(l.direction.y),
                                  static_cast<float>(l.direction.z));
        colours[i] = QVector3D(l.colour.r, l.colour.g, l.colour.b);
    }
    if (lights == 0) {
        directions[0] = QVector3D(static_cast<float>(f.x), static_cast<float>(f.y), static_cast<float>(f.z));
        colours[0] = QVector3D(1.0f, 1.0f, 1.0f);
        lights = 1;
    }
    m_program->setUniformValueArray("lightDirections", directions, kMaxLights);
    m_program->setUniformValueArray("lightColours", colours, kMaxLights);
    m_program->setUniformValue("lightCount", lights);

    // Opaque first, then see-through faces, then the overlay.
    for (int pass = 0; pass < 3; ++pass)
        for (std::size_t i = 0; i < list.entries.size(); ++i) {
            if (!batches[i])
                continue;
            const ResolvedAttributes& a = list.entries[i].attributes;
            const int wanted = a.quickMoves ? 2 : (a.faceTransmission > 0.0f ? 1 : 0);
            if (wanted == pass)
                drawEntry(list.entries[i], *batches[i], pass == 2);
        }
    m_program->release();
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
                for (const auto& pl : list.cuttingPlanes)
                    cut = cut || pl[0] * world.x + pl[1] * world.y + pl[2] * world.z + pl[3] > 0.0;
                if (cut)
                    continue;
            }
            Point3 w;
            if (!frame.viewpointToWindow(frame.worldToViewpoint(world), w))
                continue;
            const Point3 px = frame.windowToPixels(w);
            painter.drawText(QPointF(px.x, px.y), QString::fromStdString(label.text));
        }
    }
    if (m_overlay)
        m_overlay(painter);
}

} // namespace scene
