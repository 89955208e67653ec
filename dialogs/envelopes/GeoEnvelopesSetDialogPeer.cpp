// SPDX-License-Identifier: GPL-3.0-or-later
// The peer's two uses, its message dispatch and the menu state.
#include "dialogs/GeoEnvelopesSetDialogPeer.h"

#include "dialogs/CEditList.h"
#include "dialogs/DialogList.h"

#include "domain/envelopes/GeoEnvelopesSet.h"

#include <QLineEdit>

#include <algorithm>
#include <cctype>
#include <unordered_map>
#include <utility>

namespace {

// The manager's menu, parsed by the dialog into File, Edit, Tools and
// Operation; each command sends its text.
const char kManagerMenu[] =
    "File/Import;File/Reimport;File/Export;File/Export+;Edit/Copy;Edit/Remove;Tools/New Bool;Tools/Edit Bool;"
    "Operation/Generate Blocks Envelope;Operation/Generate Polygons Envelope (Slicing);"
    "Operation/Generate Face Envelope;Operation/Generate union;Operation/Generate substraction;"
    "Operation/Generate intersection;";

// Where a command sits in the manager's menu. Both numbers count from 0: the popup in the order
// File, Edit, Tools, Operation, and the position within that popup.
struct MenuPlace {
    const char* command;
    int popup;
    int position;
};

// Must follow kManagerMenu entry by entry. "Generate union" is the fourth command of the fourth
// popup, hence 3 and 3; a command inserted before it would shift its position, and one without a
// row here could not be enabled or disabled.
const MenuPlace kMenuPlaces[] = {
    {"Import", 0, 0},
    {"Reimport", 0, 1},
    {"Export", 0, 2},
    {"Export+", 0, 3},
    {"Copy", 1, 0},
    {"Remove", 1, 1},
    {"New Bool", 2, 0},
    {"Edit Bool", 2, 1},
    {"Generate Blocks Envelope", 3, 0},
    {"Generate Polygons Envelope (Slicing)", 3, 1},
    {"Generate Face Envelope", 3, 2},
    {"Generate union", 3, 3},
    {"Generate substraction", 3, 4},
    {"Generate intersection", 3, 5},
};

std::string lowered(std::string text)
{
    // The cast to unsigned char matters: tolower is undefined for the negative values that bytes
    // above 127 have where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool isFacesOrSurface(std::int32_t type)
{
    return type == GeoEnvelopesSetDialogPeer::kFaces || type == GeoEnvelopesSetDialogPeer::kSurface;
}

} // namespace

// Starts with the shared prompts, so messages and dialogs work before setPrompts is called.
GeoEnvelopesSetDialogPeer::GeoEnvelopesSetDialogPeer(GeoEnvelopesSet* set)
    : GeoDialogPeer(set), envelopeSet(set), m_prompts(&dialtrix::EnvelopeSetPrompts::standard())
{
}

// A copy points to the same set, prompts and open list dialog, since these are held as plain
// pointers.
GeoEnvelopesSetDialogPeer::GeoEnvelopesSetDialogPeer(const GeoEnvelopesSetDialogPeer& other) = default;
GeoEnvelopesSetDialogPeer& GeoEnvelopesSetDialogPeer::operator=(const GeoEnvelopesSetDialogPeer& other) = default;
GeoEnvelopesSetDialogPeer::~GeoEnvelopesSetDialogPeer() = default;

// Null brings the shared prompts back, which keeps the pointer fit for use without a check. The
// object passed is not owned and must outlive its use here.
void GeoEnvelopesSetDialogPeer::setPrompts(dialtrix::EnvelopeSetPrompts* prompts)
{
    m_prompts = prompts ? prompts : &dialtrix::EnvelopeSetPrompts::standard();
}

int GeoEnvelopesSetDialogPeer::message(const std::string& title, const std::string& text,
                                       dialtrix::MessageIcon icon, dialtrix::MessageButtons buttons,
                                       dialtrix::MessageOwner owner)
{
    return m_prompts->message(title, text, icon, buttons, owner);
}

// ---- the two uses --------------------------------------------------------------------

std::vector<std::string> GeoEnvelopesSetDialogPeer::select(std::vector<std::string> names, bool singleSelection)
{
    // Keeps updateMenu from acting, as this use of the dialog has no command menu.
    selectionMode = true;
    // onOk fills this list while the dialog runs; names left from an earlier selection must not be
    // returned.
    pendingNames.clear();
    int result = DialogList::kCancel;
    {
        DialogList dialog("", nullptr, singleSelection, "Envelope list");
        dialog.m_layout = 1;
        dialog.m_namesToSelect = names;
        dialog.m_listener = this;
        dialog.list()->setListener(this);
        // Set before the dialog runs, because the message handlers reach its list through this
        // pointer.
        listDialog = &dialog;
        result = m_prompts->runModal(dialog);
        // Cleared while the dialog still exists, so that the pointer does not outlast it past the
        // end of the block.
        listDialog = nullptr;
    }
    // Tells the two outcomes apart for the caller: Ok may return an empty selection, while a
    // cancel returns the names that were passed in.
    m_selectionConfirmed = result == DialogList::kOk;
    if (m_selectionConfirmed)
        return pendingNames;
    return names;
}

// Opens the list as a manager: the menu is there, several rows can be selected, and the work is
// done by the commands as their messages arrive. The dialog's result is therefore not looked at.
void GeoEnvelopesSetDialogPeer::edit(std::vector<std::string> names, std::int32_t mode)
{
    // Lets updateMenu set the commands, which it leaves alone in selection mode.
    selectionMode = false;
    DialogList dialog(kManagerMenu, nullptr, false, "Envelope list");
    dialog.m_listener = this;
    dialog.list()->setListener(this);
    dialog.m_layout = mode;
    dialog.m_namesToSelect = std::move(names);
    listDialog = &dialog;
    m_prompts->runModal(dialog);
    // With the pointer null, selectedRows and rowName answer with nothing instead of reaching for
    // a dialog that has gone.
    listDialog = nullptr;
}

void GeoEnvelopesSetDialogPeer::edit(std::int32_t mode)
{
    edit(std::vector<std::string>(), mode);
}

// The dialog calls neither: its Ok and close box send messages instead.
void GeoEnvelopesSetDialogPeer::OnCancel() {}
void GeoEnvelopesSetDialogPeer::OnOK() {}
void GeoEnvelopesSetDialogPeer::onRename() {}

// ---- messages --------------------------------------------------------------------------

void GeoEnvelopesSetDialogPeer::onReceiveMessage(std::string message)
{
    using Handler = void (GeoEnvelopesSetDialogPeer::*)();
    // Built once, on the first message. The texts are matched exactly, case included, so a menu
    // command must be spelled here as in kManagerMenu. Two texts lead to updateMenu: the one for a
    // new menu and the one for a changed row.
    static const std::pair<const char*, Handler> handlers[] = {
        {"Copy", &GeoEnvelopesSetDialogPeer::onCopy},
        {"menu is initialize", &GeoEnvelopesSetDialogPeer::updateMenu},
        {"Import", &GeoEnvelopesSetDialogPeer::onImport},
        {"OnChangeRow", &GeoEnvelopesSetDialogPeer::updateMenu},
        {"Reimport", &GeoEnvelopesSetDialogPeer::onReimport},
        {"Remove", &GeoEnvelopesSetDialogPeer::onRemove},
        {"Rename", &GeoEnvelopesSetDialogPeer::onRename},
        {"Export", &GeoEnvelopesSetDialogPeer::onExport},
        {"Export+", &GeoEnvelopesSetDialogPeer::onSave},
        {"Faces", &GeoEnvelopesSetDialogPeer::onCreateFaces},
        {"Generate Blocks Envelope", &GeoEnvelopesSetDialogPeer::onCreateBlocks},
        {"Generate Polygons Envelope (Slicing)", &GeoEnvelopesSetDialogPeer::onCreatePolygons},
        {"New Bool", &GeoEnvelopesSetDialogPeer::onNewBool},
        {"Edit Bool", &GeoEnvelopesSetDialogPeer::onEditBool},
        {"validFormula", &GeoEnvelopesSetDialogPeer::onValidFormula},
        {"CancelBool", &GeoEnvelopesSetDialogPeer::onCancel},
        {"onClose", &GeoEnvelopesSetDialogPeer::onClose},
        {"exitFormulaMode", &GeoEnvelopesSetDialogPeer::exitFormulaMode},
        {"endFormulaMode", &GeoEnvelopesSetDialogPeer::endFormulaMode},
        {"ItemChangedList", &GeoEnvelopesSetDialogPeer::onItemChangedList},
        {"OnUpdateAll", &GeoEnvelopesSetDialogPeer::OnUpdateAll},
        {"updateCtrlTree", &GeoEnvelopesSetDialogPeer::updateCtrlTree},
        {"onOk", &GeoEnvelopesSetDialogPeer::onOk},
        {"Generate Face Envelope", &GeoEnvelopesSetDialogPeer::onGenerateFaceEnvelope},
        {"Generate union", &GeoEnvelopesSetDialogPeer::onGenerateUnion},
        {"Generate substraction", &GeoEnvelopesSetDialogPeer::onGenerateSubstraction},
        {"Generate intersection", &GeoEnvelopesSetDialogPeer::onGenerateIntersection},
    };
    // The first match is run and ends the search; a message with no entry is ignored.
    for (const auto& [text, handler] : handlers) {
        if (message == text) {
            (this->*handler)();
            return;
        }
    }
}

// ---- selection and menu state -------------------------------------------------------------

std::vector<int> GeoEnvelopesSetDialogPeer::selectedRows() const
{
    return listDialog ? listDialog->list()->selectedRows() : std::vector<int>();
}

std::string GeoEnvelopesSetDialogPeer::rowName(int row) const
{
    // Column 0 holds the envelope's name, by which rows are matched to the set.
    return listDialog ? listDialog->list()->GetItemText(row, 0) : std::string();
}

std::vector<std::string> GeoEnvelopesSetDialogPeer::selectedNames() const
{
    std::vector<std::string> names;
    for (int row : selectedRows())
        names.push_back(rowName(row));
    return names;
}

// Gives the set index for each selected row, in row order. The result is as long as the selection,
// with -1 for a name that the set does not hold.
std::vector<std::int32_t> GeoEnvelopesSetDialogPeer::getSelected()
{
    std::vector<std::int32_t> indices;
    const std::vector<int> rows = selectedRows();
    if (rows.empty())
        return indices;
    // Names are unique without regard to case; the first holder answers, as
    // the set's own lookup does.
    std::unordered_map<std::string, std::int32_t> byName;
    byName.reserve(static_cast<std::size_t>(envelopeSet->size()));
    // Runs downwards so that the lowest index is written last and stays: with "Ore" at 0 and "ORE"
    // at 4, the entry for "ore" ends as 0.
    for (std::int32_t i = envelopeSet->size() - 1; i >= 0; --i)
        byName[lowered(envelopeSet->getNameByIndex(i))] = i;
    indices.reserve(rows.size());
    for (int row : rows) {
        const auto found = byName.find(lowered(rowName(row)));
        indices.push_back(found == byName.end() ? -1 : found->second);
    }
    return indices;
}

// Runs on the dialog's Ok message, while the rows can still be read; select returns these names
// after the dialog has gone.
void GeoEnvelopesSetDialogPeer::onOk()
{
    pendingNames.clear();
    for (std::int32_t index : getSelected()) {
        std::string name;
        // Takes the name from the set rather than the row: rows are matched without regard to
        // case, so the two spellings may differ.
        envelopeSet->getStringInfo(index, &name, nullptr, nullptr, nullptr, nullptr);
        pendingNames.push_back(name);
    }
}

// Looks the command up by its menu text; one without a place changes nothing. The list dialog must
// be open, which updateMenu checks before it calls.
void GeoEnvelopesSetDialogPeer::setCommandEnabled(const std::string& command, bool enabled)
{
    for (const MenuPlace& place : kMenuPlaces) {
        if (command == place.command) {
            listDialog->setCommandEnabled(place.popup, place.position, enabled);
            return;
        }
    }
}

// Fits the manager's commands to the selected rows, both when the menu is set up and when the rows
// change. Each pass sets the commands anew, so nothing remains from the selection before.
void GeoEnvelopesSetDialogPeer::updateMenu()
{
    if (selectionMode || !listDialog)
        return;
    const std::vector<int> rows = selectedRows();
    const std::size_t n = rows.size();
    const char* const setOperations[] = {"Generate union", "Generate substraction", "Generate intersection"};
    const char* const generations[] = {"Generate Blocks Envelope", "Generate Polygons Envelope (Slicing)",
                                       "Generate Face Envelope"};
    // With rows selected and no formula being edited, the common commands are all enabled first
    // and then narrowed by the number and type of the rows.
    if (n > 0 && !formulaMode) {
        for (const char* command : {"Import", "Reimport", "Export", "Export+", "Remove", "New Bool", "Edit Bool"})
            setCommandEnabled(command, true);
        for (const char* command : generations)
            setCommandEnabled(command, true);
        // Copy works on a single envelope, so a second selected row turns it off.
        setCommandEnabled("Copy", n == 1);
        const std::int32_t first = envelopeSet->getEnvelopeType(envelopeSet->findName(rowName(rows[0])));
        bool unite = false;
        bool intersect = false;
        // A negative type leaves the commands as set above, and the three set operations stay off.
        if (first >= 0) {
            // Edit Bool goes by the first selected row alone.
            setCommandEnabled("Edit Bool", first == kBoolean);
            if (n == 2) {
                const std::int32_t second = envelopeSet->getEnvelopeType(envelopeSet->findName(rowName(rows[1])));
                // Union and substraction take faces and surfaces in any mix, intersection takes
                // two faces only. One kFaces row with one kSurface row thus enables the first two
                // and not the third.
                unite = isFacesOrSurface(first) && isFacesOrSurface(second);
                intersect = first == kFaces && second == kFaces;
                // Two rows are a pair for the set operations, so the generating commands are
                // turned off.
                for (const char* command : generations)
                    setCommandEnabled(command, false);
            }
        }
        setCommandEnabled("Generate union", unite);
        setCommandEnabled("Generate substraction", unite);
        setCommandEnabled("Generate intersection", intersect);
        return;
    }
    // Reached with no row selected, or in formula mode whatever the selection.
    for (const char* command : {"Reimport", "Export", "Export+", "Copy", "Remove", "Edit Bool"})
        setCommandEnabled(command, false);
    for (const char* command : generations)
        setCommandEnabled(command, false);
    for (const char* command : setOperations)
        setCommandEnabled(command, false);
    // A new Boolean envelope needs no selected row, so this stays enabled here.
    setCommandEnabled("New Bool", true);
    // Import needs no row either, but has to wait until formula mode ends.
    setCommandEnabled("Import", !formulaMode);
}
