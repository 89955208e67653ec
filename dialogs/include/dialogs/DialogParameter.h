// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

// A one-value prompt (dialog 153, "Parameter dialog"): a label, a number
// edit, OK and Cancel. It shows the initial value; OK takes the entry into
// the result only when it is a number (else the standard message keeps the
// dialog open); Cancel leaves the result as it was.
class DialogParameter : public QDialog {
public:
    DialogParameter(double initialValue, const std::string& caption, const std::string& label,
                    QWidget* parent = nullptr);

    // IDOK or IDCANCEL; after IDOK the caller reads m_result.
    int DoModal();
    // Until the dialog has been shown: the initial value and the label into
    // the controls; afterwards, with save, the edit into the result.
    bool UpdateData(bool save);

    QLineEdit* valueEdit() const { return m_edit; }
    QLabel* labelControl() const { return m_labelControl; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

    void accept() override;

    double m_result;
    double m_initial;
    std::string m_caption;
    std::string m_label;
    bool m_shown = false;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* m_edit;
    QLabel* m_labelControl;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};
