// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripthost/parameters/CListCtrlExSheet.h"

#include "OkCancelButtons.h"
#include "scripthost/controls/CPropertyGrid.h"
#include "scripthost/parameters/CListCtrlExPage.h"

#include "propsheet/PageKeys.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <tuple>

// Hosts the parameter pages as tabs and hands control from one to the next. AddPage fills the
// sheet before it is shown, the first show activates the current tab, and later tab changes go
// through activate, which closes the old page before it opens the new one. OK stores the active
// page and then checks every page, so an error on a hidden tab also keeps the sheet open.
CListCtrlExSheet::CListCtrlExSheet(const std::string& caption)
{
    setWindowTitle(QString::fromStdString(caption));
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    layout->addWidget(m_tabs, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    std::tie(m_ok, m_cancel) = scriptel::addOkCancel(this, buttons);
    layout->addLayout(buttons);
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        // QTabWidget already reports a change when the first tab is added. A hidden sheet must not
        // activate a page for that, so showEvent does it later.
        if (isVisible())
            activate(index);
    });
    propsheet::TakePageKeys(this, m_tabs->tabBar());
}

void CListCtrlExSheet::AddPage(CListCtrlExPage* page)
{
    m_pages.push_back(page);
    m_tabs->addTab(page, QString::fromStdString(page->GetTitle()));
}

CListCtrlExPage* CListCtrlExSheet::GetActivePage() const
{
    // Null until the first page has been activated.
    return m_active >= 0 ? m_pages[static_cast<size_t>(m_active)] : nullptr;
}

void CListCtrlExSheet::SetActivePage(int index)
{
    m_tabs->setCurrentIndex(index);
}

void CListCtrlExSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_active < 0 && !m_pages.empty())
        activate(m_tabs->currentIndex());
}

void CListCtrlExSheet::activate(int index)
{
    if (index == m_active || index < 0 || static_cast<size_t>(index) >= m_pages.size())
        return;
    if (CListCtrlExPage* leaving = GetActivePage())
        leaving->OnKillActive();
    m_active = index;
    m_pages[static_cast<size_t>(index)]->OnSetActive();
}

void CListCtrlExSheet::accept()
{
    CListCtrlExPage* active = GetActivePage();
    // The active page's last entries go into the shared store first.
    if (active)
        active->OnKillActive();
    std::string list;
    int32_t failed = 0;
    for (CListCtrlExPage* page : m_pages) {
        // A page never shown is judged too, against the shared values.
        page->PushValues();
        page->SetVariables();
        if (page->CheckErrors())
            continue;
        // A lone failing page is listed by its heading alone. A second one rewrites the list as 1)
        // A, 2) B, and a third appends 3) C.
        ++failed;
        if (failed == 1)
            list = page->m_heading;
        else if (failed == 2)
            list = "1) " + list + "<br>2) " + page->m_heading + "<br>";
        else
            list += CListCtrlEx::NumberText(failed) + ") " + page->m_heading + "<br>";
    }
    if (failed == 0) {
        QDialog::accept();
        return;
    }
    if (active && active->grid())
        active->grid()->ShowToolTip(QCursor::pos(),
                                    "<b>" + active->ErrorTitle(failed > 1) + " : </b><br>" + list);
}
