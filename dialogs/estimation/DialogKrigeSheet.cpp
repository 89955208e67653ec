// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/estimation/DialogKrigeSheet.h"

#include "dialogs/estimation/DialogKrigeEllipsoid.h"
#include "dialogs/estimation/DialogKrigeEnvelope.h"
#include "dialogs/estimation/DialogKrigeGrid.h"
#include "dialogs/estimation/DialogKrigeOutput.h"
#include "dialogs/estimation/DialogKrigeSettings.h"
#include "dialogs/estimation/DialogKrigeVariable.h"
#include "dialogs/estimation/DialogKrigeVariograms.h"
#include "dialogs/estimation/EstimationPageValues.h"

#include "domain/estimation/GeoKriging.h"
#include "domain/framework/GeoDeque.h"
#include "flatfile/GeoUserFlatFile.h"

// Moves the parameters of a GeoKriging object into property pages and back. The constructor loads
// them into members, buildPages copies those to the pages, collect fetches the edited values and
// store writes them to the object, so collect has to run before store. The kriging type and the
// page's choice are coded differently: this function translates on loading, keeping the given page
// code for an unknown type, and krigingTypeOf translates on storing. Cutoffs skip the members and
// live in the settings page throughout.
std::int32_t DialogKrigeSheet::pageCodeOf(std::int32_t krigingType, bool simple, std::int32_t pageCode)
{
    switch (krigingType) {
    case GEO_KRIGING_ORDINARY:
    case GEO_KRIGING_LOGNORMAL:
        return simple ? 1 : 0;
    case GEO_KRIGING_INDICATOR:
        return 2;
    case GEO_KRIGING_REGULAR_MEDIAN_INDICATOR:
    case GEO_KRIGING_NESTED_MEDIAN_INDICATOR:
        return 3;
    default:
        return pageCode;
    }
}

// Simple kriging has no type of its own and is reported through the flag. Page code 1 with
// lognormal gives GEO_KRIGING_LOGNORMAL and simple = true, which pageCodeOf turns back into 1;
// page code 3 with indicatorType 1 gives the nested median type.
std::int32_t DialogKrigeSheet::krigingTypeOf(std::int32_t pageCode, std::int32_t indicatorType, bool lognormal,
                                             bool* simple)
{
    *simple = false;
    std::int32_t type = GEO_KRIGING_ORDINARY;
    switch (pageCode) {
    case 1:
        *simple = true;
        break;
    case 2:
        type = GEO_KRIGING_INDICATOR;
        break;
    case 3:
        type = indicatorType != 0 ? GEO_KRIGING_NESTED_MEDIAN_INDICATOR : GEO_KRIGING_REGULAR_MEDIAN_INDICATOR;
        break;
    default:
        break;
    }
    return lognormal ? GEO_KRIGING_LOGNORMAL : type;
}

namespace {

// Picks out the four pages that m_shared handles. The variogram and output flags are left to the
// sheet itself.
EstimationSheetPages::Selection selectionOf(const bool* flags)
{
    EstimationSheetPages::Selection selection;
    selection.grid = flags[DialogKrigeSheet::GridFlag];
    selection.ellipsoid = flags[DialogKrigeSheet::EllipsoidFlag];
    selection.envelopes = flags[DialogKrigeSheet::EnvelopesFlag];
    selection.variable = flags[DialogKrigeSheet::VariableFlag];
    return selection;
}

} // namespace

// kriging must not be null, as it is dereferenced at once, and flags must have at least as many
// entries as m_flags.
DialogKrigeSheet::DialogKrigeSheet(GeoKriging* kriging, const bool* flags, QWidget* parent)
    : propsheet::CPropertySheet("Kriging Parameters", parent), m_kriging(kriging), m_shared(*kriging, selectionOf(flags))
{
    setApplyButtonShown(false);
    setHelpButtonShown(false);
    for (std::size_t i = 0; i < m_flags.size(); ++i)
        m_flags[i] = flags[i];
    // The page edits a copy, so the object's own variogram stays untouched until store. Without
    // the flag or a variogram there is no copy, and buildPages then adds no variogram page.
    if (m_flags[VariogramsFlag] && kriging->getVariogram())
        m_variogramsCopy = cloneOf(*kriging->getVariogram());
    // Has to exist before load, which writes the cutoffs straight into this page.
    m_settings = std::make_unique<DialogKrigeSettings>();
    load();
}

DialogKrigeSheet::~DialogKrigeSheet() = default;

void DialogKrigeSheet::load()
{
    GeoKriging& k = *m_kriging;
    DialogKrigeCutOff& cutOffs = m_settings->cutOffs;
    cutOffs.count = k.getNbUserCutOff();
    // Every slot is loaded, not just the first count ones, so raising the count in the dialog
    // reveals the object's stored values.
    for (int i = 0; i < DialogKrigeCutOff::kMaxCutOffs; ++i)
        cutOffs.values[static_cast<std::size_t>(i)] = k.getUserCutOff(i);
    const std::int32_t type = k.getType();
    m_simple = k.getUseSimpleKriging();
    m_indicatorType = k.getIndicatorType();
    m_pageCode = pageCodeOf(type, m_simple, m_pageCode);
    // The two median types already say regular or nested, so the type overrides the indicator type
    // read above.
    if (type == GEO_KRIGING_REGULAR_MEDIAN_INDICATOR)
        m_indicatorType = 0;
    else if (type == GEO_KRIGING_NESTED_MEDIAN_INDICATOR)
        m_indicatorType = 1;
    m_lognormal = type == GEO_KRIGING_LOGNORMAL;
    m_cutOffType = k.getCutOffType();
    k.getAlgoPrefs(&m_zeroBypass, &m_removeNegatives, &m_fullGrid);
    m_fixedLocalMean = k.getLocalMean();
    m_indicatorCutOff = k.getIndicatorValue();
    m_localMeanFile = k.getLocalMeanFile();
    m_useFixedLocalMean = k.getUseFixedLocalMean();
    m_outputFile = k.getOutputFile();

    // An object without a local-mean file gets the description of one.
    if (m_localMeanFile && m_localMeanFile->getFileName().empty()) {
        const std::string names[] = {"ix", "iy", "iz", "localMean"};
        const long types[] = {2, 2, 2, 3};
        const double missing[] = {GeoKriging::kMissingValue, GeoKriging::kMissingValue, GeoKriging::kMissingValue,
                                  GeoKriging::kMissingValue};
        m_localMeanFile->setFormat(3, 3, 3, 0, 0);
        m_localMeanFile->setMembers(names, types, missing, 4);
    }
}

// Pages are added in a fixed order: settings, grid and search, variograms, envelopes and variable,
// output. The output page comes last because it needs pointers to the settings and variable pages,
// and the latter is fetched after the shared pages were added.
void DialogKrigeSheet::buildPages()
{
    DialogKrigeSettings& s = *m_settings;
    s.pageCode = m_pageCode;
    s.simpleKriging = m_simple;
    s.indicatorType = m_indicatorType;
    s.cutOffType = m_cutOffType;
    s.zeroBypass = m_zeroBypass;
    s.removeNegativeWeights = m_removeNegatives;
    s.fullGrid = m_fullGrid;
    s.fixedLocalMean = m_fixedLocalMean;
    s.indicatorCutOff = m_indicatorCutOff;
    s.lognormal = m_lognormal;
    s.localMeanFile = m_localMeanFile;
    s.localMeanFileName = m_localMeanFile ? m_localMeanFile->getFileName() : std::string();
    s.localMeanSource = m_useFixedLocalMean ? 1 : 0;
    AddPage(m_settings.get());

    m_shared.addGridAndSearch(*this);
    if (m_variogramsCopy) {
        m_variograms = std::make_unique<DialogKrigeVariograms>();
        // The page gets a plain pointer; the copy stays owned by the sheet and must outlive the
        // page's use of it.
        m_variograms->variograms = m_variogramsCopy.get();
        AddPage(m_variograms.get());
    }
    m_shared.addEnvelopesAndVariable(*this);
    if (m_flags[OutputFlag]) {
        m_output = std::make_unique<DialogKrigeOutput>();
        m_output->outputFile = m_outputFile;
        m_output->fileName = m_outputFile ? m_outputFile->getFileName() : std::string();
        m_output->settingsPage = m_settings.get();
        m_output->variablePage = m_shared.variablePage();
        AddPage(m_output.get());
    }
}

// Neither the cutoffs nor the simple kriging flag are fetched: store reads the first from the
// settings page and works out the second from the page code.
void DialogKrigeSheet::collect()
{
    const DialogKrigeSettings& s = *m_settings;
    m_pageCode = s.pageCode;
    m_indicatorType = s.indicatorType;
    m_cutOffType = s.cutOffType;
    m_zeroBypass = s.zeroBypass;
    m_removeNegatives = s.removeNegativeWeights;
    m_fullGrid = s.fullGrid;
    m_fixedLocalMean = s.fixedLocalMean;
    m_indicatorCutOff = s.indicatorCutOff;
    m_lognormal = s.lognormal;
    m_localMeanFile = s.localMeanFile;
    m_useFixedLocalMean = s.localMeanSource == 1;
    m_shared.collect();
    // Without an output page m_outputFile keeps the pointer that load took from the object.
    if (m_output) {
        m_outputFileName = m_output->fileName;
        m_outputFile = m_output->outputFile;
    }
}

void DialogKrigeSheet::store()
{
    GeoKriging& k = *m_kriging;
    m_shared.store(k); // with the search parameters
    if (m_flags[VariogramsFlag] && m_variogramsCopy)
        k.setVariogram(m_variogramsCopy.get());
    // A differing pointer means that "Browse..." built a new description, whose ownership now
    // passes to the object. If it is unchanged, the object already has its file and nothing may be
    // released.
    if (m_flags[OutputFlag] && m_output && m_outputFile != k.getOutputFile())
        k.setOutputFile(m_output->releaseNewFile()); // frees the one it replaces

    const DialogKrigeCutOff& cutOffs = m_settings->cutOffs;
    k.setMedianIndicator(m_indicatorType, cutOffs.count, cutOffs.values.data());
    k.setCutOffType(m_cutOffType);
    bool simple = false;
    // Sets simple as well, so this call has to come before setUseSimpleKriging.
    k.setType(krigingTypeOf(m_pageCode, m_indicatorType, m_lognormal, &simple));
    k.setUseSimpleKriging(simple);
    k.setAlgoPrefs(m_zeroBypass, m_removeNegatives, m_fullGrid);
    k.setFixedLocalMean(m_fixedLocalMean);
    k.setIndicatorValue(m_indicatorCutOff);
    k.setUseFixedLocalMean(m_useFixedLocalMean);
}
