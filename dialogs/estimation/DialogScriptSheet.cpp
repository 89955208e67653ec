// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/estimation/DialogScriptSheet.h"

#include "dialogs/estimation/DialogKrigeEllipsoid.h"
#include "dialogs/estimation/DialogKrigeEnvelope.h"
#include "dialogs/estimation/DialogKrigeGrid.h"
#include "dialogs/estimation/DialogKrigeVariable.h"

#include "domain/envelopes/GeoEnvelopesSet.h"
#include "domain/estimation/GeoClassificationByScript.h"
#include "domain/estimation/GeoEstimationByScript.h"

DialogScriptSheet::DialogScriptSheet(const std::string& caption, GeoEstimationByScript* estimator, const bool* flags,
                                     std::unique_ptr<DialogScriptMethod> method, QWidget* parent)
    : propsheet::CPropertySheet(caption, parent), m_estimator(estimator), m_method(std::move(method))
{
    setApplyButtonShown(false);
    setHelpButtonShown(false);
    for (std::size_t i = 0; i < m_flags.size(); ++i)
        m_flags[i] = flags[i];
    if (m_flags[GridFlag])
        m_gridCopy = cloneOf(estimator->getGrid());
    if (m_flags[EllipsoidFlag])
        m_ellipsoidCopy = cloneOf(estimator->getEllipsoid());
    load();
}

DialogScriptSheet::~DialogScriptSheet() = default;

void DialogScriptSheet::load()
{
    GeoEstimationByScript& e = *m_estimator;
    m_methodCode = e.getMethod(&m_p1, &m_p2, &m_p3);
    m_script = e.getScript();
    m_search = searchValuesOf(e);
    m_estimationEnvelope = e.getEstimationEnvelopeName();
    m_screeningEnvelope = e.getScreeningEnvelopeName();
    // The envelope selection works on the estimator's own grid.
    if (GeoEnvelopesSet* master = GeoEnvelopesSet::getMaster(nullptr))
        master->setGridModel(e.getGrid());
    m_names = e.getAssayNames();
    m_assay = e.getAssayToEstimateName();
    m_density = e.getAssayDensityName();
    m_recovery = e.getAssayRecoveryName();
    m_default = e.getAssayDefaultValue();
    e.getAssayWindow(&m_minimum, &m_maximum);
}

void DialogScriptSheet::buildPages()
{
    m_method->script = m_script;
    m_method->engine = m_estimator->getEngine();
    m_method->context = m_estimator->getContext();
    m_method->method = m_methodCode;
    loadMethod();
    AddPage(m_method.get());
    if (m_gridCopy) {
        m_grid = std::make_unique<DialogKrigeGrid>();
        loadGridPage(*m_grid, *m_gridCopy);
        AddPage(m_grid.get());
    }
    if (m_ellipsoidCopy) {
        m_ellipsoid = std::make_unique<DialogKrigeEllipsoid>();
        loadSearchPage(*m_ellipsoid, *m_ellipsoidCopy, m_search);
        AddPage(m_ellipsoid.get());
    }
    if (m_flags[EnvelopesFlag]) {
        m_envelope = std::make_unique<DialogKrigeEnvelope>();
        m_envelope->estimationEnvelope = m_estimationEnvelope;
        m_envelope->screeningEnvelope = m_screeningEnvelope;
        AddPage(m_envelope.get());
    }
    if (m_flags[VariableFlag]) {
        m_variable = std::make_unique<DialogKrigeVariable>();
        m_variable->names = m_names;
        m_variable->variable = m_assay;
        m_variable->gravityVariable = m_density;
        m_variable->recoveryVariable = m_recovery;
        m_variable->defaultValue = m_default;
        m_variable->minimumValue = m_minimum;
        m_variable->maximumValue = m_maximum;
        AddPage(m_variable.get());
    }
}

void DialogScriptSheet::collect()
{
    m_methodCode = m_method->method;
    m_script = m_method->script;
    storeMethod();
    if (m_grid)
        storeGridPage(*m_grid, *m_gridCopy);
    if (m_ellipsoid)
        storeSearchPage(*m_ellipsoid, *m_ellipsoidCopy, m_search);
    if (m_envelope) {
        m_estimationEnvelope = m_envelope->estimationEnvelope;
        m_screeningEnvelope = m_envelope->screeningEnvelope;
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

void DialogScriptSheet::store()
{
    GeoEstimationByScript& e = *m_estimator;
    if (m_flags[GridFlag] && m_gridCopy)
        e.setGrid(*m_gridCopy);
    if (m_flags[EllipsoidFlag] && m_ellipsoidCopy)
        e.setEllipsoid(*m_ellipsoidCopy);
    if (m_flags[EnvelopesFlag]) {
        e.setEstimationEnvelope(m_estimationEnvelope);
        e.setScreeningEnvelope(m_screeningEnvelope);
    }
    if (m_flags[VariableFlag]) {
        e.setAssayToEstimate(m_assay);
        e.setAssayDensity(m_density);
        e.setAssayRecovery(m_recovery);
        e.setAssayDefaultValue(m_default);
        e.setAssayWindow(m_minimum, m_maximum);
    }
    e.setMethod(m_methodCode, m_p1, m_p2, m_p3);
    e.setScript(m_script);
    storeSearchParameters(e, m_search);
}

// ---- estimation ----

DialogScriptEstimationSheet::DialogScriptEstimationSheet(GeoEstimationByScript* estimator, const bool* flags,
                                                         QWidget* parent)
    : DialogScriptSheet("Estimation By Script Parameters", estimator, flags,
                        std::make_unique<DialogScriptEstimationSettings>(), parent)
{
}

void DialogScriptEstimationSheet::loadMethod()
{
    auto& page = static_cast<DialogScriptEstimationSettings&>(*m_method);
    page.exponent = m_p1;
    // The weighting code is stored as a double; the page shows code - 1.
    // (truncated); a code no whole number holds shows as the first weighting.
    const bool whole = m_p2 > -1e9 && m_p2 < 1e9;
    page.weightingIndex = whole ? static_cast<std::int32_t>(m_p2) - 1 : 0;
}

void DialogScriptEstimationSheet::storeMethod()
{
    const auto& page = static_cast<const DialogScriptEstimationSettings&>(*m_method);
    m_p1 = page.exponent;
    m_p2 = static_cast<double>(page.weightingIndex + 1);
}

// ---- classification ----

DialogScriptClassificationSheet::DialogScriptClassificationSheet(GeoClassificationByScript* estimator,
                                                                 const bool* flags, QWidget* parent)
    : DialogScriptSheet("Classification By Script Parameters", estimator, flags,
                        std::make_unique<DialogScriptClassificationSettings>(), parent)
{
}

void DialogScriptClassificationSheet::loadMethod()
{
    static_cast<DialogScriptClassificationSettings&>(*m_method).indicatedSize = m_p1;
}

void DialogScriptClassificationSheet::storeMethod()
{
    m_p1 = static_cast<const DialogScriptClassificationSettings&>(*m_method).indicatedSize;
}
