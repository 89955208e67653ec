// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWizardPage>

#include <cstdint>

class QComboBox;
class QRadioButton;

// "Export Figures": one file or separate vertex and reserve files, and the
// group of figures to write.
class CExportFigurePage : public QWizardPage {
    Q_OBJECT
public:
    CExportFigurePage();

    void initializePage() override;
    bool validatePage() override;
    void cleanupPage() override;

    void OnFileType();

    // 0 separate vertex and reserve files, 1 one file.
    std::int32_t m_nFileType = -1;
    // 0 "None (Ignore Groups)", 1 "Figures with No Group", 2 + k group k.
    std::int32_t m_nGroup = -1;
    std::int32_t m_bSingleFile = 0;

    QRadioButton* m_separate = nullptr;
    QRadioButton* m_single = nullptr;
    QComboBox* m_groups = nullptr;

private:
    void Leave();
    bool m_created = false;
};
