// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/estimation/DialogKrigeVariable.h"

#include "PageLayout.h"

#include <QFormLayout>
#include <QVBoxLayout>

namespace {

// Runs the page that picks the variable to estimate, with a default value and a value window, and
// when shown its specific gravity and recovery variables. The page keeps the three choices as
// names, while the drop lists work with positions: OnSetActive turns names into positions, and
// OnKillActive turns positions back into names. exchangeOthers pairs this array by position with
// its own array of index pointers, so both must keep the order variable, gravity, recovery.
constexpr int kLists[3] = {1046, 1050, 1051};

// The position of the last name equal to the wanted one, else 0.
std::int32_t lastMatch(const std::vector<std::string>& names, const std::string& wanted)
{
    // Starting at 0 means an unknown name selects the first entry. For {"Au", "Cu", "Au"} and "Au"
    // the loop ends with 2.
    std::int32_t found = 0;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == wanted)
            found = static_cast<std::int32_t>(i);
    return found;
}

} // namespace

DialogKrigeVariable::DialogKrigeVariable() : ExchangePage("Variable", 144)
{
}

void DialogKrigeVariable::OnInitDialog()
{
    using namespace dialtrix::layout;
    auto* layout = new QVBoxLayout(this);
    auto* use = group(this, "Variable to Use");
    auto* form = new QFormLayout(use);
    form->addRow(label(use, "Variable"), dropList(use, 1046));
    form->addRow(label(use, "Default Value"), lineEdit(use, 1047));
    form->addRow(label(use, "Minimum Value"), lineEdit(use, 1048));
    form->addRow(label(use, "Maximum Value"), lineEdit(use, 1049));
    layout->addWidget(use);
    auto* gravity = group(this, "Specific Gravity Variable", 1061);
    auto* gravityForm = new QFormLayout(gravity);
    gravityForm->addRow(label(gravity, "Specific Gravity", 1062), dropList(gravity, 1050));
    layout->addWidget(gravity);
    auto* recovery = group(this, "Recovery Variable", 1063);
    auto* recoveryForm = new QFormLayout(recovery);
    recoveryForm->addRow(label(recovery, "Recovery", 1064), dropList(recovery, 1051));
    layout->addWidget(recovery);
    layout->addStretch(1);
    ExchangePage::OnInitDialog();
}

bool DialogKrigeVariable::OnSetActive()
{
    variableIndex = gravityIndex = recoveryIndex = 0;
    QStringList items;
    for (const std::string& name : names)
        items << QString::fromStdString(name);
    // All three lists are refilled on each activation, so a changed set of names is picked up. The
    // indices must be set after this and before UpdateData(false), which shows them.
    for (int id : kLists) {
        auto* list = control<QComboBox>(id);
        list->clear();
        list->addItems(items);
    }
    variableIndex = lastMatch(names, variable);
    gravityIndex = lastMatch(names, gravityVariable);
    recoveryIndex = lastMatch(names, recoveryVariable);
    UpdateData(false);
    // The group boxes and labels are hidden along with the lists. Hidden lists are still filled
    // and read back.
    for (int id : {1050, 1051, 1061, 1062, 1063, 1064})
        control(id)->setVisible(showGravityAndRecovery);
    return ExchangePage::OnSetActive();
}

bool DialogKrigeVariable::OnKillActive()
{
    if (!UpdateData(true))
        return false;
    // An index outside the names, such as the -1 of an empty list, leaves the stored name as it
    // was.
    const auto at = [this](std::int32_t index, std::string& name) {
        if (index >= 0 && static_cast<std::size_t>(index) < names.size())
            name = names[static_cast<std::size_t>(index)];
    };
    at(variableIndex, variable);
    at(gravityIndex, gravityVariable);
    at(recoveryIndex, recoveryVariable);
    return true;
}

void DialogKrigeVariable::bindNumbers(platform::DataExchange& exchange)
{
    exchange.bind(edit(1047), defaultValue);
    exchange.bind(edit(1048), minimumValue);
    exchange.bind(edit(1049), maximumValue);
}

void DialogKrigeVariable::exchangeOthers(bool save)
{
    std::int32_t* indices[3] = {&variableIndex, &gravityIndex, &recoveryIndex};
    for (int i = 0; i < 3; ++i) {
        auto* list = control<QComboBox>(kLists[i]);
        if (save)
            *indices[i] = list->currentIndex();
        else
            list->setCurrentIndex(*indices[i]);
    }
}
