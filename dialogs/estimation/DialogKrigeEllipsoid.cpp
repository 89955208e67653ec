// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/estimation/DialogKrigeEllipsoid.h"

#include "PageLayout.h"

#include <QFormLayout>
#include <QVBoxLayout>

#include <limits>

// Edits the search ellipsoid, the sample limits per block and the choice between regular and
// octant search. OnInitDialog builds the controls under fixed numbers, and the other methods find
// them again by those numbers. Plain numbers travel through bindNumbers, while the check box and
// radio buttons travel through exchangeOthers, which ends by enabling the edits that the current
// choices use. A click on one of those choices reads the page again, so members and enabling
// follow at once.
DialogKrigeEllipsoid::DialogKrigeEllipsoid() : ExchangePage("Search", 173)
{
}

void DialogKrigeEllipsoid::OnInitDialog()
{
    using namespace dialtrix::layout;
    auto* layout = new QVBoxLayout(this);

    auto* ellipsoid = group(this, "Ellipsoid");
    auto* form = new QFormLayout(ellipsoid);
    form->addRow(label(ellipsoid, "Major Axis"), lineEdit(ellipsoid, 1143));
    form->addRow(label(ellipsoid, "Intermediate Axis"), lineEdit(ellipsoid, 1144));
    form->addRow(label(ellipsoid, "Minor Axis"), lineEdit(ellipsoid, 1145));
    form->addRow(label(ellipsoid, "Azimuth"), lineEdit(ellipsoid, 1048));
    form->addRow(label(ellipsoid, "Dip"), lineEdit(ellipsoid, 1049));
    form->addRow(label(ellipsoid, "Spin"), lineEdit(ellipsoid, 1050));
    layout->addWidget(ellipsoid);

    auto* global = group(this, "Global Parameters");
    auto* globalForm = new QFormLayout(global);
    globalForm->addRow(label(global, "Maximum Samples per Block"), lineEdit(global, 1002));
    globalForm->addRow(label(global, "Minimum Samples per Block"), lineEdit(global, 1003));
    globalForm->addRow(check(global, 1104, "Limit Number of Samples per Drillhole"), lineEdit(global, 1004));
    layout->addWidget(global);

    auto* search = group(this, "Search Type");
    auto* searchForm = new QFormLayout(search);
    searchForm->addRow(radio(search, 1070, "Regular Search"));
    searchForm->addRow(radio(search, 1071, "Octant Search"));
    searchForm->addRow(label(search, "Minimum Number of Octants with at Least One Sample"), lineEdit(search, 1001));
    searchForm->addRow(label(search, "Maximum Number of Samples to Select from One Octant"), lineEdit(search, 1288));
    layout->addWidget(search);
    layout->addStretch(1);

    // A click re-reads the page, which applies the enabling again.
    for (int id : {1104, 1070, 1071})
        connect(control<QAbstractButton>(id), &QAbstractButton::clicked, this, [this] { readQuietly(); });

    // Comes last because the exchange looks controls up by number, so they must exist by then.
    ExchangePage::OnInitDialog();
}

void DialogKrigeEllipsoid::bindNumbers(platform::DataExchange& exchange)
{
    // The upper bound is the type's own limit, so in effect only the lower bound of 1 restricts
    // the two counts per block.
    constexpr std::int32_t most = std::numeric_limits<std::int32_t>::max();
    exchange.bind(edit(1143), majorAxis, 0.0001, 99999999.0);
    exchange.bind(edit(1144), intermediateAxis, 0.0001, 99999999.0);
    exchange.bind(edit(1145), minorAxis, 0.0001, 99999999.0);
    // The range admits both ways of writing an angle, so -90 and 270 are each accepted for the
    // same direction.
    exchange.bind(edit(1048), azimuth, -180.0, 360.0);
    exchange.bind(edit(1049), dip, -90.0, 90.0);
    exchange.bind(edit(1050), spin, -180.0, 360.0);
    exchange.bind(edit(1002), maxSamplesPerBlock, 1, most);
    exchange.bind(edit(1003), minSamplesPerBlock, 1, most);
    // Only a limit that is on is exchanged and checked.
    if (limitPerDrillhole)
        exchange.bind(edit(1004), samplesPerDrillhole, 1, 100000);
    exchange.bind(edit(1001), minOctants);
    exchange.bind(edit(1288), maxPerOctant);
}

void DialogKrigeEllipsoid::exchangeOthers(bool save)
{
    using namespace dialtrix::layout;
    auto* limit = control<QCheckBox>(1104);
    // List order defines searchType: 1070 is 0 for regular and 1071 is 1 for octant, which
    // applyEnabling relies on.
    const auto types = {control<QRadioButton>(1070), control<QRadioButton>(1071)};
    if (save) {
        limitPerDrillhole = limit->isChecked();
        searchType = ticked(types);
    } else {
        limit->setChecked(limitPerDrillhole);
        tickOnly(types, searchType);
        // A limit that is off still shows its count.
        if (!limitPerDrillhole)
            control<QLineEdit>(1004)->setText(QString::fromStdString(platform::formatExchangeNumber(samplesPerDrillhole)));
    }
    // Runs in both directions, since either a click or new member values can change which edits
    // are in use.
    applyEnabling();
}

void DialogKrigeEllipsoid::applyEnabling()
{
    // Works from the members, not the controls, so they must be up to date first. The two octant
    // edits are open only for a nonzero searchType.
    control(1004)->setEnabled(limitPerDrillhole);
    const bool octants = searchType != 0;
    control(1001)->setEnabled(octants);
    control(1288)->setEnabled(octants);
}
