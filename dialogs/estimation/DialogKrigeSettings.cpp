// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/estimation/DialogKrigeSettings.h"

#include "PageLayout.h"

#include "flatfile/GeoUserFlatFile.h"
#include "flatfile/UserFlatFileFunctions.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QVBoxLayout>

namespace {

QRadioButton* radioButton(const ExchangePage* page, int id)
{
    return page->control<QRadioButton>(id);
}

} // namespace

// The page is the dialog's Qt parent, yet cutOffs is also a member: it is destroyed before the
// page's base class and leaves the parent's child list by then, so it is not deleted twice.
DialogKrigeSettings::DialogKrigeSettings() : ExchangePage("Kriging", 176), cutOffs(this)
{
}

void DialogKrigeSettings::OnInitDialog()
{
    using namespace dialtrix::layout;
    auto* layout = new QGridLayout(this);

    // Radio buttons that share a parent exclude one another in Qt. Each set therefore gets its own
    // group box, even an untitled one; placed directly on the page, choosing a kriging kind would
    // untick the cutoff type.
    auto* kind = group(this, "");
    auto* kindLayout = new QVBoxLayout(kind);
    kindLayout->addWidget(radio(kind, 1018, "Ordinary Kriging"));
    kindLayout->addWidget(radio(kind, 1162, "Simple Kriging"));
    kindLayout->addWidget(radio(kind, 1020, "Indicator Kriging"));
    kindLayout->addWidget(radio(kind, 1021, "Median Indicator Kriging"));
    layout->addWidget(kind, 0, 0);

    auto* options = new QVBoxLayout;
    options->addWidget(check(this, 1040, "Lognormal"));
    options->addWidget(check(this, 1026, "Zero Kriging Bypass"));
    options->addWidget(check(this, 1024, "Removal of Negative Weights"));
    options->addWidget(
        check(this, 1017, "Assign the Default Grade to Un-Estimated Blocks (Generate a Full Grid of Blocks)"));
    layout->addLayout(options, 0, 1);

    auto* mean = group(this, "");
    auto* meanLayout = new QGridLayout(mean);
    meanLayout->addWidget(radio(mean, 1163, "Use local mean from file"), 0, 0);
    meanLayout->addWidget(lineEdit(mean, 1178), 0, 1);
    meanLayout->addWidget(button(mean, 1033, "Browse ..."), 0, 2);
    meanLayout->addWidget(radio(mean, 1164, "Use fixed local mean"), 1, 0);
    meanLayout->addWidget(lineEdit(mean, 1177), 1, 1);
    layout->addWidget(mean, 1, 0, 1, 2);

    auto* indicator = new QFormLayout;
    indicator->addRow(label(this, "Cut-Off"), lineEdit(this, 1025));
    layout->addLayout(indicator, 2, 0);

    auto* nesting = group(this, "");
    auto* nestingLayout = new QHBoxLayout(nesting);
    nestingLayout->addWidget(radio(nesting, 1030, "Regular"));
    nestingLayout->addWidget(radio(nesting, 1031, "Nested"));
    layout->addWidget(nesting, 3, 0);

    auto* cut = group(this, "");
    auto* cutLayout = new QGridLayout(cut);
    cutLayout->addWidget(radio(cut, 1027, "User Defined CutOffs :"), 0, 0);
    cutLayout->addWidget(button(cut, 1032, "Define ..."), 0, 1);
    cutLayout->addWidget(radio(cut, 1028, "Automatic Cutoffs"), 1, 0);
    layout->addWidget(cut, 3, 1);
    layout->setRowStretch(4, 1);

    for (int id : {1018, 1162, 1020, 1021, 1027, 1028})
        connect(control<QAbstractButton>(id), &QAbstractButton::clicked, this, [this] {
            // Only the choices are needed to set the enabling, so the number edits are left unread
            // here. The Regular and Nested buttons have no such connection, because no enabling
            // depends on them.
            exchangeOthers(true);
            applyEnabling();
        });
    for (int id : {1163, 1164})
        connect(control<QAbstractButton>(id), &QAbstractButton::clicked, this, [this] {
            readQuietly();
            applyEnabling();
        });
    // The dialog keeps its own count and values and restores them on Cancel, so the page has
    // nothing to refresh afterwards.
    connect(control<QPushButton>(1032), &QPushButton::clicked, this, [this] { cutOffs.DoModal(); });
    connect(control<QPushButton>(1033), &QPushButton::clicked, this, [this] { browse(); });

    ExchangePage::OnInitDialog();
    // Needed here because exchangeOthers on this page does not set the enabling itself; code that
    // changes a choice has to call applyEnabling as well.
    applyEnabling();
}

void DialogKrigeSettings::bindNumbers(platform::DataExchange& exchange)
{
    exchange.bind(edit(1177), fixedLocalMean);
    exchange.bind(edit(1025), indicatorCutOff);
}

void DialogKrigeSettings::exchangeOthers(bool save)
{
    using namespace dialtrix::layout;
    // The position in each list is the stored code, so the order must not change. Median indicator
    // kriging is fourth and gives pageCode 3, the value applyEnabling, DialogKrigeOutput and the
    // sheet test for.
    const auto codes = {radioButton(this, 1018), radioButton(this, 1162), radioButton(this, 1020),
                        radioButton(this, 1021)};
    // 0 stands for user-defined cutoffs and 1 for automatic ones.
    const auto cut = {radioButton(this, 1027), radioButton(this, 1028)};
    const auto nesting = {radioButton(this, 1030), radioButton(this, 1031)};
    // 0 takes the local mean from a file and 1 takes the fixed value; the sheet converts this to
    // and from its own flag.
    const auto mean = {radioButton(this, 1163), radioButton(this, 1164)};
    auto* file = control<QLineEdit>(1178);
    if (save) {
        pageCode = ticked(codes);
        cutOffType = ticked(cut);
        indicatorType = ticked(nesting);
        localMeanSource = ticked(mean);
        zeroBypass = control<QCheckBox>(1026)->isChecked();
        fullGrid = control<QCheckBox>(1017)->isChecked();
        removeNegativeWeights = control<QCheckBox>(1024)->isChecked();
        lognormal = control<QCheckBox>(1040)->isChecked();
        localMeanFileName = file->text().toStdString();
    } else {
        tickOnly(codes, pageCode);
        tickOnly(cut, cutOffType);
        tickOnly(nesting, indicatorType);
        tickOnly(mean, localMeanSource);
        control<QCheckBox>(1026)->setChecked(zeroBypass);
        control<QCheckBox>(1017)->setChecked(fullGrid);
        control<QCheckBox>(1024)->setChecked(removeNegativeWeights);
        control<QCheckBox>(1040)->setChecked(lognormal);
        file->setText(QString::fromStdString(localMeanFileName));
    }
}

void DialogKrigeSettings::applyEnabling()
{
    const auto enable = [this](std::initializer_list<int> ids, bool on) {
        for (int id : ids)
            control(id)->setEnabled(on);
    };
    // Everything that depends on the kriging kind is switched off first, and each case then opens
    // only what it uses. The Lognormal box, 1040, is not in this list, so every case has to set it
    // explicitly.
    enable({1025, 1030, 1032, 1027, 1177, 1028, 1031, 1163, 1164, 1178, 1033}, false);
    switch (pageCode) {
    case 0:
        enable({1040}, true);
        break;
    case 1:
        enable({1040, 1163, 1164}, true);
        // Simple kriging opens either the file name with its button or the fixed value, never
        // both. With localMeanSource 1, just edit 1177 joins the two radio buttons.
        if (localMeanSource == 0)
            enable({1033, 1178}, true);
        else
            enable({1177}, true);
        break;
    case 2:
        enable({1025}, true);
        enable({1040}, false);
        break;
    case 3:
        enable({1030, 1027, 1028, 1031}, true);
        enable({1040}, false);
        // The button that opens the cutoff dialog is of use only when the cutoffs are user
        // defined.
        if (cutOffType == 0)
            enable({1032}, true);
        break;
    default:
        break;
    }
}

void DialogKrigeSettings::browse()
{
    readQuietly(); // what was typed is kept across the file dialogs
    // Without a file description there is nothing to import into. The import receives the address
    // of the pointer, and the name is taken over only when it reports success.
    if (localMeanFile && UserFlatFileImport(&localMeanFile, "blk", "block file"))
        localMeanFileName = localMeanFile->getFileName();
    // Writes the members back so that the edit shows the imported name, or again what was read
    // above if there was no import.
    UpdateData(false);
    applyEnabling();
}
