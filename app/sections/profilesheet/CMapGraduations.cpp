// SPDX-License-Identifier: GPL-3.0-or-later
#include "sections/profilesheet/CMapGraduations.h"

#include "sections/profilesheet/MapPageControls.h"

#include "project/CProjectSettings.h"

#include <QGridLayout>

// Edits the graduation settings of a map as a grid with one column per axis. The control numbers
// and the members are arrays indexed alike, 0 East, 1 North and 2 Elevation, so building, checking
// and exchanging all loop over the same axis index. UpdateData tests the notation lengths before
// the base page may save anything.
CMapGraduations::CMapGraduations() : ExchangePage("Graduations", 261)
{
}

void CMapGraduations::OnInitDialog()
{
    using namespace mappage;
    auto* grid = new QGridLayout(this);
    grid->addWidget(label(this, "East"), 0, 1);
    grid->addWidget(label(this, "North"), 0, 2);
    grid->addWidget(label(this, "Elevation", kElevationHeading), 0, 3);
    const char* rows[] = {"Graduations along:", "Graduation Interval", "Value of one graduation",
                          "Positive Notation", "Negative Notation"};
    // Grid row 0 holds the axis headings and column 0 these captions, hence the + 1 here and in
    // the column below.
    for (int r = 0; r < 5; ++r)
        grid->addWidget(label(this, rows[r]), r + 1, 0);
    for (std::size_t axis = 0; axis < 3; ++axis) {
        const int column = static_cast<int>(axis) + 1;
        grid->addWidget(combo(this, kMode[axis], {"No", "Yes", "Isolines"}), 1, column);
        grid->addWidget(lineEdit(this, kInterval[axis]), 2, column);
        grid->addWidget(lineEdit(this, kValue[axis]), 3, column);
        grid->addWidget(lineEdit(this, kPositive[axis]), 4, column);
        grid->addWidget(lineEdit(this, kNegative[axis]), 5, column);
    }
    // The empty row under the five filled ones takes the spare height, which keeps the fields
    // together at the top.
    grid->setRowStretch(6, 1);
    // The elevation column is only hidden: the loops over three axes in the methods below still
    // look up its controls.
    if (theProjectSettings().m_nModelType == 1)
        for (int number : {kMode[2], kInterval[2], kValue[2], kPositive[2], kNegative[2], kElevationHeading})
            control(number)->setVisible(false);
    ExchangePage::OnInitDialog();
}

bool CMapGraduations::UpdateData(bool save)
{
    if (save && isCreated()) {
        std::vector<std::pair<int, int>> limits;
        // The elevation notations are tested even while their fields are hidden.
        for (std::size_t axis = 0; axis < 3; ++axis) {
            limits.emplace_back(kPositive[axis], 3);
            limits.emplace_back(kNegative[axis], 3);
        }
        if (!mappage::textsFit(this, limits))
            return false;
    }
    return ExchangePage::UpdateData(save);
}

void CMapGraduations::bindNumbers(platform::DataExchange& exchange)
{
    for (std::size_t axis = 0; axis < 3; ++axis) {
        // A negative interval is out of range but zero is accepted; the value a graduation passes
        // through has no limits, as coordinates may be negative.
        exchange.bind(edit(kInterval[axis]), m_dInterval[axis], 0.0, 1e20);
        exchange.bind(edit(kValue[axis]), m_dValue[axis]);
    }
}

void CMapGraduations::exchangeOthers(bool save)
{
    for (std::size_t axis = 0; axis < 3; ++axis) {
        mappage::exchange(save, control<QComboBox>(kMode[axis]), m_nMode[axis]);
        mappage::exchange(save, control<QLineEdit>(kPositive[axis]), m_strPositive[axis]);
        mappage::exchange(save, control<QLineEdit>(kNegative[axis]), m_strNegative[axis]);
    }
}
