// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/options/COptionsAssaysPage.h"

#include "model/CompositeModel.h"
#include "objects/FigureSet.h"
#include "shell/options/OptionPageLists.h"

#include "platform/DataExchange.h"
#include "propsheet/TakeOnLeaving.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

// Edits cutoffs and defaults as rows spread over four parallel vectors, with loaded variables
// first and calculated ones from m_nLoaded on. LoadFrom must run before OnInitDialog, which copies
// the rows into the lists once. Picking a row or variable puts its values into three plain
// members, and UpdateData carries those to and from the edits. OnUpdate alone moves edited values
// into a row, and StoreTo finally writes the rows into the figures.
COptionsAssaysPage::COptionsAssaysPage() : CPropertyPage("Assays", 248) {}

namespace {

// The figures' vectors may be shorter than the list of variables; a missing value reads as 0.
double entry(const std::vector<float>& values, std::size_t i)
{
    return i < values.size() ? static_cast<double>(values[i]) : 0.0;
}

// Grows the vector as needed and fills the gap with zeros: writing index 3 of a one-element vector
// makes it four long, with 0 at 1 and 2.
void put(std::vector<float>& values, std::size_t i, double value)
{
    if (values.size() <= i)
        values.resize(i + 1, 0.0f);
    values[i] = static_cast<float>(value);
}

} // namespace

// Starts from empty vectors, so it can be called again without doubling the rows.
void COptionsAssaysPage::LoadFrom(const FigureSet& figures, const CompositeModel& composites)
{
    m_aNames.clear();
    m_aMinCutoffs.clear();
    m_aMaxCutoffs.clear();
    m_aDefaults.clear();
    const std::size_t fixed = CompositeModel::kFixedFields;
    // Takes the smaller of the stated count and the names present after the fixed fields: a count
    // of 5 with three such names gives three rows. A negative count gives none, and the size test
    // keeps the unsigned subtraction from wrapping round.
    const std::size_t loaded = std::min<std::size_t>(
        static_cast<std::size_t>(std::max(0, composites.loadedCount)),
        composites.fieldNames.size() > fixed ? composites.fieldNames.size() - fixed : 0);
    for (std::size_t i = 0; i < loaded; ++i) {
        m_aNames.push_back(composites.fieldNames[i + fixed]);
        m_aMinCutoffs.push_back(entry(figures.lowCutoffs, i));
        m_aMaxCutoffs.push_back(entry(figures.highCutoffs, i));
        m_aDefaults.push_back(entry(figures.defaultGrades, i));
    }
    // StoreTo needs this border to tell which figure vectors a row belongs to.
    m_nLoaded = loaded;
    for (std::size_t j = 0; j < composites.calcNames.size(); ++j) {
        m_aNames.push_back(composites.calcNames[j]);
        m_aMinCutoffs.push_back(entry(figures.calculatedLowCutoffs, j));
        m_aMaxCutoffs.push_back(entry(figures.calculatedHighCutoffs, j));
        // Figures hold no default for calculated variables; the 0 keeps the four vectors equally
        // long, as shared row numbers require.
        m_aDefaults.push_back(0.0);
    }
}

// Row numbers beyond the loaded ones are shifted back: with three loaded variables, row 4 goes to
// calculated index 1. The default shown for a calculated row is not stored.
void COptionsAssaysPage::StoreTo(FigureSet& figures) const
{
    for (std::size_t row = 0; row < m_aNames.size() && row < m_aDefaults.size(); ++row) {
        if (row < m_nLoaded) {
            put(figures.lowCutoffs, row, m_aMinCutoffs[row]);
            put(figures.highCutoffs, row, m_aMaxCutoffs[row]);
            put(figures.defaultGrades, row, m_aDefaults[row]);
        } else {
            put(figures.calculatedLowCutoffs, row - m_nLoaded, m_aMinCutoffs[row]);
            put(figures.calculatedHighCutoffs, row - m_nLoaded, m_aMaxCutoffs[row]);
        }
    }
}

void COptionsAssaysPage::OnInitDialog()
{
    auto* layout = new QVBoxLayout(this);
    auto* lists = new QGridLayout;
    const std::array<std::pair<const char*, const char*>, 4> columns{
        {{"Selected Assays", "1257"}, {"Default", "1152"}, {"Min Cutoff", "1254"}, {"Max Cutoff ", "1255"}}};
    // Pairs each column with the member that will point to its list, so the order must match that
    // of columns.
    std::array<QListWidget**, 4> targets{&m_names, &m_defaults, &m_minCutoffs, &m_maxCutoffs};
    for (std::size_t c = 0; c < columns.size(); ++c) {
        lists->addWidget(new QLabel(QString::fromLatin1(columns[c].first), this), 0, static_cast<int>(c));
        auto* list = new QListWidget(this);
        list->setObjectName(QString::fromLatin1(columns[c].second));
        lists->addWidget(list, 1, static_cast<int>(c));
        *targets[c] = list;
        // This signal also fires when code changes the row, which OnSelectRow has to allow for.
        connect(list, &QListWidget::currentRowChanged, this, [this](int row) { OnSelectRow(row); });
    }
    layout->addLayout(lists);
    auto* form = new QFormLayout;
    m_assay = new QComboBox(this);
    m_assay->setObjectName(QStringLiteral("1104"));
    form->addRow(QStringLiteral("Assay"), m_assay);
    m_defaultEdit = new QLineEdit(this);
    m_defaultEdit->setObjectName(QStringLiteral("1273"));
    form->addRow(QStringLiteral("Default Value"), m_defaultEdit);
    m_minEdit = new QLineEdit(this);
    m_minEdit->setObjectName(QStringLiteral("1270"));
    form->addRow(QStringLiteral("Min Cutoff"), m_minEdit);
    m_maxEdit = new QLineEdit(this);
    m_maxEdit->setObjectName(QStringLiteral("1271"));
    form->addRow(QStringLiteral("Max Cutoff"), m_maxEdit);
    layout->addLayout(form);
    m_update = new QPushButton(QStringLiteral("Update"), this);
    m_update->setObjectName(QStringLiteral("1003"));
    layout->addWidget(m_update);
    layout->addStretch();
    connect(m_assay, &QComboBox::activated, this, [this] { OnSelectVariable(); });
    connect(m_update, &QPushButton::clicked, this, [this] { OnUpdate(); });
    // Leaving an edit takes its value, refusing text that is no number.
    for (QLineEdit* edit : {m_defaultEdit, m_minEdit, m_maxEdit})
        propsheet::TakeOnLeaving(this, edit);

    // The rows: names in both lists, values as the lists show them.
    const std::size_t rows = m_aNames.size();
    // Pads value vectors that are shorter than the names, so the loop below can index them freely.
    m_aMinCutoffs.resize(rows, 0.0);
    m_aMaxCutoffs.resize(rows, 0.0);
    m_aDefaults.resize(rows, 0.0);
    for (std::size_t i = 0; i < rows; ++i) {
        const QString name = QString::fromStdString(m_aNames[i]);
        m_assay->addItem(name);
        m_names->addItem(name);
        // The lists hold text for display; the numbers themselves stay in the vectors.
        m_maxCutoffs->addItem(FourDecimals(m_aMaxCutoffs[i]));
        m_minCutoffs->addItem(FourDecimals(m_aMinCutoffs[i]));
        m_defaults->addItem(FourDecimals(m_aDefaults[i]));
    }
    if (rows > 0)
        m_assay->setCurrentIndex(0);
    // Does nothing without rows, leaving the three values at 0.
    LoadRow(0);
    m_update->setEnabled(rows > 0);
    CPropertyPage::OnInitDialog();
}

// Also turns away -1, which Qt gives for no current row and for a name not found.
bool COptionsAssaysPage::HasRow(int row) const
{
    return row >= 0 && static_cast<std::size_t>(row) < m_aNames.size();
}

// Fills the three members and not the edits, so the selection handlers call UpdateData(false)
// afterwards.
void COptionsAssaysPage::LoadRow(int row)
{
    if (!HasRow(row))
        return;
    const auto i = static_cast<std::size_t>(row);
    m_dMinCutoff = m_aMinCutoffs[i];
    m_dMaxCutoff = m_aMaxCutoffs[i];
    m_dDefault = m_aDefaults[i];
}

// Before OnInitDialog there are no controls, and the call succeeds without doing anything. One set
// of bindings serves both directions; false means a text was refused and the user has been told.
bool COptionsAssaysPage::UpdateData(bool save)
{
    if (!m_assay)
        return true;
    platform::DataExchange exchange;
    exchange.bind(platform::editControl(m_defaultEdit), m_dDefault);
    exchange.bind(platform::editControl(m_minEdit), m_dMinCutoff);
    exchange.bind(platform::editControl(m_maxEdit), m_dMaxCutoff);
    if (!save) {
        exchange.toControls();
        return true;
    }
    std::string message;
    if (!exchange.fromControls(message)) {
        QMessageBox::warning(this, QStringLiteral("Quarrix"), QString::fromStdString(message));
        return false;
    }
    return true;
}

// Brings the other three lists, the variable box and the edits to the chosen row.
void COptionsAssaysPage::OnSelectRow(int row)
{
    if (!HasRow(row))
        return;
    for (QListWidget* list : {m_names, m_defaults, m_minCutoffs, m_maxCutoffs}) {
        if (list->currentRow() != row) {
            // Without the block, each setCurrentRow would call OnSelectRow again through the
            // connected signal.
            const QSignalBlocker quiet(list);
            list->setCurrentRow(row);
        }
    }
    // The whole name must match, case included, so "Au" does not find "AU". Setting the box from
    // code sends no activated signal, so OnSelectVariable stays out of it.
    const int variable =
        m_assay->findText(QString::fromStdString(m_aNames[static_cast<std::size_t>(row)]),
                          Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (variable >= 0)
        m_assay->setCurrentIndex(variable);
    LoadRow(row);
    UpdateData(false);
}

// The box was filled in row order, so its index is the row number. The lists keep their own
// current row.
void COptionsAssaysPage::OnSelectVariable()
{
    LoadRow(m_assay->currentIndex());
    UpdateData(false);
}

// Reads the edits first, so a refused text leaves the row and the lists as they were.
void COptionsAssaysPage::OnUpdate()
{
    if (!UpdateData(true))
        return;
    const int row = m_assay->findText(m_assay->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (!HasRow(row))
        return;
    const auto i = static_cast<std::size_t>(row);
    m_aMinCutoffs[i] = m_dMinCutoff;
    m_aMaxCutoffs[i] = m_dMaxCutoff;
    m_aDefaults[i] = m_dDefault;
    m_names->item(row)->setText(QString::fromStdString(m_aNames[i]));
    m_maxCutoffs->item(row)->setText(FourDecimals(m_dMaxCutoff));
    m_minCutoffs->item(row)->setText(FourDecimals(m_dMinCutoff));
    m_defaults->item(row)->setText(FourDecimals(m_dDefault));
    // Writes the accepted numbers back, so the edits show them in their standard form.
    UpdateData(false);
}

// Refuses to apply while an edit cannot be read. Edited values reach a row through OnUpdate, not
// from here.
bool COptionsAssaysPage::OnApply()
{
    if (!UpdateData(true))
        return false;
    return CPropertyPage::OnApply();
}
