// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/estimation/DialogScriptSheet.h"

#include "domain/estimation/GeoClassificationByScript.h"
#include "domain/estimation/GeoEstimationByScript.h"

namespace {

// Carries the settings of a script estimator through a property sheet and back. The constructor
// takes the method code, its three parameters and the script from the estimator, buildPages hands
// them to the pages, collect reads the pages back, and store writes to the estimator. Grid,
// search, envelope and variable values take the same path through m_shared. The derived sheets
// supply the method page and translate the parameters in loadMethod and storeMethod. The flags
// array is indexed by the sheet's flag constants, and gravity and recovery are always selected
// here.
EstimationSheetPages::Selection selectionOf(const bool* flags)
{
    EstimationSheetPages::Selection selection;
    selection.grid = flags[DialogScriptSheet::GridFlag];
    selection.ellipsoid = flags[DialogScriptSheet::EllipsoidFlag];
    selection.envelopes = flags[DialogScriptSheet::EnvelopesFlag];
    selection.variable = flags[DialogScriptSheet::VariableFlag];
    selection.gravityAndRecovery = true;
    return selection;
}

} // namespace

DialogScriptSheet::DialogScriptSheet(const std::string& caption, GeoEstimationByScript* estimator, const bool* flags,
                                     std::unique_ptr<DialogScriptMethod> method, QWidget* parent)
    : propsheet::CPropertySheet(caption, parent), m_estimator(estimator), m_method(std::move(method)),
      m_shared(*estimator, selectionOf(flags))
{
    setApplyButtonShown(false);
    setHelpButtonShown(false);
    // estimator is used without a test, here and in the initialisers, so it must not be null.
    // Parameters that a derived sheet does not translate, such as m_p3, go back to setMethod as
    // they were read.
    m_methodCode = estimator->getMethod(&m_p1, &m_p2, &m_p3);
    m_script = estimator->getScript();
}

DialogScriptSheet::~DialogScriptSheet() = default;

void DialogScriptSheet::buildPages()
{
    m_method->script = m_script;
    m_method->engine = m_estimator->getEngine();
    m_method->context = m_estimator->getContext();
    m_method->method = m_methodCode;
    loadMethod();
    // The sheet receives a plain pointer while m_method keeps ownership. The page is filled before
    // it is added, and it comes first in the sheet.
    AddPage(m_method.get());
    m_shared.addGridAndSearch(*this);
    m_shared.addEnvelopesAndVariable(*this);
}

void DialogScriptSheet::collect()
{
    m_methodCode = m_method->method;
    m_script = m_method->script;
    storeMethod();
    m_shared.collect();
}

void DialogScriptSheet::store()
{
    m_shared.store(*m_estimator); // with the search parameters
    m_estimator->setMethod(m_methodCode, m_p1, m_p2, m_p3);
    m_estimator->setScript(m_script);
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
    // The cast is valid because this class's constructor creates exactly this page type.
    auto& page = static_cast<DialogScriptEstimationSettings&>(*m_method);
    page.exponent = m_p1;
    // The weighting code is stored as a double; the page shows code - 1.
    // (truncated); a code no whole number holds shows as the first weighting.
    const bool whole = m_p2 > -1e9 && m_p2 < 1e9;
    // Checking the range first avoids converting a double that an integer cannot hold, and NaN
    // fails the check as well. A code of 3.0 gives index 2, and 2.7 is cut to 2 and gives 1. A
    // code of 0 gives -1, which the page resets to 0 when it is initialised.
    page.weightingIndex = whole ? static_cast<std::int32_t>(m_p2) - 1 : 0;
}

void DialogScriptEstimationSheet::storeMethod()
{
    const auto& page = static_cast<const DialogScriptEstimationSettings&>(*m_method);
    m_p1 = page.exponent;
    // Reverses loadMethod, so index 2 is stored as 3.0.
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
