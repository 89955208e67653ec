// SPDX-License-Identifier: GPL-3.0-or-later
// The peers through which the program edits its script estimators:
// "Estimation By Script Parameters" and "Classification By Script
// Parameters" on copies of the parts four flags select (block grid, search
// ellipsoid, envelopes, variable), written back on OK with the method, the
// script and the search parameters.
#pragma once

#include "dialogs/GeoDialogPeer.h"

class GeoClassificationByScript;
class GeoEstimationByScript;

class ScriptEstimationWrapperDialog : public GeoDialogPeer {
public:
    ScriptEstimationWrapperDialog() = default;
    explicit ScriptEstimationWrapperDialog(GeoEstimationByScript* estimator);
    ScriptEstimationWrapperDialog(const ScriptEstimationWrapperDialog&) = default;
    ScriptEstimationWrapperDialog& operator=(const ScriptEstimationWrapperDialog&) = default;

    using GeoDialogPeer::edit;
    void edit(std::int32_t mode) override; // nothing
    void edit(bool* const flags);

private:
    GeoEstimationByScript* m_estimator = nullptr;
};

class ScriptClassificationWrapperDialog : public GeoDialogPeer {
public:
    ScriptClassificationWrapperDialog() = default;
    explicit ScriptClassificationWrapperDialog(GeoClassificationByScript* estimator);
    ScriptClassificationWrapperDialog(const ScriptClassificationWrapperDialog&) = default;
    ScriptClassificationWrapperDialog& operator=(const ScriptClassificationWrapperDialog&) = default;

    using GeoDialogPeer::edit;
    void edit(std::int32_t mode) override; // nothing
    void edit(bool* const flags);

private:
    GeoClassificationByScript* m_estimator = nullptr;
};
