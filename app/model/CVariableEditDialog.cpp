// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/CVariableEditDialog.h"

#include "model/CVariableCalculatedDialog.h"
#include "model/CVariableLoadedDialog.h"
#include "model/PageControls.h"

#include <platform/TextBlanks.h>

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// Edits a list of variables in one of two modes: calculatedMode 1 handles the calculated ones,
// another value the loaded ones. Tree row i stands for index i in the parallel vectors of that
// mode, so additions go to the end of both, and a removed loaded variable keeps its place and is
// only marked. Adding and editing run the property dialog, then the refusal checks, and only then
// write the result. OnInitDialog has to come first, as it sets up the columns and the edit states
// that the rows are built from.
QString fourDecimals(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.4lf", value);
    return QString::fromLatin1(text);
}

QString onOff(std::int32_t value)
{
    return value != 0 ? QStringLiteral("On") : QStringLiteral("Off");
}

// Runs a property dialog (or the test's stand-in): the name it gives,
// trimmed, or empty when it was cancelled.
template <typename Dialog>
std::string runForName(Dialog& dialog, const std::function<bool(Dialog&)>& run)
{
    // An unset run function tests false, so the real dialog opens. A name of blanks only is
    // trimmed to nothing and therefore ends like a cancel in the callers.
    const bool accepted = run ? run(dialog) : dialog.DoModal() == QDialog::Accepted;
    return accepted ? platform::trimmed(dialog.m_name) : std::string();
}

} // namespace

CVariableEditDialog::CVariableEditDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Edit Variables"));
    setObjectName(QStringLiteral("255"));
    auto* layout = new QVBoxLayout(this);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("1336"));
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(m_list);
    QPushButton* add = MakePageButton(this, "&Add", 1003);
    QPushButton* edit = MakePageButton(this, "&Edit", 1014);
    QPushButton* remove = MakePageButton(this, "&Remove", 1004);
    AddButtonRow(layout, {add, edit, remove});
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    connect(add, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(edit, &QPushButton::clicked, this, [this] { OnEdit(); });
    connect(remove, &QPushButton::clicked, this, [this] { OnRemove(); });
}

int CVariableEditDialog::DoModal()
{
    return exec();
}

void CVariableEditDialog::OnInitDialog()
{
    QStringList columns{QStringLiteral("Variable")};
    if (m_edits.calculatedMode == 1)
        columns << QStringLiteral("Formula");
    else
        columns << QStringLiteral("Default") << QStringLiteral("Missing") << QStringLiteral("Error")
                << QStringLiteral("#Samples");
    m_list->setColumnCount(static_cast<int>(columns.size()));
    m_list->setHeaderLabels(columns);
    for (int c = 0; c < columns.size(); ++c)
        m_list->setColumnWidth(c, m_edits.calculatedMode == 1 && c == 1 ? 300 : 80);
    // Each loaded variable starts as unchanged. RowTexts indexes editStates, so the vector needs
    // its full size before ShowRows.
    if (m_edits.calculatedMode != 1)
        m_edits.editStates.assign(m_edits.loadedNames.size(), VariableEdits::kUnchanged);
    ShowRows();
}

QStringList CVariableEditDialog::RowTexts(std::size_t i) const
{
    const VariableEdits& e = m_edits;
    if (e.calculatedMode == 1)
        return {QString::fromStdString(e.calcNames[i]), QString::fromStdString(e.displayFormulas[i])};
    const QString name = QString::fromStdString(e.loadedNames[i]);
    // The prefix exists in the shown text only. loadedNames keeps the plain name, which OnEdit
    // passes to the dialog.
    return {e.editStates[i] == VariableEdits::kRemoved ? QStringLiteral("REMOVED-") + name : name,
            fourDecimals(e.defaults[i]), fourDecimals(e.missing[i]), onOff(e.showErrors[i]), onOff(e.showSamples[i])};
}

void CVariableEditDialog::ShowRows()
{
    // clear() deletes the items, so pointers to rows taken earlier are no longer valid and the
    // selection is gone.
    m_list->clear();
    const std::size_t n = m_edits.calculatedMode == 1 ? m_edits.calcNames.size() : m_edits.loadedNames.size();
    for (std::size_t i = 0; i < n; ++i)
        m_list->addTopLevelItem(new QTreeWidgetItem(RowTexts(i)));
}

void CVariableEditDialog::FormulaNames(CVariableCalculatedDialog& dialog) const
{
    dialog.m_names = m_edits.loadedNames;
    // Names and flags must stay equally long. Loaded A and B with calculated C give the names A,
    // B, C and the flags false, false, true. Loaded variables marked as removed are still
    // included, so positions agree with loadedNames.
    dialog.m_skip.assign(m_edits.loadedNames.size(), false);
    for (const std::string& name : m_edits.calcNames) {
        dialog.m_names.push_back(name);
        dialog.m_skip.push_back(true);
    }
}

void CVariableEditDialog::OnAdd()
{
    VariableEdits& e = m_edits;
    if (e.calculatedMode == 1) {
        CVariableCalculatedDialog dialog(this);
        FormulaNames(dialog);
        const std::string name = runForName(dialog, m_runCalculated);
        // The index passed is one past the last variable, since a new one has no place of its own
        // yet; OnEdit passes the variable's own index.
        if (name.empty() || Refused(e.NameRefusal(name, true, e.calcNames.size())))
            return;
        // Each of the five vectors gets an entry, or later indices would point at different
        // variables. The origin is -1, which is no valid index, for a variable created here.
        e.calcNames.push_back(name);
        e.formulaTexts.push_back(dialog.m_formulaText);
        e.displayFormulas.push_back(dialog.m_displayFormula);
        e.formulaRecords.push_back(dialog.m_record);
        e.calcOrigins.push_back(-1);
        // RowTexts reads the vectors, so the row can be built only after they have grown.
        m_list->addTopLevelItem(new QTreeWidgetItem(RowTexts(e.calcNames.size() - 1)));
        return;
    }
    CVariableLoadedDialog dialog(this);
    const std::string name = runForName(dialog, m_runLoaded);
    if (name.empty() || Refused(e.NameRefusal(name, false, e.loadedNames.size())))
        return;
    // All six vectors grow together here, editStates included, because RowTexts reads the state of
    // the new index.
    e.loadedNames.push_back(name);
    e.defaults.push_back(dialog.m_default);
    e.missing.push_back(dialog.m_missing);
    e.showErrors.push_back(dialog.m_showErrors);
    e.showSamples.push_back(dialog.m_showSamples);
    e.editStates.push_back(VariableEdits::kAdded);
    m_list->addTopLevelItem(new QTreeWidgetItem(RowTexts(e.loadedNames.size() - 1)));
}

void CVariableEditDialog::OnEdit()
{
    QTreeWidgetItem* row = m_list->currentItem();
    // A tree can have a current item that is not selected, so both are required before a row is
    // acted on.
    if (!row || !row->isSelected())
        return;
    const auto i = static_cast<std::size_t>(m_list->indexOfTopLevelItem(row));
    VariableEdits& e = m_edits;
    if (e.calculatedMode == 1) {
        CVariableCalculatedDialog dialog(this);
        FormulaNames(dialog);
        // The dialog gets copies, so a cancel or a refusal leaves the variable's own entries
        // untouched.
        dialog.m_name = e.calcNames[i];
        dialog.m_displayFormula = e.displayFormulas[i];
        dialog.m_formulaText = e.formulaTexts[i];
        dialog.m_record = e.formulaRecords[i];
        const std::string name = runForName(dialog, m_runCalculated);
        // The order matters: || stops at the first refusal, so RenameInFormulas runs only for a
        // name that passed NameRefusal. It is called while calcNames[i] still holds the old name.
        if (name.empty() || Refused(e.NameRefusal(name, true, i)) || Refused(e.RenameInFormulas(true, i, name)))
            return;
        e.calcNames[i] = name;
        e.displayFormulas[i] = dialog.m_displayFormula;
        e.formulaTexts[i] = dialog.m_formulaText;
        e.formulaRecords[i] = dialog.m_record;
    } else {
        CVariableLoadedDialog dialog(this);
        dialog.m_name = e.loadedNames[i];
        dialog.m_default = e.defaults[i];
        dialog.m_missing = e.missing[i];
        dialog.m_showErrors = e.showErrors[i];
        dialog.m_showSamples = e.showSamples[i];
        const std::string name = runForName(dialog, m_runLoaded);
        // As for calculated variables, the formulas are dealt with before the new name is stored
        // in loadedNames[i].
        if (name.empty() || Refused(e.NameRefusal(name, false, i)) || Refused(e.RenameInFormulas(false, i, name)))
            return;
        e.loadedNames[i] = name;
        e.defaults[i] = dialog.m_default;
        e.missing[i] = dialog.m_missing;
        e.showErrors[i] = dialog.m_showErrors;
        e.showSamples[i] = dialog.m_showSamples;
        // An added variable stays added; a removed one is back.
        if (e.editStates[i] != VariableEdits::kAdded)
            e.editStates[i] = VariableEdits::kEdited;
    }
    // The row is rewritten in place, which keeps it selected. A variable that was marked as
    // removed also loses its prefix, since its state is now kEdited.
    const QStringList texts = RowTexts(i);
    for (int c = 0; c < texts.size(); ++c)
        row->setText(c, texts[c]);
}

bool CVariableEditDialog::Refused(const std::string& refusal)
{
    // An empty text means no objection. Returning true after the message lets callers chain checks
    // with ||, so just the first refusal is shown.
    if (refusal.empty())
        return false;
    ShowPageMessage(this, QString::fromStdString(refusal));
    return true;
}

void CVariableEditDialog::OnRemove()
{
    QTreeWidgetItem* row = m_list->currentItem();
    if (!row || !row->isSelected())
        return;
    // The question comes before the checks, so a refusal appears only after the user has agreed to
    // the removal.
    const bool sure = m_confirmRemove ? m_confirmRemove()
                                      : QMessageBox::question(this, windowTitle(),
                                                              QStringLiteral("Are you sure you wish to remove this variable?"),
                                                              QMessageBox::Yes | QMessageBox::No)
                                            == QMessageBox::Yes;
    if (!sure)
        return;
    const auto i = static_cast<std::size_t>(m_list->indexOfTopLevelItem(row));
    VariableEdits& e = m_edits;
    // A variable a remaining formula uses stays, and so does one the
    // project's settings use.
    const bool calculated = e.calculatedMode == 1;
    if (Refused(calculated ? e.CalculatedRemovalRefusal(i) : e.LoadedRemovalRefusal(i))
        || Refused(e.SettingsRemovalRefusal(calculated, i)))
        return;
    if (e.calculatedMode == 1) {
        e.RemoveCalculated(i);
        // takeTopLevelItem hands the item over to the caller, hence the delete. The row has to go
        // at once because row numbers serve as vector indices.
        delete m_list->takeTopLevelItem(static_cast<int>(i));
        return;
    }
    // Marked only; OK removes it and moves the letters.
    e.editStates[i] = VariableEdits::kRemoved;
    // The rebuild shows the prefix but deletes the item behind row, so row must not be used after
    // it.
    ShowRows();
}
