// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/loaders/LoaderUi.h"

#include "project/CParamsRotation.h"

#include "flatfile/GeoUserFlatFile.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Answers the loaders' pages and dialogs from the test's script and keeps
// every message; installed for its lifetime.
class ScriptedLoaderUi : public LoaderUi {
public:
    // The object registers its own address, so the script created or installed last is the one
    // that answers. LoadView installs m_ui a second time for this reason, after a main frame has
    // put its own pages in.
    ScriptedLoaderUi() { LoaderUi::Install(this); }
    // Installs null, not the interface that was there before: a script created inside the lifetime
    // of another leaves the outer one to be installed again by hand.
    ~ScriptedLoaderUi() override { LoaderUi::Install(nullptr); }
    // A copy would never be installed itself, yet its destructor would still uninstall the script
    // in use.
    ScriptedLoaderUi(const ScriptedLoaderUi&) = delete;
    ScriptedLoaderUi& operator=(const ScriptedLoaderUi&) = delete;

    bool BlocksPage(BlockLoadChoice& choice, const std::vector<std::string>& names) override
    {
        // Recorded before the answer, so a test can check what was offered on a cancelled page
        // too.
        pageNames = names;
        if (!blocks)
            return false;
        // Copied and not used up: one scripted choice answers each further load until the test
        // changes or resets it.
        choice = *blocks;
        return true;
    }
    bool CompositesPage(CompositeLoadChoice& choice, const std::vector<std::string>& tags) override
    {
        pageNames = tags;
        if (!composites)
            return false;
        choice = *composites;
        return true;
    }
    // A delimited file with a header line whose titles are the column names.
    bool ImportFile(GeoUserFlatFile& file, const std::string& extension, const std::string& title) override
    {
        imports.emplace_back(extension, title);
        if (importPath.empty())
            return false;
        file.setFullPath(importPath);
        file.setFileType(GeoUserFlatFile::TypeDelimited);
        file.setHeader(true);
        file.setLoadType(1);
        // Each column is matched to its own title, so a column headed "Au" has the peer "Au"
        // without any scripting.
        for (long i = 0; i < file.getColumnCount(); ++i)
            file.column(i)->peer = file.column(i)->name;
        // Runs last, so that a test can override the path, type, header and peers set above.
        if (describeFile)
            describeFile(file);
        return true;
    }
    bool RotationDialog(CParamsRotation& r) override
    {
        ++rotationDialogs;
        if (!rotation)
            return false;
        r = *rotation;
        return true;
    }
    // There is no cancel here. The density and the three bytes keep what the caller passed; only
    // the name can be replaced.
    void EnvelopeProperties(std::string& name, float& density, std::uint8_t&, std::uint8_t&, std::uint8_t&) override
    {
        // Keeps the name as it was shown, before a scripted one takes its place.
        envelopeDialogs.emplace_back(name, density);
        if (!propertyNames.empty()) {
            name = propertyNames.front();
            propertyNames.erase(propertyNames.begin());
        }
    }
    std::string SurfaceFileName() override { return surfacePath; }
    bool SurfaceWizard(SurfaceLoadChoice& choice, const std::string& shown, const std::vector<std::string>& used,
                       bool) override
    {
        preview = shown;
        usedNames = used;
        if (!surface)
            return false;
        // Saved first because the assignment below overwrites the whole choice, the offered name
        // included. A script with an empty name thus accepts the name the wizard proposed.
        const SurfaceLoadChoice given = choice;
        choice = *surface;
        if (choice.name.empty())
            choice.name = given.name;
        return true;
    }
    std::string OpenFileName(const std::string& title, const std::string&) override
    {
        fileDialogs.push_back(title);
        if (openPaths.empty())
            return {};
        // Taken by value, since the erase destroys the element that front() refers to. Once the
        // paths run out, further dialogs return an empty name.
        const std::string path = openPaths.front();
        openPaths.erase(openPaths.begin());
        return path;
    }
    std::string SaveFileName(const std::string& title, const std::string&, const std::string&) override
    {
        // Save and open dialogs share this list, so a test sees their titles in the order they
        // came.
        fileDialogs.push_back(title);
        if (savePaths.empty())
            return {};
        const std::string path = savePaths.front();
        savePaths.erase(savePaths.begin());
        return path;
    }
    // The pages' fields take the scripted layout's numbers by name.
    bool DatasetWizard(const std::string& caption, std::vector<DatasetFormatPage>& pages, bool& rotate) override
    {
        wizards.push_back(caption);
        if (datasetPages.empty())
            return false;
        // Page p takes layout p, up to the shorter of the two lists: with three pages and two
        // layouts, the third page keeps the fields it came with.
        for (std::size_t p = 0; p < pages.size() && p < datasetPages.size(); ++p) {
            preview = pages[p].preview;
            ColumnLayout& fields = pages[p].fields;
            offered.push_back(fields.names);
            Take(datasetPages[p], fields);
        }
        rotate = rotateBox;
        return true;
    }
    bool EnvelopeDialog(EnvelopeChoice& choice, const std::vector<std::string>& used) override
    {
        envelopeDialogs.emplace_back(choice.name, choice.density);
        usedNames = used;
        if (envelopeChoices.empty())
            return false;
        const EnvelopeChoice answer = envelopeChoices.front();
        envelopeChoices.erase(envelopeChoices.begin());
        // An empty scripted name keeps the offered one, while merge and red are taken from the
        // script regardless. The density stays as offered.
        if (!answer.name.empty())
            choice.name = answer.name;
        choice.merge = answer.merge;
        choice.red = answer.red;
        return true;
    }
    bool EnvelopeExportWizard(std::vector<std::string>& exported, std::vector<std::string>& notExported,
                              ColumnLayout& fields, bool& rotate) override
    {
        wizards.push_back("Export Envelopes");
        offered.push_back(fields.names);
        if (!exportChoice)
            return false;
        exported = *exportChoice;
        // Emptied whatever the script chose: names left out of exportChoice are not moved here.
        notExported.clear();
        if (exportPage)
            Take(*exportPage, fields);
        rotate = rotateBox;
        return true;
    }
    bool SurfaceExportWizard(SurfaceExportChoice& choice) override
    {
        wizards.push_back("Export Surfaces");
        if (!surfaceExport)
            return false;
        // Copied member by member, so that both layouts in choice stay as offered except for the
        // numbers taken below.
        choice.surface = surfaceExport->surface;
        choice.gridded = surfaceExport->gridded;
        choice.rotate = surfaceExport->rotate;
        // Depends on the gridded flag set just above: only the layout in use is changed.
        if (exportPage)
            Take(*exportPage, choice.gridded ? choice.grid : choice.points);
        return true;
    }
    bool FigureFileType(std::int32_t& type) override
    {
        if (!figureFileType)
            return false;
        type = *figureFileType;
        return true;
    }
    bool FigureExportWizard(std::int32_t& fileType, std::int32_t& group, const std::vector<std::string>&,
                            ColumnLayout& fields, bool& rotate) override
    {
        wizards.push_back("Export Figures");
        offered.push_back(fields.names);
        if (!figureExport)
            return false;
        fileType = figureExport->first;
        group = figureExport->second;
        TakeLayouts(fields);
        rotate = rotateBox;
        return true;
    }
    // The format page's fields take the scripted layouts' numbers by name.
    void TakeLayouts(ColumnLayout& fields) const
    {
        // Unlike the dataset wizard, all layouts go to the one page in turn, so a name found in
        // two of them ends with the later one's numbers.
        for (const ColumnLayout& page : datasetPages)
            Take(page, fields);
    }
    // Matches by name, not position: a page of "Z", "X" with starts 21, 1 gives fields "X", "Y",
    // "Z" the starts 1, unchanged, 21. Names without a match are skipped on either side.
    static void Take(const ColumnLayout& page, ColumnLayout& fields)
    {
        for (std::size_t i = 0; i < fields.size(); ++i)
            for (std::size_t j = 0; j < page.size(); ++j)
                if (page.names[j] == fields.names[i]) {
                    fields.starts[i] = page.starts[j];
                    fields.widths[i] = page.widths[j];
                    fields.decimals[i] = page.decimals[j];
                }
    }
    bool ConeExportWizard(std::int32_t& cone, std::int32_t& fileType, const std::vector<std::string>& names,
                          ColumnLayout& fields, bool& rotate, const ConeSample& sample) override
    {
        wizards.push_back("Export Cones");
        offered.push_back(fields.names);
        // Copied before TakeLayouts changes the numbers.
        offeredLayouts.push_back(fields);
        pageNames = names;
        if (!coneExport)
            return false;
        cone = coneExport->first;
        fileType = coneExport->second;
        TakeLayouts(fields);
        // Called after the layouts are taken, so the lines show the chosen cone in the scripted
        // columns. The callback may be empty.
        if (sample)
            sampleLines = sample(cone, fields);
        rotate = rotateBox;
        return true;
    }
    bool ConeDialog(ConeChoice& choice, const std::vector<std::string>& used) override
    {
        coneDialogs.push_back(choice.name);
        usedNames = used;
        if (!coneChoice)
            return false;
        choice = *coneChoice;
        return true;
    }
    void Message(const std::string& text, Icon icon) override { messages.emplace_back(text, icon); }
    bool AskYesNo(const std::string& text) override
    {
        // Kept even when no answer is left, in which case the reply is No.
        questions.push_back(text);
        if (answers.empty())
            return false;
        // A plain bool, not auto: front() of a vector<bool> gives a proxy to the bit, which would
        // no longer stand for this answer after the erase.
        const bool answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
    void Progress(const std::string& text) override { progress.push_back(text); }

    // For this and the other optional answers, unset means the page is cancelled.
    std::optional<BlockLoadChoice> blocks;
    std::optional<CompositeLoadChoice> composites;
    std::optional<SurfaceLoadChoice> surface;
    std::optional<CParamsRotation> rotation;
    std::string importPath;
    // Changes the description above (another file type, no header line).
    std::function<void(GeoUserFlatFile&)> describeFile;
    std::string surfacePath;
    // Used from the front, one for each question: {false, true} declines the first and accepts the
    // second.
    std::vector<bool> answers;
    std::vector<std::string> openPaths, savePaths;
    std::vector<ColumnLayout> datasetPages;
    std::vector<EnvelopeChoice> envelopeChoices;
    // The names "Envelope Properties" gives, in turn; then the name shown.
    std::vector<std::string> propertyNames;
    // Set but empty differs from unset: the wizard is then finished with no names chosen.
    std::optional<std::vector<std::string>> exportChoice;
    // The envelope and surface export pages' fields take its numbers by name.
    std::optional<ColumnLayout> exportPage;
    // Not used by the surface export, which takes rotate from surfaceExport.
    bool rotateBox = false;
    std::optional<std::int32_t> figureFileType;
    std::optional<SurfaceExportChoice> surfaceExport;
    // File type first, then group; coneExport below has its file type second.
    std::optional<std::pair<std::int32_t, std::int32_t>> figureExport;
    // The chosen cone and file type (0 two files, 1 one file).
    std::optional<std::pair<std::int32_t, std::int32_t>> coneExport;
    std::optional<ConeChoice> coneChoice;
    std::vector<std::string> coneDialogs;
    std::vector<std::string> fileDialogs, wizards;
    // One entry for each dataset page answered, and one for each envelope, figure or cone export
    // page shown.
    std::vector<std::vector<std::string>> offered;
    // The export pages' fields as they were offered, before any answer.
    std::vector<ColumnLayout> offeredLayouts;
    // The lines the cone format page showed as it was finished.
    std::vector<std::string> sampleLines;

    std::vector<std::string> pageNames;
    std::vector<std::pair<std::string, std::string>> imports;
    std::vector<std::pair<std::string, float>> envelopeDialogs;
    // Nothing here clears the records, so a test that loads more than once clears them between
    // loads.
    std::vector<std::pair<std::string, Icon>> messages;
    std::vector<std::string> questions;
    std::vector<std::string> progress;
    std::vector<std::string> usedNames;
    std::string preview;
    int rotationDialogs = 0;
};
