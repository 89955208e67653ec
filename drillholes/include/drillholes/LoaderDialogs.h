// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "drillholes/LoaderPrompts.h"

#include <string>
#include <vector>

namespace bindora {

// The program's face of the loader: message boxes, the progress line and
// the loader's dialogs.
class LoaderDialogs : public LoaderPrompts {
public:
    // Handed out by reference, so callers never own it; the fallback prompts when none are
    // installed and a QApplication exists.
    static LoaderDialogs& instance();
    ~LoaderDialogs() override;

    Answer message(const std::string& text, Icon icon, Buttons buttons) override;
    // An empty result can mean Cancel or nothing selected; the caller cannot tell which.
    std::vector<std::string> selectHoles(const std::vector<std::string>& offered) override;
    bool progress(const std::string& title, const std::string& text) override;
    void showProgress(bool shown) override;
    void closeProgress() override;
    bool borevaultOptions(ImportOptions& options, std::vector<std::string>& zones) override;
    void noMatchedFields(const std::vector<std::string>& database, const std::vector<std::string>& wanted,
                         const std::vector<std::string>& unmatched) override;
    void finalLog(const std::string& log) override;
    // Returns nothing, so whether the load ran or was cancelled can reach the caller only through
    // load.
    void importFlatFiles(FlatFileLoad& load) override;
    void viewHoles(HoleTableView& view) override;
    void showTable(GeoFlatEditor& table, long decimals) override;

private:
    // Only declared here, which keeps its widget types out of this header.
    class ProgressLine;
    ProgressLine* progressLine();
    // A plain pointer, null at first: destroying this object does not by itself delete the target.
    ProgressLine* m_progress = nullptr;
    bool m_watchingQuit = false;
};

} // namespace bindora
