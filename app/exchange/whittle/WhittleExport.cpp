// SPDX-License-Identifier: GPL-3.0-or-later
// The export driver of the Whittle settings and its three writers: the file
// is asked for, written whole through a temporary file, or refused with a
// message before anything is touched.
#include "exchange/WhittleExportSettings.h"

#include "exchange/whittle/WhittleFileWriter.h"
#include "exchange/whittle/WhittlePrompts.h"

#include "model/FrameworkProgress.h"

#include "dialogs/CPersistentWaitCursor.h"
#include "domain/framework/GeoProgressBlock.h"

#include <cstdio>
#include <optional>
#include <stdexcept>

namespace {

// Carries one Whittle export from the first check to the closing message. ExportToWhittle turns
// whittleType into one of three thin methods, which all pass their kind as an int to
// WriteModelFile. That method asks the writer for a refusal, then the user for a path, and runs
// WhittleFileWriter::Write under a progress window and a wait cursor. The result is 1 for a
// finished file and 0 for a refusal, a cancel, a break or a failure; the caller's file name is set
// on success alone.
struct FileChoice {
    const char* title;
    const char* filter;
    const char* extension;
};

const FileChoice& choiceOf(WhittleFileWriter::Kind kind)
{
    // The choices are static because a reference to one of them is returned and read after this
    // call has ended.
    static const FileChoice economic{"Save Whittle 3D Economic File",
                                     "Whittle 3D Economic Files (*.eco)|*.eco|All Files (*.*)|*.*||", "eco"};
    static const FileChoice single{"Save Whittle 4X Single Model File",
                                   "Whittle 4X Single Model Files (*.mod)|*.mod|All Files (*.*)|*.*||", "mod"};
    static const FileChoice multi{"Save Whittle 4X Multi Model File",
                                  "Whittle 4X Multi Model Files (*.mod)|*.mod|All Files (*.*)|*.*||", "mod"};
    switch (kind) {
    case WhittleFileWriter::Kind::SingleModel:
        return single;
    case WhittleFileWriter::Kind::MultiModel:
        return multi;
    default:
        return economic;
    }
}

} // namespace

int WhittleExportSettings::ExportToWhittle(std::string& fileName, std::int64_t* blocks)
{
    switch (whittleType) {
    case 0:
        return WriteEconomicFile(fileName, blocks);
    case 1:
        return WriteSingleModelFile(fileName, blocks);
    case 2:
        return WriteMultiModelFile(fileName, blocks);
    // An unknown type writes nothing and gives the same 0 as a cancelled export.
    default:
        return 0;
    }
}

int WhittleExportSettings::WriteEconomicFile(std::string& fileName, std::int64_t* blocks)
{
    return WriteModelFile(static_cast<int>(WhittleFileWriter::Kind::Economic), fileName, blocks);
}

int WhittleExportSettings::WriteSingleModelFile(std::string& fileName, std::int64_t* blocks)
{
    return WriteModelFile(static_cast<int>(WhittleFileWriter::Kind::SingleModel), fileName, blocks);
}

int WhittleExportSettings::WriteMultiModelFile(std::string& fileName, std::int64_t* blocks)
{
    return WriteModelFile(static_cast<int>(WhittleFileWriter::Kind::MultiModel), fileName, blocks);
}

int WhittleExportSettings::WriteModelFile(int which, std::string& fileName, std::int64_t* blocks)
{
    const auto kind = static_cast<WhittleFileWriter::Kind>(which);
    WhittlePrompts& prompts = WhittlePrompts::Current();
    // Settings that cannot be written are refused before a file is named.
    const std::string refused = WhittleFileWriter::Refusal(kind);
    if (!refused.empty()) {
        prompts.Warning(refused);
        return 0;
    }
    const FileChoice& choice = choiceOf(kind);
    const std::string path = prompts.SaveFileName(choice.title, choice.filter, choice.extension);
    // An empty path means that no file was chosen, so the export ends without a message.
    if (path.empty())
        return 0;

    GeoProgressBlock progress;
    std::unique_ptr<FrameworkProgress> window = FrameworkProgress::Make();
    window->Open(progress);
    WhittleFileWriter::ReferenceCosts costs;
    WhittleFileWriter::LeftOut leftOut;
    // Held in an optional so that the cursor can be given back before a message is shown, not at
    // the end of the scope.
    std::optional<CPersistentWaitCursor> wait(std::in_place);
    try {
        // False means the user broke off the run, which ends quietly; failures arrive as
        // exceptions and are told below.
        const bool written = WhittleFileWriter::Write(kind, path, progress, costs, blocks, &leftOut);
        window->Close();
        wait.reset();
        if (!written)
            return 0;
    } catch (const std::exception& e) {
        // The exception skipped the closing calls above, so the window and the cursor are released
        // here, ahead of the warning.
        window->Close();
        wait.reset();
        prompts.Warning("The Whittle file could not be written; an earlier file keeps its content.\n"
                        + std::string(e.what()));
        return 0;
    }
    fileName = path;
    const std::string endText = WhittleFileWriter::EndText(leftOut);
    // The economic file has no reference costs; for it costs is left as it was and a message
    // appears only when there is an end text.
    if (kind != WhittleFileWriter::Kind::Economic) {
        char text[256];
        std::snprintf(text, sizeof text,
                      "Note the following cost reference numbers\nReference Mining Cost: %.2lf\n"
                      "Reference Processing Cost: %.2lf",
                      costs.mining, costs.processing);
        prompts.Information(endText.empty() ? std::string(text) : text + ("\n" + endText));
    } else if (!endText.empty()) {
        prompts.Information(endText);
    }
    return 1;
}
