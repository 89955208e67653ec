// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/options/COptionsLoggingDialog.h"

#include "shell/CProjectLog.h"
#include "project/CProjectSettings.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <fstream>

namespace {

// Names two log files, empties them on request and switches one debug flag, all against the shared
// project settings. OnInitDialog builds the widgets and copies the settings into the string and
// flag members, and UpdateData moves values between members and widgets. The button handlers first
// pull the typed text into the members, so that they act on what is on screen. Names and flag
// reach the settings only in OnKillActive, while browsing and clearing touch the files at once.
QString logCaption()
{
    return QStringLiteral("Log Files");
}

// Opens the stored log name in the mode and closes it at once.
bool Touch(const QString& stored, std::ios::openmode mode)
{
    // An ofstream adds the output flag by itself. With app a missing file is created and an
    // existing one keeps its content; with trunc an existing file is cut to zero length.
    std::ofstream file(CProjectLog::LocalLogPath(stored.toStdString()), mode | std::ios::binary);
    return static_cast<bool>(file);
}

} // namespace

COptionsLoggingDialog::COptionsLoggingDialog() : CPropertyPage("Log Files", 234) {}

void COptionsLoggingDialog::OnInitDialog()
{
    auto* layout = new QVBoxLayout(this);
    auto* event = new QGroupBox(QStringLiteral("Event Log"), this);
    auto* eventGrid = new QGridLayout(event);
    m_eventLog = new QLineEdit(event);
    m_eventLog->setObjectName(QStringLiteral("1265"));
    auto* clearEvent = new QPushButton(QStringLiteral("Clear"), event);
    clearEvent->setObjectName(QStringLiteral("1266"));
    eventGrid->addWidget(new QLabel(QStringLiteral("File Name"), event), 0, 0);
    eventGrid->addWidget(m_eventLog, 0, 1);
    eventGrid->addWidget(clearEvent, 0, 2);
    auto* debug = new QGroupBox(QStringLiteral("Debug Log"), this);
    auto* debugGrid = new QGridLayout(debug);
    m_debugLog = new QLineEdit(debug);
    m_debugLog->setObjectName(QStringLiteral("1267"));
    auto* browse = new QPushButton(QStringLiteral("Browse..."), debug);
    browse->setObjectName(QStringLiteral("1268"));
    m_logEstimation = new QCheckBox(QStringLiteral("Log Block Estimation Data"), debug);
    m_logEstimation->setObjectName(QStringLiteral("1269"));
    auto* clearDebug = new QPushButton(QStringLiteral("Clear"), debug);
    clearDebug->setObjectName(QStringLiteral("1270"));
    debugGrid->addWidget(new QLabel(QStringLiteral("File Name"), debug), 0, 0);
    debugGrid->addWidget(m_debugLog, 0, 1);
    debugGrid->addWidget(browse, 0, 2);
    debugGrid->addWidget(m_logEstimation, 1, 0, 1, 2);
    debugGrid->addWidget(clearDebug, 1, 2);
    layout->addWidget(event);
    layout->addWidget(debug);
    layout->addStretch();
    connect(browse, &QPushButton::clicked, this, &COptionsLoggingDialog::OnBrowse);
    connect(clearEvent, &QPushButton::clicked, this, &COptionsLoggingDialog::OnClearEventLog);
    connect(clearDebug, &QPushButton::clicked, this, &COptionsLoggingDialog::OnClearDebugLog);

    // The members are loaded before the base call. This method doesn't write them into the widgets
    // itself; UpdateData(false) does that.
    const CProjectSettings& ps = theProjectSettings();
    m_strEventLog = QString::fromStdString(ps.m_strLogFile);
    m_strDebugLog = QString::fromStdString(ps.m_strDebugLogFile);
    // Only bit 0 belongs to the check box: flags of 6 leave it off, flags of 7 turn it on.
    m_bLogEstimation = ps.m_nDebugLogFlags & 1;
    CPropertyPage::OnInitDialog();
}

bool COptionsLoggingDialog::UpdateData(bool save)
{
    // The edits are null until OnInitDialog has run. All three widgets are made there together, so
    // testing the first one covers the others.
    if (!m_eventLog)
        return true;
    if (save) {
        m_strEventLog = m_eventLog->text();
        m_strDebugLog = m_debugLog->text();
        m_bLogEstimation = m_logEstimation->isChecked() ? 1 : 0;
    } else {
        m_eventLog->setText(m_strEventLog);
        m_debugLog->setText(m_strDebugLog);
        m_logEstimation->setChecked(m_bLogEstimation != 0);
    }
    return true;
}

void COptionsLoggingDialog::OnBrowse()
{
    // Saving first lets the file dialog start at the name just typed. It also keeps unsaved text
    // in the event log edit from being overwritten by the UpdateData(false) at the end.
    UpdateData(true);
    const QString chosen = QFileDialog::getSaveFileName(this, QStringLiteral("Debug Log Filename"), m_strDebugLog,
                                                        QStringLiteral("Log Files (*.txt);;All Files (*)"));
    // An empty result means the dialog was cancelled, and the old name stays. A chosen name is
    // kept even when its file can't be opened; the user only gets the warning.
    if (!chosen.isEmpty()) {
        m_strDebugLog = chosen;
        if (!Touch(chosen, std::ios::app))
            QMessageBox::warning(this, logCaption(), QStringLiteral("Error In Opening File"));
    }
    UpdateData(false);
}

void COptionsLoggingDialog::Clear(const QString& question, const QString& file)
{
    // Closing the box counts as a refusal too, since only Yes goes on to truncate the file.
    if (QMessageBox::question(this, logCaption(), question) != QMessageBox::Yes)
        return;
    if (!Touch(file, std::ios::trunc))
        QMessageBox::warning(this, logCaption(), QStringLiteral("Error In Opening File"));
}

void COptionsLoggingDialog::OnClearEventLog()
{
    // The file emptied is the one named in the edit now, even if OnKillActive has not stored that
    // name yet.
    UpdateData(true);
    Clear(QStringLiteral("Are you sure you want to clear the Event Log?"), m_strEventLog);
}

void COptionsLoggingDialog::OnClearDebugLog()
{
    UpdateData(true);
    Clear(QStringLiteral("Are you sure you want to clear the Debug Log?"), m_strDebugLog);
}

bool COptionsLoggingDialog::OnKillActive()
{
    UpdateData(true);
    // This is tested before any setting is written, so a refusal leaves the stored names and flags
    // as they were.
    if (m_bLogEstimation && m_strDebugLog.isEmpty()) {
        QMessageBox::warning(this, logCaption(), QStringLiteral("You must choose a Debug Log Filename"));
        return false;
    }
    CProjectSettings& ps = theProjectSettings();
    // Ticking adds bit 0 and keeps the other flags, so 6 becomes 7. Unticking sets the whole value
    // to 0.
    if (m_bLogEstimation)
        ps.m_nDebugLogFlags |= 1;
    else
        ps.m_nDebugLogFlags = 0;
    // A renamed log moves with its name; a failed move (no old file, or a
    // file already at the new name) keeps only the new name.
    auto rename = [](std::string& stored, const QString& wanted) {
        const std::string name = wanted.toStdString();
        // An unchanged name returns here, so a log is not moved onto itself.
        if (name == stored)
            return;
        // The move needs the old name, so it has to come before stored is overwritten.
        CProjectLog::MoveLog(CProjectLog::LocalLogPath(stored), CProjectLog::LocalLogPath(name));
        stored = name;
    };
    rename(ps.m_strLogFile, m_strEventLog);
    rename(ps.m_strDebugLogFile, m_strDebugLog);
    return CPropertyPage::OnKillActive();
}
