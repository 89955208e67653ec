// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The loader's dialogs. Each edits copies: the caller seeds its members,
// runs it, and reads them back after OK. Controls are public so that tests
// can act as the user.

#include "drillholes/HelpModeDialog.h"
#include "drillholes/LoaderPrompts.h"

#include <QDialog>

#include <array>
#include <string>
#include <vector>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextEdit;

namespace bindora {

class FlatFileLoad;
class HoleTableView;

// The six extents and their edits, shared by the two import dialogs.
struct ExtentEdits {
    QCheckBox* useLimits = nullptr;
    // Minimum east, north, elevation; maximum east, north, elevation.
    std::array<QLineEdit*, 6> edits{};
    QCheckBox* fillGaps = nullptr;
    QLineEdit* interval = nullptr;

    void show(const ImportOptions& options) const;
    // False, with the standard message, on a bad number; options unchanged.
    bool read(ImportOptions& options) const;
    // The edits follow their check boxes.
    void enable() const;
};

// "Imports the data from Borevault".
class DialogImportBorevault : public HelpModeDialog {
public:
    DialogImportBorevault(const ImportOptions& options, std::vector<std::string> zones);
    void accept() override;

    // After OK: the options, and the zones selected in list order (none
    // selected: empty, every zone).
    ImportOptions options;
    std::vector<std::string> zones;

    ExtentEdits extents;
    QListWidget* zoneList = nullptr;
    QCheckBox* overwrite = nullptr;
    QCheckBox* append = nullptr;
    QCheckBox* altCoordinates = nullptr;
};

// "Imports the data from Flatfiles": its buttons import the tables, OK
// runs the load (through FlatFileLoad).
class DialogImportFlatFiles : public HelpModeDialog {
public:
    explicit DialogImportFlatFiles(FlatFileLoad& load);
    void accept() override;

    ExtentEdits extents;
    QCheckBox* overwrite = nullptr;
    QCheckBox* append = nullptr;
    // Collars, deviations, assays, lithologies, rqds, geochimies,
    // alterations, mineralizations, structures.
    std::array<QPushButton*, 9> imports{};

private:
    FlatFileLoad& m_load;
};

// "Holes to import": every hole selected at the start.
class DialogSelectHoles : public QDialog {
public:
    explicit DialogSelectHoles(const std::vector<std::string>& holes);
    void accept() override;
    void reject() override;
    // After OK: the selected holes in list order; empty after Cancel.
    std::vector<std::string> chosen;
    QListWidget* list = nullptr;
};

// "Error - No Matched Fields".
class DialogNoMatch : public QDialog {
public:
    DialogNoMatch(const std::vector<std::string>& database, const std::vector<std::string>& wanted,
                  const std::vector<std::string>& unmatched);
    std::array<QListWidget*, 3> lists{};
};

// "Warning Log".
class DialogFinalLog : public QDialog {
public:
    explicit DialogFinalLog(const std::string& log);
    QTextEdit* text = nullptr;
};

// "Holes to display" or "Holes to export": no OK, closed by Escape or the
// close box.
class DialogViewHoles : public QDialog {
public:
    explicit DialogViewHoles(HoleTableView& view);
    QListWidget* list = nullptr;
    // Collars, deviations, assays, lithologies, rqds, geochems, alterations,
    // mineralizations, structures.
    std::array<QPushButton*, 9> tables{};
    // The selected holes in the list's (sorted) order.
    std::vector<std::string> selected() const;

private:
    HoleTableView& m_view;
};

} // namespace bindora
