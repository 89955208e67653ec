// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "objects/ColumnLayout.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CParamsRotation;
class GeoUserFlatFile;

// The load pages' choices.
struct BlockLoadChoice {
    std::int32_t loadMode = 1;     // 0 clear all, 1 append, 2 append and overwrite
    std::int32_t envelopeMode = 2; // 0 from the file, 1 one tag envelope, 2 untagged
    std::string tagName;
};

struct CompositeLoadChoice {
    std::int32_t tagMode = 0; // 0 untagged, 1 tags from the file, 2 one tag for all
    std::string tagName;
    // Tag mode 2 with a name already in use: tag with that tag.
    bool useExistingTag = false;
};

// The surface wizard's choices (the surface page and "File Format").
struct SurfaceLoadChoice {
    std::string name;
    std::uint8_t red = 0, green = 0, blue = 0;
    bool gridded = false;
    bool rotate = false;
    // The three fields of each layout: names, 1-based starts, lengths.
    ColumnLayout points;
    ColumnLayout grid;
};

// A file-format page of a dataset load: the file's preview and the fields
// offered with their positions and widths.
struct DatasetFormatPage {
    std::string preview;
    ColumnLayout fields;
};

// "Envelope Properties" of an envelope a load creates or merges into.
struct EnvelopeChoice {
    std::string name;
    float density = 0.0f;
    std::uint8_t red = 0, green = 0, blue = 0;
    bool merge = false;
};

// "Export Surfaces": the surface, the file kind and its columns.
struct SurfaceExportChoice {
    std::int32_t surface = 0;
    bool gridded = false;
    bool rotate = false;
    ColumnLayout points;
    ColumnLayout grid;
};

// "Cone Properties" of a cone a load adds.
struct ConeChoice {
    std::string name;
    std::uint32_t colour = 0; // red in the low byte, then green, blue
    std::int32_t colourByTable = 0;
};

// What the loaders ask of the user: their pages and dialogs, message boxes
// and the progress text. The program installs the widgets; tests install
// scripted answers. Without an installation nothing is shown and every
// dialog answers Cancel.
class LoaderUi {
public:
    enum class Icon { Error, Information, Exclamation, Question };

    virtual ~LoaderUi() = default;

    // "Load Blocks": false on Cancel. The page checks the tag name itself.
    virtual bool BlocksPage(BlockLoadChoice& choice, const std::vector<std::string>& envelopeNames);
    // "Load Composites": false on Cancel. manualTags are the user tags in use.
    virtual bool CompositesPage(CompositeLoadChoice& choice, const std::vector<std::string>& manualTags);
    // The flat-file library's file and column dialogs on the description.
    virtual bool ImportFile(GeoUserFlatFile& file, const std::string& extension, const std::string& title);
    // "Rotation Parameters" on a copy; false on Cancel.
    virtual bool RotationDialog(CParamsRotation& rotation);
    // "Envelope Properties": name, density and colour of a new envelope.
    virtual void EnvelopeProperties(std::string& name, float& density, std::uint8_t& red, std::uint8_t& green,
                                    std::uint8_t& blue);
    // "Open Surface Datafile": the chosen path, empty on Cancel.
    virtual std::string SurfaceFileName();
    // "Load Surfaces": the surface page and "File Format" on the preview;
    // false on Cancel. usedNames are the names the surface may not take.
    virtual bool SurfaceWizard(SurfaceLoadChoice& choice, const std::string& preview,
                               const std::vector<std::string>& usedNames, bool gridAllowed);

    // The open and save dialogs of the dataset files: the chosen path, empty
    // on Cancel. The filter is in the "Name (*.ext)|*.ext|...||" form.
    virtual std::string OpenFileName(const std::string& title, const std::string& filter);
    virtual std::string SaveFileName(const std::string& title, const std::string& filter,
                                     const std::string& extension);
    // A dataset load wizard of file-format pages; rotate gets the first
    // page's rotation box. False on Cancel.
    virtual bool DatasetWizard(const std::string& caption, std::vector<DatasetFormatPage>& pages, bool& rotate);
    // "Envelope Properties" checked against usedNames; false on Cancel.
    virtual bool EnvelopeDialog(EnvelopeChoice& choice, const std::vector<std::string>& usedNames);
    // "Export Envelopes": the selection page and the format page on the
    // offered fields; false unless Finish.
    virtual bool EnvelopeExportWizard(std::vector<std::string>& exported, std::vector<std::string>& notExported,
                                      ColumnLayout& fields, bool& rotate);

    // "Export Surfaces" and its format page; false unless Finish.
    virtual bool SurfaceExportWizard(SurfaceExportChoice& choice);
    // "Load Dataset": 0 one file, 1 two files; false on Cancel.
    virtual bool FigureFileType(std::int32_t& fileType);
    // "Export Figures": fileType 0 two files, 1 one file; group the entry of
    // "Select Group for Export of Figures" (0 none, 1 no group, 2 + i group
    // i); the format page on the offered fields. False unless Finish.
    virtual bool FigureExportWizard(std::int32_t& fileType, std::int32_t& group,
                                    const std::vector<std::string>& groups, ColumnLayout& fields, bool& rotate);

    // "Export Cones": cone the index in coneNames, fileType 0 two files, 1 one
    // file; the format page on the offered fields, showing the lines that
    // sample gives for the chosen cone. False unless Finish.
    using ConeSample = std::function<std::vector<std::string>(std::int32_t cone, const ColumnLayout& fields)>;
    virtual bool ConeExportWizard(std::int32_t& cone, std::int32_t& fileType,
                                  const std::vector<std::string>& coneNames, ColumnLayout& fields, bool& rotate,
                                  const ConeSample& sample);
    // "Cone Properties" checked against usedNames; false unless OK.
    virtual bool ConeDialog(ConeChoice& choice, const std::vector<std::string>& usedNames);

    virtual void Message(const std::string& text, Icon icon);
    virtual bool AskYesNo(const std::string& text);

    // The progress text window of a load: opened, its text, closed.
    virtual void BeginProgress(const std::string& title);
    virtual void Progress(const std::string& text);
    virtual void EndProgress();

    // The installed interface, or the silent one. The caller keeps
    // ownership; nullptr restores the silent one.
    static LoaderUi& Current();
    static void Install(LoaderUi* ui);
};

// "Rotation Parameters" on a copy of the rotation; on OK the values go back
// through its setters (inverse, angles, centre). False on Cancel.
bool AskRotation(CParamsRotation& rotation);

// Opens the progress text window for a scope; closes it on every way out.
class LoaderProgress {
public:
    explicit LoaderProgress(const std::string& title) { LoaderUi::Current().BeginProgress(title); }
    ~LoaderProgress() { LoaderUi::Current().EndProgress(); }
    LoaderProgress(const LoaderProgress&) = delete;
    LoaderProgress& operator=(const LoaderProgress&) = delete;
};
