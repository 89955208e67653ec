// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QComboBox;

// "Select Envelope": picks one envelope by name.
class CIntersectionDlg : public QDialog {
public:
    // The list starts with the envelope names of the registered collections.
    explicit CIntersectionDlg(QWidget* parent = nullptr);

    void OnInitDialog();
    int exec() override;
    void accept() override;

    QComboBox* envelopeList() const { return m_list; }

    std::vector<std::string> m_aEnvelopeNames;
    // After OK: the chosen name.
    std::string m_strEnvelope;

private:
    QComboBox* m_list;
};
