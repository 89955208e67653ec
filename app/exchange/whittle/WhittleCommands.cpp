// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/whittle/WhittleCommands.h"

#include "exchange/WhittleExportSettings.h"
#include "exchange/whittle/WhittlePrompts.h"
#include "exchange/whittle/WhittleSettingsSheet.h"

#include "model/CompositeModel.h"
#include "model/RunEndTexts.h"
#include "objects/EnvelopeSet.h"

#include "shell/CQuarrixDoc.h"

namespace {

// A command whose file was written or read: the project has changed.
void done(CQuarrixDoc& doc, int result, const char* title, const std::string& path)
{
    // A result other than 1 returns here, before the flag, the log and the views are touched, so
    // title and path are not read.
    if (result != 1)
        return;
    doc.SetModifiedFlag(true);
    doc.AppendLogEntry(title, path);
    emit doc.viewsUpdated();
}

} // namespace

void OnWhittleExportSettings(CQuarrixDoc& doc)
{
    WhittleExportSettings& ws = theWhittleExportSettings();
    std::vector<std::string> names;
    std::vector<bool> calculated;
    theCompositeModel().GetVariableNames(names, calculated);
    // The settings are brought to the model before the sheet opens; what
    // was reset is told once.
    WhittleExportSettings adapted = ws;
    // Works on a copy that is stored before the sheet opens, so the adapted settings stay in force
    // even when the sheet is then cancelled.
    const std::string reset = AdaptWhittleSettings(adapted, names, theEnvelopeSet().envelopes.size());
    ws = adapted;
    WhittlePrompts& prompts = WhittlePrompts::Current();
    if (!reset.empty())
        prompts.Information(reset);

    WhittleSettingsSheet sheet;
    // Fill comes before RunSettings and WriteBack after it: a cancelled sheet returns between the
    // two, with neither WriteBack nor the modified flag reached.
    sheet.Fill(ws);
    if (!prompts.RunSettings(sheet.sheet))
        return;
    sheet.WriteBack();
    doc.SetModifiedFlag(true);
}

void OnExportToWhittle(CQuarrixDoc& doc)
{
    WhittleExportSettings& ws = theWhittleExportSettings();
    std::string path;
    std::int64_t blocks = 0;
    // path gets its value on success alone, so it is used below only once the result is known to
    // be 1.
    const int result = ws.ExportToWhittle(path, &blocks);
    done(doc, result, "EXPORT TO WHITTLE", path);
    if (result == 1)
        emit doc.statusMessage(QString::fromStdString(
            FileWrittenText(ws.whittleType == 0 ? "Whittle economic file written" : "Whittle model file written", path,
                            CountOf(blocks, "block", "blocks"))));
}

void OnImportWhittle3DSurface(CQuarrixDoc& doc)
{
    std::string path;
    // The call that fills path stands beside path in one argument list. done takes it by
    // reference, so it reads the name the import wrote, in whatever order the arguments are
    // evaluated.
    done(doc, theWhittleExportSettings().ImportPitShell3D(path), "WHITTLE 3D SURFACE LOAD", path);
}

void OnImportWhittle4XSurface(CQuarrixDoc& doc)
{
    std::string path;
    done(doc, theWhittleExportSettings().ImportPitShell4X(path), "WHITTLE 4X SURFACE LOAD", path);
}

void OnImportWhittle4XBlockData(CQuarrixDoc& doc)
{
    std::string path;
    done(doc, theWhittleExportSettings().ImportMiningSequence(path), "WHITTLE 4X BLOCK DATA LOAD", path);
}
