// SPDX-License-Identifier: GPL-3.0-or-later
// The parameter sheet of an object with classes: one tab a class, OK and
// Cancel. OK judges every page against the shared values and keeps the
// sheet open while any page has an error, naming those pages.
#pragma once

#include <QDialog>

#include <string>
#include <vector>

class CListCtrlExPage;
class QPushButton;
class QTabWidget;

class CListCtrlExSheet : public QDialog {
    Q_OBJECT

public:
    explicit CListCtrlExSheet(const std::string& caption);

    // The sheet shows the page; its owner frees it.
    void AddPage(CListCtrlExPage* page);
    size_t GetPageCount() const { return m_pages.size(); }
    CListCtrlExPage* GetPage(size_t index) const { return m_pages[index]; }
    CListCtrlExPage* GetActivePage() const;
    void SetActivePage(int index);
    QTabWidget* tabs() const { return m_tabs; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void activate(int index);

    QTabWidget* m_tabs;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    std::vector<CListCtrlExPage*> m_pages;
    int m_active = -1;
};
