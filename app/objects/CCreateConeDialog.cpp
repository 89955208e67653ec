// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/CCreateConeDialog.h"

#include "controls/OfferText.h"
#include "controls/TrimmedName.h"

#include "objects/ColourChoice.h"

#include "controls/CStaticColorControl.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

// Asks for a cone's name, colour and colour-by-table flag in a modal dialog. Ask copies the
// caller's values into the dialog's fields, runs DoModal, and copies the fields back once accept
// has passed the name. Within the dialog the fields hold the state: ReadControls takes the name
// and flag from the controls, and ShowValues puts them back. DoModal must be used instead of exec,
// because it fills the controls first.
bool CCreateConeDialog::Ask(QWidget* parent, std::string& name, std::uint32_t& colour, std::int32_t& byTable,
                            const std::vector<std::string>& usedNames)
{
    CCreateConeDialog dlg(parent);
    dlg.name = QString::fromStdString(name.empty() ? std::string("Cone") : name);
    // The colour is unpacked from the low byte up: 0x00FF8000 gives red 0, green 128 and blue 255.
    dlg.colour = QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                        static_cast<int>((colour >> 16) & 0xFF));
    dlg.colourByTable = byTable;
    for (const std::string& n : usedNames)
        dlg.existingNames << QString::fromStdString(n);
    if (dlg.DoModal() != QDialog::Accepted)
        return false;
    name = dlg.name.toStdString();
    // Packs in the same order as the unpacking above. The top byte comes back as zero, whatever
    // the caller had in it.
    colour = static_cast<std::uint32_t>(dlg.colour.red()) | (static_cast<std::uint32_t>(dlg.colour.green()) << 8) |
        (static_cast<std::uint32_t>(dlg.colour.blue()) << 16);
    byTable = dlg.colourByTable;
    return true;
}

CCreateConeDialog::CCreateConeDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Cone Properties"));
    auto* form = new QFormLayout(this);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("1005"));
    m_name->setMaxLength(32);
    m_byTable = new QCheckBox(QStringLiteral("Colour Cone by Colour Table"), this);
    m_byTable->setObjectName(QStringLiteral("1534"));
    const ColourControls controls = MakeColourControls(this, colour, "1059", "1066");
    m_select = controls.select;
    m_swatch = controls.swatch;
    form->addRow(QStringLiteral("Cone Name :"), m_name);
    form->addRow(m_byTable);
    form->addRow(m_select, m_swatch);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
    // Reading comes first: it refreshes colourByTable for the line that enables the button, and it
    // picks up the name typed so far, which ShowValues would otherwise overwrite with the older
    // one.
    connect(m_byTable, &QCheckBox::clicked, this, [this] {
        ReadControls();
        m_select->setEnabled(colourByTable == 0);
        ShowValues();
    });
}

void CCreateConeDialog::OnInitDialog()
{
    m_swatch->SetColor(colour);
    m_select->setEnabled(true);
    ShowValues();
    offerText(m_name, name);
}

int CCreateConeDialog::DoModal()
{
    OnInitDialog();
    return exec();
}

void CCreateConeDialog::ReadControls()
{
    colourByTable = m_byTable->isChecked() ? 1 : 0;
    name = m_name->text();
}

void CCreateConeDialog::ShowValues()
{
    m_byTable->setChecked(colourByTable != 0);
    m_name->setText(name);
}

void CCreateConeDialog::accept()
{
    ReadControls();
    // The trimmed name is what both tests see and what Ask returns, so a name made of blanks is
    // refused as empty.
    name = TrimmedName(name);
    m_name->setText(name);
    if (name.isEmpty()) {
        QMessageBox::information(this, windowTitle(), QStringLiteral("You must enter a name for the Cone."));
        return;
    }
    // A result of 0 or more is the place of a name already in use. Returning without
    // QDialog::accept keeps the dialog open with the entry in it.
    if (IndexOfName(existingNames, name) >= 0) {
        QMessageBox::information(this, windowTitle(),
                                 QStringLiteral("That Cone name is already in use.\nPlease enter a unique name."));
        return;
    }
    QDialog::accept();
}
