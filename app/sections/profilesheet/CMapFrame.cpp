// SPDX-License-Identifier: GPL-3.0-or-later
#include "sections/profilesheet/CMapFrame.h"

#include "sections/profilesheet/MapPageControls.h"

#include <QFormLayout>
#include <QHBoxLayout>

// Edits the titles, drawing number, scale ruler, north arrow and frame type of a map. OnInitDialog
// builds the widgets and then hands over to the base page; bindNumbers and exchangeOthers pair
// each widget with its member. A save first passes through UpdateData, which turns it down if a
// text is too long, so the members keep their earlier values.
CMapFrame::CMapFrame() : ExchangePage("Map Frame", 259)
{
}

void CMapFrame::OnInitDialog()
{
    using namespace mappage;
    auto* form = new QFormLayout(this);
    form->addRow(label(this, "Main Title"), lineEdit(this, IDC_MAIN_TITLE));
    for (int i = 0; i < 4; ++i) {
        // A named variable, so that the characters behind constData() live until label() has
        // returned. Index 0 gives "Sub-Title 1" with control 1101, index 3 "Sub-Title 4" with
        // control 1104.
        const QByteArray caption = "Sub-Title " + QByteArray::number(i + 1);
        form->addRow(label(this, caption.constData()), lineEdit(this, IDC_SUB_TITLE1 + i));
    }
    form->addRow(label(this, "Drawing No"), lineEdit(this, IDC_DRAWING_NO));
    form->addRow(check(this, IDC_SCALE_RULER, "Plot Scale Ruler"));
    auto* arrow = new QHBoxLayout;
    arrow->addWidget(check(this, IDC_NORTH_ARROW, "Plot North Arrow"));
    arrow->addWidget(label(this, "Bearing"));
    arrow->addWidget(lineEdit(this, IDC_BEARING));
    form->addRow(arrow);
    auto* frame = new QHBoxLayout;
    frame->addWidget(combo(this, IDC_FRAME_TYPE,
                           {"Standard Full Frame", "Minimal Frame", "Full Frame, Grads Inside"}));
    frame->addWidget(check(this, IDC_PLOT_FRAME, "Plot"));
    form->addRow(label(this, "Frame Type"), frame);
    ExchangePage::OnInitDialog();
}

bool CMapFrame::UpdateData(bool save)
{
    // The lengths matter only when saving, and the edits can be examined only once the page has
    // been created.
    if (save && isCreated() &&
        !mappage::textsFit(this, {{IDC_MAIN_TITLE, 30}, {IDC_SUB_TITLE1, 40}, {IDC_SUB_TITLE1 + 1, 40},
                                  {IDC_SUB_TITLE1 + 2, 40}, {IDC_SUB_TITLE1 + 3, 40}, {IDC_DRAWING_NO, 12}}))
        return false;
    return ExchangePage::UpdateData(save);
}

void CMapFrame::bindNumbers(platform::DataExchange& exchange)
{
    // The range admits both ways of writing a bearing: due west may be entered as -90 or as 270.
    exchange.bind(edit(IDC_BEARING), m_fBearing, -180.0f, 360.0f);
}

void CMapFrame::exchangeOthers(bool save)
{
    using mappage::exchange;
    exchange(save, control<QLineEdit>(IDC_MAIN_TITLE), m_strMainTitle);
    for (int i = 0; i < 4; ++i)
        exchange(save, control<QLineEdit>(IDC_SUB_TITLE1 + i), m_strSubTitles[static_cast<std::size_t>(i)]);
    exchange(save, control<QLineEdit>(IDC_DRAWING_NO), m_strDrawingNo);
    exchange(save, control<QCheckBox>(IDC_SCALE_RULER), m_bPlotScaleRuler);
    exchange(save, control<QCheckBox>(IDC_NORTH_ARROW), m_bPlotNorthArrow);
    // The value is the item's position, so the order of the texts in OnInitDialog is part of the
    // stored setting: 2 means "Full Frame, Grads Inside".
    exchange(save, control<QComboBox>(IDC_FRAME_TYPE), m_nFrameType);
    exchange(save, control<QCheckBox>(IDC_PLOT_FRAME), m_bPlotFrame);
}
