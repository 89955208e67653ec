// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWizardPage>

#include <cstdint>
#include <string>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;

// "Export Blocks", first page: the envelopes whose blocks are written
// ("Entire Model" when none is chosen), the bounding surfaces and the seam.
class CExportBlocksPage : public QWizardPage {
    Q_OBJECT
public:
    static constexpr const char* kEntireModel = "Entire Model";

    CExportBlocksPage();

    void initializePage() override;
    bool validatePage() override;
    void cleanupPage() override;

    // "<< Move" and "Move >>".
    void OnMoveToExported();
    void OnMoveToNotExported();

    // List indices, -1 for none.
    std::int32_t m_nBottomSurface = -1;
    std::int32_t m_nOverburdenSurface = -1;
    std::int32_t m_nTopSurface = -1;
    std::int32_t m_nSeam = -1;
    std::vector<std::string> m_exported;

    QListWidget* m_exportedList = nullptr;
    QListWidget* m_notExportedList = nullptr;
    QComboBox* m_top = nullptr;
    QComboBox* m_overburden = nullptr;
    QComboBox* m_bottom = nullptr;
    QComboBox* m_seam = nullptr;
    QGroupBox* m_surfacesBox = nullptr;
    QGroupBox* m_seamBox = nullptr;

private:
    void Leave();
    bool m_created = false;
};
