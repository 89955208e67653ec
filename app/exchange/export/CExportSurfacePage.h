// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "objects/ColumnLayout.h"

#include <QWizardPage>

#include <cstdint>

class CAsciiFormatPage;
class QComboBox;
class QRadioButton;

// "Export Surfaces": the surface to write and whether as X, Y, Z points or
// as block indices with an elevation. Each format has its own column
// layout, which the format page that follows edits.
class CExportSurfacePage : public QWizardPage {
    Q_OBJECT
public:
    CExportSurfacePage();

    void initializePage() override;
    bool validatePage() override;
    void cleanupPage() override;

    // 0 points, 1 gridded.
    std::int32_t m_nFormat = 0;
    std::int32_t m_nSurface = 0;
    // Three fields each, set by the caller.
    ColumnLayout m_points;
    ColumnLayout m_gridded;

    QComboBox* m_surfaces = nullptr;
    QRadioButton* m_pointsRadio = nullptr;
    QRadioButton* m_griddedRadio = nullptr;

private:
    // The sheet's second page.
    CAsciiFormatPage* FormatPage() const;
    void CopyToFormatPage(const ColumnLayout& set, const char* title);
    void TakeValues();
    void Leave();
    bool m_created = false;
};
