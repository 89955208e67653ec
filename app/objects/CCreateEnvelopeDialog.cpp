// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/CCreateEnvelopeDialog.h"

#include "objects/ColourChoice.h"

#include "controls/CStaticColorControl.h"
#include "controls/OfferText.h"
#include "controls/TrimmedName.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

// Asks which envelope a contour goes to, with one editable list serving both for picking an
// existing name and for typing a new one. The caller sets the fields and calls DoModal, which has
// OnInitDialog copy them into the controls. On OK, accept reads the name and density back and
// compares the name with existingNames. The outcome is in selectedIndex: the matching row once the
// user confirms, or -1 for a new envelope.
CCreateEnvelopeDialog::CCreateEnvelopeDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Create Envelope"));
    auto* form = new QFormLayout(this);
    m_name = new QComboBox(this);
    m_name->setObjectName(QStringLiteral("1216"));
    m_name->setEditable(true);
    // Keeps typed text from being added to the list as a row when Enter is pressed.
    m_name->setInsertPolicy(QComboBox::NoInsert);
    m_density = new QDoubleSpinBox(this);
    m_density->setObjectName(QStringLiteral("1006"));
    m_density->setRange(0.0, 10000000.0);
    m_density->setDecimals(4);
    auto* colourLabel = new QLabel(QStringLiteral("Colour"), this);
    colourLabel->setObjectName(QStringLiteral("1222"));
    const ColourControls controls = MakeColourControls(this, colour, "1059", "1066");
    m_select = controls.select;
    m_swatch = controls.swatch;
    form->addRow(QStringLiteral("Envelope Name"), m_name);
    form->addRow(QStringLiteral("Density"), m_density);
    form->addRow(colourLabel, m_swatch);
    form->addRow(QString(), m_select);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

void CCreateEnvelopeDialog::OnInitDialog()
{
    m_swatch->SetColor(colour);
    // Cleared so that a second showing does not list the names twice. Filling an empty editable
    // list also puts its first row into the edit field, so the offered name has to be set
    // afterwards.
    m_name->clear();
    m_name->addItems(existingNames);
    offerText(m_name->lineEdit(), name);
    m_density->setValue(static_cast<double>(density));
    selectedIndex = -1;
}

int CCreateEnvelopeDialog::DoModal()
{
    OnInitDialog();
    return exec();
}

void CCreateEnvelopeDialog::accept()
{
    name = TrimmedName(m_name->currentText());
    density = static_cast<float>(m_density->value());
    // Starts each attempt as a new envelope, so that no match from an earlier press of OK is
    // carried over.
    selectedIndex = -1;
    // An envelope without a name could not be told from another.
    if (name.isEmpty()) {
        QMessageBox::warning(this, windowTitle(), QStringLiteral("The name cannot be blank.\nPlease choose another."));
        return;
    }
    // Both sides are compared trimmed: with \"Ore\" and \"Waste\" listed, typing \"Waste \"
    // matches row 1. When nothing matches, selectedIndex stays -1.
    for (qsizetype i = 0; i < existingNames.size(); ++i) {
        if (TrimmedName(existingNames[i]) != name)
            continue;
        // Cancel here refuses the match, not the dialog, which stays open so that another name can
        // be given.
        if (QMessageBox::question(this, windowTitle(), QStringLiteral("Add this contour to Envelope %1?").arg(name),
                                  QMessageBox::Ok | QMessageBox::Cancel)
            != QMessageBox::Ok)
            return;
        selectedIndex = static_cast<std::int32_t>(i);
    }
    QDialog::accept();
}
