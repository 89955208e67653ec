// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/EstimatorSheets.h"

#include "dialogs/KrigeWrapperDialog.h"
#include "dialogs/ScriptEstimationWrapperDialog.h"
#include "domain/estimation/GeoClassificationByScript.h"
#include "domain/estimation/GeoKriging.h"

#include <sstream>

namespace {

// The object's stored settings, to tell an OK that changed them.
std::string storedForm(GeoStream& object)
{
    // A binary stream keeps the serialized bytes as they are, so the two forms compare byte for
    // byte.
    std::stringstream out(std::ios::in | std::ios::out | std::ios::binary);
    object.serialize(&out, false, false);
    return out.str();
}

// Compares the stored form before and after the sheet, so an OK that changes no stored setting
// answers false.
template <typename Wrapper, typename Object, std::size_t N>
bool showSheet(Object& object, const std::array<bool, N>& flags)
{
    const std::string before = storedForm(object);
    // edit takes a plain bool pointer and the caller's flags are const, so it gets a copy.
    std::array<bool, N> passed = flags;
    Wrapper wrapper(&object);
    wrapper.edit(passed.data());
    return storedForm(object) != before;
}

} // namespace

EstimatorSheets& theEstimatorSheets()
{
    // Its functions start empty, and calling one before InstallEstimatorSheets throws
    // std::bad_function_call.
    static EstimatorSheets sheets;
    return sheets;
}

void InstallEstimatorSheets()
{
    EstimatorSheets& sheets = theEstimatorSheets();
    sheets.kriging = &showSheet<KrigeWrapperDialog, GeoKriging, 6>;
    sheets.estimation = &showSheet<ScriptEstimationWrapperDialog, GeoEstimationByScript, 4>;
    sheets.classification = &showSheet<ScriptClassificationWrapperDialog, GeoClassificationByScript, 4>;
}
