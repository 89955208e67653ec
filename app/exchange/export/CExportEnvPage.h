// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWizardPage>

#include <string>
#include <vector>

class QListWidget;

// "Select Envelope": which envelopes an export writes, moved between the
// "Exported" and "Not Exported" lists.
class CExportEnvPage : public QWizardPage {
    Q_OBJECT
public:
    CExportEnvPage();

    void initializePage() override;
    bool validatePage() override;
    void cleanupPage() override;

    void OnExport();
    void OnRemove();

    std::vector<std::string> m_exported;
    std::vector<std::string> m_notExported;

    QListWidget* m_exportedList = nullptr;
    QListWidget* m_notExportedList = nullptr;

private:
    void Leave();
    bool m_created = false;
};
