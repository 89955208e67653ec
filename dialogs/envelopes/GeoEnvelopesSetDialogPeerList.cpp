// SPDX-License-Identifier: GPL-3.0-or-later
// The envelope list: its columns and cells, deleting, removing and copying
// rows, and the folder tree that the "/" in envelope names make.
#include "dialogs/GeoEnvelopesSetDialogPeer.h"

#include "dialogs/CEditList.h"
#include "dialogs/DialogList.h"

#include "domain/envelopes/GeoBoolEnvelope.h"
#include "domain/envelopes/GeoEnvelopesSet.h"

#include <QLineEdit>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <algorithm>
#include <array>
#include <sstream>

namespace {

// The manager's columns.
enum Column { kName = 0, kType, kSize, kDate, kDisplay, kColor, kShading, kTransparency, kComments };

// The position in this table is the stored display value, and GetCellList picks entries by
// position as well, so reordering it would change the meaning of stored values.
const std::array<const char*, 6> kDisplays = {"None", "Blocks", "Raster", "3DFaces", "Benchs", "Polygons"};
const std::array<const char*, 5> kRenderings = {"Wire frame", "No light", "Flat", "Gouraud", "Phong"};
// The position times ten is the stored transparency: "30%" is at position 3 and stands for 30,
// "None" for 0.
const std::array<const char*, 10> kTransparencies = {"None", "10%", "20%", "30%", "40%",
                                                     "50%",  "60%", "70%", "80%", "90%"};

// The position of the text in the table, or -1.
template <std::size_t N>
int indexOf(const std::array<const char*, N>& table, const std::string& text)
{
    for (std::size_t i = 0; i < N; ++i)
        if (text == table[i])
            return static_cast<int>(i);
    return -1;
}

std::uint32_t windowsColour(int red, int green, int blue)
{
    // Red goes in the lowest byte, then green, then blue, so 255, 128, 0 gives 0x000080FF. The
    // masks keep a component out of its neighbours' bytes. SetCellColor unpacks the same order.
    return static_cast<std::uint32_t>(red & 0xFF) | static_cast<std::uint32_t>(green & 0xFF) << 8
           | static_cast<std::uint32_t>(blue & 0xFF) << 16;
}

} // namespace

// ---- texts ------------------------------------------------------------------------------

std::string GeoEnvelopesSetDialogPeer::typeText(std::int32_t type)
{
    switch (type) {
    case kFaces:
        return "3DFaces";
    case kBoolean:
        return "Boolean";
    case kSurface:
        return "Surface";
    case kBlocks:
        return "Blocks";
    case kSections:
        return "Polygons";
    case kMultiFaces:
        return "Multi 3DFaces";
    default:
        return std::string();
    }
}

std::string GeoEnvelopesSetDialogPeer::sizeText(std::int32_t bytes)
{
    std::ostringstream text;
    // The integer division cuts the value to two decimals without rounding, and the stream drops
    // trailing zeros: 12345 bytes give 1234, then 12.34 KB, and 1500 bytes give 1.5 KB. The units
    // are decimal, a thousand and a million bytes.
    if (bytes < 1000)
        text << bytes << " B";
    else if (bytes < 1000000)
        text << static_cast<double>(bytes / 10) / 100 << " KB";
    else
        text << static_cast<double>(bytes / 10000) / 100 << " MB";
    return text.str();
}

std::string GeoEnvelopesSetDialogPeer::displayText(int display)
{
    // A value outside the table reads as "None", unlike the rendering and transparency texts,
    // which are empty then.
    return kDisplays[display >= 0 && display < static_cast<int>(kDisplays.size()) ? display : 0];
}

std::string GeoEnvelopesSetDialogPeer::renderingText(int rendering)
{
    return rendering >= 0 && rendering < static_cast<int>(kRenderings.size()) ? kRenderings[rendering] : "";
}

std::string GeoEnvelopesSetDialogPeer::transparencyText(int transparency)
{
    // Only whole tens from 0 to 90 have a text. 30 gives step 3 and "30%"; 35 fails the remainder
    // test and 100 gives step 10, past the table, so both are empty.
    const int step = transparency / 10;
    if (transparency % 10 != 0 || step < 0 || step >= static_cast<int>(kTransparencies.size()))
        return std::string();
    return kTransparencies[step];
}

// ---- cells ------------------------------------------------------------------------------

bool GeoEnvelopesSetDialogPeer::managerLayout() const
{
    // A true result also means that listDialog is set, and OnChangeCell relies on that when it
    // uses the dialog without a test of its own.
    return listDialog && listDialog->m_layout == 0;
}

int GeoEnvelopesSetDialogPeer::GetColumnType(int column)
{
    // Outside the manager layout nothing can be edited. This has to come first, because the column
    // numbers below are those of the manager.
    if (!managerLayout())
        return kNotEditable;
    switch (column) {
    case kName:
    case kComments:
        return kText;
    case kDisplay:
    case kShading:
    case kTransparency:
        return kChoice;
    case kColor:
        return kColour;
    default:
        return kNotEditable;
    }
}

std::uint32_t GeoEnvelopesSetDialogPeer::GetCellBGColor(int column, int row)
{
    // White is the background of every cell except the colour column of the manager, where the
    // cell itself shows the envelope's colour and its text stays empty.
    int red = 255;
    int green = 255;
    int blue = 255;
    if (managerLayout() && column == kColor)
        envelopeSet->getDisplay(rowName(row), &red, &green, &blue, nullptr, nullptr, nullptr);
    return windowsColour(red, green, blue);
}

std::uint32_t GeoEnvelopesSetDialogPeer::GetCellFGColor(int, int)
{
    return 0;
}

GeoEnvelopesSetDialogPeer::DisplayValues GeoEnvelopesSetDialogPeer::displayOf(const std::string& name) const
{
    // Read and write go as a pair: setDisplay takes all six values at once, so a caller changing
    // one reads the rest here first and hands them back through setDisplayOf.
    DisplayValues values;
    envelopeSet->getDisplay(name, &values.red, &values.green, &values.blue, &values.display, &values.rendering,
                            &values.transparency);
    return values;
}

void GeoEnvelopesSetDialogPeer::setDisplayOf(const std::string& name, const DisplayValues& values)
{
    envelopeSet->setDisplay(name, values.red, values.green, values.blue, values.display, values.rendering,
                            values.transparency);
}

void GeoEnvelopesSetDialogPeer::SetCellColor(int, int row, std::uint32_t colour)
{
    const std::string name = rowName(row);
    DisplayValues values = displayOf(name);
    // The bytes are taken apart in the order windowsColour packs them, with red lowest. Display,
    // rendering and transparency go back as they were read.
    values.red = static_cast<int>(colour & 0xFF);
    values.green = static_cast<int>(colour >> 8 & 0xFF);
    values.blue = static_cast<int>(colour >> 16 & 0xFF);
    setDisplayOf(name, values);
    if (GeoElement* element = envelopeSet->getElement(name))
        element->setIsModified(true);
}

void GeoEnvelopesSetDialogPeer::GetCellList(int column, int row, std::vector<std::string>* choices)
{
    if (!choices)
        return;
    choices->clear();
    switch (column) {
    case kDisplay: {
        // Every type may show nothing, blocks or raster, the first three entries. Faces and
        // surfaces add "3DFaces", and sections add "Benchs" and "Polygons". The type is looked up
        // for each call, since the choices depend on the row.
        choices->assign(kDisplays.begin(), kDisplays.begin() + 3);
        const std::int32_t type = envelopeSet->getEnvelopeType(envelopeSet->findName(rowName(row)));
        if (type == kFaces || type == kSurface)
            choices->push_back(kDisplays[3]);
        if (type == kSections) {
            choices->push_back(kDisplays[4]);
            choices->push_back(kDisplays[5]);
        }
        break;
    }
    case kShading:
        choices->assign(kRenderings.begin(), kRenderings.end());
        break;
    case kTransparency:
        choices->assign(kTransparencies.begin(), kTransparencies.end());
        break;
    default:
        break;
    }
}

void GeoEnvelopesSetDialogPeer::GetCustomColorsPtr(std::int32_t** colours)
{
    envelopeSet->getCustomColorsPtr(colours);
}

bool GeoEnvelopesSetDialogPeer::OnChangeCell(int column, int row, std::string oldText, std::string* newText)
{
    if (!newText)
        return false;
    const std::string name = rowName(row);
    if (GeoElement* element = envelopeSet->getElement(name))
        element->setIsModified(true);
    // A rename is handled before the layout test and goes by the old text. It can create or empty
    // a folder because of the "/" in names, so the tree is rebuilt on success. A refusal shows the
    // set's error and returns false.
    if (column == kName) {
        std::string error;
        if (envelopeSet->rename(oldText, newText, &error)) {
            updateCtrlTree();
            return true;
        }
        message("Error", error, dialtrix::MessageIcon::Error, dialtrix::MessageButtons::Ok,
                dialtrix::MessageOwner::ActiveWindow);
        return false;
    }
    if (!managerLayout())
        return false;
    DisplayValues values = displayOf(name);
    // A text outside the column's table keeps the stored value.
    switch (column) {
    case kDisplay:
        if (const int value = indexOf(kDisplays, *newText); value >= 0)
            values.display = value;
        break;
    case kShading:
        if (const int value = indexOf(kRenderings, *newText); value >= 0)
            values.rendering = value;
        break;
    case kTransparency:
        // This is the inverse of transparencyText: "30%" is found at position 3 and stored as 30.
        if (const int value = indexOf(kTransparencies, *newText); value >= 0)
            values.transparency = value * 10;
        break;
    case kComments:
        listDialog->formulaEdit()->clear();
        // Comments are not part of the display values, so this case returns at once and skips the
        // setDisplayOf below.
        return envelopeSet->setComment(name, *newText);
    default:
        return false;
    }
    setDisplayOf(name, values);
    return true;
}

// ---- rows ---------------------------------------------------------------------------------

void GeoEnvelopesSetDialogPeer::OnUpdateAll()
{
    if (!listDialog)
        return;
    CEditList* list = listDialog->list();
    const bool manager = managerLayout();
    // The list is rebuilt as one change: its item signals would each send
    // "ItemChangedList".
    {
        // The blocker lives only for this inner block, so signals flow again before the pending
        // names are selected further down.
        const QSignalBlocker blocker(list);
        list->setUpdatesEnabled(false);
        list->DeleteAllItems();
        envelopeSet->resetInfoIterator();
        // The folder has to be read from the tree with its closing slash. At the root it is
        // "root/", which every prefixed name begins with, so all envelopes are listed.
        const std::string folder = getTreePath() + "/";
        std::string name;
        std::string comment;
        std::string stamp;
        std::int32_t type = 0;
        std::int32_t size = 0;
        std::int32_t index = -1;
        bool any = false;
        while (envelopeSet->getNextInfo(nullptr, &name, nullptr, nullptr, &comment, &type, &size, &stamp, nullptr,
                                        nullptr)) {
            // The index counts every envelope walked, including those the folder test skips,
            // because getDisplay is asked by position in the set and not by row in the list.
            ++index;
            any = true;
            // A folder lists the names below it, not those of a folder whose
            // name merely begins the same way.
            if (("root/" + name).compare(0, folder.size(), folder) != 0)
                continue;
            // The texts have to follow the order of the Column enumeration in the manager. The
            // other layout has the comment directly after the date, without the display columns.
            std::vector<std::string> texts = {name, typeText(type), sizeText(size), stamp};
            if (manager) {
                int display = 0;
                int rendering = 0;
                int transparency = 0;
                envelopeSet->getDisplay(index, nullptr, nullptr, nullptr, &display, &rendering, &transparency);
                texts.insert(texts.end(), {displayText(display), std::string(), renderingText(rendering),
                                           transparencyText(transparency), comment});
            } else {
                texts.push_back(comment);
            }
            list->InsertItem(texts);
        }
        if (any)
            listDialog->formulaEdit()->clear();
        list->setUpdatesEnabled(true);
    }
    list->autoSizeColumns();
    updateMenu();
    // Names left by OnDeleteRow are selected on the rebuilt rows and then forgotten, so a later
    // refresh does not bring back an old selection.
    if (!pendingNames.empty()) {
        listDialog->selectNames(pendingNames);
        pendingNames.clear();
    }
    list->setFocus();
}

void GeoEnvelopesSetDialogPeer::onItemChangedList()
{
    if (!listDialog)
        return;
    const std::vector<int> rows = selectedRows();
    // Only a single selected row fills the line: a boolean envelope shows its formula, any other
    // its path. With none or several selected the line keeps its text. onEditBool depends on the
    // formula being placed here.
    if (rows.size() == 1) {
        const std::string name = rowName(rows[0]);
        std::string text;
        const std::int32_t index = envelopeSet->findName(name);
        if (envelopeSet->getEnvelopeType(index) == kBoolean) {
            if (auto* boolean = dynamic_cast<GeoBoolEnvelope*>(envelopeSet->getEnvelope(index)))
                text = boolean->getFormula();
        } else {
            envelopeSet->getStringInfo(name, nullptr, &text, nullptr, nullptr);
        }
        listDialog->formulaEdit()->setText(QString::fromStdString(text));
    }
    updateMenu();
}

bool GeoEnvelopesSetDialogPeer::confirmRemove(const std::string& name)
{
    // The dependants are gathered before the question so the user sees what else is concerned. For
    // a with dependants b and c the second line reads "and dependences: b, c". False comes back
    // both when the user declines and when the set does not remove it.
    const std::vector<std::string> dependants = envelopeSet->getDependences(name);
    std::string question = "Are you sure you want to delete this envelope (" + name + ")";
    if (dependants.empty()) {
        question += "?";
    } else {
        question += "\nand dependences: ";
        for (std::size_t i = 0; i < dependants.size(); ++i)
            question += (i ? ", " : "") + dependants[i];
    }
    if (message("Confirm Delete Envelope", question, dialtrix::MessageIcon::Question,
                dialtrix::MessageButtons::YesNo, dialtrix::MessageOwner::MainWindow)
        != dialtrix::IDYES)
        return false;
    return envelopeSet->remove(name, true);
}

bool GeoEnvelopesSetDialogPeer::OnDeleteRow(int row)
{
    if (!managerLayout()) {
        // Nothing is deleted in a selection; the refresh that follows keeps
        // the rows selected.
        pendingNames = selectedNames();
        if (listDialog)
            listDialog->selectNames(pendingNames);
        return false;
    }
    return confirmRemove(rowName(row));
}

void GeoEnvelopesSetDialogPeer::onRemove()
{
    // Every selected envelope, each asked for as the Delete key asks, until
    // the first one kept; one that went with an envelope it depended on is
    // not asked for again.
    const std::vector<std::string> names = selectedNames();
    if (names.empty())
        return;
    for (const std::string& name : names)
        if (envelopeSet->findName(name) >= 0 && !confirmRemove(name))
            break;
    OnUpdateAll();
}

void GeoEnvelopesSetDialogPeer::onCopy()
{
    const std::vector<int> rows = selectedRows();
    if (rows.empty())
        return;
    // createCopy replaces this name only when a copy is made; otherwise it still names the source,
    // which is then selected again.
    std::string name = rowName(rows[0]);
    createCopy(&name);
    OnUpdateAll();
    listDialog->selectNames({name});
    // The refresh updated the menu before the copy was selected, so it is updated once more for
    // the new selection.
    updateMenu();
}

// ---- folder tree ----------------------------------------------------------------------------

std::string GeoEnvelopesSetDialogPeer::getTreePath()
{
    if (!listDialog)
        return "root";
    const QList<QTreeWidgetItem*> selected = listDialog->tree()->selectedItems();
    if (selected.isEmpty())
        return "root";
    std::string path;
    // The path is built from the selected item upwards by putting each parent in front: "north",
    // then "pits/north", then "root/pits/north". Without a dialog or a selection the root stands
    // in, so callers always get a path beginning with "root".
    for (const QTreeWidgetItem* node = selected.front(); node; node = node->parent())
        path = node->text(0).toStdString() + (path.empty() ? "" : "/") + path;
    return path;
}

void GeoEnvelopesSetDialogPeer::updateCtrlTree()
{
    if (!listDialog)
        return;
    QTreeWidget* tree = listDialog->tree();
    // Clearing deletes the items and the selection with them, so until a folder is picked again
    // getTreePath gives "root".
    tree->clear();

    // No stored name carries the root's own name.
    for (std::int32_t i = 0; i < envelopeSet->size(); ++i) {
        const std::string name = envelopeSet->getNameByIndex(i);
        if (name.rfind("root/", 0) == 0) {
            std::string shorter = name.substr(5);
            std::string error;
            envelopeSet->rename(name, &shorter, &error);
        }
    }
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(envelopeSet->size()));
    for (std::int32_t i = 0;; ++i) {
        const std::string name = envelopeSet->getNameByIndex(i);
        if (name.empty())
            break;
        names.push_back("root/" + name);
    }
    // Sorting brings all names with the same folder prefix next to each other, so comparing with
    // the folders of the previous name is enough and no folder gets two nodes.
    std::sort(names.begin(), names.end());

    const QIcon folderImage = listDialog->treeImages().empty() ? QIcon() : listDialog->treeImages().front();
    auto* root = new QTreeWidgetItem(tree, QStringList(QStringLiteral("root")));
    root->setIcon(0, folderImage);
    // The two vectors run in parallel: position d holds the open folder at depth d and its name,
    // with the root at 0. The pointers are only borrowed, since the tree owns its items.
    std::vector<QTreeWidgetItem*> nodes = {root};
    std::vector<std::string> folders = {"root"};
    for (const std::string& name : names) {
        const std::size_t first = name.find('/');
        const std::size_t last = name.rfind('/');
        std::size_t depth = 0;
        // Only names with a folder between the root and the last part enter here. For
        // "root/pits/north/a" the slashes used are at 4 and 15, so the path is the ten characters
        // "pits/north". The envelope's own name gets no node.
        if (last > first) {
            const std::string path = name.substr(first + 1, last - first - 1);
            std::size_t start = 0;
            for (;;) {
                // Without a further slash find returns npos, and the minimum turns that into the
                // end of the path, which also ends the loop.
                const std::size_t end = std::min(path.find('/', start), path.size());
                const std::string component = path.substr(start, end - start);
                ++depth;
                if (!(nodes.size() > depth && folders[depth] == component)) {
                    auto* node = new QTreeWidgetItem(nodes[depth - 1], QStringList(QString::fromStdString(component)));
                    node->setIcon(0, folderImage);
                    // A folder that differs at this depth closes the old one and everything below
                    // it before the new one is added. Going from pits/north to pits/south keeps
                    // the root and pits and replaces only north.
                    nodes.resize(depth);
                    folders.resize(depth);
                    nodes.push_back(node);
                    folders.push_back(component);
                }
                if (end == path.size())
                    break;
                start = end + 1;
            }
        }
        // Folders deeper than this name are dropped, so the next name is compared with exactly
        // this one's chain. After pits/north/a, the name pits/b leaves the root and pits.
        nodes.resize(depth + 1);
        folders.resize(depth + 1);
    }
    tree->expandAll();
}
