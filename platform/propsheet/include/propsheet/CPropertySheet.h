// SPDX-License-Identifier: GPL-3.0-or-later
// A modal tabbed sheet of property pages with OK, Cancel and optional Apply
// and Help buttons. Leaving a page asks it first (its OnKillActive may keep
// it shown), whether by a click on its tab or by Ctrl+Tab, Ctrl+PageDown
// and back (TakePageKeys); OK and Apply reach every page made so far,
// Cancel likewise.
// Pages are children of the sheet once added: freed with it unless their
// owner frees them first. A sheet opens at the size of its largest page
// (within its screen), so that it keeps its size and its tabs stay in place
// as pages are shown.
#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QPushButton;
class QStackedWidget;
class QTabBar;

namespace propsheet {

class CPropertyPage;

class CPropertySheet : public QDialog {
    Q_OBJECT
public:
    // What DoModal returns, as the callers test it.
    enum Result { IDOK = 1, IDCANCEL = 2 };
    // Button object names, so that tests find them: OK "1", Cancel "2",
    // Help "9", Apply "12321".
    enum Button { OkButton = 1, CancelButton = 2, HelpButton = 9, ApplyButton = 12321 };

    explicit CPropertySheet(const std::string& caption, QWidget* parent = nullptr, int startPage = 0);
    ~CPropertySheet() override;

    void AddPage(CPropertyPage* page);
    // Removes the page from the sheet (not freed; the caller owns it again).
    void RemovePage(CPropertyPage* page);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int index) const;
    int GetPageIndex(const CPropertyPage* page) const;

    // Before the sheet runs: the page shown first. While it runs: leaves the
    // active page (which may refuse) and shows the other one. False when
    // refused or out of range.
    bool SetActivePage(int index);
    bool SetActivePage(CPropertyPage* page);
    int GetActiveIndex() const { return m_active; }
    CPropertyPage* GetActivePage() const;

    void SetTitle(const std::string& title);
    std::string GetTitle() const;

    // Which optional buttons the sheet shows; both shown by default. Set
    // before the sheet runs.
    void setApplyButtonShown(bool shown);
    void setHelpButtonShown(bool shown);
    bool hasApplyButton() const { return m_applyShown; }
    bool hasHelpButton() const { return m_helpShown; }

    // Runs the sheet modally: IDOK or IDCANCEL.
    int DoModal();

    // The button behaviours, also for callers that press them in code.
    // OK: the active page must let itself be left, then every page made so
    // far gets OnApply; true when the sheet closed.
    bool pressOk();
    void pressCancel();
    bool pressApply();

    // Called by a page's SetModified.
    void pageModified();

    QPushButton* button(Button which) const;

    // Enter, Escape and the close box: as OK and Cancel.
    void accept() override;
    void reject() override;

    // Opening shows the first page and takes the size of the largest.
    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    bool activate(int index);
    void activateStartPage();
    void sizeToLargestPage();
    void orderTabChain(CPropertyPage* page);
    void tabChanged(int index);
    bool applyPages();
    void updateApply();

    std::vector<CPropertyPage*> m_pages;
    QTabBar* m_tabs = nullptr;
    QStackedWidget* m_stack = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_apply = nullptr;
    QPushButton* m_help = nullptr;
    int m_start = 0;
    int m_active = -1;
    bool m_running = false;
    bool m_applyShown = true;
    bool m_helpShown = true;
};

} // namespace propsheet
