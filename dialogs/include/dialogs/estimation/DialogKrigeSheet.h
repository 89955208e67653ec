// SPDX-License-Identifier: GPL-3.0-or-later
// "Kriging Parameters": the working copy of a kriging object's settings and
// the pages that edit it. The sheet loads the copy from the object, builds
// the pages its flags select, hands them their values, and after OK
// collects them and writes back what the flags select and what is always
// written.
#pragma once

#include "dialogs/estimation/EstimationSheetPages.h"

#include "propsheet/CPropertySheet.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class DialogKrigeEllipsoid;
class DialogKrigeEnvelope;
class DialogKrigeGrid;
class DialogKrigeOutput;
class DialogKrigeSettings;
class DialogKrigeVariable;
class DialogKrigeVariograms;
class GeoBlocksGrid;
class GeoDeque;
class GeoEllipsoid;
class GeoKriging;
class GeoUserFlatFile;

class DialogKrigeSheet : public propsheet::CPropertySheet {
    Q_OBJECT
public:
    enum Flag { GridFlag, EllipsoidFlag, VariogramsFlag, EnvelopesFlag, OutputFlag, VariableFlag };

    // Kriging type and page code, both ways.
    static std::int32_t pageCodeOf(std::int32_t krigingType, bool simple, std::int32_t pageCode);
    // The kriging type stored for a page code; *simple is set for simple kriging.
    static std::int32_t krigingTypeOf(std::int32_t pageCode, std::int32_t indicatorType, bool lognormal, bool* simple);

    DialogKrigeSheet(GeoKriging* kriging, const bool* flags, QWidget* parent = nullptr);
    ~DialogKrigeSheet() override;

    // Builds the pages and hands them their values; then DoModal; after OK
    // collect and store.
    void buildPages();
    void collect();
    void store();

    // The pages, null when not built.
    DialogKrigeSettings* settingsPage() const { return m_settings.get(); }
    DialogKrigeGrid* gridPage() const { return m_shared.gridPage(); }
    DialogKrigeEllipsoid* ellipsoidPage() const { return m_shared.ellipsoidPage(); }
    DialogKrigeVariograms* variogramsPage() const { return m_variograms.get(); }
    DialogKrigeEnvelope* envelopePage() const { return m_shared.envelopePage(); }
    DialogKrigeVariable* variablePage() const { return m_shared.variablePage(); }
    DialogKrigeOutput* outputPage() const { return m_output.get(); }

private:
    void load();

    GeoKriging* m_kriging;
    std::array<bool, 6> m_flags{};

    // The working copy.
    std::int32_t m_pageCode = 0;
    bool m_simple = false;
    std::int32_t m_indicatorType = 0;
    std::int32_t m_cutOffType = 0;
    bool m_zeroBypass = false;
    bool m_removeNegatives = false;
    bool m_fullGrid = false;
    double m_fixedLocalMean = 0.0;
    double m_indicatorCutOff = 0.0;
    bool m_lognormal = false;
    GeoUserFlatFile* m_localMeanFile = nullptr; // the kriging object's
    bool m_useFixedLocalMean = false;
    std::unique_ptr<GeoDeque> m_variogramsCopy;
    std::string m_outputFileName;
    GeoUserFlatFile* m_outputFile = nullptr;
    // Block grid, search, envelopes and variable.
    EstimationSheetPages m_shared;

    std::unique_ptr<DialogKrigeSettings> m_settings;
    std::unique_ptr<DialogKrigeVariograms> m_variograms;
    std::unique_ptr<DialogKrigeOutput> m_output;
};
