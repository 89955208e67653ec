// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/options/COptionsSearchTable.h"

#include "project/BinVariableSource.h"
#include "project/CProjectSettings.h"

#include "model/BlockModel.h"
#include "controls/CStaticColorControl.h"
#include "view/SliceBarActions.h"
#include "view/ViewSettings.h"

#include "platform/ClassicFormat.h"
#include "platform/DataExchange.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>


namespace {

// Edits a working copy of the colour tables, whose bins each test one variable against a low and a
// high bound and give it a colour and a symbol. OnInitDialog copies the shared table into m_table,
// and the handlers change that copy for the table numbered m_nTable. While code fills widgets,
// m_bShowing is set so that the signals raised don't run OnSelectBin or StoreBin. OnApply refuses
// a used bin without a variable, and OnOK writes the copy back and applies the colours.
constexpr int kBins = CColorTable::kBinsPerTable;

QString text(const std::string& s)
{
    return QString::fromStdString(s);
}

} // namespace

COptionsSearchTable::COptionsSearchTable() : CPropertyPage("Search Table", 193)
{
    // The colour choice is held as a callable that returns false on cancel and then leaves the
    // colour argument untouched. OnSelectColour depends on that to keep the old colour.
    m_chooseColour = [this](QColor& colour) {
        const QColor chosen = QColorDialog::getColor(Qt::black, this);
        if (!chosen.isValid())
            return false;
        colour = chosen;
        return true;
    };
}

std::string COptionsSearchTable::RowText(const ColorBin& bin)
{
    // Bounds of 0.5 and 1 on a variable CU read " 0.500 <= CU < 1.000": the lower bound belongs to
    // the bin, the upper one to the next.
    return platform::formatClassic(" %.3f <= %s < %.3f", bin.m_dLow, bin.GetVariableName().c_str(), bin.m_dHigh);
}

bool COptionsSearchTable::InUse(const ColorBin& bin)
{
    // Variable and colour don't count. A bin with bounds of 0 and no symbol is unused even if it
    // has a colour, and OnApply then doesn't ask for its variable.
    return bin.m_dLow != 0.0 || bin.m_dHigh != 0.0 || !bin.m_strDescription.empty();
}

void COptionsSearchTable::RampColour(int k, std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue)
{
    // Blue to cyan, cyan to green, green to yellow, yellow to red, red to
    // magenta: five steps each.
    const int group = k / 5;
    // For k = 7 the group is 1 and the step 2, so down is 150 and the colour is 0, 230, 150. For k
    // = 24 the group is 4 and the step 4, which gives 250, 0, 200.
    const int step = k % 5;
    // Over the five steps up runs from 0 to 200 and down from 250 to 50, so the casts to eight
    // bits below lose nothing.
    const int up = 50 * step;
    const int down = 250 - 50 * step;
    int r = 0, g = 0, b = 0;
    switch (group) {
    case 0: r = 0, g = up, b = 250; break;
    case 1: r = 0, g = 230, b = down; break;
    case 2: r = up, g = 255, b = 0; break;
    case 3: r = 250, g = down, b = 0; break;
    default: r = 250, g = 0, b = up; break;
    }
    red = static_cast<std::uint8_t>(r);
    green = static_cast<std::uint8_t>(g);
    blue = static_cast<std::uint8_t>(b);
}

void COptionsSearchTable::OnInitDialog()
{
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("1569"));
    form->addRow(QStringLiteral("Colour Table"), m_name);
    m_applyOn = new QComboBox(this);
    m_applyOn->setObjectName(QStringLiteral("1061"));
    form->addRow(QStringLiteral("Apply Colour On"), m_applyOn);
    m_minimum = new QLineEdit(this);
    m_minimum->setObjectName(QStringLiteral("1053"));
    form->addRow(QStringLiteral("Minimum"), m_minimum);
    m_maximum = new QLineEdit(this);
    m_maximum->setObjectName(QStringLiteral("1054"));
    form->addRow(QStringLiteral("Maximum"), m_maximum);
    auto* colourRow = new QHBoxLayout;
    m_swatch = new CStaticColorControl(this);
    m_swatch->setObjectName(QStringLiteral("1066"));
    m_swatch->setMinimumSize(40, 20);
    auto* select = new QPushButton(QStringLiteral("Select Colour..."), this);
    select->setObjectName(QStringLiteral("1059"));
    colourRow->addWidget(m_swatch);
    colourRow->addWidget(select);
    form->addRow(QStringLiteral("Colour"), colourRow);
    m_symbol = new QLineEdit(this);
    m_symbol->setObjectName(QStringLiteral("1354"));
    // The symbol is a single character, stored as the bin's description.
    m_symbol->setMaxLength(1);
    form->addRow(QStringLiteral("Symbol (Map Plotting)"), m_symbol);
    layout->addLayout(form);
    m_bins = new QListWidget(this);
    m_bins->setObjectName(QStringLiteral("1052"));
    layout->addWidget(m_bins);
    auto* buttons = new QGridLayout;
    auto button = [this](const char* label, int id) {
        auto* b = new QPushButton(QString::fromLatin1(label), this);
        b->setObjectName(QString::number(id));
        return b;
    };
    QPushButton* clearSelected = button("Clear Selected", 1004);
    QPushButton* clearAll = button("Clear All", 1062);
    m_expand = button("Expand", 1060);
    m_expand->setDefault(true);
    QPushButton* advanced = button("Advanced", 1305);
    QPushButton* previous = button("<< Previous LUT", 30);
    QPushButton* next = button("Next LUT >>", 80);
    buttons->addWidget(clearSelected, 0, 0);
    buttons->addWidget(clearAll, 0, 1);
    buttons->addWidget(m_expand, 0, 2);
    buttons->addWidget(advanced, 0, 3);
    buttons->addWidget(previous, 1, 0);
    buttons->addWidget(next, 1, 3);
    layout->addLayout(buttons);

    // The current row also changes when code fills the list or selects a row. The guard keeps
    // OnSelectBin for rows the user picks.
    connect(m_bins, &QListWidget::currentRowChanged, this, [this] {
        if (!m_bShowing)
            OnSelectBin();
    });
    // Without the guard, filling the combo box or selecting an entry in code would store the
    // half-updated widgets into the current bin.
    connect(m_applyOn, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_bShowing)
            StoreBin();
    });
    for (QLineEdit* e : {m_minimum, m_maximum, m_symbol})
        connect(e, &QLineEdit::editingFinished, this, [this] {
            if (!m_bShowing)
                StoreBin();
        });
    // No guard is needed here, because setText on a line edit doesn't emit editingFinished.
    connect(m_name, &QLineEdit::editingFinished, this, [this] { OnTableNameEdited(); });
    connect(select, &QPushButton::clicked, this, [this] { OnSelectColour(); });
    connect(clearSelected, &QPushButton::clicked, this, [this] { OnClearSelected(); });
    connect(clearAll, &QPushButton::clicked, this, [this] { OnClearAll(); });
    connect(m_expand, &QPushButton::clicked, this, [this] { OnExpand(); });
    connect(advanced, &QPushButton::clicked, this, [this] { OnAdvanced(); });
    connect(previous, &QPushButton::clicked, this, [this] { OnPreviousTable(); });
    connect(next, &QPushButton::clicked, this, [this] { OnNextTable(); });

    // The combo box is filled before the table is shown, since SelectApplyOn below can only find
    // entries that are already there.
    FillApplyOn();
    // This copies all tables, so edits survive switching between them and the shared table stays
    // unchanged until OnOK.
    m_table = theColorTable();
    m_nTable = CColorTable::CurrentTable();
    m_bChanged = false;
    ShowTable();
    SelectApplyOn(m_table.Bin(m_nTable, 0).GetVariableName(), true);
}

void COptionsSearchTable::FillApplyOn()
{
    m_bShowing = true;
    m_applyOn->clear();
    // Without a source the list stays empty and no entry is current; StoreBin then leaves the
    // bins' variables alone.
    if (const BinVariableSource* source = GetBinVariableSource()) {
        // The first five field names are skipped: with 3 loaded variables, entries 5 to 7 are
        // offered. The size test guards against a shorter list.
        const std::size_t loaded = static_cast<std::size_t>(source->LoadedVariableCount());
        const auto& fields = source->CompositeFieldNames();
        for (std::size_t i = 0; i < loaded && i + 5 < fields.size(); ++i)
            m_applyOn->addItem(text(fields[i + 5]));
        for (const std::string& name : source->CompositeCalculatedNames())
            m_applyOn->addItem(text(name));
        // Errors and sample counts of the blocks where their columns exist.
        if (theBlockModel().gridDefined != 0) {
            // The block value names run in blocks of one entry per loaded variable, after five
            // leading entries. With 3 loaded, variable 1 has its error at 3 + 1 + 5 = 9 and its
            // sample count at 6 + 1 + 5 = 12. A variable is offered only if its show flag is 1 and
            // the index lies inside the list.
            const CProjectSettings& ps = theProjectSettings();
            const auto& values = source->BlockValueNames();
            for (std::size_t i = 0; i < loaded; ++i)
                if (i < ps.m_aShowErrors.size() && ps.m_aShowErrors[i] == 1 && loaded + i + 5 < values.size())
                    m_applyOn->addItem(text(values[loaded + i + 5]));
            for (std::size_t i = 0; i < loaded; ++i)
                if (i < ps.m_aShowSamples.size() && ps.m_aShowSamples[i] == 1 && 2 * loaded + i + 5 < values.size())
                    m_applyOn->addItem(text(values[2 * loaded + i + 5]));
        }
        for (const std::string& name : source->ClassNames())
            m_applyOn->addItem(text(name));
    }
    // An index of -1 means no current entry, the valid choice for an empty list.
    m_applyOn->setCurrentIndex(m_applyOn->count() > 0 ? 0 : -1);
    m_bShowing = false;
}

void COptionsSearchTable::FillRows()
{
    // Clearing and refilling the list can move the current row, so the guard spans both. Choosing
    // a row afterwards is left to the caller.
    m_bShowing = true;
    m_bins->clear();
    for (int n = 0; n < kBins; ++n)
        m_bins->addItem(text(RowText(m_table.Bin(m_nTable, n))));
    m_bShowing = false;
}

int COptionsSearchTable::SelectedRow() const
{
    // The result is -1 both when the list doesn't exist yet and when no row is current.
    return m_bins ? m_bins->currentRow() : -1;
}

ColorBin& COptionsSearchTable::SelectedBin()
{
    // With no row selected this falls back to bin 0. A caller that writes through the reference
    // must therefore test SelectedRow() first, or it would change the first bin.
    const int row = SelectedRow();
    return m_table.Bin(m_nTable, row < 0 ? 0 : row);
}

void COptionsSearchTable::SelectRow(int row)
{
    // The row is moved silently, so OnSelectBin doesn't run; callers follow with ShowBin to
    // refresh the edits.
    m_bShowing = true;
    m_bins->setCurrentRow(row);
    m_bShowing = false;
}

void COptionsSearchTable::SelectApplyOn(const std::string& name, bool prefix)
{
    m_bShowing = true;
    // Both match modes ignore case. With prefix set, an entry that merely begins with the name is
    // accepted. If nothing matches, the index is -1 and the combo box goes blank, while the bin
    // itself is not touched.
    const int at = m_applyOn->findText(text(name), prefix ? Qt::MatchStartsWith : Qt::MatchFixedString);
    m_applyOn->setCurrentIndex(at);
    m_bShowing = false;
}

void COptionsSearchTable::ShowBin()
{
    if (SelectedRow() < 0)
        return;
    const ColorBin& bin = SelectedBin();
    // Filling the edits from the bin must not be taken for user input and stored back into it.
    m_bShowing = true;
    m_minimum->setText(text(platform::formatClassic("%.3f", bin.m_dLow)));
    m_maximum->setText(text(platform::formatClassic("%.3f", bin.m_dHigh)));
    m_symbol->setText(text(bin.m_strDescription));
    m_swatch->SetColor(CStaticColorControl::MakeColor(bin.m_red, bin.m_green, bin.m_blue));
    m_bShowing = false;
}

void COptionsSearchTable::ShowTable()
{
    // The order matters from here on: the rows must exist before one can be selected, and ShowBin
    // does nothing without a selected row.
    m_name->setText(text(m_table.m_strTableNames[static_cast<std::size_t>(m_nTable)]));
    FillRows();
    SelectRow(0);
    ShowBin();
}

bool COptionsSearchTable::UpdateData(bool save)
{
    if (!isCreated())
        return true;
    // Saving takes only the table name, because the bin's fields are stored by StoreBin as each
    // edit is finished.
    if (save)
        m_table.m_strTableNames[static_cast<std::size_t>(m_nTable)] = m_name->text().toStdString();
    else
        ShowBin();
    return true;
}

void COptionsSearchTable::OnSelectBin()
{
    m_bChanged = true;
    ShowBin();
    // A row without a variable offers the one of the rows before it, so
    // that the bins typed one after the other test the same variable.
    std::string name = SelectedBin().GetVariableName();
    // The search goes upwards and stops at the first name found: if rows 3 and 2 have none and row
    // 1 has CU, row 3 offers CU.
    for (int n = SelectedRow() - 1; name.empty() && n >= 0; --n)
        name = m_table.Bin(m_nTable, n).GetVariableName();
    // This changes only the combo box; the bin gets the offered variable when StoreBin next runs.
    SelectApplyOn(name, false);
}

void COptionsSearchTable::StoreBin()
{
    // Without a selected row there is no bin to store into, and SelectedBin would hand out the
    // first one.
    const int row = SelectedRow();
    if (row < 0)
        return;
    m_bChanged = true;
    ColorBin& bin = SelectedBin();
    double low = 0.0, high = 0.0;
    // Text that is no number counts as 0.
    if (!platform::parseExchangeNumber(m_minimum->text().toStdString(), low))
        low = 0.0;
    if (!platform::parseExchangeNumber(m_maximum->text().toStdString(), high))
        high = 0.0;
    // With no entry chosen in "Apply Colour On" the bin keeps its variable.
    if (m_applyOn->currentIndex() >= 0)
        bin.SetVariableName(m_applyOn->currentText().toStdString());
    bin.m_dLow = low;
    bin.m_dHigh = high;
    bin.m_strDescription = m_symbol->text().toStdString();
    m_bShowing = true;
    // The row text is built from the bin, so it is renewed only after all its fields are set.
    m_bins->item(row)->setText(text(RowText(bin)));
    m_bShowing = false;
    // The edits are rewritten from what was stored, so text that counted as 0 now shows as
    // "0.000".
    ShowBin();
}

void COptionsSearchTable::OnTableNameEdited()
{
    // The changed mark is not needed for a name, since OnOK copies the names in any case.
    m_table.m_strTableNames[static_cast<std::size_t>(m_nTable)] = m_name->text().toStdString();
}

void COptionsSearchTable::OnSelectColour()
{
    m_bChanged = true;
    QColor colour;
    // On cancel both the swatch and the bin keep their colour.
    if (!m_chooseColour || !m_chooseColour(colour))
        return;
    m_swatch->SetColor(colour);
    // With no row selected the colour shows in the swatch but goes into no bin.
    if (SelectedRow() < 0)
        return;
    ColorBin& bin = SelectedBin();
    bin.m_red = static_cast<std::uint8_t>(colour.red());
    bin.m_green = static_cast<std::uint8_t>(colour.green());
    bin.m_blue = static_cast<std::uint8_t>(colour.blue());
}

void COptionsSearchTable::ClearBin(int n)
{
    // Afterwards InUse is false for this bin, so OnApply passes over it. Only the list row is
    // refreshed here; callers use ShowBin to update the edits.
    ColorBin& bin = m_table.Bin(m_nTable, n);
    bin.SetVariableName({});
    bin.m_strDescription.clear();
    bin.m_dLow = 0.0;
    bin.m_dHigh = 0.0;
    bin.m_red = bin.m_green = bin.m_blue = 0;
    m_bShowing = true;
    m_bins->item(n)->setText(text(RowText(bin)));
    m_bShowing = false;
}

void COptionsSearchTable::OnClearSelected()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    m_bChanged = true;
    ClearBin(row);
    ShowBin();
}

void COptionsSearchTable::OnClearAll()
{
    m_bChanged = true;
    for (int n = 0; n < kBins; ++n)
        ClearBin(n);
    // The combo box goes back to its first entry silently, so the freshly cleared bin doesn't take
    // that entry as its variable.
    m_bShowing = true;
    m_applyOn->setCurrentIndex(m_applyOn->count() > 0 ? 0 : -1);
    m_bShowing = false;
    SelectRow(0);
    ShowBin();
}

void COptionsSearchTable::OnExpand()
{
    m_bChanged = true;
    if (SelectedRow() < 0)
        return;
    // The bin is copied by value because the loop below overwrites every row, the selected one
    // included.
    const ColorBin source = SelectedBin();
    const double c = source.m_dLow;
    const double d = source.m_dHigh;
    // Equal bounds leave no width to divide, and the table stays as it is.
    if (d - c == 0.0)
        return;
    // The selected range is split evenly over the whole table. Taking 25 bins as an example, 0 to
    // 50 gives a step of 2 and rows 0 to 2, 2 to 4 and so on up to 48 to 50.
    const double step = (d - c) / kBins;
    const std::string name = source.GetVariableName();
    for (int k = 0; k < kBins; ++k) {
        ColorBin& bin = m_table.Bin(m_nTable, k);
        // Each lower bound is copied from the upper bound before it and not computed again, so
        // rounding can't open a gap or an overlap between neighbours.
        bin.m_dLow = k == 0 ? c : m_table.Bin(m_nTable, k - 1).m_dHigh;
        // Computing from the start value, not by adding steps to the previous bound, keeps
        // rounding errors from piling up over the rows.
        bin.m_dHigh = c + (k + 1) * step;
        if (k > 0)
            bin.SetVariableName(name);
        bin.m_strDescription.clear();
        RampColour(k, bin.m_red, bin.m_green, bin.m_blue);
    }
    // The top value itself falls in the last bin.
    m_table.Bin(m_nTable, kBins - 1).m_dHigh += 0.001;
    FillRows();
    SelectRow(0);
    ShowBin();
}

void COptionsSearchTable::OnPreviousTable()
{
    m_bChanged = true;
    // Going back from table 0 wraps round to the last one. Changes to the table being left are
    // already in the working copy.
    m_nTable = m_nTable == 0 ? CColorTable::kTables - 1 : m_nTable - 1;
    ShowTable();
    SelectApplyOn(m_table.Bin(m_nTable, 0).GetVariableName(), true);
}

void COptionsSearchTable::OnNextTable()
{
    m_bChanged = true;
    // The last table is followed by table 0.
    m_nTable = m_nTable == CColorTable::kTables - 1 ? 0 : m_nTable + 1;
    ShowTable();
    SelectApplyOn(m_table.Bin(m_nTable, 0).GetVariableName(), true);
}

void COptionsSearchTable::OnAdvanced()
{
    // A name typed but not yet confirmed is taken first, so that the dialog is given the current
    // one.
    OnTableNameEdited();
    // The dialog lists the bins of the table as stored: the page's own
    // changes reach it only on OK. Its flags stand at once.
    CProjectSettings& ps = theProjectSettings();
    const std::int32_t current = ps.m_nColourTable;
    // The setting is pointed at the table on this page only while RunBinVisibility runs, then put
    // back, because the page's choice becomes the current table in OnOK alone.
    ps.m_nColourTable = m_nTable;
    const std::string name = m_table.m_strTableNames[static_cast<std::size_t>(m_nTable)];
    RunBinVisibility(this, &name);
    ps.m_nColourTable = current;
    // The edits are filled again from the working copy, which this method doesn't reload from the
    // shared table.
    ShowBin();
}

bool COptionsSearchTable::OnApply()
{
    UpdateData(true);
    // All tables are checked, not just the one shown, as OnOK stores the bins of all of them.
    // Without a change there is nothing new to check.
    if (m_bChanged)
        for (int t = 0; t < CColorTable::kTables; ++t)
            for (int n = 0; n < kBins; ++n) {
                const ColorBin& bin = m_table.Bin(t, n);
                if (!InUse(bin) || !bin.GetVariableName().empty())
                    continue;
                // The row is shown for the user to give it its variable.
                m_nTable = t;
                // ShowTable selects row 0, so the row at fault has to be selected after it.
                ShowTable();
                SelectRow(n);
                ShowBin();
                SelectApplyOn({}, false);
                QMessageBox::warning(
                    this, QStringLiteral("Search Table"),
                    QString::fromStdString(platform::formatClassic(
                        "Row %d of %s has no variable in \"Apply Colour On\": it would colour nothing.\n"
                        "Choose the variable it colours, or clear the row.",
                        n + 1, m_table.m_strTableNames[static_cast<std::size_t>(t)].c_str())));
                // The first such row ends the search before the base OnApply is reached; further
                // ones are reported on later attempts.
                return false;
            }
    return CPropertyPage::OnApply();
}

void COptionsSearchTable::OnOK()
{
    UpdateData(true);
    CColorTable& table = theColorTable();
    // The names are copied without regard to the changed mark, since renaming a table doesn't set
    // it.
    table.m_strTableNames = m_table.m_strTableNames;
    if (m_bChanged) {
        theProjectSettings().m_nColourTable = m_nTable;
        table.m_bins = m_table.m_bins;
        // The call takes no arguments, so the new table number and bins must be in the shared
        // objects before it.
        theViewSettings().ApplyBinColours();
    }
    CPropertyPage::OnOK();
}
