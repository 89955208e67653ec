// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/CResourceReportOptionsPage.h"

#include "model/BlockModel.h"
#include "model/PageControls.h"

#include "project/CProjectSettings.h"
#include "propsheet/TakeOnLeaving.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

// Collects the scope of a resource report: global totals or benches, a split by class, and a range
// of blocks. The members hold the state: OnSetActive shows them, UpdateData(true) reads them back,
// and OnExtentLeft does both around a clamp to the block model. The extents here are one higher
// than the model's own indices, hence the + 1 in that clamp. With a model type of 1 the bench
// edits and both mode buttons are hidden, yet their values still pass through UpdateData.
CResourceReportOptionsPage::CResourceReportOptionsPage() : CPropertyPage("Report Options", 249) {}

void CResourceReportOptionsPage::OnInitDialog()
{
    auto* layout = new QVBoxLayout(this);
    auto* options = new QGroupBox(QStringLiteral("Options"), this);
    auto* optionsLayout = new QVBoxLayout(options);
    m_global = new QRadioButton(QStringLiteral("Report the Global Resource Totals Only"), options);
    m_global->setObjectName(QStringLiteral("1322"));
    m_byBench = new QRadioButton(QStringLiteral("Report Resources on a Bench by Bench Basis"), options);
    m_byBench->setObjectName(QStringLiteral("1323"));
    m_byClass = MakePageCheck(options, "Report By Classification Categories", 1068);
    optionsLayout->addWidget(m_global);
    optionsLayout->addWidget(m_byBench);
    optionsLayout->addWidget(m_byClass);
    layout->addWidget(options);

    auto* extents = new QGroupBox(QStringLiteral("Block Model Extents"), this);
    auto* grid = new QGridLayout(extents);
    grid->addWidget(MakePageLabel(extents, "Column (IX)"), 0, 1);
    grid->addWidget(MakePageLabel(extents, "Row (IY)"), 0, 2);
    m_benchLabel = MakePageLabel(extents, "Bench (IZ)", 1407);
    grid->addWidget(m_benchLabel, 0, 3);
    grid->addWidget(MakePageLabel(extents, "Minimum Extents"), 1, 0);
    grid->addWidget(MakePageLabel(extents, "Maximum Extents"), 2, 0);
    for (int a = 0; a < 3; ++a) {
        // The ids of the two rows interleave by axis: the bench, a = 2, gets 1320 for its minimum
        // and 1321 for its maximum.
        m_minEdits[a] = MakePageEdit(extents, 1316 + 2 * a);
        m_maxEdits[a] = MakePageEdit(extents, 1317 + 2 * a);
        grid->addWidget(m_minEdits[a], 1, a + 1);
        grid->addWidget(m_maxEdits[a], 2, a + 1);
        for (QLineEdit* edit : {m_minEdits[a], m_maxEdits[a]})
            propsheet::OnLeaving(edit, this, [this] {
                // An open message takes the focus from the edit, which would otherwise start
                // another check of the same text while the message is still up.
                if (!PageMessageOpen())
                    OnExtentLeft();
            });
    }
    layout->addWidget(extents);
    layout->addStretch();
    CPropertyPage::OnInitDialog();
}

bool CResourceReportOptionsPage::UpdateData(bool save)
{
    if (!m_global)
        return true;
    platform::DataExchange exchange;
    std::int32_t* maxima[3] = {&maxColumn, &maxRow, &maxBench};
    std::int32_t* minima[3] = {&minColumn, &minRow, &minBench};
    // The limits are bound with the fixed range 1 to 10000; the narrower limits of the current
    // model are applied only in OnExtentLeft.
    for (int a = 0; a < 3; ++a)
        exchange.bind(platform::editControl(m_maxEdits[a]), *maxima[a], 1, 10000);
    for (int a = 0; a < 3; ++a)
        exchange.bind(platform::editControl(m_minEdits[a]), *minima[a], 1, 10000);
    if (!save) {
        exchange.toControls();
        m_byClass->setChecked(reportByClass != 0);
        // Qt does not let the checked button of an exclusive group be unchecked. Lifting the
        // exclusivity allows a reportMode of -1 to show neither button checked.
        m_global->setAutoExclusive(false);
        m_byBench->setAutoExclusive(false);
        m_global->setChecked(reportMode == 0);
        m_byBench->setChecked(reportMode == 1);
        m_global->setAutoExclusive(true);
        m_byBench->setAutoExclusive(true);
        return true;
    }
    if (!ExchangeFromControls(this, exchange))
        return false;
    // The class flag and the mode are taken only once the extents have passed, so a failed
    // exchange leaves both as they were.
    reportByClass = m_byClass->isChecked() ? 1 : 0;
    reportMode = m_byBench->isChecked() ? 1 : m_global->isChecked() ? 0 : -1;
    return true;
}

bool CResourceReportOptionsPage::OnSetActive()
{
    // Refilling on each activation shows members that were changed while another page was in
    // front.
    UpdateData(false);
    const bool threeD = theProjectSettings().m_nModelType != 1;
    for (QWidget* w : {static_cast<QWidget*>(m_minEdits[2]), static_cast<QWidget*>(m_maxEdits[2]),
                       static_cast<QWidget*>(m_benchLabel), static_cast<QWidget*>(m_global),
                       static_cast<QWidget*>(m_byBench)})
        w->setVisible(threeD);
    return CPropertyPage::OnSetActive();
}

void CResourceReportOptionsPage::OnExtentLeft()
{
    if (!UpdateData(true))
        return;
    const BlockModel& m = theBlockModel();
    // A maximum can only be lowered here and a minimum only raised. With maxIndexX = 49 the last
    // column is 50, so an entry of 80 becomes 50 while 30 stays.
    maxColumn = std::min(maxColumn, m.maxIndexX + 1);
    maxRow = std::min(maxRow, m.maxIndexY + 1);
    maxBench = std::min(maxBench, m.maxIndexZ + 1);
    minColumn = std::max(minColumn, m.minIndexX + 1);
    minRow = std::max(minRow, m.minIndexY + 1);
    minBench = std::max(minBench, m.minIndexZ + 1);
    UpdateData(false);
}
