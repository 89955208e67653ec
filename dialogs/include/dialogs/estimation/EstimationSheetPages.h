// SPDX-License-Identifier: GPL-3.0-or-later
// The pages every estimation sheet shares ("Block Grid", "Search",
// "Envelopes", "Variable") with the part of the working copy they edit:
// loaded from the estimator, handed to the pages the flags select, collected
// after OK and written back, the search parameters always.
#pragma once

#include "dialogs/estimation/EstimationPageValues.h"

#include <memory>
#include <string>
#include <vector>

namespace propsheet {
class CPropertySheet;
}
class DialogKrigeEllipsoid;
class DialogKrigeEnvelope;
class DialogKrigeGrid;
class DialogKrigeVariable;
class GeoBlocksGrid;
class GeoEllipsoid;
class GeoEstimationAlgorithm;

class EstimationSheetPages {
public:
    struct Selection {
        bool grid = false;
        bool ellipsoid = false;
        bool envelopes = false;
        bool variable = false;
        // The "Variable" page's specific-gravity and recovery choices.
        bool gravityAndRecovery = false;
    };

    // Loads the working copy and gives the master envelope set the
    // estimator's own grid, on which the envelope selection works.
    EstimationSheetPages(const GeoEstimationAlgorithm& estimator, Selection selection);
    ~EstimationSheetPages();

    // The pages in the sheets' order; the kriging sheet puts its
    // "Variograms" page between the two calls.
    void addGridAndSearch(propsheet::CPropertySheet& sheet);
    void addEnvelopesAndVariable(propsheet::CPropertySheet& sheet);
    void collect();
    void store(GeoEstimationAlgorithm& estimator) const;

    DialogKrigeGrid* gridPage() const { return m_grid.get(); }
    DialogKrigeEllipsoid* ellipsoidPage() const { return m_ellipsoid.get(); }
    DialogKrigeEnvelope* envelopePage() const { return m_envelope.get(); }
    DialogKrigeVariable* variablePage() const { return m_variable.get(); }

private:
    Selection m_selection;
    SearchValues m_search;
    std::string m_estimationEnvelope;
    std::string m_screeningEnvelope;
    // The names held whose envelopes the set does not hold.
    std::string m_missingEstimationEnvelope;
    std::string m_missingScreeningEnvelope;
    std::vector<std::string> m_names;
    std::string m_assay;
    std::string m_density;
    std::string m_recovery;
    double m_default = 0.0;
    double m_minimum = 0.0;
    double m_maximum = 0.0;
    std::unique_ptr<GeoBlocksGrid> m_gridCopy;
    std::unique_ptr<GeoEllipsoid> m_ellipsoidCopy;

    std::unique_ptr<DialogKrigeGrid> m_grid;
    std::unique_ptr<DialogKrigeEllipsoid> m_ellipsoid;
    std::unique_ptr<DialogKrigeEnvelope> m_envelope;
    std::unique_ptr<DialogKrigeVariable> m_variable;
};
