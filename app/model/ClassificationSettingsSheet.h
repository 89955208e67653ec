// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/CClassesDefinePage.h"
#include "model/CClassesPropertySheet.h"
#include "model/CClassesSelectPage.h"
#include "model/CEstimateEnvPage.h"
#include "model/CEstimateEnvPriorityPage.h"
#include "model/CEstimateExtentsPage.h"
#include "model/CEstimateSeamPage.h"
#include "model/CEstimateSeamPriorityPage.h"
#include "model/CEstimateSurfacePage.h"
#include "model/CEstimateTaggingPage.h"

#include "project/ListChange.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class QWidget;

// "Classification Settings": the class rules with the rules a run uses in
// priority order, and the estimation sheet's pages for the blocks to
// classify (extents, envelopes, seams and their priorities), the surfaces
// and the composites that count. Fill loads the working copies and every
// page from the project; WriteBack stores them after OK. A page never
// shown keeps what Fill gave it.
class ClassificationSettingsSheet {
public:
    explicit ClassificationSettingsSheet(QWidget* parent = nullptr);

    void Fill();
    // Also makes whatever holds a selected rule (the stored blocks' classes,
    // the report's class columns) follow the selected rules' change.
    // The colour bins on a class label follow its rule. Returns what to
    // tell of it: the blocks that lost their class, the bins emptied with
    // their rule; empty when there is nothing to tell.
    std::string WriteBack();

    // How the selected rules changed: each old one to the new one of its
    // name, unless no rule of its name is selected now or the rule of its
    // name was removed in this visit (removed): a rule of that name now is
    // a new rule.
    // How the rules' class labels changed: each rule's old label to its
    // new one, as SelectedChange follows the rules.
    static ListChange LabelChange(const std::vector<BlockClassification>& before,
                                  const std::vector<BlockClassification>& after,
                                  const std::set<std::string>& removed);
    static ListChange SelectedChange(const std::vector<BlockClassification>& before,
                                     const std::vector<BlockClassification>& after,
                                     const std::set<std::string>& removed);

    // Declared first, so that the pages leave it before it goes.
    CClassesPropertySheet sheet;
    CClassesDefinePage define{&sheet};
    CClassesSelectPage select{&sheet};
    CEstimateExtentsPage extents;
    CEstimateSurfacePage surfaces;
    CEstimateTaggingPage composites;
    CEstimateEnvPage envelopes;
    CEstimateEnvPriorityPage envelopePriority;
    CEstimateSeamPage seams;
    CEstimateSeamPriorityPage seamPriority;

private:
    void AddPages();
};
