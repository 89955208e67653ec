// SPDX-License-Identifier: GPL-3.0-or-later
// The sheets of the script estimators: "Estimation By Script Parameters"
// and "Classification By Script Parameters". Both hold a working copy of
// the estimator's method, script, search and variable fields, show the
// "Method" page and the pages four flags select (block grid, search,
// envelopes, variable), and after OK write back what the flags select and
// always the method, the script and the search parameters.
#pragma once

#include "dialogs/estimation/DialogScriptMethod.h"
#include "dialogs/estimation/EstimationPageValues.h"

#include "propsheet/CPropertySheet.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class DialogKrigeEllipsoid;
class DialogKrigeEnvelope;
class DialogKrigeGrid;
class DialogKrigeVariable;
class GeoBlocksGrid;
class GeoClassificationByScript;
class GeoEllipsoid;
class GeoEstimationByScript;

class DialogScriptSheet : public propsheet::CPropertySheet {
    Q_OBJECT
public:
    enum Flag { GridFlag, EllipsoidFlag, EnvelopesFlag, VariableFlag };

    ~DialogScriptSheet() override;

    // The pages in their order; then DoModal; after OK collect and store.
    void buildPages();
    void collect();
    void store();

    DialogScriptMethod* methodPage() const { return m_method.get(); }
    DialogKrigeGrid* gridPage() const { return m_grid.get(); }
    DialogKrigeEllipsoid* ellipsoidPage() const { return m_ellipsoid.get(); }
    DialogKrigeEnvelope* envelopePage() const { return m_envelope.get(); }
    DialogKrigeVariable* variablePage() const { return m_variable.get(); }

protected:
    DialogScriptSheet(const std::string& caption, GeoEstimationByScript* estimator, const bool* flags,
                      std::unique_ptr<DialogScriptMethod> method, QWidget* parent);

    // The method values between the estimator and the page.
    virtual void loadMethod() = 0;
    virtual void storeMethod() = 0;

    GeoEstimationByScript* m_estimator;
    std::int32_t m_methodCode = 0;
    double m_p1 = 0.0;
    double m_p2 = 0.0;
    double m_p3 = 0.0;
    std::string m_script;
    std::unique_ptr<DialogScriptMethod> m_method;

private:
    void load();

    std::array<bool, 4> m_flags{};
    SearchValues m_search;
    std::string m_estimationEnvelope;
    std::string m_screeningEnvelope;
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

class DialogScriptEstimationSheet : public DialogScriptSheet {
    Q_OBJECT
public:
    DialogScriptEstimationSheet(GeoEstimationByScript* estimator, const bool* flags, QWidget* parent = nullptr);

protected:
    void loadMethod() override;
    void storeMethod() override;
};

class DialogScriptClassificationSheet : public DialogScriptSheet {
    Q_OBJECT
public:
    DialogScriptClassificationSheet(GeoClassificationByScript* estimator, const bool* flags,
                                    QWidget* parent = nullptr);

protected:
    void loadMethod() override;
    void storeMethod() override;
};
