// SPDX-License-Identifier: GPL-3.0-or-later
// The two import dialogs: their options, extents and help mode.
#include "drillholes/FlatFileLoad.h"
#include "drillholes/LoaderDialogWindows.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace bindora {

namespace {
// Maps an index to one side of the limits box: 0 to 2 are the minima of x, y and z, 3 to 5 the
// maxima. ExtentEdits keeps its edits in the same order, so both must change together. The index
// is not checked, and the pointer is valid as long as the options passed in.
double* field(ImportOptions& options, std::size_t i)
{
    double* fields[] = {&options.box.xMin, &options.box.yMin, &options.box.zMin,
                        &options.box.xMax, &options.box.yMax, &options.box.zMax};
    return fields[i];
}

// "Extents on data import" with or without its "Minimum"/"Maximum" labels.
QGroupBox* extentsGroup(ExtentEdits& edits, bool headings, QWidget* parent)
{
    // The widgets are owned by their Qt parent; edits just keeps pointers to them for show(),
    // read() and enable().
    auto* group = new QGroupBox("Extents on data import", parent);
    auto* grid = new QGridLayout(group);
    edits.useLimits = new QCheckBox("Use limits", group);
    grid->addWidget(edits.useLimits, 0, 0, 1, 3);
    // Row 1 is reserved for the headings, and without them it stays empty, so the rows below have
    // the same numbers in both dialogs.
    if (headings) {
        grid->addWidget(new QLabel("Minimum", group), 1, 1);
        grid->addWidget(new QLabel("Maximum", group), 1, 2);
    }
    const char* rows[] = {"East", "North", "Elevation"};
    for (int r = 0; r < 3; ++r) {
        grid->addWidget(new QLabel(rows[r], group), r + 2, 0);
        // Each row holds a minimum and its maximum three places further on. North is r = 1 and
        // uses edits 1 and 4, which field() maps to yMin and yMax.
        edits.edits[static_cast<std::size_t>(r)] = new QLineEdit(group);
        edits.edits[static_cast<std::size_t>(r) + 3] = new QLineEdit(group);
        grid->addWidget(edits.edits[static_cast<std::size_t>(r)], r + 2, 1);
        grid->addWidget(edits.edits[static_cast<std::size_t>(r) + 3], r + 2, 2);
    }
    return group;
}

// Creates the other half of the controls in ExtentEdits. Both groups must exist before show(),
// read() or enable() is called, since these use the controls of both without testing them.
QGroupBox* dilutionGroup(ExtentEdits& edits, QWidget* parent)
{
    auto* group = new QGroupBox("Dilution - treatement of gaps", parent);
    auto* grid = new QGridLayout(group);
    edits.fillGaps = new QCheckBox("Fill gaps with zero grade interval", group);
    grid->addWidget(edits.fillGaps, 0, 0, 1, 2);
    grid->addWidget(new QLabel("Interval size in gaps", group), 1, 0);
    edits.interval = new QLineEdit(group);
    grid->addWidget(edits.interval, 1, 1);
    return group;
}

// accept() is virtual, so OK runs the override of the dialog, which may refuse to close. Cancel
// goes to reject(), which stores nothing.
QDialogButtonBox* okCancel(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}
} // namespace

void ExtentEdits::show(const ImportOptions& options) const
{
    useLimits->setChecked(options.useLimits);
    fillGaps->setChecked(options.fillGaps);
    // field() needs options it may change, hence the copy.
    ImportOptions copy = options;
    for (std::size_t i = 0; i < edits.size(); ++i)
        edits[i]->setText(QString::number(*field(copy, i), 'g', 15));
    // Fifteen digits keep a coordinate such as 5412345.678 whole; the default of six would show
    // 5.41235e+06, and read() would then store the rounded value.
    interval->setText(QString::number(options.interval, 'g', 15));
    // Needed here because setChecked() does not emit clicked, the signal on which the dialogs
    // update the greyed fields.
    enable();
}

// All or nothing: the values are gathered in a copy that replaces the options once each number was
// read. The first bad field ends the reading, so the user gets one message at a time. Greyed
// fields are read too and must hold numbers.
bool ExtentEdits::read(ImportOptions& options) const
{
    ImportOptions read = options;
    for (std::size_t i = 0; i < edits.size(); ++i)
        if (!readNumber(edits[i], *field(read, i)))
            return false;
    if (!readNumber(interval, read.interval))
        return false;
    read.useLimits = useLimits->isChecked();
    read.fillGaps = fillGaps->isChecked();
    options = read;
    return true;
}

// Greying a field keeps its text, so the values come back when the box is ticked again.
void ExtentEdits::enable() const
{
    for (QLineEdit* edit : edits)
        edit->setEnabled(useLimits->isChecked());
    interval->setEnabled(fillGaps->isChecked());
}

// The member zones has two uses: until OK it holds the zones on offer, afterwards those selected.
// A caller should read it as the choice only when the dialog was accepted.
DialogImportBorevault::DialogImportBorevault(const ImportOptions& seeded, std::vector<std::string> offered)
    : options(seeded), zones(std::move(offered))
{
    setWindowTitle("Imports the data from Borevault");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(extentsGroup(extents, true, this));
    layout->addWidget(dilutionGroup(extents, this));
    auto* lower = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel("Zones of holes to import:", this));
    zoneList = new QListWidget(this);
    zoneList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    left->addWidget(zoneList);
    lower->addLayout(left);
    auto* right = new QVBoxLayout;
    auto* note = new QLabel("By default the holes are cleared and the whole new database is loaded.", this);
    note->setWordWrap(true);
    right->addWidget(note);
    overwrite = new QCheckBox("Overwrite only (no append)", this);
    append = new QCheckBox("Append only (no overwrite)", this);
    altCoordinates = new QCheckBox("Use alternate coordinates", this);
    right->addWidget(overwrite);
    right->addWidget(append);
    right->addWidget(altCoordinates);
    lower->addLayout(right);
    layout->addLayout(lower);
    layout->addWidget(okCancel(this));

    // Comes after both groups were built, as it fills the controls they create.
    extents.show(options);
    overwrite->setChecked(options.overwrite);
    append->setChecked(options.append);
    altCoordinates->setChecked(options.altCoordinates);
    for (const std::string& zone : zones)
        zoneList->addItem(QString::fromStdString(zone));
    // With no zones on offer there is nothing to choose, so the list is greyed.
    zoneList->setEnabled(!zones.empty());
    // The signal is clicked, which is the user's doing; changes made by code go through show().
    connect(extents.useLimits, &QCheckBox::clicked, this, [this] { extents.enable(); });
    connect(extents.fillGaps, &QCheckBox::clicked, this, [this] { extents.enable(); });
    // The numbers are positions in the tip table of optionTipText(), not positions on the dialog.
    registerTips({{extents.useLimits, 0},
                  {extents.fillGaps, 1},
                  {zoneList, 2},
                  {overwrite, 3},
                  {append, 4},
                  {altCoordinates, 5}});
}

// Collects the choices into a copy and stores them together. If a number cannot be read, it
// returns before anything is changed and the dialog stays open with what was typed.
void DialogImportBorevault::accept()
{
    ImportOptions read = options;
    if (!extents.read(read))
        return;
    read.overwrite = overwrite->isChecked();
    read.append = append->isChecked();
    read.altCoordinates = altCoordinates->isChecked();
    options = read;
    // The selection is read from the list widget in the order shown. If nothing is selected, zones
    // ends up empty.
    std::vector<std::string> chosen;
    for (int row = 0; row < zoneList->count(); ++row)
        if (zoneList->item(row)->isSelected())
            chosen.push_back(zoneList->item(row)->text().toStdString());
    zones = std::move(chosen);
    QDialog::accept();
}

// Keeps a reference to the load, which therefore has to outlive the dialog. The import buttons act
// on it at once, without waiting for OK.
DialogImportFlatFiles::DialogImportFlatFiles(FlatFileLoad& load) : m_load(load)
{
    using Table = LoaderGeoDatabase::Table;
    setWindowTitle("Imports the data from Flatfiles");
    const char* texts[] = {"Import collars",     "Import deviations", "Import assays",
                           "Import lithologies", "Import rqds",       "Import geochimies",
                           "Import alterations", "Import mineralizations", "Import structures"};
    // The position of a button is cast to the table it imports, so the order of the texts has to
    // follow the Table enumeration. The index is captured by value, as each button needs its own.
    for (std::size_t i = 0; i < imports.size(); ++i) {
        imports[i] = new QPushButton(texts[i], this);
        connect(imports[i], &QPushButton::clicked, this,
                [this, i] { m_load.importTable(static_cast<Table>(i)); });
    }
    auto* layout = new QVBoxLayout(this);

    auto* holes = new QGroupBox("Import collars and deviations", this);
    auto* holesLayout = new QHBoxLayout(holes);
    auto* holesLeft = new QVBoxLayout;
    // The buttons were created as children of the dialog; the layouts move them into the group box
    // they are placed in.
    holesLeft->addWidget(imports[0]);
    overwrite = new QCheckBox("Overwrite existing holes", holes);
    append = new QCheckBox("Append new holes", holes);
    holesLeft->addWidget(overwrite);
    holesLeft->addWidget(append);
    holesLeft->addWidget(imports[1]);
    holesLayout->addLayout(holesLeft);
    holesLayout->addWidget(extentsGroup(extents, false, holes));
    layout->addWidget(holes);

    auto* assays = new QGroupBox("Import Assays", this);
    auto* assaysLayout = new QHBoxLayout(assays);
    assaysLayout->addWidget(imports[2]);
    assaysLayout->addWidget(dilutionGroup(extents, assays));
    layout->addWidget(assays);

    auto* data = new QGroupBox("Import holes data", this);
    auto* dataLayout = new QGridLayout(data);
    // Lays the remaining six buttons out in two rows of three. Button 7 gives 4, hence row 1 and
    // column 1, both counted from 0.
    for (std::size_t i = 3; i < imports.size(); ++i)
        dataLayout->addWidget(imports[i], static_cast<int>(i - 3) / 3, static_cast<int>(i - 3) % 3);
    layout->addWidget(data);
    layout->addWidget(okCancel(this));

    extents.show(m_load.options);
    overwrite->setChecked(m_load.options.overwrite);
    append->setChecked(m_load.options.append);
    connect(extents.useLimits, &QCheckBox::clicked, this, [this] { extents.enable(); });
    connect(extents.fillGaps, &QCheckBox::clicked, this, [this] { extents.enable(); });
    // Indexes 2 and 5 are left out, as this dialog has neither a zone list nor a choice of
    // alternate coordinates.
    registerTips({{extents.useLimits, 0}, {extents.fillGaps, 1}, {overwrite, 3}, {append, 4}});
}

void DialogImportFlatFiles::accept()
{
    // A bad number keeps the value held before.
    ImportOptions read = m_load.options;
    // Options without a control here, such as altCoordinates, keep the values they had in the
    // load, because the copy starts from them.
    if (!extents.read(read))
        return;
    read.overwrite = overwrite->isChecked();
    read.append = append->isChecked();
    // Stored before the load's accept() is called, so that it already finds the new options. If it
    // returns false the dialog stays open, but the options remain stored.
    m_load.options = read;
    if (m_load.accept())
        QDialog::accept();
}

} // namespace bindora
