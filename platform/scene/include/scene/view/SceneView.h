// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scene/Scene.h"

#include <QColor>
#include <QOpenGLExtraFunctions>
#include <QOpenGLWidget>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

class QOpenGLShaderProgram;
class QPainter;

namespace scene {

struct SegmentBatch;

// Draws the tree under a window segment ("?Picture") of a Scene with
// OpenGL. Each segment's geometry lives in GPU buffers built again only
// when it changes: box shells (blocks) as instances of a unit box, 32 bytes
// a box, everything else in one vertex array drawn in one call per kind of
// primitive. An opaque closed box draws only the sides that face the eye,
// its edges drawn into those sides; boxes seen through (transmission, face
// patterns) draw all their faces, and their edges as lines. A replaced
// item is sent again alone. Text is drawn over the picture.
//
// Layers, each drawn over the one before:
// 1. the segments that the cutting planes cut (the model and its section);
// 2. the segments that they do not cut: the reference grid and the axis
//    icon, which the callers place in front of the section (window z -5
//    and -10), hide one another but nothing of the model hides them;
// 3. the segments with the "quick moves" heuristic (the polyline being
//    digitized), without depth test.
// Within a layer opaque faces come before those seen through.
//
// The view tells the scene its size in pixels and repaints when the
// scene's display is updated.
class SceneView : public QOpenGLWidget, protected QOpenGLExtraFunctions {
public:
    explicit SceneView(Scene& scene, QWidget* parent = nullptr, std::string windowPath = "?Picture");
    ~SceneView() override;

    Scene& scene() { return m_scene; }
    void setBackground(const QColor& colour);
    // Drawn over the picture after the scene: rubber bands, grid labels,
    // the information bar.
    void setOverlayPainter(std::function<void(QPainter&)> painter) { m_overlay = std::move(painter); }
    int drawCallsLastFrame() const { return m_drawCalls; }
    // Segments whose buffers were built whole, and items sent again in place.
    int fullUploadsLastFrame() const { return m_fullUploads; }
    int patchedItemsLastFrame() const { return m_patchUploads; }
    std::size_t batchCount() const { return m_batches.size(); }
    // Bytes held in GPU buffers for the segments' geometry.
    std::size_t gpuBytes() const;

protected:
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;

private:
    struct GpuBatch;
    struct FrameState;
    GpuBatch& batchFor(const Segment& segment, bool smooth);
    void upload(GpuBatch& batch, SegmentBatch& data, const Segment& segment);
    bool patch(GpuBatch& batch, const Segment& segment);
    void releaseBatch(GpuBatch& batch);
    void drawEntry(const DrawEntry& entry, GpuBatch& batch, const FrameState& frame, bool overlay);
    void drawBoxes(const DrawEntry& entry, GpuBatch& batch, const FrameState& frame);
    void setCommonUniforms(QOpenGLShaderProgram& program, const DrawEntry& entry, const FrameState& frame);
    // Colour, lighting, pattern, culling and blending of faces, and back.
    void beginFaces(QOpenGLShaderProgram& program, const ResolvedAttributes& attributes);
    void endFaces(QOpenGLShaderProgram& program);

    Scene& m_scene;
    std::string m_windowPath;
    QColor m_background{Qt::white};
    std::unique_ptr<QOpenGLShaderProgram> m_program;    // vertex arrays
    std::unique_ptr<QOpenGLShaderProgram> m_boxProgram; // box instances, by their templates
    std::unique_ptr<QOpenGLShaderProgram> m_sideProgram; // the sides of opaque boxes
    GLuint m_sideElements = 0; // the sides of a box that face the eye
    std::unordered_map<std::uint64_t, std::unique_ptr<GpuBatch>> m_batches; // by segment serial
    std::function<void(QPainter&)> m_overlay;
    int m_listener = 0;
    int m_drawCalls = 0;
    int m_fullUploads = 0;
    int m_patchUploads = 0;
    bool m_ready = false;
};

} // namespace scene
