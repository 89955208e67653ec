// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/options/COptionsModelExtents.h"

#include "project/CProjectSettings.h"

#include "model/BlockModel.h"
#include "view/CVisibleExtentsDlg.h"

#include "platform/DataExchange.h"
#include "platform/ClassicFormat.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

#include <algorithm>

// Shows the block model's origin and extents read-only and lets the user edit the visible index
// range of each axis. OnInitDialog copies the model into members, adding 1 to its indices for
// display, and UpdateData and TakeVisible move the visible ranges between members and edits.
// OnVisibleEdited clamps the edit just left to the limits from ModelRange, while UpdateData(true)
// clamps all six. The shared block model is written only in OnOK, through
// CVisibleExtentsDlg::StoreVisibleRanges.
COptionsModelExtents::COptionsModelExtents() : CPropertyPage("Block Extents", 192) {}

void COptionsModelExtents::ModelRange(int axis, std::int32_t& low, std::int32_t& high)
{
    // The limits are read from the model on each call, not cached. Indices 0 to 49 come back as 1
    // to 50, the same numbering as the visible edits.
    const BlockModel& m = theBlockModel();
    const std::int32_t lows[3] = {m.minIndexX, m.minIndexY, m.minIndexZ};
    const std::int32_t highs[3] = {m.maxIndexX, m.maxIndexY, m.maxIndexZ};
    low = lows[axis] + 1;
    high = highs[axis] + 1;
}

void COptionsModelExtents::OnInitDialog()
{
    // Each table is indexed by axis in the order X, Y, Z, as are the member arrays. The numbers
    // become the object names of the edits.
    static const int originIds[3] = {1121, 1126, 1131};
    static const int minIds[3] = {1124, 1129, 1134};
    static const int maxIds[3] = {1125, 1130, 1135};
    static const int visibleMinIds[3] = {1127, 1132, 1136};
    static const int visibleMaxIds[3] = {1128, 1133, 1137};
    auto edit = [](QWidget* parent, int id, bool readOnly) {
        auto* e = new QLineEdit(parent);
        e->setObjectName(QString::number(id));
        e->setReadOnly(readOnly);
        return e;
    };
    auto* layout = new QVBoxLayout(this);
    auto* current = new QGroupBox(QStringLiteral("Current Block Model Extents"), this);
    auto* grid = new QGridLayout(current);
    const char* axes[3] = {"X", "Y", "Z"};
    grid->addWidget(new QLabel(QStringLiteral("Block Model Origin"), current), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Minimum Extents"), current), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Maximum Extents"), current), 0, 3);
    for (std::size_t a = 0; a < 3; ++a) {
        const int row = static_cast<int>(a) + 1;
        grid->addWidget(new QLabel(QString::fromLatin1(axes[a]), current), row, 0);
        m_origin[a] = edit(current, originIds[a], true);
        m_minimum[a] = edit(current, minIds[a], true);
        m_maximum[a] = edit(current, maxIds[a], true);
        grid->addWidget(m_origin[a], row, 1);
        grid->addWidget(m_minimum[a], row, 2);
        grid->addWidget(m_maximum[a], row, 3);
    }
    layout->addWidget(current);
    auto* visible = new QGroupBox(QStringLiteral("Visible Block Model Extents"), this);
    auto* vgrid = new QGridLayout(visible);
    vgrid->addWidget(new QLabel(QStringLiteral("Minimum Extents"), visible), 0, 1);
    vgrid->addWidget(new QLabel(QStringLiteral("Maximum Extents"), visible), 0, 2);
    const char* names[3] = {"Column (IX)", "Row (IY)", "Bench (IZ)"};
    for (std::size_t a = 0; a < 3; ++a) {
        const int row = static_cast<int>(a) + 1;
        auto* label = new QLabel(QString::fromLatin1(names[a]), visible);
        vgrid->addWidget(label, row, 0);
        m_visibleMin[a] = edit(visible, visibleMinIds[a], false);
        m_visibleMax[a] = edit(visible, visibleMaxIds[a], false);
        vgrid->addWidget(m_visibleMin[a], row, 1);
        vgrid->addWidget(m_visibleMax[a], row, 2);
        // The handlers run long after this loop has ended, so each one captures its own copy of
        // the axis.
        const int axis = static_cast<int>(a);
        connect(m_visibleMin[a], &QLineEdit::editingFinished, this, [this, axis] { OnVisibleEdited(axis, false); });
        connect(m_visibleMax[a], &QLineEdit::editingFinished, this, [this, axis] { OnVisibleEdited(axis, true); });
        // The label of the Z row is kept so that it can be hidden together with its edits.
        if (a == 2) {
            label->setObjectName(QStringLiteral("1403"));
            m_benchLabels[1] = label;
        }
    }
    // "Bench (Z)" heads the Z row of the current extents.
    m_benchLabels[0] = qobject_cast<QLabel*>(grid->itemAtPosition(3, 0)->widget());
    m_benchLabels[0]->setText(QStringLiteral("Bench (Z)"));
    m_benchLabels[0]->setObjectName(QStringLiteral("1402"));
    layout->addWidget(visible);
    layout->addStretch();

    // The mark starts clear each time the page is built, so it covers only edits made since then.
    m_bChanged = false;
    const BlockModel& m = theBlockModel();
    m_nVisibleMin = {m.visibleMinIndexX + 1, m.visibleMinIndexY + 1, m.visibleMinIndexZ + 1};
    m_nVisibleMax = {m.visibleMaxIndexX + 1, m.visibleMaxIndexY + 1, m.visibleMaxIndexZ + 1};
    const double origin[3] = {m.originX, m.originY, m.originZ};
    const double mins[3] = {m.minExtentX, m.minExtentY, m.minExtentZ};
    const double maxs[3] = {m.maxExtentX, m.maxExtentY, m.maxExtentZ};
    const std::int32_t minIndex[3] = {m.minIndexX, m.minIndexY, m.minIndexZ};
    const std::int32_t maxIndex[3] = {m.maxIndexX, m.maxIndexY, m.maxIndexZ};
    for (std::size_t a = 0; a < 3; ++a) {
        m_strOrigin[a] = platform::formatClassic("%.2lf", origin[a]);
        // The extent is followed by its 1-based index: 1250.5 at index 0 reads "1250.50 (1)".
        // These strings are made once here, and UpdateData(false) only copies them into the edits.
        m_strMinimum[a] = platform::formatClassic("%.2lf (%u)", mins[a], static_cast<unsigned>(minIndex[a] + 1));
        m_strMaximum[a] = platform::formatClassic("%.2lf (%u)", maxs[a], static_cast<unsigned>(maxIndex[a] + 1));
    }
    CPropertyPage::OnInitDialog();
    // For this model type the Z column of widgets is hidden but still exists. UpdateData,
    // TakeVisible and OnOK go on handling all three axes, so the Z range passes through them like
    // the others.
    if (theProjectSettings().m_nModelType == 1)
        for (QWidget* w : {static_cast<QWidget*>(m_origin[2]), static_cast<QWidget*>(m_minimum[2]),
                           static_cast<QWidget*>(m_maximum[2]), static_cast<QWidget*>(m_visibleMin[2]),
                           static_cast<QWidget*>(m_visibleMax[2]), static_cast<QWidget*>(m_benchLabels[0]),
                           static_cast<QWidget*>(m_benchLabels[1])})
            w->hide();
}

bool COptionsModelExtents::TakeVisible()
{
    // All six edits are bound together, so unreadable text in one makes the whole call fail, even
    // if another edit was the one just left.
    platform::DataExchange exchange;
    for (std::size_t a = 0; a < 3; ++a) {
        exchange.bind(platform::editControl(m_visibleMin[a]), m_nVisibleMin[a]);
        exchange.bind(platform::editControl(m_visibleMax[a]), m_nVisibleMax[a]);
    }
    std::string message;
    if (exchange.fromControls(message))
        return true;
    QMessageBox::warning(this, QStringLiteral("Quarrix"), QString::fromStdString(message));
    return false;
}

bool COptionsModelExtents::UpdateData(bool save)
{
    // Before creation the edit pointers are null, and both directions below would dereference
    // them.
    if (!isCreated())
        return true;
    if (save) {
        // The old ranges are copied first because TakeVisible writes straight into the members.
        const auto oldMin = m_nVisibleMin;
        const auto oldMax = m_nVisibleMax;
        if (!TakeVisible())
            return false;
        // A value typed without leaving its edit is kept inside the model
        // as leaving it would have.
        for (int a = 0; a < 3; ++a) {
            // std::clamp needs its lower bound not above its upper one. For a model with no blocks
            // on an axis, say indices 0 and -1, low is 1 and high is 0; std::max raises the upper
            // bound to 1 and both values become 1.
            std::int32_t low = 0, high = 0;
            ModelRange(a, low, high);
            auto& vmin = m_nVisibleMin[static_cast<std::size_t>(a)];
            auto& vmax = m_nVisibleMax[static_cast<std::size_t>(a)];
            vmin = std::clamp(vmin, low, std::max(low, high));
            vmax = std::clamp(vmax, low, std::max(low, high));
        }
        // The comparison comes after clamping. With a range of 1 to 50 and a stored maximum of 50,
        // typing 80 gives 50 again and doesn't mark a change.
        if (oldMin != m_nVisibleMin || oldMax != m_nVisibleMax)
            m_bChanged = true;
        return true;
    }
    for (std::size_t a = 0; a < 3; ++a) {
        m_origin[a]->setText(QString::fromStdString(m_strOrigin[a]));
        m_minimum[a]->setText(QString::fromStdString(m_strMinimum[a]));
        m_maximum[a]->setText(QString::fromStdString(m_strMaximum[a]));
        m_visibleMin[a]->setText(QString::number(m_nVisibleMin[a]));
        m_visibleMax[a]->setText(QString::number(m_nVisibleMax[a]));
    }
    return true;
}

void COptionsModelExtents::OnVisibleEdited(int axis, bool maximum)
{
    // On unreadable text the user has had the message, and the edit keeps what was typed, since
    // nothing is written back.
    if (!TakeVisible())
        return;
    // Unlike UpdateData(true), this sets the mark without comparing old and new values.
    m_bChanged = true;
    std::int32_t low = 0, high = 0;
    ModelRange(axis, low, high);
    auto& value = maximum ? m_nVisibleMax[static_cast<std::size_t>(axis)] : m_nVisibleMin[static_cast<std::size_t>(axis)];
    // Only the edited side of this one axis is clamped, although TakeVisible has read all six
    // edits.
    value = std::clamp(value, low, std::max(low, high));
    // Writing back shows the clamped number: with a range of 1 to 50, a typed 80 turns into 50 in
    // the edit.
    UpdateData(false);
}

void COptionsModelExtents::OnOK()
{
    // The members are passed as they stand and the edits are not read here, so UpdateData(true) or
    // OnVisibleEdited must have brought them up to date before. The ranges handed over are still
    // 1-based.
    CVisibleExtentsDlg::StoreVisibleRanges(theBlockModel(), m_nVisibleMin, m_nVisibleMax);
    CPropertyPage::OnOK();
}
