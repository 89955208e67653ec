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
