// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/options/COptionsProjectExtentsPage.h"

#include "project/CProjectSettings.h"

#include "platform/DataExchange.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

// Shows the project's origin and extents read-only and edits the zoom range of each axis, with two
// buttons that copy the extents into it. OnInitDialog takes the values from the project settings
// into members, and UpdateData and TakeZoom carry them between members and edits. OnZoomEdited
// rejects an empty or reversed range by going back to the zoom value in the settings, so those
// settings act as the fallback until OnUseCurrentExtents or OnOK overwrites them.
COptionsProjectExtentsPage::COptionsProjectExtentsPage() : CPropertyPage("Project Extents", 219) {}

void COptionsProjectExtentsPage::OnInitDialog()
{
    auto edit = [](QWidget* parent, int id, bool readOnly) {
        auto* e = new QLineEdit(parent);
        e->setObjectName(QString::number(id));
        e->setReadOnly(readOnly);
        return e;
    };
    // The rows of a group under the columns "East", "North", "Elevation".
    auto group = [&](const char* title, const char* const* rows, const std::array<const int*, 2>& ids,
                     std::array<std::array<QLineEdit*, 3>*, 2> edits, bool readOnly, int labelId) {
        // One call builds a box with two rows of three edits and stores the edits in the caller's
        // member arrays through the pointers in edits. The box is returned for the layout, the
        // label so that it can be hidden later.
        auto* box = new QGroupBox(QString::fromLatin1(title), this);
        auto* grid = new QGridLayout(box);
        grid->addWidget(new QLabel(QStringLiteral("East"), box), 0, 1);
        grid->addWidget(new QLabel(QStringLiteral("North"), box), 0, 2);
        auto* elevation = new QLabel(QStringLiteral("Elevation"), box);
        elevation->setObjectName(QString::number(labelId));
        grid->addWidget(elevation, 0, 3);
        for (std::size_t r = 0; r < 2; ++r) {
            // A null array leaves its row out.
            if (!edits[r])
                continue;
            grid->addWidget(new QLabel(QString::fromLatin1(rows[r]), box), static_cast<int>(r) + 1, 0);
            // Row 0 and column 0 hold the headings, so row r and axis a land in cell r + 1, a + 1.
            for (std::size_t a = 0; a < 3; ++a) {
                (*edits[r])[a] = edit(box, ids[r][a], readOnly);
                grid->addWidget((*edits[r])[a], static_cast<int>(r) + 1, static_cast<int>(a) + 1);
            }
        }
        return std::make_pair(box, elevation);
    };
    static const int originIds[3] = {1140, 1143, 1144};
    static const int minIds[3] = {1122, 1127, 1132};
    static const int maxIds[3] = {1123, 1128, 1133};
    static const int zoomMinIds[3] = {1124, 1129, 1134};
    static const int zoomMaxIds[3] = {1125, 1130, 1135};
    auto* layout = new QVBoxLayout(this);
    static const char* const currentRows[] = {"Minimum", "Maximum"};
    auto current = group("Current Project Extents", currentRows, {minIds, maxIds}, {&m_min, &m_max}, true, 1402);
    // The origin heads the current extents.
    auto* currentGrid = static_cast<QGridLayout*>(current.first->layout());
    // The group has already filled rows 1 and 2 with Minimum and Maximum, so the origin takes row
    // 3 below them. The cast of the box's layout relies on group installing a QGridLayout.
    currentGrid->addWidget(new QLabel(QStringLiteral("Origin"), current.first), 3, 0);
    for (std::size_t a = 0; a < 3; ++a) {
        m_origin[a] = edit(current.first, originIds[a], true);
        currentGrid->addWidget(m_origin[a], 3, static_cast<int>(a) + 1);
    }
    layout->addWidget(current.first);
    auto zoom = group("Zoom Extents", currentRows, {zoomMinIds, zoomMaxIds}, {&m_zoomMin, &m_zoomMax}, false, 1404);
    layout->addWidget(zoom.first);
    m_elevationLabels = {current.second, zoom.second};
    m_useCurrent = new QPushButton(QStringLiteral("Use Current Extents"), this);
    m_useCurrent->setObjectName(QStringLiteral("1210"));
    m_reset = new QPushButton(QStringLiteral("Reset Extents"), this);
    m_reset->setObjectName(QStringLiteral("1194"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_useCurrent);
    buttons->addWidget(m_reset);
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->addStretch();
    for (std::size_t a = 0; a < 3; ++a) {
        // Each handler needs its own copy of the axis, as it runs after the loop is over.
        const int axis = static_cast<int>(a);
        connect(m_zoomMin[a], &QLineEdit::editingFinished, this, [this, axis] { OnZoomEdited(axis, false); });
        connect(m_zoomMax[a], &QLineEdit::editingFinished, this, [this, axis] { OnZoomEdited(axis, true); });
    }
    connect(m_useCurrent, &QPushButton::clicked, this, [this] { OnUseCurrentExtents(); });
    connect(m_reset, &QPushButton::clicked, this, [this] { OnResetExtents(); });

    m_bChanged = false;
    const CProjectSettings& ps = theProjectSettings();
    // The page edits copies. The zoom values in the settings stay as they are meanwhile, which
    // OnZoomEdited depends on.
    for (std::size_t a = 0; a < 3; ++a) {
        m_dOrigin[a] = ps.m_ptOrigin[a];
        m_dMin[a] = ps.m_ptMin[a];
        m_dMax[a] = ps.m_ptMax[a];
        m_dZoomMin[a] = ps.m_ptZoomMin[a];
        m_dZoomMax[a] = ps.m_ptZoomMax[a];
    }
    CPropertyPage::OnInitDialog();
    // The elevation widgets are hidden, not left out, so the loops over three axes in UpdateData,
    // TakeZoom and OnOK need no special case.
    if (ps.m_nModelType == 1)
        for (QWidget* w : {static_cast<QWidget*>(m_origin[2]), static_cast<QWidget*>(m_min[2]),
                           static_cast<QWidget*>(m_max[2]), static_cast<QWidget*>(m_zoomMin[2]),
                           static_cast<QWidget*>(m_zoomMax[2]), static_cast<QWidget*>(m_elevationLabels[0]),
                           static_cast<QWidget*>(m_elevationLabels[1])})
            w->hide();
}

bool COptionsProjectExtentsPage::TakeZoom()
{
    // All six zoom edits are parsed together, so bad text in one of them fails the call whichever
    // edit was left.
    platform::DataExchange exchange;
    for (std::size_t a = 0; a < 3; ++a)
        exchange.bind(platform::editControl(m_zoomMin[a]), m_dZoomMin[a]);
    for (std::size_t a = 0; a < 3; ++a)
        exchange.bind(platform::editControl(m_zoomMax[a]), m_dZoomMax[a]);
    std::string message;
    if (exchange.fromControls(message))
        return true;
    QMessageBox::warning(this, QStringLiteral("Quarrix"), QString::fromStdString(message));
    return false;
}

bool COptionsProjectExtentsPage::UpdateData(bool save)
{
    // The edits don't exist before the page is created, so there is nothing to read or fill.
    if (!isCreated())
        return true;
    // Saving only parses the numbers into the members; minimum and maximum are compared in
    // OnZoomEdited.
    if (save)
        return TakeZoom();
    auto show = [](const std::array<QLineEdit*, 3>& edits, const std::array<double, 3>& values) {
        for (std::size_t a = 0; a < 3; ++a)
            edits[a]->setText(QString::fromStdString(platform::formatExchangeNumber(values[a])));
    };
    show(m_origin, m_dOrigin);
    show(m_min, m_dMin);
    show(m_max, m_dMax);
    show(m_zoomMin, m_dZoomMin);
    show(m_zoomMax, m_dZoomMax);
    return true;
}

void COptionsProjectExtentsPage::OnZoomEdited(int axis, bool maximum)
{
    // Unreadable text ends the handling here: no mark is set, and the typed text stays for the
    // user to correct.
    if (!TakeZoom())
        return;
    m_bChanged = true;
    const auto a = static_cast<std::size_t>(axis);
    // The negated test catches equal values and NaN as well as a reversed range. The value put
    // back comes from the settings, not from the previous text: with 100 to 500 stored, a minimum
    // changed to 200 and then to 600 returns to 100.
    if (!(m_dZoomMin[a] < m_dZoomMax[a])) {
        const CProjectSettings& ps = theProjectSettings();
        if (maximum)
            m_dZoomMax[a] = ps.m_ptZoomMax[a];
        else
            m_dZoomMin[a] = ps.m_ptZoomMin[a];
    }
    // This shows the value put back, and rewrites the other edits in the standard number format.
    UpdateData(false);
}

void COptionsProjectExtentsPage::OnUseCurrentExtents()
{
    m_dZoomMin = m_dMin;
    m_dZoomMax = m_dMax;
    // The settings are written without waiting for OnOK, so from here on these values are also the
    // fallback in OnZoomEdited.
    CProjectSettings& ps = theProjectSettings();
    for (std::size_t a = 0; a < 3; ++a) {
        ps.m_ptZoomMin[a] = m_dZoomMin[a];
        ps.m_ptZoomMax[a] = m_dZoomMax[a];
    }
    m_bChanged = true;
    UpdateData(false);
}

void COptionsProjectExtentsPage::OnResetExtents()
{
    // Qt stacks override cursors, so this call needs the matching restore below.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CProjectSettings& ps = theProjectSettings();
    // The extents have to be recomputed first, because the loop below reads them back from the
    // settings.
    ps.UpdateProjectExtents();
    QApplication::restoreOverrideCursor();
    for (std::size_t a = 0; a < 3; ++a) {
        m_dMin[a] = ps.m_ptMin[a];
        m_dMax[a] = ps.m_ptMax[a];
    }
    // The zoom range follows the new extents in the members only; this method leaves storing it to
    // OnOK.
    m_dZoomMin = m_dMin;
    m_dZoomMax = m_dMax;
    UpdateData(false);
}

void COptionsProjectExtentsPage::OnOK()
{
    // The zoom members are stored whether or not the changed mark is set, and without reading the
    // edits again.
    CProjectSettings& ps = theProjectSettings();
    for (std::size_t a = 0; a < 3; ++a) {
        ps.m_ptZoomMin[a] = m_dZoomMin[a];
        ps.m_ptZoomMax[a] = m_dZoomMax[a];
    }
    CPropertyPage::OnOK();
}
