// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/options/CGridSettingsDialog.h"

#include "project/CProjectSettings.h"

#include "model/BlockModel.h"

#include "platform/DataExchange.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The narrowest block across and along the rows.
constexpr double kMinimumWidth = 0.01;

QDoubleSpinBox* number(QWidget* parent, const char* id, double low, double high)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(QString::fromLatin1(id));
    box->setRange(low, high);
    box->setDecimals(3);
    return box;
}

QSpinBox* index(QWidget* parent, const char* id)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(id));
    box->setRange(-2147483647, 2147483647);
    return box;
}

} // namespace

CGridSettingsDialog::CGridSettingsDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Block Grid Settings"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    const char* axes[3] = {"X", "Y", "Z"};
    const char* originIds[3] = {"1061", "1062", "1063"};
    const char* sizeIds[3] = {"1055", "1056", "1057"};
    const char* startIds[3] = {"1064", "1065", "1066"};
    const char* startIndexIds[3] = {"1067", "1068", "1069"};
    const char* endIds[3] = {"1070", "1071", "1072"};
    const char* endIndexIds[3] = {"1073", "1074", "1075"};
    auto* extents = new QGroupBox(QStringLiteral("Model Extents"), this);
    auto* bottom = new QGridLayout(extents);
    for (int a = 0; a < 3; ++a) {
        auto* label = new QLabel(QString::fromLatin1(axes[a]), this);
        auto* label2 = new QLabel(QString::fromLatin1(axes[a]), extents);
        top->addWidget(label, 0, a + 1);
        bottom->addWidget(label2, 0, a + 1);
        if (a == 2) {
            label->setObjectName(QStringLiteral("1395"));
            label2->setObjectName(QStringLiteral("1398"));
            m_zLabels[0] = label;
            m_zLabels[1] = label2;
        }
        m_origin[a] = number(this, originIds[a], -1e37, 1e37);
        // A typed 0 stays in the box for OK to refuse; the box would
        // otherwise put the old size back without a word.
        m_size[a] = number(this, sizeIds[a], a < 2 ? 0.0 : -1e37, 1e37);
        m_start[a] = number(extents, startIds[a], -1e37, 1e37);
        m_startIndex[a] = index(extents, startIndexIds[a]);
        m_end[a] = number(extents, endIds[a], -1e37, 1e37);
        m_endIndex[a] = index(extents, endIndexIds[a]);
        top->addWidget(m_origin[a], 1, a + 1);
        top->addWidget(m_size[a], 2, a + 1);
        bottom->addWidget(m_start[a], 1, a + 1);
        bottom->addWidget(m_startIndex[a], 2, a + 1);
        bottom->addWidget(m_end[a], 3, a + 1);
        bottom->addWidget(m_endIndex[a], 4, a + 1);

        connect(m_origin[a], &QDoubleSpinBox::editingFinished, this, [this, a] {
            TakeControls();
            m_grid.originLeft(a);
            ShowGrid();
        });
        for (QDoubleSpinBox* box : {m_size[a], m_start[a], m_end[a]})
            connect(box, &QDoubleSpinBox::editingFinished, this, [this] {
                TakeControls();
                m_grid.indicesFromCoordinates();
                ShowGrid();
            });
        for (QSpinBox* box : {m_startIndex[a], m_endIndex[a]})
            connect(box, &QSpinBox::editingFinished, this, [this] {
                TakeControls();
                m_grid.indexLeft();
                ShowGrid();
            });
    }
    top->addWidget(new QLabel(QStringLiteral("Block Model Origin"), this), 1, 0);
    top->addWidget(new QLabel(QStringLiteral("Block Size"), this), 2, 0);
    bottom->addWidget(new QLabel(QStringLiteral("Starting Coordinates"), extents), 1, 0);
    bottom->addWidget(new QLabel(QStringLiteral("Starting Block Indices"), extents), 2, 0);
    bottom->addWidget(new QLabel(QStringLiteral("Ending Coordinates"), extents), 3, 0);
    bottom->addWidget(new QLabel(QStringLiteral("Ending Block Indices"), extents), 4, 0);
    layout->addLayout(top);
    layout->addWidget(extents);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // Tab walks the rows as they read: X, Y, Z of each row in turn.
    QWidget* previous = nullptr;
    auto chain = [&previous](QWidget* next) {
        if (previous)
            QWidget::setTabOrder(previous, next);
        previous = next;
    };
    auto row = [&chain](auto* const (&boxes)[3]) {
        for (auto* box : boxes)
            chain(box);
    };
    row(m_origin);
    row(m_size);
    row(m_start);
    row(m_startIndex);
    row(m_end);
    row(m_endIndex);
    chain(buttons);
}

void CGridSettingsDialog::FillFromModel()
{
    const BlockModel& model = theBlockModel();
    const CProjectSettings& ps = theProjectSettings();
    m_bTwoD = ps.m_nModelType == 1;
    m_bGridDefined = model.gridDefined != 0;
    m_grid.origin = {model.originX, model.originY, model.originZ};
    m_grid.size = {model.blockSizeX, model.blockSizeY, model.blockSizeZ};
    m_grid.startIndex = {model.minIndexX + 1, model.minIndexY + 1, model.minIndexZ + 1};
    m_grid.endIndex = {model.maxIndexX + 1, model.maxIndexY + 1, model.maxIndexZ + 1};
    if (m_bTwoD) {
        m_grid.size[2] = 1.0;
        m_grid.origin[2] = 0.0;
        m_grid.startIndex[2] = m_grid.endIndex[2] = 1;
    }
    if (m_bGridDefined) {
        m_grid.coordinatesFromIndices();
        for (int a = 0; a < 3; ++a)
            m_grid.clampToOrigin(a);
        return;
    }
    // No grid yet: the part that holds blocks follows the project extents.
    const bool dataLoaded = ps.m_bCompositesLoaded || ps.m_bEnvelopesLoaded || ps.m_bSurfacesLoaded;
    const bool down = m_grid.size[2] < 0.0;
    if (dataLoaded) {
        m_grid.origin[0] = ps.m_ptMin[0];
        m_grid.origin[1] = ps.m_ptMin[1];
        if (!m_bTwoD)
            m_grid.origin[2] = down ? ps.m_ptMax[2] : ps.m_ptMin[2];
    }
    m_grid.start[0] = std::max(ps.m_ptMin[0], m_grid.origin[0]);
    m_grid.start[1] = std::max(ps.m_ptMin[1], m_grid.origin[1]);
    m_grid.end[0] = ps.m_ptMax[0];
    m_grid.end[1] = ps.m_ptMax[1];
    if (m_bTwoD) {
        m_grid.start[2] = m_grid.end[2] = 0.0;
    } else {
        m_grid.start[2] = down ? std::min(ps.m_ptMax[2], m_grid.origin[2]) : std::max(ps.m_ptMin[2], m_grid.origin[2]);
        m_grid.end[2] = down ? ps.m_ptMin[2] : ps.m_ptMax[2];
    }
    m_grid.indicesFromCoordinates();
}

void CGridSettingsDialog::ShowGrid()
{
    for (int a = 0; a < 3; ++a) {
        const auto i = static_cast<std::size_t>(a);
        QSignalBlocker blocks[6] = {QSignalBlocker(m_origin[a]), QSignalBlocker(m_size[a]),
                                    QSignalBlocker(m_start[a]),  QSignalBlocker(m_startIndex[a]),
                                    QSignalBlocker(m_end[a]),    QSignalBlocker(m_endIndex[a])};
        m_origin[a]->setValue(m_grid.origin[i]);
        m_size[a]->setValue(m_grid.size[i]);
        m_start[a]->setValue(m_grid.start[i]);
        m_startIndex[a]->setValue(m_grid.startIndex[i]);
        m_end[a]->setValue(m_grid.end[i]);
        m_endIndex[a]->setValue(m_grid.endIndex[i]);
    }
}

void CGridSettingsDialog::TakeControls()
{
    for (int a = 0; a < 3; ++a) {
        const auto i = static_cast<std::size_t>(a);
        m_grid.origin[i] = m_origin[a]->value();
        m_grid.size[i] = m_size[a]->value();
        m_grid.start[i] = m_start[a]->value();
        m_grid.startIndex[i] = m_startIndex[a]->value();
        m_grid.end[i] = m_end[a]->value();
        m_grid.endIndex[i] = m_endIndex[a]->value();
    }
}

int CGridSettingsDialog::DoModal()
{
    for (QWidget* w : {static_cast<QWidget*>(m_zLabels[0]), static_cast<QWidget*>(m_zLabels[1]),
                       static_cast<QWidget*>(m_origin[2]), static_cast<QWidget*>(m_size[2]),
                       static_cast<QWidget*>(m_start[2]), static_cast<QWidget*>(m_startIndex[2]),
                       static_cast<QWidget*>(m_end[2]), static_cast<QWidget*>(m_endIndex[2])})
        w->setVisible(!m_bTwoD);
    ShowGrid();
    return exec();
}

void CGridSettingsDialog::accept()
{
    TakeControls();
    // A block size out of its range keeps the focus in its box: 0 with the
    // grid's own message, a width below 0.01 with the range's.
    for (int a = 0; a < 3; ++a) {
        const double size = m_grid.size[static_cast<std::size_t>(a)];
        std::string refusal;
        if (size == 0.0)
            refusal = m_grid.zeroSizeRefusal();
        else if (a < 2 && size < kMinimumWidth)
            refusal = platform::numberRangeMessage(kMinimumWidth, 1e37);
        if (refusal.empty())
            continue;
        QMessageBox::warning(this, windowTitle(), QString::fromStdString(refusal));
        m_size[a]->setFocus();
        m_size[a]->selectAll();
        return;
    }
    const std::string refusal = m_grid.settingsRefusal();
    if (!refusal.empty()) {
        QMessageBox::warning(this, windowTitle(), QString::fromStdString(refusal));
        return;
    }
    QDialog::accept();
}
