// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/CContourRetagDialog.h"

#include "objects/ColourChoice.h"

#include "project/CProjectSettings.h"

#include "controls/CStaticColorControl.h"
#include "controls/TrimmedName.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

namespace {

QLabel* label(QWidget* parent, const char* text, const char* id)
{
    auto* l = new QLabel(QString::fromLatin1(text), parent);
    l->setObjectName(QString::fromLatin1(id));
    return l;
}

} // namespace

// Builds and connects the controls but gives them no values; OnInitDialog does that before each
// showing through DoModal.
CContourRetagDialog::CContourRetagDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Retag Contour"));
    auto* grid = new QGridLayout(this);
    m_useExisting = new QRadioButton(QStringLiteral("Use an Existing Envelope"), this);
    m_useExisting->setObjectName(QStringLiteral("1551"));
    m_existing = new QComboBox(this);
    m_existing->setObjectName(QStringLiteral("1552"));
    m_createNew = new QRadioButton(QStringLiteral("Create a New Envelope"), this);
    m_createNew->setObjectName(QStringLiteral("1323"));
    m_newName = new QLineEdit(this);
    m_newName->setObjectName(QStringLiteral("1007"));
    m_density = new QDoubleSpinBox(this);
    m_density->setObjectName(QStringLiteral("1553"));
    // The lower bound is the smallest step that four decimals can show, so a density of zero
    // cannot be entered.
    m_density->setRange(0.0001, 1e37);
    m_density->setDecimals(4);
    const ColourControls controls = MakeColourControls(this, colour, "1555", "1554");
    m_select = controls.select;
    m_swatch = controls.swatch;
    QLabel* nameLabel = label(this, "Envelope Name", "1558");
    QLabel* densityLabel = label(this, "Density", "1557");
    QLabel* colourLabel = label(this, "Colour", "1556");
    grid->addWidget(m_useExisting, 0, 0, 1, 2);
    grid->addWidget(m_existing, 1, 1);
    grid->addWidget(m_createNew, 2, 0, 1, 2);
    grid->addWidget(nameLabel, 3, 0);
    grid->addWidget(m_newName, 3, 1);
    grid->addWidget(densityLabel, 4, 0);
    grid->addWidget(m_density, 4, 1);
    grid->addWidget(colourLabel, 5, 0);
    grid->addWidget(m_swatch, 5, 1);
    grid->addWidget(m_select, 6, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    grid->addWidget(buttons, 7, 0, 1, 2);
    // The labels are kept in the list too, so that EnableByChoice greys them together with their
    // fields.
    m_newControls = {nameLabel, densityLabel, colourLabel, m_newName, m_density, m_swatch, m_select};

    // The clicked signal comes from the user's action and not from setChecked, so OnInitDialog has
    // to call EnableByChoice itself. The controls are read first because EnableByChoice goes by
    // createNew, not by the buttons.
    for (QRadioButton* radio : {m_useExisting, m_createNew})
        connect(radio, &QRadioButton::clicked, this, [this] {
            ReadControls();
            EnableByChoice();
        });
}

// Needs existingNames filled in by the caller beforehand. The other value fields are overwritten
// here, so whatever a caller set in them, or an earlier showing left, is lost.
void CContourRetagDialog::OnInitDialog()
{
    m_existing->clear();
    m_existing->addItems(existingNames);
    createNew = 0;
    existingIndex = 0;
    newName = QStringLiteral("NewEnvelope");
    density = theProjectSettings().m_dDefaultSG;
    colour = QColor(0, 0, 0);
    m_swatch->SetColor(colour);
    // With no envelopes there is no row to select, so the list is set to -1, Qt's value for no
    // selection.
    m_existing->setCurrentIndex(existingNames.isEmpty() ? -1 : existingIndex);
    m_newName->setText(newName);
    m_density->setValue(density);
    m_useExisting->setChecked(true);
    EnableByChoice();
}

// Callers open the dialog here rather than with exec, which would show the controls without their
// starting values. Returns QDialog's result code.
int CContourRetagDialog::DoModal()
{
    OnInitDialog();
    return exec();
}

// Copies the controls into the public fields, from which the caller reads the answer. The colour
// is not among them, as no control is read for it here. existingIndex becomes -1 when the list is
// empty.
void CContourRetagDialog::ReadControls()
{
    existingIndex = m_existing->currentIndex();
    density = m_density->value();
    newName = m_newName->text();
    createNew = m_createNew->isChecked() ? 1 : 0;
}

void CContourRetagDialog::EnableByChoice()
{
    for (QWidget* w : m_newControls)
        w->setEnabled(createNew == 1);
    m_existing->setEnabled(createNew == 0);
}

// Each early return skips QDialog::accept, so the dialog stays open for another try.
void CContourRetagDialog::accept()
{
    ReadControls();
    // Trimmed before the tests, so that a name of blanks alone counts as empty and blanks around a
    // name in use do not make it a new one. The field then shows the name as it was judged.
    newName = TrimmedName(newName);
    m_newName->setText(newName);
    // Both name tests apply to a new envelope alone; with an existing one chosen, the text in the
    // disabled name field does not matter.
    if (createNew == 1 && newName.isEmpty()) {
        QMessageBox::warning(this, windowTitle(), QStringLiteral("The name cannot be blank.\nPlease choose another."));
        return;
    }
    if (createNew == 1 && IndexOfName(existingNames, newName) >= 0) {
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("That Envelope name is already in use.\nPlease select a new name for the "
                                            "Envelope."));
        return;
    }
    QDialog::accept();
}
