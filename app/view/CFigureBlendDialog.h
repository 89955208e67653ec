// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "objects/FigureBlend.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <string>

class CQuarrixView;
class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;

// "Figure Blending": a modeless window that adds figures to a blend or
// takes them away, chosen in its list or picked in the view, shows the
// blend's totals, hatches its figures in the view, gives them a common
// group and writes the blend to a text file. The blend's lists live in the
// figure collection; the window reads them when it opens and stores them
// back when it closes. Several windows may be open; each stores its lists
// when it closes.
class CFigureBlendDialog : public QDialog {
    Q_OBJECT
public:
    explicit CFigureBlendDialog(QWidget* parent = nullptr);

    // "Add Figure to Blend" and "Subtract Figure from Blend"; also what the
    // view resumes when a figure was picked for them.
    void OnAddFigureToBlend();
    void OnSubtractFigureFromBlend();
    // "Clear Current Blend Totals".
    void OnClearBlend();
    // "Add Blend To Group".
    void OnAddBlendToGroup();
    // "Export to File".
    void OnExportToFile();
    // The name chosen in "Current Figures In Blend" leaves the blend and
    // the list.
    void OnRemoveFromBlend();
    // "Close": the figures solid again, the lists stored, the window gone.
    void OnOK();
    // Totals computed, figures hatched, values shown.
    void RefreshBlend();
    // Escape and the close box end the window as Close does.
    void reject() override;

    FigureBlend blend;
    std::string statusText;
    // The view that picks figures for the window.
    QPointer<CQuarrixView> view;
    // Called when the window changed the project (groups or stored lists).
    std::function<void()> modified;

    QComboBox* m_inBlend = nullptr;   // 1326
    QComboBox* m_inModel = nullptr;   // 1330
    QTreeWidget* m_totals = nullptr;  // 1328
    QLabel* m_status = nullptr;       // 1331
    QPushButton* m_add = nullptr;     // 1003
    QPushButton* m_subtract = nullptr; // 1329
    QPushButton* m_clear = nullptr;   // 1093
    QPushButton* m_group = nullptr;   // 1182
    QPushButton* m_export = nullptr;  // 1327
    QPushButton* m_close = nullptr;   // 1

private:
    void Choose(bool add);
    // Starts a pick of a figure outline in the view for callback 8 or 9.
    void BeginFigurePick(bool add);
    void FillModelList();
    void FillTotalsRows();
    void ShowBlendList();
    // The figures of entry (selection) of "Figures/Groups in Model": one
    // figure or a group's, in the collection's order; false when the
    // entry's figure is gone.
    bool EntryFigures(int entry, std::vector<std::size_t>& figures) const;

    bool m_closed = false;
    bool m_pickWaiting = false; // a pick this window began
};
