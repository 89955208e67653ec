// SPDX-License-Identifier: GPL-3.0-or-later
// The sheets of the script estimators: "Estimation By Script Parameters"
// and "Classification By Script Parameters". Both hold a working copy of
// the estimator's method, script, search and variable fields, show the
// "Method" page and the pages four flags select (block grid, search,
// envelopes, variable), and after OK write back what the flags select and
// always the method, the script and the search parameters.
#pragma once

#include "dialogs/estimation/DialogScriptMethod.h"
#include "dialogs/estimation/EstimationSheetPages.h"

#include "propsheet/CPropertySheet.h"

#include <memory>
#include <string>
#include <vector>

class DialogKrigeEllipsoid;
class DialogKrigeEnvelope;
class DialogKrigeGrid;
class DialogKrigeVariable;
class GeoClassificationByScript;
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
    DialogKrigeGrid* gridPage() const { return m_shared.gridPage(); }
    DialogKrigeEllipsoid* ellipsoidPage() const { return m_shared.ellipsoidPage(); }
    DialogKrigeEnvelope* envelopePage() const { return m_shared.envelopePage(); }
    DialogKrigeVariable* variablePage() const { return m_shared.variablePage(); }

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
    // Block grid, search, envelopes and variable.
    EstimationSheetPages m_shared;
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
