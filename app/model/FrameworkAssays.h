// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "project/ListChange.h"

class GeoEstimationAlgorithm;

// Makes the loaded variables, in definition order, the estimator's assay
// list; the selected, gravity and recovery assays keep their names and so
// are found again among the variables that bear them. With selectFirst the
// first loaded variable becomes the selected assay when no assay of the list
// is selected.
void SetLoadedAssays(GeoEstimationAlgorithm& estimator, bool selectFirst);

// The loaded variables changed in one edit: the kriging, script estimation
// and script classification objects hold them by name (their assay lists
// and their selected, gravity and recovery assays), and each name follows
// its variable: a renamed one is renamed there, one that went is none. The
// settings whose shown choice became none are returned, for the words that
// tell the user.
ClearedChoices FollowFrameworkAssays(const ListChange& loaded);

// The estimation and classification scripts the user wrote read loaded
// variables by name, and cannot be rewritten for the user: the settings
// that run such a script (not a ready-made one) holding, as a word, the
// old name of a loaded variable that the edit renamed or removed, each
// with those names and what became of them ("Estimation By Script
// Settings (\"Cu\" now \"Copper\")"), for the words that tell the user.
ClearedChoices ScriptsNamingOldNames(const ListChange& loaded);
