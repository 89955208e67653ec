// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/estimation/DialogKrigeVariograms.h"

#include "PageLayout.h"

#include "domain/estimation/GeoVariogram.h"
#include "domain/framework/GeoDeque.h"

#include <QApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QTreeWidget>

#include <algorithm>

#include <cstdio>
#include <utility>

namespace {

// Runs the page that edits a list of variogram components, each with a model type, a sill, three
// ranges and an orientation. The members behind the entry fields act as one working component: add
// and update read the fields, order the ranges, check the values and only then write to
// variograms, while rowClicked copies a component the other way. The list widget is a view that
// fillList rebuilds from variograms after each change, and row positions serve as indices into
// variograms. A position in this array is the type code stored in a component, so the order must
// not change.
const char* const kModels[] = {"Nugget", "Linear", "Spherical", "Exponential", "Gaussian"};
constexpr int kNugget = 0;
constexpr int kLinear = 1;

QString formatted(const char* format, double value)
{
    // snprintf cuts longer text to 63 characters plus the terminator. With "%6.3f" the value 1.5
    // becomes " 1.500", padded to six characters.
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return QString::fromLatin1(text);
}

} // namespace

DialogKrigeVariograms::DialogKrigeVariograms() : ExchangePage("Variograms", 181)
{
}

QTreeWidget* DialogKrigeVariograms::list() const
{
    return control<QTreeWidget>(1109);
}

void DialogKrigeVariograms::OnInitDialog()
{
    using namespace dialtrix::layout;
    auto* layout = new QGridLayout(this);
    auto* types = dropList(this, 1037);
    // The models are added before currentIndexChanged is connected below. The first item added to
    // an empty combo box makes it current, and a connected handler would then overwrite
    // componentType with 0.
    for (const char* model : kModels)
        types->addItem(QString::fromLatin1(model));
    layout->addWidget(types, 0, 0, 1, 2);
    auto* form = new QFormLayout;
    form->addRow(label(this, "Sill / Variance", 1059), lineEdit(this, 1054));
    form->addRow(label(this, "Longest Range (Slope)", 1056), lineEdit(this, 1143));
    form->addRow(label(this, "Intermediate Range (Slope)", 1057), lineEdit(this, 1144));
    form->addRow(label(this, "Shortest Range (Slope)", 1058), lineEdit(this, 1145));
    form->addRow(label(this, "Azimuth", 1060), lineEdit(this, 1048));
    form->addRow(label(this, "Dip", 1061), lineEdit(this, 1049));
    form->addRow(label(this, "Spin", 1062), lineEdit(this, 1050));
    layout->addLayout(form, 1, 0);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(button(this, 1007, "Add"));
    buttons->addWidget(button(this, 1040, "Update"));
    buttons->addWidget(button(this, 1043, "Remove"));
    buttons->addStretch(1);
    layout->addLayout(buttons, 1, 1);

    auto* rows = named(new QTreeWidget(this), 1109);
    rows->setRootIsDecorated(false);
    rows->setSelectionMode(QAbstractItemView::SingleSelection);
    rows->setSelectionBehavior(QAbstractItemView::SelectRows);
    const std::pair<const char*, int> columns[] = {{"Component", 67}, {"Sill", 55},    {"Max Range", 67},
                                                   {"Mid Range", 67}, {"Min Range", 67}, {"Azimuth", 54},
                                                   {"Dip", 54},       {"Spin", 54}};
    QStringList titles;
    for (const auto& column : columns)
        titles << QString::fromLatin1(column.first);
    rows->setHeaderLabels(titles);
    for (int i = 0; i < 8; ++i)
        rows->setColumnWidth(i, columns[i].second);
    layout->addWidget(rows, 2, 0, 1, 2);

    connect(types, &QComboBox::currentIndexChanged, this, [this](int index) {
        componentType = index;
        applyEnabling();
    });
    connect(control<QPushButton>(1007), &QPushButton::clicked, this, [this] { add(); });
    connect(control<QPushButton>(1040), &QPushButton::clicked, this, [this] { update(); });
    connect(control<QPushButton>(1043), &QPushButton::clicked, this, [this] { remove(); });
    connect(rows, &QTreeWidget::itemClicked, this, [this] { rowClicked(); });

    selectedRow = -1;
    // The base call comes after every control exists. Setting the type from the member sends no
    // signal, so applyEnabling has to be called here by hand.
    ExchangePage::OnInitDialog();
    applyEnabling();
    fillList();
}

void DialogKrigeVariograms::bindNumbers(platform::DataExchange& exchange)
{
    exchange.bind(edit(1143), longestRange);
    exchange.bind(edit(1144), intermediateRange);
    exchange.bind(edit(1145), shortestRange);
    exchange.bind(edit(1048), azimuth);
    exchange.bind(edit(1049), dip);
    exchange.bind(edit(1054), sill);
    exchange.bind(edit(1050), spin);
}

void DialogKrigeVariograms::exchangeOthers(bool save)
{
    auto* types = control<QComboBox>(1037);
    if (save) {
        componentType = types->currentIndex();
    } else {
        // Without the blocker, showing the stored type would fire the handler from OnInitDialog,
        // which writes componentType and changes the enabling in the middle of an exchange.
        const QSignalBlocker block(types);
        types->setCurrentIndex(componentType);
    }
}

void DialogKrigeVariograms::applyEnabling()
{
    // A nugget has no ranges or orientation, and a linear model has no sill. So type 0 leaves only
    // the sill usable, type 1 everything but the sill, and the other types all fields. Labels
    // follow their fields.
    const bool ranges = componentType != kNugget;
    const bool sillShown = componentType != kLinear;
    for (int id : {1143, 1144, 1145, 1048, 1049, 1050, 1056, 1057, 1058, 1060, 1061, 1062})
        control(id)->setEnabled(ranges);
    for (int id : {1054, 1059})
        control(id)->setEnabled(sillShown);
}

void DialogKrigeVariograms::fillList()
{
    QTreeWidget* rows = list();
    // Clearing also drops the current item and the selection, so callers that need a row selected
    // must call selectRow afterwards. With no variograms the list just stays empty.
    rows->clear();
    if (!variograms)
        return;
    for (std::int32_t i = 0; i < variograms->size(); ++i) {
        const auto* component = dynamic_cast<const GeoVariogram*>(variograms->getElementAt(i));
        if (!component)
            continue;
        const int type = component->getType();
        QStringList cells;
        // A type code outside the five models is shown as its number instead of indexing past the
        // array.
        cells << (type >= 0 && type < 5 ? QString::fromLatin1(kModels[type]) : QString::number(type));
        cells << (type == kLinear ? QStringLiteral("N/A") : formatted("%6.3f", component->getSill()));
        // The order of these six values must match the column titles from Max Range to Spin.
        for (double value : {component->getLongestRange(), component->getMedianRange(), component->getShortestRange(),
                             component->getAzimuth(), component->getDip(), component->getSpin()})
            cells << (type == kNugget ? QStringLiteral("N/A") : formatted("%6.2f", value));
        rows->addTopLevelItem(new QTreeWidgetItem(cells));
    }
    // A column widens to its widest value (sills of thousands), never
    // below the width it was laid out with.
    for (int c = 0; c < rows->columnCount(); ++c) {
        // The width before resizing is the lower bound, so columns grow from one fill to the next
        // but do not shrink. A Sill column of 55 whose content needs 80 becomes 80, and the next
        // fill starts from 80.
        const int laidOut = rows->columnWidth(c);
        rows->resizeColumnToContents(c);
        rows->setColumnWidth(c, std::max(laidOut, rows->columnWidth(c)));
    }
}

void DialogKrigeVariograms::selectRow(std::int32_t row)
{
    QTreeWidget* rows = list();
    // topLevelItem gives null for a row out of range, so a selectedRow of -1 does nothing here.
    if (QTreeWidgetItem* item = rows->topLevelItem(row)) {
        rows->setCurrentItem(item);
        item->setSelected(true);
        rows->setFocus();
    }
}

void DialogKrigeVariograms::rowClicked()
{
    readQuietly();
    QTreeWidgetItem* item = list()->currentItem();
    const std::int32_t row = item ? list()->indexOfTopLevelItem(item) : -1;
    if (row >= 0 && variograms) {
        if (const auto* component = dynamic_cast<const GeoVariogram*>(variograms->getElementAt(row))) {
            // selectedRow is remembered so that update can select the same row again after the
            // list is rebuilt. The whole component is copied into the members, which
            // UpdateData(false) then shows.
            selectedRow = row;
            componentType = component->getType();
            sill = component->getSill();
            longestRange = component->getLongestRange();
            intermediateRange = component->getMedianRange();
            shortestRange = component->getShortestRange();
            azimuth = component->getAzimuth();
            dip = component->getDip();
            spin = component->getSpin();
        }
    }
    UpdateData(false);
    readQuietly();
    applyEnabling();
}

void DialogKrigeVariograms::orderRanges()
{
    // Three swaps sort the ranges in descending order. For 10, 30, 20 the first swap gives 30, 10,
    // 20, the second does nothing, and the third gives 30, 20, 10. The largest value must be in
    // place before the last two are compared.
    if (intermediateRange > longestRange)
        std::swap(intermediateRange, longestRange);
    if (shortestRange > longestRange)
        std::swap(shortestRange, longestRange);
    if (shortestRange > intermediateRange)
        std::swap(shortestRange, intermediateRange);
}

std::string DialogKrigeVariograms::refusal(std::int32_t type, double longest, double intermediate, double shortest,
                                           double sill, double azimuth, double dip, double spin, int* focus)
{
    // The result is the message of the first rule broken, or an empty string when the component is
    // acceptable. focus receives the id of the field to correct, may be null, and is left
    // untouched on success.
    const auto refuse = [focus](const char* message, int id) {
        if (focus)
            *focus = id;
        return std::string(message);
    };
    const bool nugget = type == kNugget;
    // The tests are written as negated conditions so that NaN is refused too, since each
    // comparison with NaN is false. Whichever range is wrong, the focus goes to the longest one.
    if (!nugget && !(longest > 0.0 && intermediate > 0.0 && shortest > 0.0))
        return refuse("Slope must be higher than 0", 1143);
    // The sill is tested for each type except linear, whose sill field is disabled. Likewise the
    // nugget skips the range and angle tests, so values left in disabled fields cannot block it.
    if (type != kLinear && !(sill > 0.0))
        return refuse("Sill must be higher than 0", 1054);
    // Both ends are included, so -180 and 360 pass. Negative and positive forms of the same
    // direction, such as -90 and 270, are both accepted and stored as typed.
    if (!nugget && !(azimuth >= -180.0 && azimuth <= 360.0))
        return refuse("Azimuth must be between -180 and 360", 1048);
    if (!nugget && !(dip >= -90.0 && dip <= 90.0))
        return refuse("Dip must be between -90 and 90", 1049);
    if (!nugget && !(spin >= -180.0 && spin <= 360.0))
        return refuse("Spin must be between -180 and 360", 1050);
    return {};
}

bool DialogKrigeVariograms::checkComponent()
{
    int focus = 0;
    const std::string message =
        refusal(componentType, longestRange, intermediateRange, shortestRange, sill, azimuth, dip, spin, &focus);
    if (message.empty())
        return true;
    QMessageBox::critical(this, QApplication::applicationDisplayName(), QString::fromStdString(message));
    if (QWidget* widget = control(focus))
        widget->setFocus();
    return false;
}

void DialogKrigeVariograms::add()
{
    if (!UpdateData(true))
        return;
    // Ordering comes before the check, so ranges typed in the wrong order are rearranged, not
    // refused. The check also runs before the null test, so bad values are reported even without
    // variograms.
    orderRanges();
    if (!checkComponent() || !variograms)
        return;
    auto* component = new GeoVariogram;
    component->setType(componentType);
    component->setSill(sill);
    component->setRange(longestRange, intermediateRange, shortestRange);
    component->setOrientation(azimuth, dip, spin);
    // compute comes after the type, sill, ranges and orientation are set, so that it works on the
    // complete component. update keeps the same sequence.
    component->compute();
    // The new component is handed to variograms and is not released here.
    variograms->add(component);
    fillList();
    selectRow(variograms->size() - 1);
    // Shows the ranges in the order in which orderRanges left them.
    UpdateData(false);
}

void DialogKrigeVariograms::update()
{
    if (!UpdateData(true))
        return;
    orderRanges();
    if (!checkComponent() || !variograms)
        return;
    // The row must be read before fillList clears the list. An item that is current but not
    // selected does not count, so nothing is changed in that case.
    QTreeWidgetItem* item = list()->currentItem();
    const std::int32_t row = item && item->isSelected() ? list()->indexOfTopLevelItem(item) : -1;
    if (row >= 0) {
        selectedRow = row;
        if (auto* component = dynamic_cast<GeoVariogram*>(variograms->getElementAt(row))) {
            component->setType(componentType);
            component->setSill(sill);
            component->setRange(longestRange, intermediateRange, shortestRange);
            component->setOrientation(azimuth, dip, spin);
            component->compute();
        }
    }
    fillList();
    // With no row selected, this falls back to the row last clicked or updated, if there is one.
    selectRow(selectedRow);
}

void DialogKrigeVariograms::remove()
{
    readQuietly();
    QTreeWidgetItem* item = list()->currentItem();
    const std::int32_t row = item && item->isSelected() ? list()->indexOfTopLevelItem(item) : -1;
    if (row >= 0 && variograms) {
        variograms->removeX(row);
        fillList();
        // The rows after the removed one have moved up, so the remembered position no longer names
        // the same component.
        selectedRow = -1;
    }
}
