// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "objects/FigureDataset.h"

#include "shell/loaders/LoaderUi.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class CParamsRotation;
namespace dataset { class ExportCuts; }
enum class LoadResult;

// The steps the figure and cone dataset loads and exports share: the files
// asked for, the format pages laid and taken back, the files read under the
// progress window, the short outlines dropped, and the files saved.

// The dialogs and texts of one kind of dataset.
struct DatasetTexts {
    const char* openOutlineTitle;  // "Open Figure Outline Datafile"
    const char* openOutlineFilter;
    const char* openReserveFilter; // under "Open Reserve Datafile"
    const char* loadingTitle;      // "Loading Figures"
    const char* countText;         // "%ld Figures Loaded"
    const char* saveOutlineTitle;  // "Save Figure Datafile"
    const char* saveOutlineFilter;
    const char* saveReserveTitle;  // "Save Figure Reserves (headers file)"
    const char* saveReserveFilter;
    const char* savingTitle;       // "Figure Save Progress"
    const char* exportError;       // "Error in exporting Figure"
};

// The files of one load and the wizard's pages on them.
struct DatasetLoadFiles {
    bool twoFiles = false;
    std::string outline;
    std::string reserve;
    std::vector<DatasetFormatPage> pages;
};

// "Load Dataset", then the outline file's open dialog and, for two files,
// "Open Reserve Datafile"; each chosen path goes into its setting and is
// previewed. Cancelled, Failed (a file that cannot be opened, told), or
// Loaded to go on.
LoadResult AskDatasetFiles(const DatasetTexts& texts, std::string& outlineSetting, std::string& reserveSetting,
                           DatasetLoadFiles& files);

// The pages' fields: the vertex fields on the first page; with two files
// every offered reserve field on the second, else those after "Name" on
// the first page after the vertex fields.
void LayDatasetPages(DatasetLoadFiles& files, const ColumnLayout& vertexFields, const ColumnLayout& reserveFields);
// The load wizard under caption on the pages, then the rotation dialog when
// its box is ticked (rotateOnImport takes the box); on Finish the pages'
// positions and widths go back into the layouts by name, from one file the
// reserve "Name" being the vertex "Name". False on Cancel.
bool RunDatasetWizard(const char* caption, DatasetLoadFiles& files, CParamsRotation& importRotation,
                      std::int32_t& rotateOnImport, ColumnLayout& vertex, ColumnLayout& reserve);

// Reads the files under the progress window, its text countText with the
// records named so far plus countBefore. None after telling a file that
// cannot be opened.
std::optional<FigureDatasetRead> ReadDatasetFiles(const DatasetTexts& texts, const DatasetLoadFiles& files,
                                                  const FigureLayouts& layouts, std::size_t loadedCount,
                                                  const std::vector<std::string>& existingNames,
                                                  const CParamsRotation* rotation, std::size_t countBefore);

// From the last outline to the first: its near-duplicate points go, and an
// outline left with 2 points or fewer goes with its figure. The number
// removed.
std::int32_t DropShortOutlines(std::vector<Figure>& figures);
// The same over the figures read, the number removed kept in read.dropped.
// When it removed every one, the reason to tell after "No valid <kind>
// were found in the selected file": ": no outline in the file" when none
// had a point, else ": there were <n> <kind> with less than 3 contour
// points"; empty when a figure is left or none was read.
std::string DropOutlinesRead(FigureDatasetRead& read, const char* kind);

// Tells, when a reserve file left outlines of the outline file unread,
// how many: "There were <n> <kind> in the outline file that the reserve
// file does not name.\nThese <kind> have been skipped."
void TellUnnamedOutlines(const FigureDatasetRead& read, const char* kind);

// The notice of a file read that holds UTF-8 text and a byte of no UTF-8
// character (StrayBytes), the outline file's first, then the reserve
// file's; empty when neither does.
std::string StrayBytesText(const FigureDatasetRead& read, const DatasetLoadFiles& files);

// The save dialogs (the reserve file's with two files), then the files
// written whole or not at all, then each path into its setting. Cancelled,
// Failed (told after the export's error text) or Loaded.
LoadResult SaveDatasetFiles(const DatasetTexts& texts, bool twoFiles, const std::string& outline,
                            const std::string& reserve, std::string& outlineSetting, std::string& reserveSetting);

// Refuses, throwing dataset::FieldError, a record name that a load would
// read back as an earlier record's: the same name, the same in another
// encoding, or one read back as the same text (cut by its field, blanks
// at its ends). text is what a load reads back of the name, and how(text)
// says why ("written \"A\" in the field ..."); written holds each text read
// back with the first record's name. kind is the record's ("figure").
void RequireDistinctText(std::unordered_map<std::string, std::string>& written, const std::string& name,
                         std::string text, const std::function<std::string(const std::string&)>& how,
                         const char* kind);
// The same for a name written in the "Name" field of the vertex layout.
void RequireDistinctName(std::unordered_map<std::string, std::string>& written, const std::string& name,
                         const ColumnLayout& vertex, const char* kind);
// Tells, once the files are written, what the export cut (a warning).
void TellCuts(const dataset::ExportCuts& cuts);

// A failed export told after its error text; Failed.
LoadResult ExportFailed(const DatasetTexts& texts, const std::string& reason);
