// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripthost/editor/CGotoLineDlg.h"

#include "scripthost/ScriptMessageBox.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace scriptel {

CGotoLineDlg::CGotoLineDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Goto line"));
    m_edit = new QLineEdit(this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CGotoLineDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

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
    m_edit->setText(QString::number(line));
    m_edit->selectAll();
}

void CGotoLineDlg::accept()
{
    bool ok = false;
    const int value = m_edit->text().trimmed().toInt(&ok);
    if (!ok) {
        showScriptMessage("Please enter an integer.", MessageIcon::Warning);
        m_edit->setFocus();
        m_edit->selectAll();
        return;
    }
    m_line = value;
    QDialog::accept();
}

} // namespace scriptel
