// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/loaders/LoaderUi.h"

#include "project/CParamsRotation.h"

namespace {

// Supplies the answers the loaders get while no interface is installed, and the switch between
// that state and an installed one. The base class bodies are those answers, so a derived interface
// that overrides only some methods declines in the others. Current() picks the target afresh at
// each call from the one pointer that Install() sets, so a change takes effect with the next
// question. AskRotation goes the same way and treats a missing interface as Cancel.
LoaderUi silentUi;
LoaderUi* installed = nullptr;

} // namespace

bool LoaderUi::BlocksPage(BlockLoadChoice&, const std::vector<std::string>&) { return false; }
bool LoaderUi::CompositesPage(CompositeLoadChoice&, const std::vector<std::string>&) { return false; }
bool LoaderUi::ImportFile(GeoUserFlatFile&, const std::string&, const std::string&) { return false; }
bool LoaderUi::RotationDialog(CParamsRotation&) { return false; }
// With no answer to return, the references are left as passed: a silent load goes on with the
// name, density and colour its caller filled in.
void LoaderUi::EnvelopeProperties(std::string&, float&, std::uint8_t&, std::uint8_t&, std::uint8_t&) {}
std::string LoaderUi::SurfaceFileName() { return {}; }
std::string LoaderUi::OpenFileName(const std::string&, const std::string&) { return {}; }
std::string LoaderUi::SaveFileName(const std::string&, const std::string&, const std::string&) { return {}; }
bool LoaderUi::DatasetWizard(const std::string&, std::vector<DatasetFormatPage>&, bool&) { return false; }
bool LoaderUi::SurfaceExportWizard(SurfaceExportChoice&) { return false; }
bool LoaderUi::FigureFileType(std::int32_t&) { return false; }
bool LoaderUi::FigureExportWizard(std::int32_t&, std::int32_t&, const std::vector<std::string>&, ColumnLayout&, bool&)
{
    return false;
}
bool LoaderUi::EnvelopeDialog(EnvelopeChoice&, const std::vector<std::string>&) { return false; }
bool LoaderUi::EnvelopeExportWizard(std::vector<std::string>&, std::vector<std::string>&, ColumnLayout&, bool&)
{
    return false;
}
bool LoaderUi::SurfaceWizard(SurfaceLoadChoice&, const std::string&, const std::vector<std::string>&, bool)
{
    return false;
}
bool LoaderUi::ConeExportWizard(std::int32_t&, std::int32_t&, const std::vector<std::string>&, ColumnLayout&, bool&,
                                const ConeSample&)
{
    return false;
}
bool LoaderUi::ConeDialog(ConeChoice&, const std::vector<std::string>&) { return false; }
void LoaderUi::Message(const std::string&, Icon) {}
bool LoaderUi::AskYesNo(const std::string&) { return false; }
void LoaderUi::BeginProgress(const std::string&) {}
void LoaderUi::Progress(const std::string&) {}
void LoaderUi::EndProgress() {}

LoaderUi& LoaderUi::Current()
{
    return installed ? *installed : silentUi;
}

void LoaderUi::Install(LoaderUi* ui)
{
    installed = ui;
}


bool AskRotation(CParamsRotation& rotation)
{
    // The dialog works on a copy, so a declined dialog that has already changed values leaves the
    // caller's rotation untouched.
    CParamsRotation edited = rotation;
    if (!LoaderUi::Current().RotationDialog(edited))
        return false;
    // Only these values are carried over; whatever else the dialog changed in the copy is dropped
    // with it.
    rotation.SetInverse(edited.IsInverse());
    rotation.SetAngles(edited.GetTheta(), edited.GetPhi(), edited.GetPsi());
    rotation.SetCentre(edited.GetCentre());
    return true;
}
