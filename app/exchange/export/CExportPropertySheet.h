// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWizard>

// The wizard of an export: its pages ask the questions, the export reads
// them back only when it ends with Finish.
class CExportPropertySheet : public QWizard {
    Q_OBJECT
public:
    explicit CExportPropertySheet(const QString& caption, QWidget* parent = nullptr);
};
