// SPDX-License-Identifier: GPL-3.0-or-later
#include "sections/CSectionDialog.h"

#include "sections/CGenerateDialog.h"
#include "project/CProjectSettings.h"

#include "sections/GuardedExchange.h"

#include "controls/OfferText.h"

#include <platform/TextBlanks.h>

#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>
#include <unordered_set>

// Edits a working copy of a section set, m_sectionSet, beside a list box that shows its names. A
// section's values travel through the form members: ShowSection and UpdateData(false) bring them
// to the controls, UpdateData(true) and CopyValuesTo bring them back. Adding, removing and the
// wizard change the copy and the list box together, and the name is the link between the two.
// OnInitDialog has to run before the dialog is shown; nothing here writes to the source set.
CSectionDialog::CSectionDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Define Sections"));
    auto* layout = new QHBoxLayout(this);

    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Section Name"), this));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QString::number(IDC_SECTION_NAME));
    m_name->setMaxLength(kMaxName);
    left->addWidget(m_name);
    m_add = new QPushButton(QStringLiteral("Add Current"), this);
    m_add->setObjectName(QString::number(IDC_ADD_CURRENT));
    left->addWidget(m_add);
    left->addWidget(new QLabel(QStringLiteral("Section List"), this));
    m_list = new QListWidget(this);
    m_list->setObjectName(QString::number(IDC_SECTION_LIST));
    // Sorting means that a row number is no index into m_sectionSet, so the methods go from an
    // item to its section by name.
    m_list->setSortingEnabled(true);
    left->addWidget(m_list);
    m_remove = new QPushButton(QStringLiteral("Remove Selected"), this);
    m_remove->setObjectName(QString::number(IDC_REMOVE_SELECTED));
    left->addWidget(m_remove);
    m_wizard = new QPushButton(QStringLiteral("Section Wizard..."), this);
    m_wizard->setObjectName(QString::number(IDC_SECTION_WIZARD));
    left->addWidget(m_wizard);
    layout->addLayout(left);

    auto* right = new QVBoxLayout;
    // Adds a labelled number field and records it in m_numbers, where edit and eventFilter find
    // it. Fields marked threeD are hidden with their labels for a 2-D model.
    auto number = [this](QGridLayout* grid, int row, const char* label, int id, bool threeD) {
        auto* text = new QLabel(QString::fromLatin1(label), this);
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::number(id));
        e->installEventFilter(this);
        grid->addWidget(text, row, 0);
        grid->addWidget(e, row, 1);
        m_numbers.emplace_back(id, e);
        if (threeD) {
            m_threeD.push_back(text);
            m_threeD.push_back(e);
        }
    };
    auto* anchor = new QGroupBox(QStringLiteral("Anchor Point"), this);
    auto* anchorGrid = new QGridLayout(anchor);
    number(anchorGrid, 0, "North", IDC_NORTH, false);
    number(anchorGrid, 1, "East", IDC_EAST, false);
    number(anchorGrid, 2, "Elevation", IDC_ELEVATION, true);
    right->addWidget(anchor);
    auto* angle = new QGroupBox(QStringLiteral("Angle"), this);
    auto* angleGrid = new QGridLayout(angle);
    number(angleGrid, 0, "Azimuth (0 - 360)", IDC_AZIMUTH, false);
    number(angleGrid, 1, "Dip (-90 - 90)", IDC_DIP, true);
    right->addWidget(angle);
    auto* corridor = new QGroupBox(QStringLiteral("Corridor"), this);
    auto* corridorGrid = new QGridLayout(corridor);
    number(corridorGrid, 0, "+1/2 Corridor", IDC_CORRIDOR_PLUS, true);
    number(corridorGrid, 1, "-1/2 Corridor", IDC_CORRIDOR_MINUS, true);
    m_threeD.push_back(corridor);
    // The wizard spaces its sections by the corridors, whose fields are hidden in 2-D, so its
    // button goes with them.
    m_threeD.push_back(m_wizard);
    right->addWidget(corridor);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    right->addStretch();
    right->addWidget(buttons);
    layout->addLayout(right);

    connect(m_add, &QPushButton::clicked, this, [this] { OnAddCurrent(); });
    connect(m_remove, &QPushButton::clicked, this, [this] { OnRemoveSelected(); });
    connect(m_wizard, &QPushButton::clicked, this, [this] { OnSectionWizard(); });
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] {
        if (m_list->selectedItems().isEmpty())
            OnSelCancel();
        else
            OnSelChange();
    });
}

// Returns null for an unknown number. UpdateData relies on the seven number fields having been
// registered by the constructor.
QLineEdit* CSectionDialog::edit(int id) const
{
    if (id == IDC_SECTION_NAME)
        return m_name;
    for (const auto& [number, e] : m_numbers)
        if (number == id)
            return e;
    return nullptr;
}

QPushButton* CSectionDialog::button(int id) const
{
    switch (id) {
    case IDC_ADD_CURRENT: return m_add;
    case IDC_REMOVE_SELECTED: return m_remove;
    case IDC_SECTION_WIZARD: return m_wizard;
    default: return nullptr;
    }
}

int CSectionDialog::DoModal()
{
    OnInitDialog(theSectionSet(), theProjectSettings().m_nModelType == 1);
    return exec();
}

// Copies the source into the working list. The source must not be m_sectionSet itself, which is
// emptied before the source is read.
void CSectionDialog::OnInitDialog(const CSectionSet& source, bool twoD)
{
    m_remove->setEnabled(false);
    m_list->clear();
    m_sectionSet.sections.clear();
    // The count is a separate field that clearing the vector does not touch, so it is reset along
    // with it.
    m_sectionSet.sectionCount = 0;
    for (const CSection& section : source.sections)
        AppendSection(section);
    ShowSection(source.currentSection);
    for (QWidget* w : m_threeD)
        w->setVisible(!twoD);
    // The current section's name, offered for the next one added.
    offerText(m_name, m_name->text());
}

// Keeps the working list and the list box in step; additions go through here for that reason.
void CSectionDialog::AppendSection(const CSection& section)
{
    m_sectionSet.AddSection(section);
    m_list->addItem(QString::fromStdString(section.name));
}

void CSectionDialog::ShowSection(const CSection& section)
{
    m_strSectionName = section.name;
    // East is the X coordinate and North the Y, while the form shows North first.
    m_fEast = section.anchorX;
    m_fNorth = section.anchorY;
    m_fElevation = section.anchorZ;
    m_fAzimuth = section.azimuth;
    m_fDip = section.dip;
    m_fCorridorPlus = section.corridorPlus;
    m_fCorridorMinus = section.corridorMinus;
    UpdateData(false);
}

// Reads the members and not the controls, so a successful UpdateData(true) must come before it.
// The view fields are left to the caller.
void CSectionDialog::CopyValuesTo(CSection& section) const
{
    section.name = m_strSectionName;
    section.anchorX = m_fEast;
    section.anchorY = m_fNorth;
    section.anchorZ = m_fElevation;
    section.azimuth = m_fAzimuth;
    section.dip = m_fDip;
    section.corridorMinus = m_fCorridorMinus;
    section.corridorPlus = m_fCorridorPlus;
}

bool CSectionDialog::UpdateData(bool save)
{
    platform::DataExchange exchange;
    exchange.bind(platform::editControl(edit(IDC_NORTH)), m_fNorth);
    exchange.bind(platform::editControl(edit(IDC_EAST)), m_fEast);
    exchange.bind(platform::editControl(edit(IDC_ELEVATION)), m_fElevation);
    // The angles and corridors have limits; the three anchor coordinates above are bound without
    // any.
    exchange.bind(platform::editControl(edit(IDC_AZIMUTH)), m_fAzimuth, 0.0f, 360.0f);
    exchange.bind(platform::editControl(edit(IDC_DIP)), m_fDip, -90.0f, 90.0f);
    exchange.bind(platform::editControl(edit(IDC_CORRIDOR_PLUS)), m_fCorridorPlus, 0.0f, 100000.0f);
    exchange.bind(platform::editControl(edit(IDC_CORRIDOR_MINUS)), m_fCorridorMinus, 0.0f, 100000.0f);
    if (!save) {
        m_name->setText(QString::fromStdString(m_strSectionName));
        exchange.toControls();
        return true;
    }
    const bool ok = guardedExchange(this, exchange, m_inUpdate);
    // The name is taken over only when all the numbers were accepted; otherwise the earlier name
    // stays in the member.
    if (ok)
        m_strSectionName = m_name->text().toStdString();
    return ok;
}

// Checks the fields a last time. Values typed but not added with "Add Current" do not enter the
// working list on OK.
void CSectionDialog::accept()
{
    if (!UpdateData(true))
        return;
    QDialog::accept();
}

bool CSectionDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && isVisible()) {
        for (const auto& entry : m_numbers)
            if (entry.second == watched) {
                // After a successful read the values are written back, so the field shows the
                // number as it was stored.
                if (UpdateData(true))
                    UpdateData(false);
                break;
            }
    }
    return QDialog::eventFilter(watched, event);
}

void CSectionDialog::OnSelChange()
{
    m_remove->setEnabled(true);
    QListWidgetItem* item = m_list->currentItem();
    // The current item can be one that is not selected; the first selected item is used then.
    if (!item || !item->isSelected()) {
        const auto selected = m_list->selectedItems();
        if (selected.isEmpty())
            return;
        item = selected.front();
    }
    // If the name is not found, the form keeps its values; if it is, they are replaced, including
    // anything typed and not yet added.
    const int index = m_sectionSet.FindSection(item->text().toStdString());
    if (index >= 0)
        ShowSection(m_sectionSet.sections[static_cast<std::size_t>(index)]);
}

void CSectionDialog::OnSelCancel()
{
    m_remove->setEnabled(false);
}

void CSectionDialog::OnRemoveSelected()
{
    if (!UpdateData(true))
        return;
    const auto selected = m_list->selectedItems();
    if (selected.isEmpty())
        return;
    QListWidgetItem* item = selected.front();
    // The section goes first because its name is read from the item, which the next line destroys.
    m_sectionSet.RemoveSection(item->text().toStdString());
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete m_list->takeItem(m_list->row(item));
    // Taking out a row can leave another one selected; the button is disabled only when none is.
    if (m_list->selectedItems().isEmpty())
        OnSelCancel();
}

void CSectionDialog::OnAddCurrent()
{
    if (!UpdateData(true))
        return;
    // "  A1 " becomes "A1", and a name of blanks alone becomes empty and is refused below.
    m_strSectionName = platform::trimmed(m_strSectionName);
    m_name->setText(QString::fromStdString(m_strSectionName));
    if (m_strSectionName.empty()) {
        QMessageBox::warning(this, windowTitle(), QStringLiteral("You Must Enter A Section Name"), QMessageBox::Ok);
        return;
    }
    // The list box finds the name in any letter case; the entry it finds is
    // the one replaced, in the list box and in the working list alike.
    const auto found = m_list->findItems(QString::fromStdString(m_strSectionName), Qt::MatchFixedString);
    if (!found.isEmpty()) {
        if (QMessageBox::question(this, windowTitle(),
                                  QStringLiteral("That Section Name Is Already In Use\nDo You Want To Replace It?"),
                                  QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok)
            != QMessageBox::Ok)
            return;
        QListWidgetItem* item = found.front();
        // Removes by the listed spelling and not the typed one: with "A1" listed and "a1" typed,
        // "A1" goes and "a1" is added.
        m_sectionSet.RemoveSection(item->text().toStdString());
        delete m_list->takeItem(m_list->row(item));
    }
    CSection section;
    CopyValuesTo(section);
    // A section added by hand starts with the default view, even when it replaces one whose view
    // had been changed.
    section.viewWidth = section.viewHeight = 100.0f;
    section.viewCentreX = section.viewCentreY = section.viewCentreZ = 0.0f;
    AppendSection(section);
}

void CSectionDialog::OnSectionWizard()
{
    // The wizard reads m_sectionSet through this pointer, so it offers the working list with its
    // unsaved additions.
    CGenerateDialog wizard(this);
    if (wizard.DoModal() != QDialog::Accepted)
        return;
    GenerateSections(wizard.m_strStartSection, wizard.m_strPrefix, wizard.m_fFirst, wizard.m_fIncrement,
                     wizard.m_nCount, wizard.m_nDirection);
}

// Adds up to count copies of the start section, each shifted along the plane's direction, and
// returns how many were added; 0 when the start is not found or count is not positive.
int CSectionDialog::GenerateSections(const std::string& start, const std::string& prefix, float first,
                                     float increment, std::int32_t count, std::int32_t direction)
{
    const int index = m_sectionSet.FindSection(start);
    if (index < 0)
        return 0;
    // A copy and not a reference, because AppendSection grows the list in the loop and may move
    // its elements.
    const CSection from = m_sectionSet.sections[static_cast<std::size_t>(index)];
    constexpr double kRadians = 0.017453292519943;
    // The spacing is the full slab width, so neighbouring slabs touch without gap or overlap:
    // corridors of 4 and 6 put the planes 10 apart.
    const double s = static_cast<double>(from.corridorMinus) + static_cast<double>(from.corridorPlus);
    const double a = from.azimuth * kRadians;
    const double d = from.dip * kRadians;
    // The order is East, North, elevation; azimuth runs clockwise from north, so East takes the
    // sine. With s = 10, azimuth 90 and dip 0 the step is about (10, 0, 0); at dip -90 it is about
    // (0, 0, -10).
    const double step[3] = {s * std::cos(d) * std::sin(a), s * std::cos(d) * std::cos(a), s * std::sin(d)};
    // The names already listed, found without a scan per new name.
    std::unordered_set<std::string> names;
    // A negative count is raised to 0 first, as it would otherwise turn into a huge unsigned size.
    names.reserve(m_sectionSet.sections.size() + static_cast<std::size_t>(std::max(count, 0)));
    for (const CSection& section : m_sectionSet.sections)
        names.insert(section.name);
    int added = 0;
    // Stops repainting for each added row. It must be switched on again after the loop, so the
    // loop must not return early.
    m_list->setUpdatesEnabled(false);
    for (std::int32_t i = 1; i <= count; ++i) {
        // The first new section gets the starting number itself: first 100 and increment 25 give
        // 100, 125, 150.
        const float number = first + static_cast<float>(i - 1) * increment;
        char text[64];
        // Pads with zeros to nine characters, so 125 becomes 000125.00 and non-negative numbers
        // below a million sort in numeric order in the list box.
        std::snprintf(text, sizeof text, "%09.2lf", static_cast<double>(number));
        const std::string name = prefix + text;
        // The set also holds the names made in this run: an increment of 0 with count 5 adds at
        // most one section.
        if (!names.insert(name).second)
            continue; // already there: skipped, the numbering goes on
        CSection section = from;
        section.name = name;
        // Counts by i and not by added, so a skipped name leaves its place empty. For i = 3 and
        // direction -1 the section lies three steps behind the start.
        const double k = static_cast<double>(direction) * static_cast<double>(i);
        // Each anchor is worked out from the start and not from the previous section, so rounding
        // to float does not add up along the run.
        section.anchorX = static_cast<float>(from.anchorX + k * step[0]);
        section.anchorY = static_cast<float>(from.anchorY + k * step[1]);
        section.anchorZ = static_cast<float>(from.anchorZ + k * step[2]);
        AppendSection(section);
        ++added;
    }
    m_list->setUpdatesEnabled(true);
    return added;
}
