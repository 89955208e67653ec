// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/MainMenu.h"

#include "shell/CommandIds.h"

#include <cstring>
#include <map>

namespace {

// Describes the main menu and the tool bars as plain data, and answers what text, tip, prompt or
// icon belongs to a command id. Small helpers make the entries, build() nests them into one tree,
// and entries() keeps that tree for the rest of the run. The text lookup walks the tree, while
// tips, prompts and icons come from tables of their own, keyed by the same ids. An id that a
// lookup doesn't know gives nullptr, so callers must test the result. Nothing here creates a
// widget or runs a command.
MenuEntry cmd(int id, const char* text)
{
    // The entry keeps the pointer, not a copy of the characters, so the text must live as long as
    // the menu; string literals do.
    return MenuEntry{MenuEntry::Command, id, text, {}};
}

MenuEntry sep()
{
    // Id 0 and an empty text are only fillers: findText compares the ids of Command entries and
    // passes over this one.
    return MenuEntry{MenuEntry::Separator, 0, "", {}};
}

// Takes the children by value and moves them in, so the finished list is not copied once more at
// this step. The popup's id of 0 is a filler, as it has no command of its own.
MenuEntry popup(const char* text, std::vector<MenuEntry> children)
{
    return MenuEntry{MenuEntry::Popup, 0, text, std::move(children)};
}

// Lists the whole menu in the order shown. Every nested list is copied from its initializer list
// into a vector, level by level, which is why entries() calls this just once.
std::vector<MenuEntry> build()
{
    using namespace CommandIds;
    // In the texts, & marks the letter that follows as the mnemonic and && stands for a real
    // ampersand: "Figure && Cone &Settings" reads "Figure & Cone Settings" with S as its letter.
    // What follows a tab is the key shown beside the entry, which shownKey takes out again.
    return {
        popup("&File", {
            cmd(ID_FILE_NEW, "&New\tCtrl+N"),
            cmd(ID_FILE_OPEN, "&Open...\tCtrl+O"),
            cmd(ID_FILE_SAVE, "&Save"),
            cmd(ID_FILE_SAVE_AS, "Save &As"),
            sep(),
            cmd(ID_FILE_PRINT, "&Print\tCtrl+P"),
            cmd(ID_FILE_PRINT_PREVIEW, "Print Pre&view"),
            cmd(ID_FILE_PRINT_SETUP, "P&rint Setup..."),
            sep(),
            MenuEntry{MenuEntry::RecentFiles, ID_FILE_MRU_FILE1, "Recent File", {}},
            sep(),
            cmd(ID_APP_EXIT, "E&xit"),
        }),
        popup("&Edit", {
            cmd(ID_EDIT_COPY, "&Copy to Clipboard\t(Ctrl+C)"),
            sep(),
            cmd(ID_UNDO_ZOOM, "&Undo Zoom/Pan\t(Ctrl+Z)"),
            cmd(ID_REDO_ZOOM, "&Redo Zoom/Pan\t(Ctrl+Y)"),
        }),
        popup("&View", {
            cmd(ID_ZOOM, "&Zoom\t(Z)"),
            cmd(ID_ZOOM_ALL, "Zoom &All\t(X)"),
            cmd(ID_PAN, "&Pan\t(P)"),
            sep(),
            cmd(ID_VIEW_SECTIONS, "&View Sections Dialog..."),
            cmd(ID_VISIBLE_EXTENTS, "&Model Visible Extents..."),
            cmd(ID_DISPLAY_GRID, "Display &Grid\t(G)"),
            sep(),
            cmd(ID_DISPLAY_COMPOSITES, "Display &Composites\t(Shift+C)"),
            cmd(ID_DISPLAY_BLOCKS, "Display &Blocks\t(Shift+B)"),
            cmd(ID_DISPLAY_ENVELOPES, "Display &Envelopes\t(Shift+E)"),
            cmd(ID_DISPLAY_SURFACES, "Display &Surfaces\t(Shift+S)"),
            cmd(ID_DISPLAY_FIGURES, "Display &Figures\t(Shift+F)"),
            cmd(ID_DISPLAY_CONES, "Display C&ones"),
            popup("Block &Display", {
                cmd(ID_BLOCKS_WIREFRAME, "&Wireframe Model"),
                cmd(ID_BLOCKS_SHADED, "&3D Shaded Model"),
                cmd(ID_BLOCKS_XY, "&XY Planar View"),
                cmd(ID_BLOCKS_XZ, "X&Z Planar View"),
                cmd(ID_BLOCKS_YZ, "&YZ Planar View"),
                cmd(ID_BLOCKS_MARKER, "&Centre Marker"),
            }),
            popup("Se&lect", {
                cmd(ID_SELECT_COMPOSITES, "&Composites"),
                cmd(ID_SELECT_BLOCKS, "&Blocks"),
                cmd(ID_SELECT_ENVELOPES, "&Envelopes"),
                cmd(ID_SELECT_FIGURES, "&Figures"),
                cmd(ID_SELECT_CONES, "C&ones"),
            }),
            sep(),
            cmd(ID_FLOATING_LEGEND, "Floating Legend"),
            cmd(ID_VIEW_EXTERNAL_ENVELOPE, "E&xternal Envelope\t(E)"),
            cmd(ID_VIEW_COMPOSITES, "View Composites..."),
            cmd(ID_VIEW_BLOCKS, "View Blocks..."),
            sep(),
            cmd(ID_OPEN_PROJECT_LOG, "Open Project Log"),
            cmd(ID_OPEN_DEBUG_LOG, "Open Debug Log"),
            sep(),
            popup("&Toolbars", {
                cmd(ID_VIEW_TOOLBAR, "S&tandard "),
                cmd(ID_VIEW_QUARRA_BAR, "&Quarra"),
                cmd(ID_VIEW_SLICE_BAR, "&Slice"),
                cmd(ID_VIEW_INFO_BAR, "&Info"),
                cmd(ID_VIEW_MODIFY_BAR, "Edit &Vertices"),
                cmd(ID_VIEW_DIGITIZE_BAR, "&Digitize"),
                cmd(ID_VIEW_COLOUR_BAR, "&Colour Tables"),
            }),
            cmd(ID_VIEW_STATUS_BAR, "Status Bar"),
            cmd(ID_FULL_SCREEN, "Full Screen\t(F11)"),
        }),
        popup("&Import", {
            cmd(ID_LOAD_COMPOSITES, "&Composite Data Set"),
            cmd(ID_LOAD_BLOCKS, "&Block Data Set"),
            cmd(ID_LOAD_ENVELOPES, "&Envelope Data Set"),
            cmd(ID_LOAD_SURFACES, "&Surface Data Set"),
            cmd(ID_LOAD_FIGURES, "&Figure Data Set"),
            cmd(ID_LOAD_CONES, "C&one Data Set"),
            cmd(ID_LOAD_DXF, "&DXF Objects"),
            cmd(ID_IMPORT_EXTERNAL_ENVELOPE, "E&xternal Envelope"),
            sep(),
            cmd(ID_WHITTLE_3D_SURFACE, "Whittle &3D Surface"),
            cmd(ID_WHITTLE_4X_SURFACE, "Whittle &4X Surface"),
            cmd(ID_WHITTLE_4X_BLOCKS, "Whittle 4&X Block Data"),
        }),
        popup("E&xport", {
            cmd(ID_EXPORT_BLOCKS, "&Blocks"),
            cmd(ID_EXPORT_COMPOSITES, "&Composites"),
            cmd(ID_EXPORT_ENVELOPES, "&Envelopes"),
            cmd(ID_EXPORT_SURFACES, "&Surfaces"),
            cmd(ID_EXPORT_FIGURES, "&Figures"),
            cmd(ID_EXPORT_CONES, "C&ones"),
            cmd(ID_EXPORT_BLOCK_LIMITS, "Block &Limits (L3D)"),
            cmd(ID_EXPORT_EXTERNAL_ENVELOPE, "E&xternal Envelope"),
            sep(),
            cmd(ID_WHITTLE_SETTINGS, "&Whittle Export Settings"),
            cmd(ID_EXPORT_WHITTLE, "E&xport To Whittle"),
        }),
        popup("E&stimation", {
            cmd(ID_SETUP_BLOCK_MODEL, "Setup Block &Model..."),
            cmd(ID_CLEAR_BLOCK_MODEL, "Clear Bloc&k Model"),
            sep(),
            cmd(ID_SEARCH_ELLIPSOIDS, "Define Search &Ellipsoids"),
            cmd(ID_ESTIMATION_SETTINGS, "Estimation &Settings"),
            cmd(ID_ESTIMATE_BLOCKS, "Estimate &Blocks"),
            sep(),
            cmd(ID_KRIGE_SETTINGS, "Krige Se&ttings"),
            cmd(ID_KRIGE, "Kri&ge"),
            cmd(ID_SCRIPT_ESTIMATION_SETTINGS, "Estimati&on By Script Settings"),
            cmd(ID_ESTIMATE_BY_SCRIPT, "Est&imate By Script"),
            sep(),
            cmd(ID_CLASSIFICATION_SETUP, "C&lassification Setup"),
            cmd(ID_CLASSIFY_BLOCKS, "&Classify Blocks"),
            cmd(ID_SCRIPT_CLASSIFICATION_SETTINGS, "Classificatio&n By Script Settings"),
            cmd(ID_CLASSIFY_BY_SCRIPT, "Classif&y By Script"),
            cmd(ID_CLEAR_CLASSIFICATIONS, "Clear Classi&fications"),
            sep(),
            cmd(ID_REPORT_SETTINGS, "Resource Re&port Settings"),
            cmd(ID_RESOURCE_REPORT, "&Resource Report"),
        }),
        popup("Fi&gures", {
            cmd(ID_CREATE_FIGURE, "Create &Figure"),
            cmd(ID_CREATE_ENVELOPE, "&Create Envelope"),
            sep(),
            cmd(ID_MODIFY_FIGURE, "&Modify Figure\t(Ctrl+F)"),
            cmd(ID_MODIFY_ENVELOPE, "Modify &Envelope\t(Ctrl+E)"),
            sep(),
            cmd(ID_FIGURE_SETTINGS, "Figure && Cone &Settings"),
            cmd(ID_RECALCULATE_ALL_FIGURES, "Recalculate &All Figures"),
            cmd(ID_RECALCULATE_ONE_FIGURE, "Recalculate &One Figure"),
            cmd(ID_FIGURE_BLENDING, "Figure &Blending"),
            cmd(ID_DELETE_ONE_FIGURE, "Delete one Figure"),
            cmd(ID_DELETE_ALL_FIGURES, "Delete All Figures"),
            cmd(ID_FIGURE_REPORT, "&Figure Report"),
            sep(),
            cmd(ID_GENERATE_CONE, "&Generate Figure Cone"),
            cmd(ID_MODIFY_CONE, "Modif&y Figure Cone"),
            cmd(ID_CONE_REPORT, "Cone &Report"),
        }),
        popup("&Options", {
            cmd(ID_PROJECT_STATUS, "&Project Status..."),
            cmd(ID_CALCULATION_SETTINGS, "&Calculation Settings..."),
            cmd(ID_DISPLAY_PROPERTIES, "&Display Properties..."),
            cmd(ID_OBJECT_PROPERTIES, "&Envelope, Surface, Figure Properties..."),
            cmd(ID_SEAM_DIALOG, "&Seam Dialog..."),
            cmd(ID_COMPOSITES_HANDLING, "Composites &Handling..."),
            sep(),
            cmd(ID_DEFINE_LOADED_ASSAYS, "Define &Loaded Assays..."),
            cmd(ID_DEFINE_CALCULATED, "Define C&alculated Variables"),
            sep(),
            cmd(ID_MAP_PROFILES, "&Map Profiles..."),
            cmd(ID_GENERATE_MAPS, "&Generate Section Maps..."),
            sep(),
            cmd(ID_EDIT_SCRIPT, "Script..."),
        }),
        popup("&Help", {
            cmd(ID_HELP_FINDER, "&Help Topics"),
            cmd(ID_CHECK_FOR_UPDATE, "Check For Update"),
            sep(),
            cmd(ID_APP_ABOUT, "&About Quarrix..."),
        }),
    };
}

// Searches depth first in menu order, so if an id stood in two places, the text of the earlier one
// would be given. The pointer leads to the entry's own literal and needs no freeing.
const char* findText(const std::vector<MenuEntry>& list, int id)
{
    for (const MenuEntry& e : list) {
        // The kind is tested as well as the id, so the recent files entry is never matched
        // although it carries an id, and asking for 0 doesn't find a separator or a popup.
        if (e.kind == MenuEntry::Command && e.id == id)
            return e.text;
        // A popup is only a way to its children: its own title is never returned. A null from the
        // inner call means this branch lacks the id, and the loop goes on with the next entry.
        if (e.kind == MenuEntry::Popup)
            if (const char* t = findText(e.children, id))
                return t;
    }
    // Also the answer for an empty list, which ends the search of a popup without children.
    return nullptr;
}

} // namespace

namespace MainMenu {

// Gives the one shared tree. The reference stays good until the program ends, and callers can't
// change the tree through it.
const std::vector<MenuEntry>& entries()
{
    // Built on the first call, and by one thread only if several come at once. Later calls return
    // the same vector, so pointers to its entries stay valid.
    static const std::vector<MenuEntry> menu = build();
    return menu;
}

// The ids are named constants here, so the bar follows a change in CommandIds by itself. The zeros
// are no commands; they part the groups of buttons, here and in the other bars.
const ToolBarDef& standardBar()
{
    using namespace CommandIds;
    static const ToolBarDef bar{128, 59392, "Standard",
                                {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, ID_EDIT_COPY, 0, ID_FILE_PRINT, 0,
                                 ID_APP_ABOUT, ID_CONTEXT_HELP}};
    return bar;
}

// These ids are written as numbers, and toolTip and iconName repeat them. Changing one here alone
// loses its tip and icon: 32864 finds "Snap to blocks" and "snap-block" only because all three
// places agree.
const ToolBarDef& digitizeBar()
{
    // The last id, 32872, has no entry in toolTip, which answers nullptr for it.
    static const ToolBarDef bar{200, 200, "Digitize",
                                {32860, 32862, 32863, 0, 32864, 32881, 32893, 32870, 32866, 32868, 0, 32882, 0, 32883,
                                 32872}};
    return bar;
}

// Every id on this bar has an entry in both toolTip and iconName, under the same number. A button
// added here needs a line in each to be like the rest.
const ToolBarDef& modifyBar()
{
    static const ToolBarDef bar{204, 204, "Modify",
                                {32873, 32874, 32875, 0, 32876, 0, 32877, 32878, 0, 32928, 32935, 32942, 0, 32879,
                                 32880}};
    return bar;
}

// The list holds numbers, while iconName keys this bar's icons by named constants, so a button
// gets its icon only while the constants have these values.
const ToolBarDef& viewSettingsBar()
{
    // Only some of these have a tip of their own: 32959 has one in toolTip, but 32772 gives
    // nullptr there.
    static const ToolBarDef bar{225, 225, "View Settings",
                                {32772, 32771, 32959, 32960, 0, 32798, 32914, 32915, 32916, 32917, 0, 32817, 32821, 0,
                                 32773, 32774, 32775, 32889, 32854, 32946, 0, 32901, 32966, 0, 32962}};
    return bar;
}

// Gives a long sentence and a short label with its key, parted by a line break. Callers that split
// the text must also take one without a break, such as "Snap distance".
const char* toolTip(int id)
{
    // The table is filled once, on the first call. An id entered twice would raise no error, but
    // only one of its two texts would be kept.
    static const std::map<int, const char*> tips{
        {32860, "Start a new line\nNew Line (Ctrl+Insert)"},
        {32862, "Finish the line\nFinish Line (Ctrl+Enter)"},
        {32863, "Undo the last point\nUndo Point (Ctrl+Delete)"},
        {32864, "Snap to blocks\nSnap Block (Ctrl+Shift+B)"},
        {32881, "Snap to figures\nSnap Figure (Ctrl+Shift+F)"},
        {32893, "Snap to envelopes\nSnap Envelope (Ctrl+Shift+E)"},
        {32870, "Snap to the grid\nSnap Grid (Ctrl+Shift+G)"},
        {32866, "Snap to a side\nSnap Side (Ctrl+Shift+S)"},
        {32868, "Snap to a typed coordinate\nSnap Coordinate (Ctrl+Shift+C)"},
        {32882, "Snap to the middle of two points\nSnap Middle (Ctrl+Shift+X)"},
        {32883, "Snap at a distance from a base point\nSnap Distance (Ctrl+Shift+D)"},
        {32869, "Snap distance"},
        {32873, "Select the anchor vertex\nSelect Anchor (A)"},
        {32874, "Go to the next point\nNext Point (Right)"},
        {32875, "Go to the previous point\nPrevious Point (Left)"},
        {32876, "Erase the current point\nErase Point (Delete)"},
        {32877, "Add a point after the current one\nAdd Point (Insert)"},
        {32878, "Move the current point\nMove Point (M)"},
        {32928, "Give the contour to another envelope\nRetag Contour"},
        {32935, "Delete the contour\nDelete Contour"},
        {32942, "Translate and scale the contour\nModify Contour"},
        {32879, "Accept the changes\nAccept Changes (Enter)"},
        {32880, "Cancel the changes\nCancel Changes (Esc)"},
        {32959, "Zoom by a scale factor\nScale (Shift+Z)"},
        {32960, "Zoom to project full extents\nZoom Full Extents"},
        {32914, "Pan the view left\nPan Left (Ctrl+Left)"},
        {32915, "Pan the view right\nPan Right (Ctrl+Right)"},
        {32916, "Pan the view up\nPan Up (Ctrl+Up)"},
        {32917, "Pan the view down\nPan Down (Ctrl+Down)"},
        {32966, "Spin the model\nSpin Model(S)"},
        {32962, "Measure a distance\nMeasure (D)"},
        {32951, "Show or hide the DXF Objects\nView DXF Objects"},
        {32855, "Make Surfaces Selectable"},
        {57669, "Display help for clicked on buttons, menus and windows\nHelp"},
    };
    // find leaves the table as it is, whereas operator[] would not compile on this const map, and
    // on another would add an empty entry for each unknown id.
    const auto it = tips.find(id);
    return it == tips.end() ? nullptr : it->second;
}

// Covers only a few menu commands, in the same two-part form as toolTip. The two tables are
// separate, and neither falls back on the other.
const char* menuPrompt(int id)
{
    using namespace CommandIds;
    // Some prompts, such as the one for ID_GENERATE_CONE, have no line break and so no short
    // label.
    static const std::map<int, const char*> prompts{
        {ID_EXPORT_COMPOSITES, "Save composite data to an ascii file\nSave Composites"},
        {ID_COMPOSITES_HANDLING, "Open the composite handling dialog\nComposite Dialog"},
        {ID_SEARCH_ELLIPSOIDS, "Define the search ellipsoid parameters\nEllipsoid Parameters"},
        {ID_ESTIMATION_SETTINGS, "Set the estimation settings and choose the estimation method"},
        {ID_ESTIMATE_BLOCKS, "Estimate the blocks in the model\nEstimate Block Model"},
        {ID_DEFINE_LOADED_ASSAYS,
         "Opens the Update Assays dialog for assays that are loaded (ie Not Calculated)\nEdit Loaded Assays"},
        {ID_DEFINE_CALCULATED, "Opens the Update Variables Dialog for calculated variables\nEdit Calculated Assays"},
        {ID_CLASSIFY_BLOCKS, "Start the block clasification process\nClassify the Blocks"},
        {ID_CLASSIFICATION_SETUP, "Opens the block classification settings dialog\nClassification Dialog"},
        {ID_GENERATE_CONE, "Generate a new figure cone from a selected figure"},
        {ID_MODIFY_CONE, "Modify an existing Figure Cone"},
        {ID_WHITTLE_SETTINGS, "Define the settings for export to the Whittle Program\nWhittle Export Settings"},
        {ID_EXPORT_WHITTLE, "Export the block data to a Whittle File\nExport to Whittle"},
    };
    const auto it = prompts.find(id);
    return it == prompts.end() ? nullptr : it->second;
}

// Gives a bare name without a folder or an ending; turning it into a picture is left to the
// caller.
const char* iconName(int id)
{
    using namespace CommandIds;
    // Numbers and named constants are mixed as keys. Should a constant have the value of a number
    // listed here, the two would be one key and just one icon would remain.
    static const std::map<int, const char*> icons{
        // Standard bar
        {ID_FILE_NEW, "file-new"}, {ID_FILE_OPEN, "file-open"}, {ID_FILE_SAVE, "file-save"},
        {ID_EDIT_COPY, "edit-copy"}, {ID_FILE_PRINT, "print"}, {ID_APP_ABOUT, "about"},
        {ID_CONTEXT_HELP, "context-help"},
        // Digitizing bar
        {32860, "line-start"}, {32862, "line-finish"}, {32863, "line-undo-point"}, {32864, "snap-block"},
        {32881, "snap-figure"}, {32893, "snap-envelope"}, {32870, "snap-grid"}, {32866, "snap-side"},
        {32868, "snap-coordinate"}, {32882, "snap-middle"}, {32883, "snap-distance"},
        // Modify bar
        {32873, "vertex-anchor"}, {32874, "vertex-next"}, {32875, "vertex-previous"}, {32876, "vertex-erase"},
        {32877, "vertex-add"}, {32878, "vertex-move"}, {32928, "contour-retag"}, {32935, "contour-delete"},
        {32942, "contour-modify"}, {32879, "accept"}, {32880, "cancel"},
        // View-settings bar
        {ID_ZOOM, "zoom"}, {ID_ZOOM_ALL, "zoom-all"}, {ID_ZOOM_SCALE, "zoom-scale"},
        {ID_ZOOM_FULL_EXTENTS, "zoom-extents"}, {ID_PAN, "pan"}, {ID_PAN_LEFT, "pan-left"},
        {ID_PAN_RIGHT, "pan-right"}, {ID_PAN_UP, "pan-up"}, {ID_PAN_DOWN, "pan-down"},
        {ID_UNDO_ZOOM, "zoom-undo"}, {ID_REDO_ZOOM, "zoom-redo"}, {ID_DISPLAY_COMPOSITES, "show-composites"},
        {ID_DISPLAY_BLOCKS, "show-blocks"}, {ID_DISPLAY_ENVELOPES, "show-envelopes"},
        {ID_DISPLAY_FIGURES, "show-figures"}, {ID_DISPLAY_SURFACES, "show-surfaces"},
        {ID_DISPLAY_CONES, "show-cones"}, {ID_DISPLAY_GRID, "show-grid"}, {ID_SPIN, "spin"},
        {ID_MEASURE, "measure"},
    };
    // An id without an icon gives nullptr, not an empty name.
    const auto it = icons.find(id);
    return it == icons.end() ? nullptr : it->second;
}

// Gives the label as written in the menu, with its & marks, tab and key. The first call builds the
// menu if nothing has asked for it before.
const char* menuText(int id)
{
    return findText(entries(), id);
}

// Takes the key out of a menu label: "&New\tCtrl+N" gives "Ctrl+N", and "&Zoom\t(Z)" gives "Z". A
// null text is allowed, so the result of menuText can be passed on untested. Tips part their key
// with a line break, not a tab, so they give an empty string.
std::string shownKey(const char* text)
{
    // The test for null must come first, as strchr may not be given a null pointer.
    const char* tab = text ? std::strchr(text, '\t') : nullptr;
    if (!tab)
        return {};
    // Starts after the tab, so a label that ends with the tab gives an empty key, which is still a
    // valid string.
    std::string key(tab + 1);
    // The size is tested first: front and back may not be called on an empty string, and size
    // minus 2 would wrap round below 2. For "(Ctrl+C)", 8 characters long, the 6 from place 1
    // remain, "Ctrl+C". Only a pair of brackets round the whole key is dropped, and "()" becomes
    // empty.
    if (key.size() >= 2 && key.front() == '(' && key.back() == ')')
        key = key.substr(1, key.size() - 2);
    return key;
}

} // namespace MainMenu
