// SPDX-License-Identifier: GPL-3.0-or-later
#include "propsheet/CPropertySheet.h"

#include "propsheet/CPropertyPage.h"
#include "propsheet/PageKeys.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace propsheet {

// Runs a tabbed dialog in which m_pages, the tab bar and the widget stack hold the same pages at
// the same indexes, with m_active naming the page shown, or -1 while there is none. Tab clicks and
// SetActivePage() lead to activate(), which asks the page being left and then the new one before
// m_active and the stack move. OK and Apply first let the active page refuse, then go through
// applyPages(). A change of the tab bar comes back into activate() through currentChanged, so code
// that only brings the tabs in line blocks the bar's signals.
CPropertySheet::CPropertySheet(const std::string& caption, QWidget* parent, int startPage)
    : QDialog(parent), m_start(startPage)
{
    setWindowTitle(QString::fromStdString(caption));
    m_tabs = new QTabBar(this);
    m_tabs->setExpanding(false);
    m_stack = new QStackedWidget(this);
    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    m_cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    m_apply = buttons->addButton(QStringLiteral("&Apply"), QDialogButtonBox::ApplyRole);
    m_help = buttons->addButton(QStringLiteral("Help"), QDialogButtonBox::HelpRole);
    m_ok->setObjectName(QString::number(OkButton));
    m_cancel->setObjectName(QString::number(CancelButton));
    m_apply->setObjectName(QString::number(ApplyButton));
    m_help->setObjectName(QString::number(HelpButton));
    m_ok->setDefault(true);
    m_apply->setEnabled(false);
    connect(m_ok, &QPushButton::clicked, this, [this] { pressOk(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { pressCancel(); });
    connect(m_apply, &QPushButton::clicked, this, [this] { pressApply(); });
    connect(m_tabs, &QTabBar::currentChanged, this, &CPropertySheet::tabChanged);
    TakePageKeys(this, m_tabs);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(m_stack, 1);
    layout->addWidget(buttons);
}

CPropertySheet::~CPropertySheet()
{
    // The pages that Qt frees with the sheet must not call back into it.
    for (CPropertyPage* page : m_pages)
        page->m_sheet = nullptr;
}

void CPropertySheet::AddPage(CPropertyPage* page)
{
    // A page already in this sheet is ignored, so no page gets two tabs.
    if (!page || GetPageIndex(page) >= 0)
        return;
    page->m_sheet = this;
    m_pages.push_back(page);
    m_stack->addWidget(page);
    // The first tab added to an empty bar becomes current and would emit currentChanged, making
    // that page's controls before the sheet is shown.
    const QSignalBlocker block(m_tabs);
    m_tabs->addTab(QString::fromStdString(page->caption()));
    if (m_active >= 0)
        m_tabs->setCurrentIndex(m_active);
}

// Takes the page out without deleting it; it ends without a parent, so freeing it is up to its
// owner. The page's destructor comes here too.
void CPropertySheet::RemovePage(CPropertyPage* page)
{
    const int index = GetPageIndex(page);
    if (index < 0)
        return;
    page->m_sheet = nullptr;
    m_pages.erase(m_pages.begin() + index);
    m_stack->removeWidget(page);
    page->setParent(nullptr);
    {
        // Removing the current tab makes the bar choose another and emit, while m_active still
        // counts the old positions.
        const QSignalBlocker block(m_tabs);
        m_tabs->removeTab(index);
    }
    if (m_active == index) {
        // Cleared first, so that activate() neither asks the removed page for leave nor takes the
        // neighbour that slid into this index for the page already shown. With the last of three
        // pages removed, min(2, 1) picks page 1.
        m_active = -1;
        if (!m_pages.empty() && m_running)
            activate(std::min(index, GetPageCount() - 1));
    } else if (m_active > index) {
        // The shown page stays the same but moves down: with page 0 removed, page 2 becomes page
        // 1.
        --m_active;
    }
    const QSignalBlocker block(m_tabs);
    if (m_active >= 0)
        m_tabs->setCurrentIndex(m_active);
}

CPropertyPage* CPropertySheet::GetPage(int index) const
{
    if (index < 0 || index >= GetPageCount())
        return nullptr;
    return m_pages[static_cast<std::size_t>(index)];
}

int CPropertySheet::GetPageIndex(const CPropertyPage* page) const
{
    const auto found = std::find(m_pages.begin(), m_pages.end(), page);
    return found == m_pages.end() ? -1 : static_cast<int>(found - m_pages.begin());
}

// While no page is active the index is only remembered for the first show, so no controls are made
// and no page is asked. Later the switch happens at once, and false can also mean that a page
// refused.
bool CPropertySheet::SetActivePage(int index)
{
    if (index < 0 || index >= GetPageCount())
        return false;
    if (m_active < 0) {
        m_start = index;
        return true;
    }
    return activate(index);
}

bool CPropertySheet::SetActivePage(CPropertyPage* page)
{
    // A page that is not in the sheet gives -1, which the index overload turns down.
    return SetActivePage(GetPageIndex(page));
}

CPropertyPage* CPropertySheet::GetActivePage() const
{
    return GetPage(m_active);
}

void CPropertySheet::SetTitle(const std::string& title)
{
    setWindowTitle(QString::fromStdString(title));
}

std::string CPropertySheet::GetTitle() const
{
    return windowTitle().toStdString();
}

void CPropertySheet::setApplyButtonShown(bool shown)
{
    m_applyShown = shown;
    m_apply->setVisible(shown);
}

void CPropertySheet::setHelpButtonShown(bool shown)
{
    m_helpShown = shown;
    m_help->setVisible(shown);
}

int CPropertySheet::DoModal()
{
    // Set only around exec(), so that RemovePage() brings up a neighbour while the dialog runs but
    // makes no page's controls outside it.
    m_running = true;
    const int result = exec();
    m_running = false;
    return result == QDialog::Accepted ? IDOK : IDCANCEL;
}

QPushButton* CPropertySheet::button(Button which) const
{
    switch (which) {
    case OkButton:
        return m_ok;
    case CancelButton:
        return m_cancel;
    case HelpButton:
        return m_help;
    case ApplyButton:
        return m_apply;
    }
    return nullptr;
}

void CPropertySheet::setVisible(bool visible)
{
    // Sized before it first appears; the first page is made as it shows.
    if (visible && !isVisible() && m_active < 0 && !m_pages.empty())
        sizeToLargestPage();
    QDialog::setVisible(visible);
}

void CPropertySheet::showEvent(QShowEvent* event)
{
    if (m_active < 0 && !m_pages.empty())
        activateStartPage();
    QDialog::showEvent(event);
}

void CPropertySheet::activateStartPage()
{
    int start = m_start;
    // The remembered index may no longer fit, for instance after pages were removed; the first
    // page is shown then.
    if (start < 0 || start >= GetPageCount())
        start = 0;
    activate(start);
}

void CPropertySheet::sizeToLargestPage()
{
    // The pages not shown yet are made once to be measured and take those
    // controls back when shown; until then they have no controls.
    QSize largest(0, 0);
    for (CPropertyPage* page : m_pages)
        largest = largest.expandedTo(page->measure());
    QLayout* l = layout();
    l->activate();
    const QSize hint = sizeHint();
    const QMargins margins = l->contentsMargins();
    // The sheet's height hint already includes the stack's, so only the excess is added: a hint of
    // 300 with a stack of 200 and a tallest page of 260 gives 360.
    QSize wanted(std::max(hint.width(), largest.width() + margins.left() + margins.right()),
                 hint.height() + std::max(0, largest.height() - m_stack->sizeHint().height()));
    QWidget* anchor = parentWidget() ? parentWidget()->window() : nullptr;
    if (QScreen* screen = anchor ? anchor->screen() : this->screen())
        wanted = wanted.boundedTo(screen->availableGeometry().size());
    // Applied after the screen limit, so the minimum size wins on a very small screen.
    resize(wanted.expandedTo(minimumSizeHint()));
}

bool CPropertySheet::activate(int index)
{
    CPropertyPage* next = GetPage(index);
    if (!next)
        return false;
    if (index == m_active)
        return true;
    CPropertyPage* current = GetActivePage();
    // After a click the tab bar already shows the new tab, so a refusal has to move it back to the
    // page that stays.
    if (current && !current->OnKillActive()) {
        const QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(m_active);
        return false;
    }
    // Controls must exist before OnSetActive(); on later visits create() returns at once.
    next->create();
    if (!next->OnSetActive()) {
        const QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(m_active);
        return false;
    }
    m_active = index;
    m_stack->setCurrentWidget(next);
    orderTabChain(next);
    const QSignalBlocker block(m_tabs);
    m_tabs->setCurrentIndex(index);
    return true;
}

void CPropertySheet::orderTabChain(CPropertyPage* page)
{
    // Controls join the window's Tab chain wherever they are made, often
    // after the buttons; Tab goes tab bar, the page's fields, buttons, as
    // the sheet reads. The page keeps its own order of its fields.
    std::vector<QWidget*> fields;
    // Fields are collected before any reordering, because setTabOrder() relinks the very chain
    // this loop walks. The guard ends the walk should it not come back to the sheet.
    QWidget* w = nextInFocusChain();
    for (int guard = 0; w && w != this && guard < 100000; ++guard, w = w->nextInFocusChain()) {
        QWidget* parent = w->parentWidget();
        // The editor inside a spin or combo box moves with its box.
        if (page->isAncestorOf(w) && w->focusPolicy() != Qt::NoFocus && !(parent && parent->focusProxy() == w))
            fields.push_back(w);
    }
    QWidget* last = m_tabs;
    for (QWidget* field : fields) {
        setTabOrder(last, field);
        last = field;
    }
    for (QWidget* button : {static_cast<QWidget*>(m_ok), static_cast<QWidget*>(m_cancel),
                            static_cast<QWidget*>(m_apply), static_cast<QWidget*>(m_help)}) {
        setTabOrder(last, button);
        last = button;
    }
}

bool CPropertySheet::focusNextPrevChild(bool next)
{
    // The button box hands the focus on to its first button, which would
    // keep Tab going round the buttons: from the last one that takes the
    // focus, Tab goes on to the tab bar.
    if (next && m_tabs->isVisible() && m_tabs->isEnabled()) {
        // Searched from the end of the row. With Help hidden and Apply disabled, Cancel is the
        // last stop: Tab wraps from there, and from elsewhere takes the ordinary step.
        for (QPushButton* button : {m_help, m_apply, m_cancel, m_ok}) {
            if (!button->isVisible() || !button->isEnabled())
                continue;
            if (focusWidget() != button)
                break;
            m_tabs->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return QDialog::focusNextPrevChild(next);
}

void CPropertySheet::tabChanged(int index)
{
    activate(index);
}

// Stops at the first page that refuses and tries to bring it forward; pages before it have already
// applied and are not rolled back.
bool CPropertySheet::applyPages()
{
    for (CPropertyPage* page : m_pages) {
        if (!page->isCreated())
            continue;
        if (!page->OnApply()) {
            activate(GetPageIndex(page));
            return false;
        }
    }
    updateApply();
    return true;
}

bool CPropertySheet::pressOk()
{
    CPropertyPage* current = GetActivePage();
    if (current && !current->OnKillActive())
        return false;
    if (!applyPages())
        return false;
    // The base is named because the sheet's own accept() leads back to pressOk().
    QDialog::accept();
    return true;
}

// The active page is not asked through OnKillActive(), so an entry it would refuse cannot hold up
// Cancel.
void CPropertySheet::pressCancel()
{
    for (CPropertyPage* page : m_pages)
        if (page->isCreated())
            page->OnCancel();
    QDialog::reject();
}

bool CPropertySheet::pressApply()
{
    CPropertyPage* current = GetActivePage();
    if (current && !current->OnKillActive())
        return false;
    return applyPages();
}

void CPropertySheet::pageModified()
{
    updateApply();
}

// One changed page is enough, so clearing one page's mark leaves Apply enabled while another is
// still changed.
void CPropertySheet::updateApply()
{
    const bool changed = std::any_of(m_pages.begin(), m_pages.end(), [](const CPropertyPage* page) {
        return page->isModified();
    });
    m_apply->setEnabled(changed);
}

// Enter on a control and the close box and Escape come here.
void CPropertySheet::accept()
{
    pressOk();
}

void CPropertySheet::reject()
{
    pressCancel();
}

} // namespace propsheet
