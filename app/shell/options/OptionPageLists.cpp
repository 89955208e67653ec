// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/options/OptionPageLists.h"

#include "model/CalculatedField.h"
#include "model/CompositeModel.h"
#include "objects/CFigureModifyDialog.h"
#include "project/CProjectSettings.h"

#include <QComboBox>
#include <QPushButton>

#include <algorithm>
#include <cstdio>

// These helpers build a named button, fill and select in the render-mode list, format numbers and
// run the grade edits. ModifyReserveValues does the bulk of the work: it sizes both vectors to the
// composite model's counts, asks for each loaded grade in turn, gathers the answers in one value
// array and evaluates the calculated fields over it. The model and the project settings are
// program-wide, so the counts, names and formulas are those in force at the call. FillRenderModes
// has to run before SelectIndex, which checks its index against the entries present.
QPushButton* OptionButton(QWidget* parent, const char* text, const char* id)
{
    auto* b = new QPushButton(QString::fromLatin1(text), parent);
    b->setObjectName(QString::fromLatin1(id));
    return b;
}

void FillRenderModes(QComboBox* list)
{
    list->clear();
    list->addItems({QStringLiteral("Lines Only"), QStringLiteral("No Shading"), QStringLiteral("Flat Shading"),
                    QStringLiteral("Gouraud Shading"), QStringLiteral("Phong Shading")});
}

void SelectIndex(QComboBox* list, int index)
{
    // With the five render modes, 4 selects the last entry, while 5 or -3 becomes -1, which clears
    // the selection.
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

QString FourDecimals(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.4f", value);
    return QString::fromLatin1(text);
}

void ModifyReserveValues(QWidget* parent, std::vector<double>& grades, std::vector<double>& calculated,
                         double volume, double& totalTonnage)
{
    const CompositeModel& composites = theCompositeModel();
    // Clamped before the cast, since a negative count would turn into a huge unsigned size.
    const auto loaded = static_cast<std::size_t>(std::max(0, composites.loadedCount));
    const auto calc = static_cast<std::size_t>(std::max(0, composites.calculatedCount));
    // A record older than the variables has room made for them.
    if (grades.size() < loaded)
        grades.resize(loaded, 0.0);
    if (calculated.size() < calc)
        calculated.resize(calc, 0.0);
    std::vector<std::string> names;
    std::vector<bool> calculatedFlags;
    composites.GetVariableNames(names, calculatedFlags);
    // Sized by the larger of the two counts, so that index loaded + j below stays in range even
    // when fewer names come back.
    std::vector<double> values(std::max(names.size(), loaded + calc), 0.0);
    for (std::size_t i = 0; i < loaded; ++i) {
        const std::size_t field = i + CompositeModel::kFixedFields;
        const std::string name = field < composites.fieldNames.size() ? composites.fieldNames[field] : std::string();
        CFigureModifyDialog dialog(parent);
        dialog.m_strCurrentLabel = "Current value for " + name;
        dialog.m_strNewLabel = "Modified value for " + name;
        dialog.m_dCurrentValue = grades[i];
        dialog.m_dNewValue = grades[i];
        // Cancel stores the value the dialog was given: the old one, not
        // its rounding to six decimals.
        if (dialog.DoModal() == QDialog::Accepted)
            grades[i] = dialog.m_dNewValue;
        values[i] = grades[i];
    }
    const CProjectSettings& ps = theProjectSettings();
    // With a volume of 100 and a gravity grade of 2.7 the tonnage becomes 270; without a valid
    // loaded variable the caller's tonnage stays as it was.
    if (ps.m_bVariableSG == 1 && ps.m_nSGVariable >= 0 && static_cast<std::size_t>(ps.m_nSGVariable) < loaded)
        totalTonnage = volume * grades[static_cast<std::size_t>(ps.m_nSGVariable)];
    for (std::size_t j = 0; j < calc && j < composites.compiledFormulas.size(); ++j) {
        int status = 0;
        const double def = j < composites.calcDefaultValues.size() ? composites.calcDefaultValues[j] : 0.0;
        calculated[j] = EvaluateCalculatedField(def, names, calculatedFlags, values, composites.compiledFormulas[j],
                                                status);
        // Stored behind the loaded grades, so that later formulas are handed this result; fields
        // not yet evaluated still hold 0.
        values[loaded + j] = calculated[j];
    }
    reportScriptErrors = false;
}
