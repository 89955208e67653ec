// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/CFormulaDialog.h"

#include "project/ProjectScript.h"

#include "lineparser/LineParser.h"
#include "platform/ClassicFormat.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstring>
#include <functional>

namespace {

// Provides two modal dialogs: one edits and checks a formula, the other edits a field that may be
// calculated by such a formula. The caller fills the public members, calls DoModal, which copies
// them into the controls, and reads them back after OK. The field dialog opens the formula dialog
// on copies of its formula and compiled record, and takes both back only when that dialog was
// accepted. Formula text passes CheckFormula before it is stored, so text and record change
// together.
QDialogButtonBox* okCancel(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    // The slot is virtual, so OK reaches the accept of the dialog at hand, where the formula is
    // checked or the fields are collected before closing.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

} // namespace

CFormulaDialog::CFormulaDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Formula"));
    auto* layout = new QVBoxLayout(this);
    m_formula = new QLineEdit(this);
    m_formula->setObjectName(QStringLiteral("1015"));
    layout->addWidget(m_formula);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Field"), this));
    m_fields = new QComboBox(this);
    m_fields->setObjectName(QStringLiteral("1093"));
    row->addWidget(m_fields);
    auto* insert = new QPushButton(QStringLiteral("Insert"), this);
    insert->setObjectName(QStringLiteral("1096"));
    m_useScript = new QPushButton(QStringLiteral("Use Script"), this);
    m_useScript->setObjectName(QStringLiteral("1097"));
    row->addWidget(insert);
    row->addWidget(m_useScript);
    layout->addLayout(row);
    layout->addWidget(okCancel(this));
    connect(insert, &QPushButton::clicked, this, &CFormulaDialog::OnInsert);
    connect(m_useScript, &QPushButton::clicked, this, &CFormulaDialog::OnUseScript);
}

int CFormulaDialog::DoModal()
{
    // The script function is named after the variable, so without a variable name there is nothing
    // to declare.
    m_useScript->setEnabled(!m_strVariable.empty());
    m_fields->clear();
    for (const std::string& name : m_names)
        m_fields->addItem(QString::fromStdString(name));
    m_formula->setText(QString::fromStdString(m_strFormula));
    if (m_fields->count() > 0)
        m_fields->setCurrentIndex(0);
    return exec();
}

void CFormulaDialog::OnInsert()
{
    // Nothing chosen: nothing to insert.
    if (m_fields->currentIndex() < 0)
        return;
    // The name goes at the end of the text, wherever the cursor stands, and without a separator:
    // "2*" with field AU gives "2*AU".
    m_formula->setText(m_formula->text() + m_fields->currentText());
}

// Replaces the formula with a function declaration that has one double parameter for each name not
// skipped. For variable AU and names X and Y it reads "double GetAU( double X,  double Y )".
// CheckFormula later recognises such text by the word "double".
void CFormulaDialog::OnUseScript()
{
    std::string declaration = "double Get" + m_strVariable + "(";
    bool first = true;
    for (std::size_t i = 0; i < m_names.size(); ++i) {
        // The skip list may be shorter than the names; a name beyond its end counts as not
        // skipped.
        if (i < m_skip.size() && m_skip[i])
            continue;
        // A flag is used instead of testing i, because the first names may be skipped and the
        // comma must then wait for the first one written.
        if (!first)
            declaration += ", ";
        declaration += " double " + m_names[i];
        first = false;
    }
    declaration += " )";
    m_formula->setText(QString::fromStdString(declaration));
    std::string& script = theProjectScript();
    // The exact declaration text decides whether the function exists already, so choosing this
    // again with the same names adds no second copy. A new function gets a body that returns 0,
    // which keeps the script complete until the user fills it in.
    if (script.find(declaration) == std::string::npos)
        script += declaration + "\n{\n   return 0;\n}\n";
}

// Returns an empty string for an accepted formula, otherwise the message to show. Three kinds of
// text are told apart: with '#' it is compiled into the record, with "double" it is taken as a
// script declaration, and anything else is tried out by the line parser. The record's text is
// overwritten before these checks, so callers that may have to keep the old record should pass a
// copy.
std::string CFormulaDialog::CheckFormula(const std::string& text, const std::vector<std::string>& names, Rpns& record)
{
    // The record and the project file keep 127 characters: a longer text is
    // refused rather than cut into another formula.
    if (text.size() > kMaxFormulaText)
        return platform::formatClassic("The formula is too long: it may hold at most %d characters.",
                                       static_cast<int>(kMaxFormulaText));
    // A text of exactly the maximum length gets no terminator from strncpy, so the zeros written
    // here have to supply it.
    std::memset(record.text, 0, sizeof record.text);
    std::strncpy(record.text, text.c_str(), kMaxFormulaText);
    if (text.find('#') != std::string::npos) {
        // Failure is reported through record.status; the return value only says which element to
        // name in the message.
        const int position = CompileFormula(text.c_str(), record);
        if (record.status == -1)
            return platform::formatClassic("Error in formula at Element #%d", position);
        return {};
    }
    if (text.find("double") != std::string::npos)
        return {};
    // The formula is evaluated once with 0.0 for each name, just to have the parser find errors
    // such as unknown names; the computed value is dropped.
    LineParser parser;
    for (const std::string& name : names)
        parser.addVariable(name, 0.0);
    std::string error;
    parser.computeEx(text, &error);
    return error;
}

void CFormulaDialog::accept()
{
    const std::string text = m_formula->text().toStdString();
    // Checking works on a copy, so a refused formula leaves m_record and m_strFormula as they
    // were. The early return skips QDialog::accept, which keeps the dialog open for correction.
    Rpns record = m_record;
    const std::string message = CheckFormula(text, m_names, record);
    if (!message.empty()) {
        QMessageBox::warning(this, windowTitle(), QString::fromStdString(message));
        return;
    }
    m_strFormula = text;
    m_record = record;
    QDialog::accept();
}

CAddFieldEntry::CAddFieldEntry(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Add/Edit Field"));
    auto* form = new QFormLayout(this);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("1005"));
    m_name->setMaxLength(32);
    form->addRow(QStringLiteral("Field Name"), m_name);
    m_default = new QDoubleSpinBox(this);
    m_default->setObjectName(QStringLiteral("1151"));
    m_missing = new QDoubleSpinBox(this);
    m_missing->setObjectName(QStringLiteral("1152"));
    for (QDoubleSpinBox* box : {m_default, m_missing}) {
        // Range and decimals have to be set before DoModal loads the values: a spin box starts
        // with 0 to 99.99 and two decimals, which would turn -999 into 0.
        box->setRange(-1e15, 1e15);
        box->setDecimals(6);
    }
    m_defaultLabel = new QLabel(QStringLiteral("Default Value"), this);
    m_defaultLabel->setObjectName(QStringLiteral("1335"));
    m_missingLabel = new QLabel(QStringLiteral("Missing Value"), this);
    m_missingLabel->setObjectName(QStringLiteral("1336"));
    form->addRow(m_defaultLabel, m_default);
    form->addRow(m_missingLabel, m_missing);
    m_errors = new QCheckBox(QStringLiteral("Display Calculated Errors For This Field"), this);
    m_errors->setObjectName(QStringLiteral("1199"));
    m_samples = new QCheckBox(QStringLiteral("Display Number of Samples Used In Estimating This Field"), this);
    m_samples->setObjectName(QStringLiteral("1200"));
    form->addRow(m_errors);
    form->addRow(m_samples);
    m_calculate = new QCheckBox(QStringLiteral("Calculate Field Value"), this);
    m_calculate->setObjectName(QStringLiteral("1018"));
    form->addRow(m_calculate);
    m_formulaShown = new QLineEdit(this);
    m_formulaShown->setObjectName(QStringLiteral("1015"));
    m_formulaShown->setReadOnly(true);
    m_enterFormula = new QPushButton(QStringLiteral("Enter Formula"), this);
    m_enterFormula->setObjectName(QStringLiteral("1198"));
    form->addRow(m_enterFormula, m_formulaShown);
    // The button stands left of the formula it enters.
    setTabOrder(m_enterFormula, m_formulaShown);
    form->addRow(okCancel(this));
    // Reacts to the user's click only; setChecked does not send this signal, so DoModal and
    // OnEnterFormula set the enabled states themselves.
    connect(m_calculate, &QCheckBox::clicked, this, &CAddFieldEntry::OnCalculate);
    connect(m_enterFormula, &QPushButton::clicked, this, &CAddFieldEntry::OnEnterFormula);
}

int CAddFieldEntry::DoModal()
{
    const bool calculated = m_bCalculate == 1;
    m_calculate->setChecked(calculated);
    m_formulaShown->setEnabled(calculated);
    m_enterFormula->setEnabled(calculated);
    for (QWidget* w : {static_cast<QWidget*>(m_errors), static_cast<QWidget*>(m_samples),
                       static_cast<QWidget*>(m_default), static_cast<QWidget*>(m_defaultLabel)})
        w->setEnabled(!calculated);
    // Hiding changes only what is seen. The hidden controls are still filled below and read back
    // by Take, so their settings come through an edit.
    if (m_bHideEstimation == 1)
        for (QWidget* w : {static_cast<QWidget*>(m_errors), static_cast<QWidget*>(m_samples),
                           static_cast<QWidget*>(m_default), static_cast<QWidget*>(m_defaultLabel)})
            w->setVisible(false);
    if (m_bHideCalculation == 1)
        for (QWidget* w : {static_cast<QWidget*>(m_calculate), static_cast<QWidget*>(m_formulaShown),
                           static_cast<QWidget*>(m_enterFormula)})
            w->setVisible(false);
    m_name->setText(QString::fromStdString(m_strName));
    m_default->setValue(m_dDefault);
    m_missing->setValue(m_dMissing);
    m_errors->setChecked(m_bShowErrors == 1);
    m_samples->setChecked(m_bShowSamples == 1);
    m_formulaShown->setText(QString::fromStdString(m_strFormula));
    return exec();
}

// Copies the controls into the members. The formula is left out because its line is read-only and
// m_strFormula is set directly by OnEnterFormula.
void CAddFieldEntry::Take()
{
    m_strName = m_name->text().toStdString();
    m_dDefault = m_default->value();
    m_dMissing = m_missing->value();
    m_bCalculate = m_calculate->isChecked() ? 1 : 0;
    m_bShowErrors = m_errors->isChecked() ? 1 : 0;
    m_bShowSamples = m_samples->isChecked() ? 1 : 0;
}

void CAddFieldEntry::OnCalculate()
{
    // The members are refreshed first, since the enabled states below are worked out from
    // m_bCalculate and not from the box.
    Take();
    const bool calculated = m_bCalculate == 1;
    m_formulaShown->setEnabled(calculated);
    m_enterFormula->setEnabled(calculated);
    for (QWidget* w : {static_cast<QWidget*>(m_errors), static_cast<QWidget*>(m_samples),
                       static_cast<QWidget*>(m_default), static_cast<QWidget*>(m_defaultLabel),
                       static_cast<QWidget*>(m_missing), static_cast<QWidget*>(m_missingLabel)})
        w->setEnabled(!calculated);
}

void CAddFieldEntry::OnEnterFormula()
{
    Take();
    CFormulaDialog dialog(this);
    dialog.m_names = m_names;
    // Every name becomes a possible script parameter here, with one false entry per name.
    dialog.m_skip.assign(m_names.size(), false);
    dialog.m_strFormula = m_strFormula;
    dialog.m_record = m_record;
    // If m_runFormula is set, it receives the prepared dialog and decides whether it counts as
    // accepted, so no modal window is opened here.
    const bool accepted = m_runFormula ? m_runFormula(dialog) : dialog.DoModal() == QDialog::Accepted;
    if (!accepted)
        return;
    // Text and record are taken as a pair, because the record holds the compiled form of a formula
    // with '#'.
    m_strFormula = dialog.m_strFormula;
    m_record = dialog.m_record;
    m_formulaShown->setText(QString::fromStdString(m_strFormula));
    // Accepting a formula also marks the field as calculated. The box is set by code and
    // OnCalculate does not run, so the formula line is enabled by hand.
    m_bCalculate = 1;
    m_calculate->setChecked(true);
    m_formulaShown->setEnabled(true);
}

void CAddFieldEntry::accept()
{
    // Has to come before QDialog::accept, which ends exec, so that the members are up to date when
    // DoModal returns to the caller.
    Take();
    QDialog::accept();
}
