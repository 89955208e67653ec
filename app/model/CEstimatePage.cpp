// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/CEstimatePage.h"

#include "model/BlockModel.h"
#include "model/CEstimationSettings.h"
#include "model/PageControls.h"

#include "project/CProjectSettings.h"
#include "propsheet/TakeOnLeaving.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Builds the estimation page and keeps its members and controls in step through UpdateData, which
// writes the members to the controls with false and reads them back with true. OnInitDialog makes
// the controls, loads the ellipsoids and the discretisation, shows everything and then connects
// the handlers. Each handler reads the whole page first and stops if that is refused, so it works
// on current members. Leaving or applying the page needs an accepted read and a chosen ellipsoid.
// ChosenEllipsoid then turns the remembered name and position into an index into the caller's
// names.
void setChecked(QButtonGroup* group, std::int32_t id)
{
    // An id without a button, such as the -1 that m_octantSearch and m_method start with, goes on
    // to clear the group.
    if (QAbstractButton* button = group->button(id)) {
        button->setChecked(true);
        return;
    }
    // No choice: every button of the group clear.
    group->setExclusive(false);
    // With exclusivity off the checked button can be cleared; an exclusive group would keep it
    // checked.
    for (QAbstractButton* button : group->buttons())
        button->setChecked(false);
    // Turned on again so that the next click leaves just one button checked.
    group->setExclusive(true);
}

bool twoDimensional()
{
    return theProjectSettings().m_nModelType == 1;
}

} // namespace

CEstimatePage::CEstimatePage() : CPropertyPage("Estimation", 181) {}

void CEstimatePage::OnInitDialog()
{
    auto* layout = new QVBoxLayout(this);

    auto* methodBox = new QGroupBox(QStringLiteral("Estimation Method"), this);
    auto* methodLayout = new QVBoxLayout(methodBox);
    m_methodGroup = new QButtonGroup(this);
    auto* ipd = new QRadioButton(QStringLiteral("Inverse Power Distance"), methodBox);
    ipd->setObjectName(QStringLiteral("1153"));
    auto* kriging = new QRadioButton(QStringLiteral("Kriging"), methodBox);
    kriging->setObjectName(QStringLiteral("1154"));
    kriging->setEnabled(false); // kriging runs from its own commands
    // The ids are the values of m_method itself, since UpdateData stores checkedId() as it is.
    // Renumbering the buttons would change what the member means to its owner.
    m_methodGroup->addButton(ipd, 0);
    m_methodGroup->addButton(kriging, 1);
    methodLayout->addWidget(ipd);
    methodLayout->addWidget(kriging);
    layout->addWidget(methodBox);

    auto* grid = new QGridLayout;
    int row = 0;
    m_maxSamplesEdit = MakePageEdit(this, 1155);
    grid->addWidget(MakePageLabel(this, "Maximum Number of Samples To Use"), row, 0);
    // The second widget of each pair advances row, so a label or check shares its row with the
    // control beside it.
    grid->addWidget(m_maxSamplesEdit, row++, 1);
    m_minSamplesEdit = MakePageEdit(this, 1157);
    grid->addWidget(MakePageLabel(this, "Minimum Number of Samples To Use"), row, 0);
    grid->addWidget(m_minSamplesEdit, row++, 1);
    m_limitSameNamesCheck = MakePageCheck(this, "Limit Number of Samples with Same Names", 1332);
    m_sameNameEdit = MakePageEdit(this, 1158);
    grid->addWidget(m_limitSameNamesCheck, row, 0);
    grid->addWidget(m_sameNameEdit, row++, 1);
    m_ellipsoidList = new QComboBox(this);
    m_ellipsoidList->setObjectName(QStringLiteral("1235"));
    grid->addWidget(MakePageLabel(this, "Search Ellipsoid"), row, 0);
    grid->addWidget(m_ellipsoidList, row++, 1);
    layout->addLayout(grid);

    auto* searchBox = new QGroupBox(QStringLiteral("Search"), this);
    auto* search = new QGridLayout(searchBox);
    m_searchGroup = new QButtonGroup(this);
    auto* normal = new QRadioButton(QStringLiteral("Normal Search"), searchBox);
    normal->setObjectName(QStringLiteral("1284"));
    m_octantRadio = new QRadioButton(QStringLiteral("Octant Search"), searchBox);
    m_octantRadio->setObjectName(QStringLiteral("1285"));
    // Here too the ids are the member's values: OnSearchType compares m_octantSearch with 1 to
    // enable the octant fields.
    m_searchGroup->addButton(normal, 0);
    m_searchGroup->addButton(m_octantRadio, 1);
    search->addWidget(normal, 0, 0);
    search->addWidget(m_octantRadio, 0, 1);
    m_minOctantsLabel = MakePageLabel(searchBox, "Min# Octants with at least 1 sample", 1289);
    m_minOctantsEdit = MakePageEdit(searchBox, 1287);
    search->addWidget(m_minOctantsLabel, 1, 0);
    search->addWidget(m_minOctantsEdit, 1, 1);
    m_maxPerOctantLabel = MakePageLabel(searchBox, "Maximum # of Samples per Octant", 1291);
    m_maxPerOctantEdit = MakePageEdit(searchBox, 1288);
    search->addWidget(m_maxPerOctantLabel, 2, 0);
    search->addWidget(m_maxPerOctantEdit, 2, 1);
    layout->addWidget(searchBox);

    auto* discretisation = new QGroupBox(QStringLiteral("Block Discretization"), this);
    auto* disc = new QGridLayout(discretisation);
    const char* axes[3] = {"X", "Y", "Z"};
    for (int a = 0; a < 3; ++a) {
        // The Z label is kept in a member because OnSetActive hides it together with its edit; X
        // and Y are shown in every project.
        QLabel* label = MakePageLabel(discretisation, axes[a], a == 2 ? 1400 : 0);
        m_discretisationEdit[a] = MakePageEdit(discretisation, 1058 + a);
        disc->addWidget(label, 0, a);
        disc->addWidget(m_discretisationEdit[a], 1, a);
        if (a == 2)
            m_discretisationZLabel = label;
    }
    layout->addWidget(discretisation);

    m_distancesCheck =
        MakePageCheck(this, "Use Ellipsoid Influenced Distances in Calculation (vs. real distances)", 1290);
    m_reEstimateCheck = MakePageCheck(this, "Re-Estimate Previously Estimated and Loaded Blocks", 1190);
    m_useDefaultsCheck = MakePageCheck(this, "Use Default Values for Assays if No Samples are Found", 1191);
    layout->addWidget(m_distancesCheck);
    layout->addWidget(m_reEstimateCheck);
    layout->addWidget(m_useDefaultsCheck);
    layout->addStretch();

    CPropertyPage::OnInitDialog();
    setChecked(m_methodGroup, m_method == 0 ? 0 : 1);
    // The distances option belongs to method 0; OnMethod applies the same rule after each click.
    m_distancesCheck->setEnabled(m_method == 0);

    // The ellipsoids of the record; the current one is chosen by its
    // position, which names it even where two names begin alike.
    const CEstimationSettings& settings = theEstimationSettings();
    // The names and the list are filled in one loop, so a list row, a place in m_ellipsoidNames
    // and an index into m_ellipsoids are the same number. Sorting the list would break this.
    m_ellipsoidNames.clear();
    for (const Ellipsoid& e : settings.m_ellipsoids) {
        m_ellipsoidNames.push_back(e.name);
        m_ellipsoidList->addItem(QString::fromStdString(e.name));
    }
    // The model's values replace whatever the owner put in these members, and must be in place
    // before UpdateData(false) shows them.
    const BlockModel& model = theBlockModel();
    m_discretisationX = model.discretisationX;
    m_discretisationY = model.discretisationY;
    m_discretisationZ = model.discretisationZ;
    UpdateData(false);
    EnableOctantFields(m_octantSearch != 0);
    m_sameNameEdit->setEnabled(m_limitSameNames == 1);
    const std::int32_t current = settings.m_ellipsoidIndex;
    // An index outside the list selects nothing: with 3 ellipsoids, 2 is shown but 3 gives -1.
    // CheckEllipsoid then keeps the user on the page until one is picked.
    m_ellipsoidList->setCurrentIndex(current >= 0 && current < m_ellipsoidList->count() ? current : -1);

    // The signals connected here come from user actions, not from setChecked or setCurrentIndex,
    // so a handler that calls UpdateData(false) does not start itself again.
    connect(m_methodGroup, &QButtonGroup::idClicked, this, [this] { OnMethod(); });
    connect(m_searchGroup, &QButtonGroup::idClicked, this, [this] { OnSearchType(); });
    connect(m_limitSameNamesCheck, &QCheckBox::clicked, this, [this] { OnLimitSameNames(); });
    // Skipped while a page message is open: the message takes the focus from the edit, and the
    // read in the handler could raise another one on top.
    propsheet::OnLeaving(m_maxSamplesEdit, this, [this] {
        if (!PageMessageOpen())
            OnKillFocusMaxSamples();
    });
    propsheet::OnLeaving(m_minSamplesEdit, this, [this] {
        if (!PageMessageOpen())
            OnKillFocusMinSamples();
    });
    // activated is sent even when the user picks the row already shown, so confirming the current
    // ellipsoid also records its name and position.
    connect(m_ellipsoidList, &QComboBox::activated, this, [this] { OnEllipsoidChanged(); });
}

// A false result comes only from a read that the exchange refused; showing the members always
// succeeds.
bool CEstimatePage::UpdateData(bool save)
{
    // Before OnInitDialog there are no controls, so the members stay as the owner set them and the
    // call counts as a success.
    if (!m_maxSamplesEdit)
        return true;
    platform::DataExchange exchange;
    // Each range is checked by itself, for all eight edits, whatever the search type or project
    // type. That the minimum does not exceed the maximum is a rule between two edits, kept by the
    // two focus handlers.
    exchange.bind(platform::editControl(m_maxSamplesEdit), m_maxSamples, 1, kMaxSampleLimit);
    exchange.bind(platform::editControl(m_minSamplesEdit), m_minSamples, 1, kMaxSampleLimit);
    exchange.bind(platform::editControl(m_discretisationEdit[0]), m_discretisationX, 1, 100);
    exchange.bind(platform::editControl(m_discretisationEdit[1]), m_discretisationY, 1, 100);
    exchange.bind(platform::editControl(m_discretisationEdit[2]), m_discretisationZ, 1, 100);
    exchange.bind(platform::editControl(m_minOctantsEdit), m_minOctants, 0, 8);
    exchange.bind(platform::editControl(m_sameNameEdit), m_sameNameMax, 1, 1000);
    exchange.bind(platform::editControl(m_maxPerOctantEdit), m_maxPerOctant, 0, 1000);
    if (!save) {
        exchange.toControls();
        m_reEstimateCheck->setChecked(m_reEstimate != 0);
        m_useDefaultsCheck->setChecked(m_useDefaults != 0);
        m_distancesCheck->setChecked(m_ellipsoidDistances != 0);
        m_limitSameNamesCheck->setChecked(m_limitSameNames != 0);
        setChecked(m_searchGroup, m_octantSearch);
        setChecked(m_methodGroup, m_method);
        return true;
    }
    // A refused read returns before the checks and button groups are looked at, so their members
    // keep their earlier values.
    if (!ExchangeFromControls(this, exchange))
        return false;
    m_reEstimate = m_reEstimateCheck->isChecked() ? 1 : 0;
    m_useDefaults = m_useDefaultsCheck->isChecked() ? 1 : 0;
    m_ellipsoidDistances = m_distancesCheck->isChecked() ? 1 : 0;
    m_limitSameNames = m_limitSameNamesCheck->isChecked() ? 1 : 0;
    // checkedId() is -1 when no button is checked, so a choice not yet made passes through showing
    // and reading unchanged.
    m_octantSearch = m_searchGroup->checkedId();
    m_method = m_methodGroup->checkedId();
    return true;
}

// The project type is looked up each time the page is shown, so the page follows a change made
// since its controls were created. Only visibility changes here; the values behind hidden controls
// remain.
bool CEstimatePage::OnSetActive()
{
    const bool shown = !twoDimensional();
    for (QWidget* control : {static_cast<QWidget*>(m_minOctantsEdit), static_cast<QWidget*>(m_minOctantsLabel),
                             static_cast<QWidget*>(m_maxPerOctantEdit), static_cast<QWidget*>(m_maxPerOctantLabel),
                             static_cast<QWidget*>(m_discretisationEdit[2]),
                             static_cast<QWidget*>(m_discretisationZLabel), static_cast<QWidget*>(m_octantRadio)})
        control->setVisible(shown);
    return CPropertyPage::OnSetActive();
}

// Sets enabling only, while OnSetActive sets visibility, so neither undoes the other.
void CEstimatePage::EnableOctantFields(bool on)
{
    for (QWidget* control : {static_cast<QWidget*>(m_minOctantsEdit), static_cast<QWidget*>(m_minOctantsLabel),
                             static_cast<QWidget*>(m_maxPerOctantEdit), static_cast<QWidget*>(m_maxPerOctantLabel)})
        control->setEnabled(on);
}

// The read brings the button just clicked into m_method; if it is refused, the distances check
// stays as it was.
void CEstimatePage::OnMethod()
{
    if (!UpdateData(true))
        return;
    m_distancesCheck->setEnabled(m_method == 0);
}

void CEstimatePage::OnSearchType()
{
    if (!UpdateData(true))
        return;
    EnableOctantFields(m_octantSearch == 1);
    UpdateData(false);
}

// Turning the limit off only disables the edit; m_sameNameMax keeps its number for when the limit
// is turned on again.
void CEstimatePage::OnLimitSameNames()
{
    if (!UpdateData(true))
        return;
    m_sameNameEdit->setEnabled(m_limitSameNames == 1);
    UpdateData(false);
}

// The edit just left is the one that gives way: with a minimum of 4, a maximum entered as 2
// becomes 4.
void CEstimatePage::OnKillFocusMaxSamples()
{
    if (!UpdateData(true))
        return;
    if (m_maxSamples < m_minSamples)
        m_maxSamples = m_minSamples;
    UpdateData(false);
}

// The mirror of OnKillFocusMaxSamples: with a maximum of 10, a minimum entered as 15 becomes 10.
// After either handler has accepted its read, the minimum is not above the maximum.
void CEstimatePage::OnKillFocusMinSamples()
{
    if (!UpdateData(true))
        return;
    if (m_minSamples > m_maxSamples)
        m_minSamples = m_maxSamples;
    UpdateData(false);
}

void CEstimatePage::OnEllipsoidChanged()
{
    if (!UpdateData(true))
        return;
    const int chosen = m_ellipsoidList->currentIndex();
    if (chosen < 0) {
        ShowPageMessage(this, QStringLiteral("You must select an Ellipsoid"));
        return;
    }
    // Name and position are stored together: the name lets ChosenEllipsoid tell whether the
    // position still fits, and the position tells apart equal names.
    m_ellipsoidName = m_ellipsoidList->itemText(chosen).toStdString();
    m_ellipsoidPosition = chosen;
}

// Tests the list and not m_ellipsoidName, which is still empty when the user keeps the ellipsoid
// shown at the start.
bool CEstimatePage::CheckEllipsoid()
{
    if (m_ellipsoidList->currentIndex() >= 0)
        return true;
    ShowPageMessage(this, QStringLiteral("You must select an Ellipsoid"));
    return false;
}

bool CEstimatePage::OnKillActive()
{
    // The ellipsoid is checked only after an accepted read, so a refused entry does not bring up
    // the ellipsoid message as well.
    return UpdateData(true) && CheckEllipsoid();
}

bool CEstimatePage::OnApply()
{
    if (!UpdateData(true) || !CheckEllipsoid())
        return false;
    return CPropertyPage::OnApply();
}

// With names A, B, A, the name A and position 2, the result is 2, where a search by name alone
// would give 0. If the list has become B, A, position 2 lies outside it and the search gives 1. A
// name no longer present gives current.
std::int32_t CEstimatePage::ChosenEllipsoid(const std::vector<std::string>& names, std::int32_t current) const
{
    if (m_ellipsoidName.empty())
        return current;
    // The size is tested before the lookup, so a list that has become shorter is not read past its
    // end.
    if (m_ellipsoidPosition >= 0 && static_cast<std::size_t>(m_ellipsoidPosition) < names.size()
        && names[static_cast<std::size_t>(m_ellipsoidPosition)] == m_ellipsoidName)
        return m_ellipsoidPosition;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == m_ellipsoidName)
            return static_cast<std::int32_t>(i);
    return current;
}
