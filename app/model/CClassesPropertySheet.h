// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/BlockClassification.h"

#include "propsheet/CPropertySheet.h"

#include <set>
#include <string>
#include <vector>

// "Classification Settings": the sheet with the working copies its two own
// pages edit: all rules, the selected rules in priority order, and the
// rules as they were when the define page was first shown.
class CClassesPropertySheet : public propsheet::CPropertySheet {
    Q_OBJECT
public:
    explicit CClassesPropertySheet(QWidget* parent = nullptr);

    std::vector<BlockClassification> definedClasses;
    std::vector<BlockClassification> selectedClasses;
    std::vector<BlockClassification> initialClasses;
    // The rules the define page removed in this visit, by name: a rule of
    // such a name in the lists now was added after, a new rule.
    std::set<std::string> removedRules;
};
