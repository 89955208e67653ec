// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/loaders/LoaderUi.h"

#include "shell/CParamsRotation.h"

#include "flatfile/GeoUserFlatFile.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Answers the loaders' pages and dialogs from the test's script and keeps
// every message; installed for its lifetime.
class ScriptedLoaderUi : public LoaderUi {
public:
    ScriptedLoaderUi() { LoaderUi::Install(this); }
    ~ScriptedLoaderUi() override { LoaderUi::Install(nullptr); }
    ScriptedLoaderUi(const ScriptedLoaderUi&) = delete;
    ScriptedLoaderUi& operator=(const ScriptedLoaderUi&) = delete;

    bool BlocksPage(BlockLoadChoice& choice, const std::vector<std::string>& names) override
    {
        pageNames = names;
        if (!blocks)
            return false;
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
        for (long i = 0; i < file.getColumnCount(); ++i)
            file.column(i)->peer = file.column(i)->name;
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
    void EnvelopeProperties(std::string& name, float& density, std::uint8_t&, std::uint8_t&, std::uint8_t&) override
    {
        envelopeDialogs.emplace_back(name, density);
    }
    std::string SurfaceFileName() override { return surfacePath; }
    bool SurfaceWizard(SurfaceLoadChoice& choice, const std::string& shown, const std::vector<std::string>& used,
                       bool) override
    {
        preview = shown;
        usedNames = used;
        if (!surface)
            return false;
        const SurfaceLoadChoice given = choice;
        choice = *surface;
        if (choice.name.empty())
            choice.name = given.name;
        return true;
    }
    void Message(const std::string& text, Icon icon) override { messages.emplace_back(text, icon); }
    bool AskYesNo(const std::string& text) override
    {
        questions.push_back(text);
        if (answers.empty())
            return false;
        const bool answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
    void Progress(const std::string& text) override { progress.push_back(text); }

    std::optional<BlockLoadChoice> blocks;
    std::optional<CompositeLoadChoice> composites;
    std::optional<SurfaceLoadChoice> surface;
    std::optional<CParamsRotation> rotation;
    std::string importPath;
    std::string surfacePath;
    std::vector<bool> answers;

    std::vector<std::string> pageNames;
    std::vector<std::pair<std::string, std::string>> imports;
    std::vector<std::pair<std::string, float>> envelopeDialogs;
    std::vector<std::pair<std::string, Icon>> messages;
    std::vector<std::string> questions;
    std::vector<std::string> progress;
    std::vector<std::string> usedNames;
    std::string preview;
    int rotationDialogs = 0;
};
