// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/VariableEdits.h"

#include <QDialog>

#include <functional>

class CVariableCalculatedDialog;
class CVariableLoadedDialog;
class QTreeWidget;

// "Edit Variables": the loaded or the calculated variables of the project
// in a list, added, edited and removed through their property dialogs. It
// works on the working copies only; the command carries them back on OK.
class CVariableEditDialog : public QDialog {
    Q_OBJECT
public:
    explicit CVariableEditDialog(QWidget* parent = nullptr);

    // The columns and rows from the working copies, before DoModal.
    void OnInitDialog();
    int DoModal();
    void OnAdd();
    void OnEdit();
    void OnRemove();

    VariableEdits m_edits;

    // The property dialogs and the removal question; tests replace them.
    std::function<bool(CVariableLoadedDialog&)> m_runLoaded;
    std::function<bool(CVariableCalculatedDialog&)> m_runCalculated;
    std::function<bool()> m_confirmRemove;

    QTreeWidget* m_list = nullptr; // 1336

private:
    // Shows a refusal; true when there was one.
    bool Refused(const std::string& refusal);
    QStringList RowTexts(std::size_t i) const;
    void ShowRows();
    // The Formula dialog's names (loaded, then calculated) and skip flags
    // (the calculated ones are no script arguments).
    void FormulaNames(CVariableCalculatedDialog& dialog) const;
};
