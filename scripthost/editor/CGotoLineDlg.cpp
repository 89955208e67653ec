// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripthost/editor/CGotoLineDlg.h"

#include "scripthost/ScriptMessageBox.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace scriptel {

// Asks for a line number. m_exchange ties the edit field to m_line: setLine copies the number out
// to the field, and accept copies the typed text back, closing the dialog if that works. The
// binding is made once here, so the field must exist before it.
CGotoLineDlg::CGotoLineDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Goto line"));
    m_edit = new QLineEdit(this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CGotoLineDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    m_exchange.bind(platform::editControl(m_edit), m_line);

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Goto Line:"), this));
    row->addWidget(m_edit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
}

void CGotoLineDlg::setLine(int32_t line)
{
    m_line = line;
    m_exchange.toControls();
    // With the old number selected, the first key typed replaces it.
    m_edit->selectAll();
}

void CGotoLineDlg::accept()
{
    std::string message;
    if (!m_exchange.fromControls(message)) {
        showScriptMessage(message, MessageIcon::Warning);
        // Skipping QDialog::accept keeps the dialog open for another try.
        return;
    }
    QDialog::accept();
}

} // namespace scriptel
