// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/CEnvelopePropertiesDialog.h"

#include "objects/ColourChoice.h"

#include "controls/CStaticColorControl.h"
#include "controls/OfferText.h"
#include "controls/TrimmedName.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

// Collects the name, density and colour of an envelope and settles a clash with a name already in
// use. The caller fills the public fields, existingNames and colourFixed included, and then calls
// DoModal, which copies them into the controls before the dialog runs. On OK, accept writes name
// and density back and sets merge when the user agrees to join the existing envelope. A blank name
// or a declined merge keeps the dialog open.
CEnvelopePropertiesDialog::CEnvelopePropertiesDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Envelope Properties"));
    auto* form = new QFormLayout(this);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("1005"));
    m_name->setMaxLength(32);
    m_density = new QDoubleSpinBox(this);
    m_density->setObjectName(QStringLiteral("1006"));
    m_density->setRange(0.0, 10000000.0);
    m_density->setDecimals(4);
    const ColourControls controls = MakeColourControls(this, colour, "1059", "1066");
    m_select = controls.select;
    m_swatch = controls.swatch;
    form->addRow(QStringLiteral("Name"), m_name);
    form->addRow(QStringLiteral("Density"), m_density);
    m_colourLabel = new QLabel(QStringLiteral("Colour"), this);
    m_colourLabel->setObjectName(QStringLiteral("1222"));
    form->addRow(m_colourLabel, m_swatch);
    form->addRow(QString(), m_select);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

void CEnvelopePropertiesDialog::ShowColour()
{
    m_swatch->SetColor(colour);
}

int CEnvelopePropertiesDialog::DoModal()
{
    OnInitDialog();
    return exec();
}

void CEnvelopePropertiesDialog::OnInitDialog()
{
    // Cleared on each showing, so that a merge agreed to in an earlier run of the same object does
    // not carry over.
    merge = 0;
    if (colourFixed == 1)
        colour = QColor(200, 200, 200);
    m_colourLabel->setEnabled(colourFixed != 1);
    m_select->setEnabled(colourFixed != 1);
    m_swatch->setEnabled(colourFixed != 1);
    offerText(m_name, name);
    // The spin box holds four decimals between 0 and 10000000, so accept reads back what it can
    // show: 1.23456 returns as 1.2346 even if the user never touches it.
    m_density->setValue(static_cast<double>(density));
    ShowColour();
}

void CEnvelopePropertiesDialog::accept()
{
    // Name and density are stored before the checks, so after a refused OK the fields already hold
    // what was typed. Only the dialog's result tells the caller that the values were accepted.
    name = TrimmedName(m_name->text());
    density = static_cast<float>(m_density->value());
    if (name.isEmpty()) {
        QMessageBox::warning(this, windowTitle(), QStringLiteral("The name cannot be blank.\nPlease choose another."));
        return;
    }
    // Compared as made, without the blanks at the ends.
    if (IndexOfName(existingNames, name) >= 0) {
        if (QMessageBox::question(this, windowTitle(),
                                  QStringLiteral("That envelope name is in use already.\n\nDo you want this envelope "
                                                 "merged with the existing one?"))
            != QMessageBox::Yes)
            return;
        merge = 1;
    }
    QDialog::accept();
}
