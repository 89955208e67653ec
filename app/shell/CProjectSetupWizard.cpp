// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/CProjectSetupWizard.h"

#include "shell/SpecificGravityControls.h"

#include "model/CFormulaDialog.h"
#include "model/FormulaLetters.h"

#include "project/VariableTitles.h"

#include "platform/ClassicFormat.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cstring>

namespace {

// QWizard goes through its pages in ascending id order, so the order of these names is the order
// the user sees. Later pages also look up earlier ones by these ids.
enum PageId { DataFields, ModelParameters, ModelExtents };

QDoubleSpinBox* numberBox(QWidget* parent, double low, double high, int decimals, double value)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setRange(low, high);
    box->setDecimals(decimals);
    box->setValue(value);
    return box;
}

} // namespace

// Each page takes its starting values from start and then holds its own state; start itself is not
// changed. The pages depend on each other in page order: the parameters page fills its variable
// lists from the field page, and the extents page asks the parameters page whether the model is
// 2D. The caller collects the result with values().
CProjectSetupWizard::CProjectSetupWizard(QWidget* parent, const ProjectSetupValues& start) : QWizard(parent)
{
    setWindowTitle(QStringLiteral("Project Setup"));
    setWizardStyle(QWizard::ClassicStyle);
    setPage(DataFields, new CFieldNameEntry(start, this));
    setPage(ModelParameters, new CSpecGravPage(start, this));
    setPage(ModelExtents, new CExtentsPage(start, this));
}

// Starts from a default ProjectSetupValues and lets each page write its own part, so a member that
// no page stores keeps its default, not the value the wizard was started with. The casts rely on
// the page types set under these ids in the constructor.
ProjectSetupValues CProjectSetupWizard::values() const
{
    ProjectSetupValues v;
    static_cast<CFieldNameEntry*>(page(DataFields))->store(v);
    static_cast<CSpecGravPage*>(page(ModelParameters))->store(v);
    static_cast<CExtentsPage*>(page(ModelExtents))->store(v);
    return v;
}

// ---- Data Fields

namespace {

QString DefaultText(double value)
{
    return QString::fromStdString(platform::formatClassic("%lf", value));
}

} // namespace

CFieldNameEntry::CFieldNameEntry(const ProjectSetupValues& start, QWidget* parent) : QWizardPage(parent)
{
    setTitle(QStringLiteral("Data Fields"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("   Field Name"), this), 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("   Default"), this), 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("   Formula"), this), 0, 2);
    m_names = new QListWidget(this);
    m_names->setObjectName(QStringLiteral("1002"));
    m_defaults = new QListWidget(this);
    m_defaults->setObjectName(QStringLiteral("1152"));
    // Only the name list can be selected in; the other two merely mirror its rows, so the current
    // row of m_names is the chosen field everywhere on this page.
    m_defaults->setEnabled(false);
    m_formulas = new QListWidget(this);
    m_formulas->setObjectName(QStringLiteral("1001"));
    m_formulas->setEnabled(false);
    layout->addWidget(m_names, 1, 0, 4, 1);
    layout->addWidget(m_defaults, 1, 1, 4, 1);
    layout->addWidget(m_formulas, 1, 2, 4, 1);
    auto* add = new QPushButton(QStringLiteral("&Add"), this);
    add->setObjectName(QStringLiteral("1003"));
    m_edit = new QPushButton(QStringLiteral("&Edit"), this);
    m_edit->setObjectName(QStringLiteral("1014"));
    m_remove = new QPushButton(QStringLiteral("&Remove"), this);
    m_remove->setObjectName(QStringLiteral("1004"));
    layout->addWidget(add, 1, 3);
    layout->addWidget(m_edit, 2, 3);
    layout->addWidget(m_remove, 3, 3);

    m_fields = start;
    // The names decide how many fields there are. The other lists may arrive shorter or longer and
    // are brought to the same length, because from here on one row number indexes all of them and
    // the three list widgets.
    const std::size_t count = start.fieldNames.size();
    m_fields.fieldDefaults.resize(count, -999.0);
    m_fields.fieldMissing.resize(count, -1.0);
    m_fields.fieldFormulas.resize(count);
    m_fields.fieldCompiled.resize(count, Rpns{});
    m_fields.fieldShowErrors.resize(count, 0);
    m_fields.fieldShowSamples.resize(count, 0);
    for (std::size_t i = 0; i < count; ++i) {
        // ShowRow() writes into existing items, so each row needs its three empty items first.
        m_names->addItem(QString());
        m_defaults->addItem(QString());
        m_formulas->addItem(QString());
        ShowRow(static_cast<int>(i));
    }
    EnableButtons();
    connect(add, &QPushButton::clicked, this, &CFieldNameEntry::OnAdd);
    connect(m_edit, &QPushButton::clicked, this, &CFieldNameEntry::OnEdit);
    connect(m_remove, &QPushButton::clicked, this, &CFieldNameEntry::OnRemove);
    connect(m_names, &QListWidget::itemDoubleClicked, this, [this] { OnEdit(); });
    connect(m_names, &QListWidget::currentRowChanged, this, [this] { EnableButtons(); });
}

void CFieldNameEntry::EnableButtons()
{
    // currentRow() is -1 when nothing is selected, as in an empty list.
    const bool chosen = m_names->currentRow() >= 0;
    m_edit->setEnabled(chosen);
    m_remove->setEnabled(chosen);
}

void CFieldNameEntry::ShowRow(int row)
{
    const auto i = static_cast<std::size_t>(row);
    // An empty formula is what marks a loaded field; there is no separate flag in m_fields. A
    // calculated field shows its formula and a blank default, although its default value is still
    // kept.
    const bool calculated = !m_fields.fieldFormulas[i].empty();
    m_names->item(row)->setText(QString::fromStdString(m_fields.fieldNames[i]));
    m_defaults->item(row)->setText(calculated ? QString() : DefaultText(m_fields.fieldDefaults[i]));
    m_formulas->item(row)->setText(QString::fromStdString(m_fields.fieldFormulas[i]));
}

// Writes the dialog's result into a row. A row equal to the number of fields appends a new one; a
// smaller row overwrites that field. When the name is refused, the method returns before anything
// in m_fields or the lists has changed.
void CFieldNameEntry::PutField(int row, const CAddFieldEntry& dialog)
{
    const auto i = static_cast<std::size_t>(row);
    // Ticking the calculation without giving a formula yields a loaded field, in line with the
    // rule that an empty formula means loaded.
    const bool calculated = dialog.m_bCalculate == 1 && !dialog.m_strFormula.empty();
    const std::string name = QString::fromStdString(dialog.m_strName).trimmed().toStdString();
    // A field keeps the name and kind it has; a new name, or a calculated
    // field made loaded (which gives it error and sample-count titles), is
    // one no other field has and that shares no title of the block and
    // composite files.
    if (i >= m_fields.fieldNames.size() || name != m_fields.fieldNames[i]
        || (!calculated && !m_fields.fieldFormulas[i].empty())) {
        // The field's own old name is left out, or a calculated field turned into a loaded one
        // under the same name would clash with itself. Loaded and calculated names go in separate
        // lists because only loaded fields bring the error and sample-count titles.
        std::vector<std::string> loaded, others;
        for (std::size_t j = 0; j < m_fields.fieldNames.size(); ++j)
            if (j != i)
                (m_fields.fieldFormulas[j].empty() ? loaded : others).push_back(m_fields.fieldNames[j]);
        const std::string refusal = VariableNameRefusal(name, !calculated, loaded, others);
        if (!refusal.empty()) {
            QMessageBox::warning(this, QStringLiteral("Project Setup"), QString::fromStdString(refusal));
            return;
        }
    }
    // Every parallel list and all three widgets grow together, with placeholders that the
    // assignments below overwrite. A list left out here would put later rows out of step.
    if (i == m_fields.fieldNames.size()) {
        m_fields.fieldNames.emplace_back();
        m_fields.fieldDefaults.push_back(0.0);
        m_fields.fieldMissing.push_back(0.0);
        m_fields.fieldFormulas.emplace_back();
        m_fields.fieldCompiled.push_back(Rpns{});
        m_fields.fieldShowErrors.push_back(0);
        m_fields.fieldShowSamples.push_back(0);
        m_names->addItem(QString());
        m_defaults->addItem(QString());
        m_formulas->addItem(QString());
    }
    m_fields.fieldNames[i] = name;
    m_fields.fieldDefaults[i] = dialog.m_dDefault;
    m_fields.fieldMissing[i] = dialog.m_dMissing;
    m_fields.fieldFormulas[i] = calculated ? dialog.m_strFormula : std::string();
    // The compiled record is kept only along with its formula; a loaded field gets an empty one,
    // so no stale record outlives a formula that was taken away.
    m_fields.fieldCompiled[i] = calculated ? dialog.m_record : Rpns{};
    m_fields.fieldShowErrors[i] = dialog.m_bShowErrors == 1 ? 1 : 0;
    m_fields.fieldShowSamples[i] = dialog.m_bShowSamples == 1 ? 1 : 0;
    ShowRow(row);
}

// Offers the new field every existing name, since all of them will stand before it. A cancelled
// dialog or a blank name adds nothing.
void CFieldNameEntry::OnAdd()
{
    CAddFieldEntry dialog(this);
    dialog.m_names = m_fields.fieldNames; // a formula may use every field
    // When m_runFieldDialog is set it stands in for the modal dialog: it fills in the dialog
    // object and returns whether the entry was accepted.
    const bool accepted = m_runFieldDialog ? m_runFieldDialog(dialog) : dialog.DoModal() == QDialog::Accepted;
    if (!accepted || QString::fromStdString(dialog.m_strName).trimmed().isEmpty())
        return;
    // The count is one past the last row, which tells PutField() to append.
    PutField(m_names->count(), dialog);
}

// Loads the dialog from the chosen row and writes it back through PutField(). The names offered
// stop before this row, so a formula refers backwards only and two fields cannot be led into using
// each other: the field in row 3 is offered rows 0 to 2.
void CFieldNameEntry::OnEdit()
{
    const int row = m_names->currentRow();
    if (row < 0)
        return;
    const auto i = static_cast<std::size_t>(row);
    CAddFieldEntry dialog(this);
    dialog.m_strName = m_fields.fieldNames[i];
    dialog.m_strFormula = m_fields.fieldFormulas[i];
    dialog.m_record = m_fields.fieldCompiled[i];
    dialog.m_dDefault = m_fields.fieldDefaults[i];
    dialog.m_dMissing = m_fields.fieldMissing[i];
    dialog.m_bShowErrors = m_fields.fieldShowErrors[i];
    dialog.m_bShowSamples = m_fields.fieldShowSamples[i];
    // The tick is not stored with the field, so it is worked out again from whether there is a
    // formula.
    dialog.m_bCalculate = dialog.m_strFormula.empty() ? 0 : 1;
    // Only the fields before it.
    dialog.m_names.assign(m_fields.fieldNames.begin(), m_fields.fieldNames.begin() + row);
    const bool accepted = m_runFieldDialog ? m_runFieldDialog(dialog) : dialog.DoModal() == QDialog::Accepted;
    if (!accepted || QString::fromStdString(dialog.m_strName).trimmed().isEmpty())
        return;
    PutField(row, dialog);
}

// Returns the reason why a field must stay, or an empty string when it may go. Only later rows are
// searched, because the dialog offers a formula just the fields before its own.
QString CFieldNameEntry::RemovalRefusal(int row) const
{
    const auto k = static_cast<std::size_t>(row);
    for (std::size_t j = k + 1; j < m_fields.fieldNames.size(); ++j) {
        if (FormulaUses(m_fields.fieldFormulas[j], m_fields.fieldCompiled[j], k, m_fields.fieldNames[k]))
            return QStringLiteral("That variable has others dependent upon it.\r\nPlease edit the dependent "
                                  "variables before deleting");
    }
    // wizard() is null while the page stands outside a wizard; the specific gravity test is then
    // left out.
    const auto* params = wizard() ? qobject_cast<const CSpecGravPage*>(wizard()->page(ModelParameters)) : nullptr;
    // The entries of the combo box follow the field rows, so its index can be compared with the
    // row directly. The choice counts only while variable specific gravity is ticked.
    if (params && params->m_variableSG->isChecked() && params->m_sgVariable->currentIndex() == row)
        return QStringLiteral("That variable has Specific Gravity dependent upon it.\r\nPlease edit Specific "
                              "Gravity before deleting");
    return {};
}

// Removes the field from every parallel list, then mends what refers to fields by position: the
// choices on the parameters page and the letters in legacy formulas. The refusal test must come
// first, as it needs the row still in place.
void CFieldNameEntry::OnRemove()
{
    const int row = m_names->currentRow();
    if (row < 0)
        return;
    const QString refusal = RemovalRefusal(row);
    if (!refusal.isEmpty()) {
        QMessageBox::warning(this, QStringLiteral("Project Setup"), refusal);
        return;
    }
    const auto k = static_cast<std::size_t>(row);
    // Legacy formulas name a field by the letter of its row: row 0 is 'a', row 2 is 'c'.
    const char letter = static_cast<char>('a' + row);
    // All seven lists lose the same index, so that the remaining rows still match. A per-field
    // list added to m_fields must be erased here as well.
    auto erase = [k](auto& list) { list.erase(list.begin() + static_cast<std::ptrdiff_t>(k)); };
    erase(m_fields.fieldNames);
    erase(m_fields.fieldDefaults);
    erase(m_fields.fieldMissing);
    erase(m_fields.fieldFormulas);
    erase(m_fields.fieldCompiled);
    erase(m_fields.fieldShowErrors);
    erase(m_fields.fieldShowSamples);
    // takeItem() hands the item over to the caller, so it has to be deleted here.
    delete m_names->takeItem(row);
    delete m_defaults->takeItem(row);
    delete m_formulas->takeItem(row);
    if (auto* params = wizard() ? qobject_cast<CSpecGravPage*>(wizard()->page(ModelParameters)) : nullptr)
        params->FieldRemoved(row);
    // Legacy formulas after it: their letters move down with the fields.
    for (std::size_t j = k; j < m_fields.fieldNames.size(); ++j) {
        std::string& formula = m_fields.fieldFormulas[j];
        if (!IsLegacyFormula(formula))
            continue;
        ShiftLetters(formula, letter);
        // The compiled record carries its own copy of the text in a fixed buffer, which has to
        // keep agreeing with the formula.
        ShiftLetters(m_fields.fieldCompiled[j].text, Rpns::kTextSize, letter);
        ShowRow(static_cast<int>(j));
    }
    EnableButtons();
}

// QWizard calls this before it leaves the page forwards; false keeps the user here.
bool CFieldNameEntry::validatePage()
{
    if (m_names->count() == 0) {
        QMessageBox::warning(this, QStringLiteral("Project Setup"), QStringLiteral("You must enter at least one field"));
        return false;
    }
    return true;
}

// The names in row order, so that an index in a list filled from them is also the index of the
// field.
QStringList CFieldNameEntry::fieldNames() const
{
    QStringList names;
    for (int i = 0; i < m_names->count(); ++i)
        names << m_names->item(i)->text();
    return names;
}

// Copies the seven lists as they stand; being of equal length, they can be read by one index
// afterwards.
void CFieldNameEntry::store(ProjectSetupValues& v) const
{
    v.fieldNames = m_fields.fieldNames;
    v.fieldDefaults = m_fields.fieldDefaults;
    v.fieldMissing = m_fields.fieldMissing;
    v.fieldFormulas = m_fields.fieldFormulas;
    v.fieldCompiled = m_fields.fieldCompiled;
    v.fieldShowErrors = m_fields.fieldShowErrors;
    v.fieldShowSamples = m_fields.fieldShowSamples;
}

// ---- Model Parameters

CSpecGravPage::CSpecGravPage(const ProjectSetupValues& start, QWidget* parent) : QWizardPage(parent)
{
    setTitle(QStringLiteral("Model Parameters"));
    auto* layout = new QVBoxLayout(this);

    auto* sg = new QFormLayout;
    m_defaultSG = numberBox(this, 0.0, 1e11, 4, start.defaultSG);
    m_overburdenSG = numberBox(this, 0.0, 1e10, 4, start.overburdenSG);
    // The last two arguments come back as the check box and the variable list, which is why both
    // can be used from the next line on.
    AddSpecificGravityRows(this, sg, m_defaultSG, m_overburdenSG, m_variableSG, m_sgVariable);
    m_variableSG->setChecked(start.variableSG != 0);
    layout->addLayout(sg);
    // The variable list is still empty here, so the stored choice waits in this member until
    // initializePage() has filled the list.
    m_startSGVariable = start.sgVariable;

    auto* typeBox = new QGroupBox(QStringLiteral("Model Type"), this);
    auto* typeLayout = new QGridLayout(typeBox);
    auto* threeD = new QRadioButton(QStringLiteral("3D Model (default)"), typeBox);
    threeD->setObjectName(QStringLiteral("1386"));
    auto* twoD = new QRadioButton(QStringLiteral("2D Model"), typeBox);
    twoD->setObjectName(QStringLiteral("1387"));
    // The button ids are the stored model types: 0 for 3D and 1 for 2D. Any start value other than
    // 1 selects 3D.
    m_modelType = new QButtonGroup(this);
    m_modelType->addButton(threeD, 0);
    m_modelType->addButton(twoD, 1);
    (start.modelType == 1 ? twoD : threeD)->setChecked(true);
    m_thickness = new QComboBox(typeBox);
    m_thickness->setObjectName(QStringLiteral("1384"));
    m_gradeThickness = new QCheckBox(QStringLiteral("Use Grade*Thickness Option"), typeBox);
    m_gradeThickness->setObjectName(QStringLiteral("1543"));
    m_gradeThickness->setChecked(start.gradeThickness != 0);
    typeLayout->addWidget(threeD, 0, 0);
    typeLayout->addWidget(twoD, 1, 0);
    typeLayout->addWidget(new QLabel(QStringLiteral("Thickness Variable"), typeBox), 1, 1);
    typeLayout->addWidget(m_thickness, 1, 2);
    typeLayout->addWidget(m_gradeThickness, 2, 0, 1, 3);
    layout->addWidget(typeBox);

    m_fixedRecovery = numberBox(this, 0.0, 1.0, 2, start.fixedRecovery);
    layout->addWidget(MakeRecoveryGroup(this, m_fixedRecovery, m_recovery, m_recoveryVariable));
    // Only modes 1 and 2 are taken over; any other stored value falls back to button 0, so
    // button() is not asked for an id outside 0 to 2.
    m_recovery->button(start.recoveryMode == 1 || start.recoveryMode == 2 ? start.recoveryMode : 0)->setChecked(true);

    auto* seamBox = new QGroupBox(QStringLiteral("Model Seams"), this);
    auto* seamLayout = new QFormLayout(seamBox);
    m_seams = new QSpinBox(seamBox);
    m_seams->setObjectName(QStringLiteral("1139"));
    m_seams->setRange(0, 50);
    m_seams->setValue(start.seams);
    seamLayout->addRow(QStringLiteral("Number of Seams"), m_seams);
    auto* note = new QLabel(QStringLiteral("Note:  Set this to Zero (0) if no seams are desired.  If this is greater than "
                                           "Zero, then blocks will have room for storage of this many seams.  This value "
                                           "can later be increased, but the block model will be reset whenever the "
                                           "number of seams is increased."),
                            seamBox);
    note->setWordWrap(true);
    seamLayout->addRow(note);
    layout->addWidget(seamBox);

    connect(m_variableSG, &QCheckBox::toggled, this, [this] { applyEnabling(); });
    // idClicked comes only from the user's clicks and not from setChecked(), so the constructor
    // has to call applyEnabling() itself to match the starting choices.
    connect(m_modelType, &QButtonGroup::idClicked, this, [this] { applyEnabling(); });
    connect(m_recovery, &QButtonGroup::idClicked, this, [this] { applyEnabling(); });
    applyEnabling();
}

// QWizard calls this each time the user comes to the page with Next, so the three lists follow
// fields added, renamed or removed in the meantime.
void CSpecGravPage::initializePage()
{
    const auto* fields = static_cast<const CFieldNameEntry*>(wizard()->page(DataFields));
    const QStringList names = fields->fieldNames();
    for (QComboBox* list : {m_sgVariable, m_recoveryVariable, m_thickness}) {
        // Read before clear(), which resets the index to -1. Filling an empty combo box then
        // selects entry 0, so that is what a first visit shows, as does a kept index that no
        // longer fits the list.
        const int keep = list->currentIndex();
        list->clear();
        list->addItems(names);
        if (keep >= 0 && keep < list->count())
            list->setCurrentIndex(keep);
    }
    // The stored variable is shown once; later visits keep the user's choice.
    if (m_startSGVariable >= 0 && m_startSGVariable < m_sgVariable->count()) {
        // Comes after the loop, so it overrides the entry 0 that filling the list has just
        // selected.
        m_sgVariable->setCurrentIndex(m_startSGVariable);
        m_startSGVariable = -1;
    }
    applyEnabling();
}

// Called while the lists still hold the old names; only the indexes are moved, and the next
// initializePage() keeps them when it refills the lists. With index 3 chosen and row 1 removed the
// index becomes 2, the same field's new place. The pending start variable moves in the same way.
void CSpecGravPage::FieldRemoved(int row)
{
    for (QComboBox* list : {m_sgVariable, m_recoveryVariable, m_thickness})
        if (list->currentIndex() > row)
            list->setCurrentIndex(list->currentIndex() - 1);
    if (m_startSGVariable > row)
        --m_startSGVariable;
}

// Sets every dependent control from the present choices rather than reacting to one change, so it
// can be called after any of them and as often as needed.
void CSpecGravPage::applyEnabling()
{
    m_sgVariable->setEnabled(m_variableSG->isChecked());
    const bool twoD = isTwoDimensional();
    m_thickness->setEnabled(twoD);
    // The parent is the seam group box, so the count and its note are enabled or greyed together.
    m_seams->parentWidget()->setEnabled(!twoD);
    // Recovery mode 1 uses the fixed value and mode 2 the variable; in mode 0 both controls are
    // off.
    m_fixedRecovery->setEnabled(m_recovery->checkedId() == 1);
    m_recoveryVariable->setEnabled(m_recovery->checkedId() == 2);
}

// The one place that reads the model type; the extents page asks here too.
bool CSpecGravPage::isTwoDimensional() const
{
    return m_modelType->checkedId() == 1;
}

// An empty refusal means both gravities are accepted; otherwise its text is shown and the page
// stays.
bool CSpecGravPage::validatePage()
{
    const QString refusal = SpecificGravityRefusal(m_defaultSG->value(), m_overburdenSG->value());
    if (!refusal.isEmpty()) {
        QMessageBox::warning(this, QStringLiteral("Project Setup"), refusal);
        return false;
    }
    return true;
}

// Only sgVariable depends on its switch, with -1 for none. Thickness, recovery and seam values are
// stored as their controls stand, enabled or not, so modelType and recoveryMode tell which of them
// apply. An empty list gives index -1.
void CSpecGravPage::store(ProjectSetupValues& v) const
{
    v.defaultSG = m_defaultSG->value();
    v.overburdenSG = m_overburdenSG->value();
    v.variableSG = m_variableSG->isChecked() ? 1 : 0;
    v.sgVariable = v.variableSG ? m_sgVariable->currentIndex() : -1;
    v.modelType = isTwoDimensional() ? 1 : 0;
    v.thicknessVariable = m_thickness->currentIndex();
    v.gradeThickness = m_gradeThickness->isChecked() ? 1 : 0;
    // checkedId() is -1 when no button is checked; that is stored as mode 0.
    v.recoveryMode = std::max(0, m_recovery->checkedId());
    v.fixedRecovery = m_fixedRecovery->value();
    v.recoveryVariable = m_recoveryVariable->currentIndex();
    v.seams = m_seams->value();
}

// ---- Model Extents

CExtentsPage::CExtentsPage(const ProjectSetupValues& start, QWidget* parent) : QWizardPage(parent)
{
    setTitle(QStringLiteral("Model Extents"));
    auto* layout = new QVBoxLayout(this);
    auto* box = new QGroupBox(QStringLiteral("Initial Model Extents"), this);
    auto* grid = new QGridLayout(box);
    grid->addWidget(new QLabel(QStringLiteral("Minimum Coordinates"), box), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Maximum Coordinates"), box), 0, 2);
    const char* axes[3] = {"X", "Y", "Z"};
    const char* minIds[3] = {"1064", "1065", "1066"};
    const char* maxIds[3] = {"1070", "1071", "1072"};
    // The index a stands for the same axis in the labels, both id tables, the boxes and the stored
    // arrays: 0 is X, 1 is Y, 2 is Z. Grid row 0 holds the headings, so each axis goes to row a +
    // 1.
    for (int a = 0; a < 3; ++a) {
        auto* label = new QLabel(QString::fromLatin1(axes[a]), box);
        if (a == 2) {
            label->setObjectName(QStringLiteral("1395"));
            // Kept because initializePage() hides the whole Z row, label included, for a 2D model.
            m_zLabel = label;
        }
        // With three decimals, a stored 100.12345 is shown, and later stored, as 100.123.
        m_min[a] = numberBox(box, -1e12, 1e12, 3, start.minimum[static_cast<std::size_t>(a)]);
        m_min[a]->setObjectName(QString::fromLatin1(minIds[a]));
        m_max[a] = numberBox(box, -1e12, 1e12, 3, start.maximum[static_cast<std::size_t>(a)]);
        m_max[a]->setObjectName(QString::fromLatin1(maxIds[a]));
        grid->addWidget(label, a + 1, 0);
        grid->addWidget(m_min[a], a + 1, 1);
        grid->addWidget(m_max[a], a + 1, 2);
    }
    layout->addWidget(box);
    m_fixOrigin = new QCheckBox(QStringLiteral("Fix Local Origin At Centre Of These Extents"), this);
    m_fixOrigin->setObjectName(QStringLiteral("1112"));
    m_fixOrigin->setChecked(start.originFixed != 0);
    layout->addWidget(m_fixOrigin);
}

// Run on each arrival through Next, so going back to change the model type shows or hides the Z
// row to match. Hiding leaves the numbers in the boxes untouched, and they are there again when
// the model returns to 3D.
void CExtentsPage::initializePage()
{
    const auto* params = static_cast<const CSpecGravPage*>(wizard()->page(ModelParameters));
    const bool twoD = params->isTwoDimensional();
    m_zLabel->setVisible(!twoD);
    m_min[2]->setVisible(!twoD);
    m_max[2]->setVisible(!twoD);
}

// All three axes are stored, Z also when its row is hidden, in which case it carries the values
// its boxes still hold.
void CExtentsPage::store(ProjectSetupValues& v) const
{
    for (std::size_t a = 0; a < 3; ++a) {
        v.minimum[a] = m_min[a]->value();
        v.maximum[a] = m_max[a]->value();
    }
    v.originFixed = m_fixOrigin->isChecked() ? 1 : 0;
}
