// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/estimation/EstimationSheetPages.h"

#include "dialogs/estimation/DialogKrigeEllipsoid.h"
#include "dialogs/estimation/DialogKrigeEnvelope.h"
#include "dialogs/estimation/DialogKrigeGrid.h"
#include "dialogs/estimation/DialogKrigeVariable.h"

#include "propsheet/CPropertySheet.h"

#include "domain/envelopes/GeoEnvelopesSet.h"
#include "domain/estimation/GeoEstimationAlgorithm.h"

// Supplies the grid, search, envelope and variable pages that estimation sheets share, and holds
// their values between the estimator and the pages. The constructor copies the settings out of the
// estimator, the two add functions create and fill the selected pages, collect copies the pages
// back into the members, and store writes the members to an estimator. Since pages edit copies,
// the estimator's settings stay as they were until store is called. collect has to run before
// store, or the edits are not included.
EstimationSheetPages::EstimationSheetPages(const GeoEstimationAlgorithm& estimator, Selection selection)
    : m_selection(selection)
{
    // Only a selected part is cloned. A null copy later means that no page is created for it and
    // nothing is written back.
    if (selection.grid)
        m_gridCopy = cloneOf(estimator.getGrid());
    if (selection.ellipsoid)
        m_ellipsoidCopy = cloneOf(estimator.getEllipsoid());
    m_search = searchValuesOf(estimator);
    m_estimationEnvelope = estimator.getEstimationEnvelopeName();
    m_screeningEnvelope = estimator.getScreeningEnvelopeName();
    m_missingEstimationEnvelope = estimator.getMissingEstimationEnvelope();
    m_missingScreeningEnvelope = estimator.getMissingScreeningEnvelope();
    // The master envelope set, if there is one, is given the estimator's own grid, not the copy
    // being edited. This happens on construction, whether or not the envelope page is selected.
    if (GeoEnvelopesSet* master = GeoEnvelopesSet::getMaster(nullptr))
        master->setGridModel(estimator.getGrid());
    m_names = estimator.getAssayNames();
    m_assay = estimator.getAssayToEstimateName();
    m_density = estimator.getAssayDensityName();
    m_recovery = estimator.getAssayRecoveryName();
    m_default = estimator.getAssayDefaultValue();
    estimator.getAssayWindow(&m_minimum, &m_maximum);
}

EstimationSheetPages::~EstimationSheetPages() = default;

void EstimationSheetPages::addGridAndSearch(propsheet::CPropertySheet& sheet)
{
    // Testing the copy instead of the selection also covers a selected grid that gave no copy.
    // collect relies on this: a grid page exists only where there is a copy to store into, and the
    // ellipsoid below follows the same rule.
    if (m_gridCopy) {
        m_grid = std::make_unique<DialogKrigeGrid>();
        loadGridPage(*m_grid, *m_gridCopy);
        // The sheet gets a plain pointer and the unique_ptr member keeps the page, so this object
        // must outlive the sheet's use of its pages.
        sheet.AddPage(m_grid.get());
    }
    if (m_ellipsoidCopy) {
        m_ellipsoid = std::make_unique<DialogKrigeEllipsoid>();
        loadSearchPage(*m_ellipsoid, *m_ellipsoidCopy, m_search);
        sheet.AddPage(m_ellipsoid.get());
    }
}

void EstimationSheetPages::addEnvelopesAndVariable(propsheet::CPropertySheet& sheet)
{
    if (m_selection.envelopes) {
        m_envelope = std::make_unique<DialogKrigeEnvelope>();
        m_envelope->estimationEnvelope = m_estimationEnvelope;
        m_envelope->screeningEnvelope = m_screeningEnvelope;
        m_envelope->missingEstimationEnvelope = m_missingEstimationEnvelope;
        m_envelope->missingScreeningEnvelope = m_missingScreeningEnvelope;
        sheet.AddPage(m_envelope.get());
    }
    if (m_selection.variable) {
        m_variable = std::make_unique<DialogKrigeVariable>();
        // This must be set before the page becomes active, because that is when it shows or hides
        // its gravity and recovery lists.
        m_variable->showGravityAndRecovery = m_selection.gravityAndRecovery;
        m_variable->names = m_names;
        m_variable->variable = m_assay;
        m_variable->gravityVariable = m_density;
        m_variable->recoveryVariable = m_recovery;
        m_variable->defaultValue = m_default;
        m_variable->minimumValue = m_minimum;
        m_variable->maximumValue = m_maximum;
        sheet.AddPage(m_variable.get());
    }
}

void EstimationSheetPages::collect()
{
    // Each page is tested because the add functions create only the selected ones. Without a page,
    // the members keep what the constructor read.
    if (m_grid)
        storeGridPage(*m_grid, *m_gridCopy);
    if (m_ellipsoid)
        storeSearchPage(*m_ellipsoid, *m_ellipsoidCopy, m_search);
    if (m_envelope) {
        m_estimationEnvelope = m_envelope->estimationEnvelope;
        m_screeningEnvelope = m_envelope->screeningEnvelope;
        // The missing references come back from the page together with the names, since store
        // decides by them whether a name may be written.
        m_missingEstimationEnvelope = m_envelope->missingEstimationEnvelope;
        m_missingScreeningEnvelope = m_envelope->missingScreeningEnvelope;
    }
    if (m_variable) {
        m_assay = m_variable->variable;
        m_density = m_variable->gravityVariable;
        m_recovery = m_variable->recoveryVariable;
        m_default = m_variable->defaultValue;
        m_minimum = m_variable->minimumValue;
        m_maximum = m_variable->maximumValue;
    }
}

void EstimationSheetPages::store(GeoEstimationAlgorithm& estimator) const
{
    if (m_selection.grid && m_gridCopy)
        estimator.setGrid(*m_gridCopy);
    if (m_selection.ellipsoid && m_ellipsoidCopy)
        estimator.setEllipsoid(*m_ellipsoidCopy);
    if (m_selection.envelopes) {
        // A reference whose envelope is missing and was not chosen again
        // stays as it is: the run refuses it by its name. Written as its
        // name, it would take a new envelope of that name.
        if (m_missingEstimationEnvelope.empty())
            estimator.setEstimationEnvelope(m_estimationEnvelope);
        if (m_missingScreeningEnvelope.empty())
            estimator.setScreeningEnvelope(m_screeningEnvelope);
    }
    if (m_selection.variable) {
        estimator.setAssayToEstimate(m_assay);
        // When the page hides gravity and recovery, the estimator's own names for them are left
        // alone, even though the hidden lists were read back.
        if (m_selection.gravityAndRecovery) {
            estimator.setAssayDensity(m_density);
            estimator.setAssayRecovery(m_recovery);
        }
        estimator.setAssayWindow(m_minimum, m_maximum);
        estimator.setAssayDefaultValue(m_default);
    }
    // Written whether or not the search page was selected. Without that page m_search still holds
    // the values read by the constructor.
    storeSearchParameters(estimator, m_search);
}
