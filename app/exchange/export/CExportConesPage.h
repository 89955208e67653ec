// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWizardPage>

#include <cstdint>

class QComboBox;
class QRadioButton;

// "Export Cones": the file type and the cone to write.
class CExportConesPage : public QWizardPage {
    Q_OBJECT
public:
    CExportConesPage();

    void initializePage() override;
    bool validatePage() override;
    void cleanupPage() override;

    // 0 separate vertex and reserve files, 1 one file.
    std::int32_t m_nFileType = 0;
    std::int32_t m_nCone = 0;

    QRadioButton* m_separate = nullptr;
    QRadioButton* m_single = nullptr;
    QComboBox* m_cones = nullptr;

private:
    void Leave();
};
