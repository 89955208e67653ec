// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class GeoEstimationAlgorithm;

// Makes the loaded variables, in definition order, the estimator's assay
// list; the selected, gravity and recovery assays keep their names and so
// are found again among the variables that bear them. With selectFirst the
// first loaded variable becomes the selected assay when no assay of the list
// is selected.
void SetLoadedAssays(GeoEstimationAlgorithm& estimator, bool selectFirst);
