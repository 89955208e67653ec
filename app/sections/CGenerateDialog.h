// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include <cstdint>
#include <string>

class CSectionDialog;
class QComboBox;
class QLineEdit;
class QRadioButton;

// "Generate Sections": the start section, the names and the number of a run
// of parallel sections for the "Define Sections" dialog whose working list
// it offers.
class CGenerateDialog : public QDialog {
    Q_OBJECT
public:
    enum : int {
        IDC_START_SECTION = 1044,
        IDC_PREFIX = 1045,
        IDC_FIRST_NUMBER = 1049,
        IDC_INCREMENT = 1051,
        IDC_COUNT = 1053,
        IDC_FORWARDS = 1148,
        IDC_BACKWARDS = 1149,
    };
    static constexpr int kMaxPrefix = 60;

    explicit CGenerateDialog(CSectionDialog* sections);

    int DoModal();
    // Fills the combo box from the working list, selects the first entry and
    // takes its name followed by ":" as the prefix; count 5, "Forwards".
    void OnInitDialog();
    bool UpdateData(bool save);

    // OK: refuses a count of 0, no start section and a start section
    // without corridors, each with its message; the dialog then stays open.
    void accept() override;

    QComboBox* startCombo() const { return m_start; }
    QLineEdit* edit(int id) const;
    QRadioButton* forwards() const { return m_forwards; }
    QRadioButton* backwards() const { return m_backwards; }

    std::string m_strStartSection;
    std::string m_strPrefix;
    float m_fFirst = 0.0f;
    float m_fIncrement = 0.0f;
    std::int32_t m_nCount = 5;
    std::int32_t m_nDirection = 1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Refuse(const char* text);

    CSectionDialog* m_sections = nullptr;
    QComboBox* m_start = nullptr;
    QLineEdit* m_prefix = nullptr;
    QLineEdit* m_first = nullptr;
    QLineEdit* m_increment = nullptr;
    QLineEdit* m_count = nullptr;
    QRadioButton* m_forwards = nullptr;
    QRadioButton* m_backwards = nullptr;
    bool m_inUpdate = false;
};
