// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/CEstimateSurfacePage.h"

#include "model/PageControls.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Lets the user pick a top, a bottom and an overburden surface from one shared list of names, and
// refuses to leave the page while two picks collide. Choices travel as list positions between the
// members and the combo boxes through UpdateData, and entry 0 or below counts as no surface. The
// overburden box depends on the top one, so OnTopChanged re-reads the boxes and switches it on or
// off. OnKillActive makes the final check and stores the names belonging to the chosen positions.
void select(QComboBox* list, std::int32_t entry)
{
    list->setCurrentIndex(entry > 0 && entry < list->count() ? entry : (list->count() > 0 ? 0 : -1));
}

} // namespace

CEstimateSurfacePage::CEstimateSurfacePage() : CPropertyPage("Surfaces", 187) {}

void CEstimateSurfacePage::OnInitDialog()
{
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_topList = new QComboBox(this);
    m_topList->setObjectName(QStringLiteral("1163"));
    m_bottomList = new QComboBox(this);
    m_bottomList->setObjectName(QStringLiteral("1164"));
    m_overburdenList = new QComboBox(this);
    m_overburdenList->setObjectName(QStringLiteral("1165"));
    m_overburdenLabel = MakePageLabel(this, "Bottom of Overburden", 1292);
    form->addRow(MakePageLabel(this, "Topography (Top Surface)"), m_topList);
    form->addRow(m_overburdenLabel, m_overburdenList);
    form->addRow(MakePageLabel(this, "Bottom Surface"), m_bottomList);
    layout->addLayout(form);
    layout->addStretch();

    QStringList names;
    for (const std::string& name : m_names)
        names << QString::fromStdString(name);
    for (QComboBox* list : {m_bottomList, m_overburdenList, m_topList})
        list->addItems(names);
    CPropertyPage::OnInitDialog();
    if (m_startAtNone == 1) {
        select(m_bottomList, 0);
        select(m_topList, 0);
        select(m_overburdenList, 0);
        EnableOverburden(false);
    } else {
        select(m_bottomList, m_bottom);
        select(m_topList, m_top);
        // Follows the same range rule as select, which shows entry 0 for a stored top outside the
        // list: with 4 names, m_top 3 enables the overburden box, while 4 or -1 does not.
        EnableOverburden(m_top > 0 && m_top < m_topList->count());
        select(m_overburdenList, m_overburden);
    }
    // Connected last because OnTopChanged saves all three boxes; during the filling above it could
    // overwrite m_overburden before that entry has been shown.
    connect(m_topList, &QComboBox::currentIndexChanged, this, [this] { OnTopChanged(); });
}

bool CEstimateSurfacePage::UpdateData(bool save)
{
    // The boxes exist only once OnInitDialog has run; an earlier call leaves the members as the
    // owner set them.
    if (!m_topList)
        return true;
    if (!save) {
        m_bottomList->setCurrentIndex(m_bottom);
        m_topList->setCurrentIndex(m_top);
        m_overburdenList->setCurrentIndex(m_overburden);
        return true;
    }
    m_bottom = m_bottomList->currentIndex();
    m_top = m_topList->currentIndex();
    m_overburden = m_overburdenList->currentIndex();
    return true;
}

void CEstimateSurfacePage::EnableOverburden(bool on)
{
    m_overburdenList->setEnabled(on);
    m_overburdenLabel->setEnabled(on);
}

void CEstimateSurfacePage::OnTopChanged()
{
    UpdateData(true);
    EnableOverburden(m_top > 0);
}

bool CEstimateSurfacePage::OnKillActive()
{
    UpdateData(true);
    // Only entries above 0 are compared, so several boxes may stay at entry 0 together: 2 and 2 is
    // refused, 0 and 0 passes.
    if (m_top > 0 && m_top == m_overburden) {
        ShowPageMessage(this, QStringLiteral("Top and Overburden surfaces may not be the same"));
        return false;
    }
    if (m_top > 0 && m_top == m_bottom) {
        ShowPageMessage(this, QStringLiteral("Top and Bottom surfaces may not be the same"));
        return false;
    }
    if (m_bottom > 0 && m_bottom == m_overburden) {
        ShowPageMessage(this, QStringLiteral("Overburden and Bottom surfaces may not be the same"));
        return false;
    }
    // Member and box are both set back, so the disabled overburden box keeps no leftover choice.
    if (m_top == 0) {
        m_overburden = 0;
        m_overburdenList->setCurrentIndex(0);
    }
    if (m_top > 0)
        m_topName = m_topList->itemText(m_top).toStdString();
    if (m_bottom > 0)
        m_bottomName = m_bottomList->itemText(m_bottom).toStdString();
    if (m_overburden > 0)
        m_overburdenName = m_overburdenList->itemText(m_overburden).toStdString();
    return true;
}
