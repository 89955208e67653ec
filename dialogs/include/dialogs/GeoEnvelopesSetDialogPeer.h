// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialogs/GeoDialogPeer.h"
#include "dialogs/GeoListDialogPeer.h"
#include "dialogs/envelopes/EnvelopeSetPrompts.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class DialogList;
class GeoBoolEnvelope;
class GeoEnvelope;
class GeoEnvelopesSet;
class GeoFacesEnvelope;
class GeoObject;
class GeoPolyFacesEnvelope;
class GeoSurfaceEnvelope;

// The peer through which the program shows and manages an envelope set.
// The caller builds it on a set it owns, calls one operation and drops it.
//
// select shows the set's envelopes in the list dialog "Envelope list",
// read-only, with the given names selected, and returns the names selected
// when the user pressed Ok (the given names on any other ending). edit shows
// the same dialog as the manager: a folder tree, the list with its editable
// display columns, the formula line and a menu of commands that change the
// set at once, while the dialog is open; nothing is written back at the end.
//
// The dialog knows nothing of envelopes: it asks this peer for cells and
// sends it plain text messages for its commands, buttons and notifications.
// The peer never deletes the set or a dialog it did not make.
class GeoEnvelopesSetDialogPeer : public GeoDialogPeer, public GeoListDialogPeer {
public:
    // The types of the set's records.
    static constexpr std::int32_t kFaces = 100;
    static constexpr std::int32_t kBoolean = 101;
    static constexpr std::int32_t kSurface = 102;
    static constexpr std::int32_t kBlocks = 103;
    static constexpr std::int32_t kSections = 104;
    static constexpr std::int32_t kMultiFaces = 105;

    explicit GeoEnvelopesSetDialogPeer(GeoEnvelopesSet* set);
    // A copy refers to the same set and dialog: it must not outlive them.
    GeoEnvelopesSetDialogPeer(const GeoEnvelopesSetDialogPeer& other);
    GeoEnvelopesSetDialogPeer& operator=(const GeoEnvelopesSetDialogPeer& other);
    ~GeoEnvelopesSetDialogPeer() override;

    // ---- the two uses ----
    using GeoDialogPeer::edit;
    // The manager with nothing preselected.
    void edit(std::int32_t mode) override;
    virtual void OnCancel();
    virtual void OnOK();
    // The manager with the names selected once the list is filled; mode is
    // the dialog's layout (0, the manager's, is what the program passes).
    virtual void edit(std::vector<std::string> names, std::int32_t mode);
    std::vector<std::string> select(std::vector<std::string> names, bool singleSelection) override;
    // Whether the last select ended with Ok (its names are then the user's,
    // else the names given).
    bool selectionConfirmed() const { return m_selectionConfirmed; }

    // ---- the list's listener ----
    bool OnDeleteRow(int row) override;
    bool OnChangeCell(int column, int row, std::string oldText, std::string* newText) override;
    int GetColumnType(int column) override;
    void OnUpdateAll() override;
    std::uint32_t GetCellBGColor(int column, int row) override;
    std::uint32_t GetCellFGColor(int column, int row) override;
    void SetCellColor(int column, int row, std::uint32_t colour) override;
    void GetCellList(int column, int row, std::vector<std::string>* choices) override;
    void GetCustomColorsPtr(std::int32_t** colours) override;
    void onRemove() override;
    void onRename() override;
    void onCopy() override;
    void onReceiveMessage(std::string message) override;

    // ---- selection, menu and tree ----
    // Recomputes the enabling of every menu command (nothing in selection).
    void updateMenu();
    // Ok: the selected names go to the pending names.
    void onOk();
    // The set's indices of the selected rows, in list order; -1 for a row
    // whose name the set does not hold.
    std::vector<std::int32_t> getSelected();
    void onItemChangedList();
    // Rebuilds the folder tree from the names; no folder is left selected.
    void updateCtrlTree();
    // "root", or "root/" and the selected folder's path.
    std::string getTreePath();

    // ---- envelope files ----
    // Asks for a file and imports it; true with the new names in *names when
    // the file was read and its envelopes added, false on Cancel or failure.
    bool importEnvelope(std::vector<std::string>* names);
    // The display an import gives an envelope of the type, so that it is
    // drawn at once: the solid itself for faces and surfaces, the blocks for
    // a blocks envelope, the outlines for digitised sections; "None" for a
    // type that has nothing of its own to draw.
    static std::int32_t importedDisplay(std::int32_t type);
    // Reads one file of a single-envelope kind ("volumedxf", "volume"...);
    // null when it cannot be read or the kind is unknown. The caller owns it.
    GeoEnvelope* load(std::string path, std::string kind);
    // Reads the envelope again from its source, asking for the file while it
    // cannot be read; false on Cancel or for a name the set does not hold.
    bool reimportFile(std::string name);
    // Asks for a format and a file and writes the envelope.
    void exportEnvelope(std::string name);
    // Asks for a file and writes the envelopes as one envelope-set file.
    bool saveToFile(std::vector<std::int32_t> indices);

    // ---- digitised-section datasets (".dig") ----
    // Asks for the dataset's layout and adds one envelope per name in the
    // file, named after the file and the name; *names receives the final
    // names. False on Cancel, when the file does not open or the header
    // layout gives the name no columns.
    bool importDig(std::string path, std::string fileName, std::vector<std::string>* names);
    // Asks for the layout and writes the envelope under its name with its
    // colour; false on Cancel or when it is not written.
    bool exportDig(std::string name, std::string path, GeoEnvelope* envelope);
    // The envelopes at the indices into one dataset, put in place only when
    // every one was written; false on Cancel or failure.
    bool saveDig(std::string path, std::vector<std::int32_t> indices);

    // ---- derived envelopes ----
    // Each reads the source envelope by the name and leaves the result's
    // name there on success.
    // A clone under the source's name made unique; false for a name the set
    // does not hold.
    bool createCopy(std::string* name);
    // The envelope's blocks on the grid confirmed by the user.
    bool createBlocksEnvelope(std::string* name);
    // The envelope sliced as the user asks; problem polygons are told.
    bool createDigEnvelope(std::string* name);
    // The block-limit faces of the envelope on the set's grid model with the
    // y and z block sizes asked for; false on Cancel or when none came.
    bool createRasterFacesEnvelope(std::string* name);

    // ---- texts of the list ----
    static std::string typeText(std::int32_t type);
    static std::string sizeText(std::int32_t bytes);
    static std::string displayText(int display);
    static std::string renderingText(int rendering);
    static std::string transparencyText(int transparency);

    // The prompts answer every window the peer opens; null restores the
    // standard ones.
    void setPrompts(dialtrix::EnvelopeSetPrompts* prompts);
    dialtrix::EnvelopeSetPrompts& prompts() const { return *m_prompts; }
    // The open dialog, null when none.
    DialogList* dialog() const { return listDialog; }
    GeoEnvelopesSet* set() const { return envelopeSet; }

    // ---- formula mode ----
    void onCancel();
    void onClose();

protected:
    // The menu's commands.
    void onImport();
    void onReimport();
    void onExport();
    void onSave();
    void onCreateBlocks();
    void onCreatePolygons();
    void onCreateFaces();
    void onGenerateFaceEnvelope();
    void onGenerateUnion();
    void onGenerateSubstraction();
    void onGenerateIntersection();
    void onNewBool();
    void onEditBool();
    void enterFormulaMode();
    void onValidFormula();
    void exitFormulaMode();
    void endFormulaMode();

    // The selected rows and the names in them.
    std::vector<int> selectedRows() const;
    std::vector<std::string> selectedNames() const;
    // Asks before removing the envelope with its dependants; the removal's
    // result, false on No.
    bool confirmRemove(const std::string& name);
    int message(const std::string& title, const std::string& text, dialtrix::MessageIcon icon,
                dialtrix::MessageButtons buttons, dialtrix::MessageOwner owner);

    GeoEnvelopesSet* envelopeSet;
    DialogList* listDialog = nullptr;
    bool editingExisting = false;
    GeoBoolEnvelope* boolUnderEdit = nullptr;
    std::string boolName;
    bool formulaMode = false;
    bool selectionMode = false;
    std::vector<std::string> pendingNames;

    // The colour and display values of an envelope's record.
    struct DisplayValues {
        int red = 0;
        int green = 0;
        int blue = 0;
        int display = 0;
        int rendering = 0;
        int transparency = 0;
    };
    DisplayValues displayOf(const std::string& name) const;
    void setDisplayOf(const std::string& name, const DisplayValues& values);

    // The file dialogs and message boxes of the commands.
    std::optional<dialtrix::FileAnswer> askFile(bool save, const std::string& title, const std::string& filter,
                                                const std::string& defaultExtension);
    void error(const std::string& text, dialtrix::MessageOwner owner);
    // The two envelopes when both are faces envelopes, else nulls.
    std::pair<GeoFacesEnvelope*, GeoFacesEnvelope*> facesPair(const std::string& first, const std::string& second);
    // A set operation that made nothing.
    void tellNotDone(const std::string& text);
    // Adds an envelope made from the source under the name, with the
    // source's file description and a new key; the final name is written
    // back.
    void addDerived(GeoEnvelope* envelope, std::string* name, const std::string& source);
    // Selects the names after a refresh of the list.
    void refreshAndSelect(const std::vector<std::string>& names);
    // Reads the envelope again from the source its record describes; null
    // when it cannot be read.
    GeoEnvelope* reread(const std::string& name, const std::string& kind, const std::string& path);
    // The envelope a generation starts from; null without a name or for
    // one the set does not hold.
    GeoEnvelope* sourceEnvelope(const std::string* name);
    // Runs a generation command on the first selected envelope and selects
    // what it left in the name.
    void generateFromFirst(bool (GeoEnvelopesSetDialogPeer::*create)(std::string*));
    // Adds each part of a multi-part result under the source name and
    // "_face"; the names added are appended.
    void addFaceParts(GeoPolyFacesEnvelope* parts, const std::string& source, std::vector<std::string>* added);
    // The surface united with, or less, the faces envelope, as a new
    // surface; null when either is not of its kind or the operation fails.
    GeoSurfaceEnvelope* surfaceWithFaces(const std::string& surfaceName, const std::string& facesName,
                                         bool difference);

private:
    void setCommandEnabled(const std::string& command, bool enabled);
    // Whether the list shows the manager's columns.
    bool managerLayout() const;
    std::string rowName(int row) const;

    dialtrix::EnvelopeSetPrompts* m_prompts;
    // A dialog of the running command was cancelled: nothing is told.
    bool m_cancelled = false;
    bool m_selectionConfirmed = false;
    // Why the last file read was refused, when its reader could tell.
    std::string m_readReason;
};
