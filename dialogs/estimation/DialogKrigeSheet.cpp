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

#include "domain/envelopes/GeoEnvelopesSet.h"
#include "domain/estimation/GeoKriging.h"
#include "domain/framework/GeoDeque.h"
#include "flatfile/GeoUserFlatFile.h"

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

DialogKrigeSheet::DialogKrigeSheet(GeoKriging* kriging, const bool* flags, QWidget* parent)
    : propsheet::CPropertySheet("Kriging Parameters", parent), m_kriging(kriging)
{
    setApplyButtonShown(false);
    setHelpButtonShown(false);
    for (std::size_t i = 0; i < m_flags.size(); ++i)
        m_flags[i] = flags[i];
    if (m_flags[GridFlag])
        m_gridCopy = cloneOf(kriging->getGrid());
    if (m_flags[EllipsoidFlag])
        m_ellipsoidCopy = cloneOf(kriging->getEllipsoid());
    if (m_flags[VariogramsFlag] && kriging->getVariogram())
        m_variogramsCopy = cloneOf(*kriging->getVariogram());
    m_settings = std::make_unique<DialogKrigeSettings>();
    load();
}

DialogKrigeSheet::~DialogKrigeSheet() = default;

void DialogKrigeSheet::load()
{
    GeoKriging& k = *m_kriging;
    DialogKrigeCutOff& cutOffs = m_settings->cutOffs;
    cutOffs.count = k.getNbUserCutOff();
    for (int i = 0; i < DialogKrigeCutOff::kMaxCutOffs; ++i)
        cutOffs.values[static_cast<std::size_t>(i)] = k.getUserCutOff(i);
    const std::int32_t type = k.getType();
    m_simple = k.getUseSimpleKriging();
    m_indicatorType = k.getIndicatorType();
    m_pageCode = pageCodeOf(type, m_simple, m_pageCode);
    if (type == GEO_KRIGING_REGULAR_MEDIAN_INDICATOR)
        m_indicatorType = 0;
    else if (type == GEO_KRIGING_NESTED_MEDIAN_INDICATOR)
        m_indicatorType = 1;
    m_lognormal = type == GEO_KRIGING_LOGNORMAL;
    m_cutOffType = k.getCutOffType();
    k.getAlgoPrefs(&m_zeroBypass, &m_removeNegatives, &m_fullGrid);
    m_fixedLocalMean = k.getLocalMean();
    m_indicatorCutOff = k.getIndicatorValue();
    m_search = searchValuesOf(k);
    m_estimationEnvelope = k.getEstimationEnvelopeName();
    m_screeningEnvelope = k.getScreeningEnvelopeName();
    m_localMeanFile = k.getLocalMeanFile();
    m_useFixedLocalMean = k.getUseFixedLocalMean();
    m_names = k.getAssayNames();
    m_assay = k.getAssayToEstimateName();
    m_default = k.getAssayDefaultValue();
    k.getAssayWindow(&m_minimum, &m_maximum);
    m_outputFile = k.getOutputFile();

    // The envelope selection works on the kriging object's own grid.
    if (GeoEnvelopesSet* master = GeoEnvelopesSet::getMaster(nullptr))
        master->setGridModel(k.getGrid());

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
    if (m_variogramsCopy) {
        m_variograms = std::make_unique<DialogKrigeVariograms>();
        m_variograms->variograms = m_variogramsCopy.get();
        AddPage(m_variograms.get());
    }
    if (m_flags[EnvelopesFlag]) {
        m_envelope = std::make_unique<DialogKrigeEnvelope>();
        m_envelope->estimationEnvelope = m_estimationEnvelope;
        m_envelope->screeningEnvelope = m_screeningEnvelope;
        AddPage(m_envelope.get());
    }
    if (m_flags[VariableFlag]) {
        m_variable = std::make_unique<DialogKrigeVariable>();
        m_variable->showGravityAndRecovery = false;
        m_variable->names = m_names;
        m_variable->variable = m_assay;
        m_variable->defaultValue = m_default;
        m_variable->minimumValue = m_minimum;
        m_variable->maximumValue = m_maximum;
        AddPage(m_variable.get());
    }
    if (m_flags[OutputFlag]) {
        m_output = std::make_unique<DialogKrigeOutput>();
        m_output->outputFile = m_outputFile;
        m_output->fileName = m_outputFile ? m_outputFile->getFileName() : std::string();
        m_output->settingsPage = m_settings.get();
        m_output->variablePage = m_variable.get();
        AddPage(m_output.get());
    }
}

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
    if (m_grid)
        storeGridPage(*m_grid, *m_gridCopy);
    if (m_ellipsoid)
        storeSearchPage(*m_ellipsoid, *m_ellipsoidCopy, m_search);
    if (m_envelope) {
        m_estimationEnvelope = m_envelope->estimationEnvelope;
        m_screeningEnvelope = m_envelope->screeningEnvelope;
    }
    if (m_output) {
        m_outputFileName = m_output->fileName;
        m_outputFile = m_output->outputFile;
    }
    if (m_variable) {
        m_assay = m_variable->variable;
        m_minimum = m_variable->minimumValue;
        m_maximum = m_variable->maximumValue;
        m_default = m_variable->defaultValue;
    }
}

void DialogKrigeSheet::store()
{
    GeoKriging& k = *m_kriging;
    if (m_flags[GridFlag] && m_gridCopy)
        k.setGrid(*m_gridCopy);
    if (m_flags[EllipsoidFlag] && m_ellipsoidCopy)
        k.setEllipsoid(*m_ellipsoidCopy);
    if (m_flags[VariogramsFlag] && m_variogramsCopy)
        k.setVariogram(m_variogramsCopy.get());
    if (m_flags[EnvelopesFlag]) {
        k.setEstimationEnvelope(m_estimationEnvelope);
        k.setScreeningEnvelope(m_screeningEnvelope);
    }
    if (m_flags[OutputFlag] && m_output && m_outputFile != k.getOutputFile())
        k.setOutputFile(m_output->releaseNewFile()); // frees the one it replaces
    if (m_flags[VariableFlag]) {
        k.setAssayToEstimate(m_assay);
        k.setAssayWindow(m_minimum, m_maximum);
        k.setAssayDefaultValue(m_default);
    }

    const DialogKrigeCutOff& cutOffs = m_settings->cutOffs;
    k.setMedianIndicator(m_indicatorType, cutOffs.count, cutOffs.values.data());
    k.setCutOffType(m_cutOffType);
    bool simple = false;
    k.setType(krigingTypeOf(m_pageCode, m_indicatorType, m_lognormal, &simple));
    k.setUseSimpleKriging(simple);
    k.setAlgoPrefs(m_zeroBypass, m_removeNegatives, m_fullGrid);
    k.setFixedLocalMean(m_fixedLocalMean);
    k.setIndicatorValue(m_indicatorCutOff);
    storeSearchParameters(k, m_search);
    k.setUseFixedLocalMean(m_useFixedLocalMean);
}
