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

// Draws the tree under a window segment ("?Picture") of a Scene with
// OpenGL. Every segment's geometry lives in one set of GPU buffers, built
// again only when the segment's geometry changes, and draws in at most four
// calls (faces, edges, lines, markers) whatever the number of items; text is
// drawn over the picture. Segments with the "quick moves" heuristic are
// drawn last, without depth test, as an overlay. The view tells the scene
// its size in pixels and repaints when the scene's display is updated.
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
    GpuBatch& batchFor(const Segment& segment, bool smooth);
    void releaseBatch(GpuBatch& batch);
    void drawEntry(const DrawEntry& entry, GpuBatch& batch, bool overlay);

    Scene& m_scene;
    std::string m_windowPath;
    QColor m_background{Qt::white};
    std::unique_ptr<QOpenGLShaderProgram> m_program;
    std::unordered_map<std::uint64_t, std::unique_ptr<GpuBatch>> m_batches; // by segment serial
    std::function<void(QPainter&)> m_overlay;
    int m_listener = 0;
    int m_drawCalls = 0;
    int m_fullUploads = 0;
    int m_patchUploads = 0;
    int m_planeCount = 0;
    bool m_ready = false;
};

} // namespace scene
