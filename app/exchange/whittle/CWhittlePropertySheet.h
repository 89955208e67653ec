// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exchange/WhittleExportSettings.h"

#include "propsheet/CPropertySheet.h"

#include <string>
#include <vector>

class QWidget;

// A sheet of Whittle settings pages: its pages read and write only the
// sheet's working copy, which the caller fills before and takes after OK.
class CWhittlePropertySheet : public propsheet::CPropertySheet {
    Q_OBJECT
public:
    explicit CWhittlePropertySheet(const std::string& caption);

    WhittleExportSettings m_settings;
};

// Opens the formula dialog on a formula with the given variable names; on
// OK the typed text and its compiled record replace text and record.
bool EditWhittleFormula(QWidget* parent, const std::vector<std::string>& names, std::string& text, Rpns& record);

// The names of the program's envelopes, in collection order.
std::vector<std::string> WhittleEnvelopeNames();
