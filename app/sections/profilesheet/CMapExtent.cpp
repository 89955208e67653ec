// SPDX-License-Identifier: GPL-3.0-or-later
#include "sections/profilesheet/CMapExtent.h"

#include "sections/profilesheet/MapPageControls.h"

#include "objects/EnvelopeSet.h"
#include "project/CProjectSettings.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The flag arrays may be shorter than the envelope list, so an index past the end reads as FALSE.
// Only the exact value 1 gives TRUE.
const char* truth(const std::vector<std::int32_t>& values, std::size_t i)
{
    return i < values.size() && values[i] == 1 ? "TRUE" : "FALSE";
}

} // namespace

CMapExtent::CMapExtent() : ExchangePage("Plot Limits", 263)
{
}

QTreeWidget* CMapExtent::list() const
{
    return control<QTreeWidget>(IDC_ENVELOPE_LIST);
}

// The order matters: widgets first, then the envelope names, then the exchange of values, then the
// enabling rules, which read the check boxes themselves. Signals are connected last, so that
// filling the controls does not run the handlers on a half-built page.
void CMapExtent::OnInitDialog()
{
    using namespace mappage;
    auto* layout = new QVBoxLayout(this);
    auto* mode = new QHBoxLayout;
    mode->addWidget(radio(this, IDC_PROJECT_EXTENT, "Use Project Extent"));
    mode->addWidget(radio(this, IDC_COORDINATE_BOX, "Use Coordinate Box"));
    layout->addLayout(mode);
    auto* box = new QGridLayout;
    box->addWidget(label(this, "East"), 0, 1);
    box->addWidget(label(this, "North"), 0, 2);
    box->addWidget(label(this, "Elevation", IDC_ELEVATION_HEADING), 0, 3);
    box->addWidget(label(this, "Minimum"), 1, 0);
    box->addWidget(label(this, "Maximum"), 2, 0);
    // The control numbers of a row are consecutive, so the axis is an offset: axis 2 (Elevation)
    // gives 1145 + 2 = 1147 for the minimum and 1150 for the maximum, both in grid column 3.
    for (int axis = 0; axis < 3; ++axis) {
        box->addWidget(lineEdit(this, IDC_MIN_EAST + axis), 1, axis + 1);
        box->addWidget(lineEdit(this, IDC_MAX_EAST + axis), 2, axis + 1);
    }
    layout->addLayout(box);
    layout->addWidget(check(this, IDC_NO_BLOCK_LIMIT, "Do Not Limit Blocks By Envelope"));
    layout->addWidget(check(this, IDC_NO_COMPOSITE_LIMIT, "Do Not Limit Composites By Envelope"));
    auto* envelope = new QHBoxLayout;
    envelope->addWidget(label(this, "Envelope"));
    envelope->addWidget(combo(this, IDC_ENVELOPE), 1);
    layout->addLayout(envelope);
    auto* table = new QTreeWidget(this);
    table->setObjectName(id(IDC_ENVELOPE_LIST));
    table->setRootIsDecorated(false);
    table->setColumnCount(3);
    table->setHeaderLabels({QStringLiteral("Envelope"), QStringLiteral("Plot Blocks"), QStringLiteral("Plot Composites")});
    for (int c = 0; c < 3; ++c) {
        table->setColumnWidth(c, 115);
        table->headerItem()->setTextAlignment(c, Qt::AlignLeft | Qt::AlignVCenter);
    }
    layout->addWidget(table, 1);
    layout->addWidget(check(this, IDC_PLOT_BLOCKS, "Plot Blocks in Envelope"));
    layout->addWidget(check(this, IDC_PLOT_COMPOSITES, "Plot Composites in Envelope"));

    // The elevation fields are hidden rather than left out, because bindNumbers still binds the
    // edits of all three axes.
    if (theProjectSettings().m_nModelType == 1)
        for (int number : {IDC_MIN_EAST + 2, IDC_MAX_EAST + 2, int{IDC_ELEVATION_HEADING}})
            control(number)->setVisible(false);
    auto* envelopes = control<QComboBox>(IDC_ENVELOPE);
    for (const Envelope& e : theEnvelopeSet().envelopes)
        envelopes->addItem(QString::fromStdString(e.name));
    // Opening the page starts at the first envelope, whatever was selected before.
    m_nEnvelope = 0;
    FillList();
    ExchangePage::OnInitDialog();
    LoadEnvelopeChecks();
    ApplyEnablingRules();

    connect(envelopes, &QComboBox::currentIndexChanged, this, [this] { LoadEnvelopeChecks(); });
    connect(table, &QTreeWidget::itemClicked, this, [this] { OnListClicked(); });
    // Qt emits clicked for user clicks but not for setChecked, so loading values into the check
    // boxes does not come back here as an edit.
    connect(control<QCheckBox>(IDC_PLOT_BLOCKS), &QCheckBox::clicked, this, [this] { OnPlotCheck(true); });
    connect(control<QCheckBox>(IDC_PLOT_COMPOSITES), &QCheckBox::clicked, this, [this] { OnPlotCheck(false); });
    for (int number : {IDC_NO_BLOCK_LIMIT, IDC_NO_COMPOSITE_LIMIT})
        connect(control<QCheckBox>(number), &QCheckBox::clicked, this, [this] { ApplyEnablingRules(); });
}

void CMapExtent::bindNumbers(platform::DataExchange& exchange)
{
    for (std::size_t axis = 0; axis < 3; ++axis) {
        const int a = static_cast<int>(axis);
        exchange.bind(edit(IDC_MIN_EAST + a), m_dBoxMin[axis]);
        exchange.bind(edit(IDC_MAX_EAST + a), m_dBoxMax[axis]);
    }
}

void CMapExtent::exchangeOthers(bool save)
{
    using mappage::exchange;
    auto* envelope = control<QComboBox>(IDC_ENVELOPE);
    // A change of the combo's current item would otherwise start LoadEnvelopeChecks, which calls
    // UpdateData itself, in the middle of this exchange.
    const QSignalBlocker quiet(envelope);
    exchange(save, control<QCheckBox>(IDC_NO_BLOCK_LIMIT), m_bNoBlockLimit);
    exchange(save, control<QCheckBox>(IDC_NO_COMPOSITE_LIMIT), m_bNoCompositeLimit);
    exchange(save, envelope, m_nEnvelope);
    // These two members mirror the selected envelope only. The arrays behind them are changed in
    // OnPlotCheck, not by this exchange.
    exchange(save, control<QCheckBox>(IDC_PLOT_BLOCKS), m_bPlotBlocks);
    exchange(save, control<QCheckBox>(IDC_PLOT_COMPOSITES), m_bPlotComposites);
    // Saving yields 0 or 1; on loading, any mode other than 1 selects the project extent.
    if (save)
        m_nExtentMode = control<QRadioButton>(IDC_COORDINATE_BOX)->isChecked() ? 1 : 0;
    else
        control<QRadioButton>(m_nExtentMode == 1 ? IDC_COORDINATE_BOX : IDC_PROJECT_EXTENT)->setChecked(true);
}

// Rebuilds every row from the arrays, which also drops the table's selection. Row i is envelope i,
// and OnListClicked relies on that to turn a row into an index.
void CMapExtent::FillList()
{
    QTreeWidget* table = list();
    table->clear();
    const std::vector<Envelope>& envelopes = theEnvelopeSet().envelopes;
    for (std::size_t i = 0; i < envelopes.size(); ++i) {
        auto* item = new QTreeWidgetItem(table);
        item->setText(0, QString::fromStdString(envelopes[i].name));
        item->setText(1, QString::fromLatin1(truth(m_aPlotBlocks, i)));
        item->setText(2, QString::fromLatin1(truth(m_aPlotComposites, i)));
    }
}

void CMapExtent::LoadEnvelopeChecks()
{
    // Must come first: when the combo changes, this is the step that brings its new index into
    // m_nEnvelope. It also picks up pending edits before UpdateData(false) below writes the
    // members back to the controls.
    readQuietly();
    // An empty combo has the index -1, which would become a huge number in the cast to size_t. As
    // 0 it simply fails the size tests when there are no entries.
    if (m_nEnvelope < 0)
        m_nEnvelope = 0;
    const auto at = static_cast<std::size_t>(m_nEnvelope);
    if (!m_aPlotBlocks.empty() && at < m_aPlotBlocks.size())
        m_bPlotBlocks = m_aPlotBlocks[at];
    if (!m_aPlotComposites.empty() && at < m_aPlotComposites.size())
        m_bPlotComposites = m_aPlotComposites[at];
    UpdateData(false);
}

void CMapExtent::OnListClicked()
{
    QTreeWidget* table = list();
    const QList<QTreeWidgetItem*> selected = table->selectedItems();
    if (selected.isEmpty())
        return;
    m_nEnvelope = table->indexOfTopLevelItem(selected.front());
    {
        auto* envelope = control<QComboBox>(IDC_ENVELOPE);
        // Blocked because LoadEnvelopeChecks is called once explicitly below; the combo's signal
        // would run it a second time.
        const QSignalBlocker quiet(envelope);
        // The combo has to show the clicked row before LoadEnvelopeChecks runs, since that reads
        // the page's controls back into the members.
        envelope->setCurrentIndex(m_nEnvelope);
    }
    LoadEnvelopeChecks();
}

// Writes the click straight into the array, without waiting for the page to be saved, and redraws
// the list so that its TRUE and FALSE texts follow.
void CMapExtent::OnPlotCheck(bool blocks)
{
    std::vector<std::int32_t>& values = blocks ? m_aPlotBlocks : m_aPlotComposites;
    const bool on = control<QCheckBox>(blocks ? IDC_PLOT_BLOCKS : IDC_PLOT_COMPOSITES)->isChecked();
    // The combo names the envelope to change, not the table, whose selection is lost each time
    // FillList rebuilds it.
    const int at = control<QComboBox>(IDC_ENVELOPE)->currentIndex();
    // Without envelopes there is no entry to change.
    if (at >= 0 && static_cast<std::size_t>(at) < values.size())
        values[static_cast<std::size_t>(at)] = on ? 1 : 0;
    FillList();
}

// Each "do not limit" option disables its own envelope check. The combo and list serve both, so
// they go only when both options are on: with blocks unlimited and composites limited, the block
// check is disabled while the composite check, combo and list stay usable.
void CMapExtent::ApplyEnablingRules()
{
    const bool noBlocks = control<QCheckBox>(IDC_NO_BLOCK_LIMIT)->isChecked();
    const bool noComposites = control<QCheckBox>(IDC_NO_COMPOSITE_LIMIT)->isChecked();
    control(IDC_PLOT_BLOCKS)->setEnabled(!noBlocks);
    control(IDC_PLOT_COMPOSITES)->setEnabled(!noComposites);
    const bool envelopes = !(noBlocks && noComposites);
    control(IDC_ENVELOPE)->setEnabled(envelopes);
    list()->setEnabled(envelopes);
}
