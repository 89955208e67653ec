// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every message and question of the drill-hole loader goes through the
// installed prompts, titled "Data Importation"; tests install their own.

#include "drillholes/Dev.h"

#include <string>
#include <vector>

class GeoFlatEditor;

namespace bindora {

class FlatFileLoad;
class HoleTableView;

// The options the two import dialogs show and change.
struct ImportOptions {
    bool useLimits = false, fillGaps = false, append = false, overwrite = false, altCoordinates = false;
    ExtentBox box;
    double interval = 1.0;
};

class LoaderPrompts {
public:
    enum class Icon { None, Warning, Error, Information, Question };
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
    enum class Answer { None, Ok, Yes, No, Cancel };

    virtual ~LoaderPrompts() = default;

    // Shows text with the caption "Data Importation"; the silent default
    // answers Ok, and No to questions (a load goes on without asking). The
    // progress window is hidden meanwhile.
    virtual Answer message(const std::string& text, Icon icon, Buttons buttons);

    // The holes to load among those offered, in the order offered; empty
    // when the user cancels. The default takes them all.
    virtual std::vector<std::string> selectHoles(const std::vector<std::string>& offered) { return offered; }

    // The one-line progress of a load (title and text, each at most 99
    // characters); true when the user asked to stop.
    virtual bool progress(const std::string& title, const std::string& text)
    {
        (void)title, (void)text;
        return false;
    }

    // The progress window of a load: shown or hidden (it keeps its state
    // until it exists), then closed at the load's end.
    virtual void showProgress(bool shown) { (void)shown; }
    virtual void closeProgress() {}

    // "Imports the data from Borevault": the options, and the zones offered
    // reduced to those chosen (none chosen: every zone). False: Cancel. The
    // default keeps the options and every zone.
    virtual bool borevaultOptions(ImportOptions& options, std::vector<std::string>& zones)
    {
        (void)options;
        zones.clear();
        return true;
    }
    // "Error - No Matched Fields".
    virtual void noMatchedFields(const std::vector<std::string>& database, const std::vector<std::string>& wanted,
                                 const std::vector<std::string>& unmatched)
    {
        (void)database, (void)wanted, (void)unmatched;
    }
    // "Warning Log".
    virtual void finalLog(const std::string& log) { (void)log; }
    // "Imports the data from Flatfiles", run on the load until OK or
    // Cancel; the default cancels.
    virtual void importFlatFiles(FlatFileLoad& load) { (void)load; }
    // "Holes to display" or "Holes to export"; the default closes at once.
    virtual void viewHoles(HoleTableView& view) { (void)view; }
    // A table of the column viewer, shown modally.
    virtual void showTable(GeoFlatEditor& table, long decimals) { (void)table, (void)decimals; }

    // The installed prompts; without any, the program's dialogs when there
    // is a QApplication, else the silent default.
    static LoaderPrompts& current();
    static LoaderPrompts* installed();
    // The caller keeps ownership; nullptr restores the silent default.
    static void install(LoaderPrompts* prompts);
};

// The loader's one message box.
LoaderPrompts::Answer importMessageBox(const std::string& text, LoaderPrompts::Icon icon,
                                       LoaderPrompts::Buttons buttons = LoaderPrompts::Buttons::Ok);

} // namespace bindora
