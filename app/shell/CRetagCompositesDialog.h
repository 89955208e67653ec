// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QComboBox;
class QLineEdit;

// "Retag Composites": shows the source tag and lets the user choose or type
// the target tag.
class CRetagCompositesDialog : public QDialog {
public:
    explicit CRetagCompositesDialog(QWidget* parent = nullptr);

    void OnInitDialog();
    int exec() override;
    void accept() override;

    QLineEdit* sourceEdit() const { return m_source; }
    QComboBox* targetCombo() const { return m_target; }

    // Set by the caller; after OK m_strTarget holds the combo's text.
    std::string m_strSource;
    std::string m_strTarget;
    std::vector<std::string> m_aNames;

private:
    QLineEdit* m_source;
    QComboBox* m_target;
};
