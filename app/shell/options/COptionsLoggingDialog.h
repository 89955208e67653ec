// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "propsheet/CPropertyPage.h"

#include <QString>

#include <cstdint>

class QCheckBox;
class QLineEdit;

// "Log Files": names the project log and the debug log, clears them and
// switches the debug log of block estimation. Leaving the page moves a
// renamed log to its new name (never over an existing file).
class COptionsLoggingDialog : public propsheet::CPropertyPage {
    Q_OBJECT
public:
    COptionsLoggingDialog();

    bool UpdateData(bool save = true) override;
    void OnInitDialog() override;
    bool OnKillActive() override;

    void OnBrowse();
    void OnClearEventLog();
    void OnClearDebugLog();

    QString m_strEventLog;
    QString m_strDebugLog;
    std::int32_t m_bLogEstimation = 0;

    QLineEdit* m_eventLog = nullptr;
    QLineEdit* m_debugLog = nullptr;
    QCheckBox* m_logEstimation = nullptr;

private:
    void Clear(const QString& question, const QString& file);
};
