// SPDX-License-Identifier: GPL-3.0-or-later
// A two-column grid of named values, grouped under titled sections, each
// value edited by an editor that suits its type: an in-place edit for text
// and numbers, a drop-down list for choices, the colour popup for colours,
// and items that draw and edit themselves (check boxes, radio buttons).
// After every change that the user makes it emits itemChanged with the
// item's id; changes made through the setters emit nothing.
//
// Colours are Windows RGB values (0x00BBGGRR) at this interface.
#pragma once

#include <QDateTime>
#include <QFont>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class ICustomItem;
class QScrollBar;
namespace scriptel {
class CHtmlToolTip;
}

class CPropertyGrid : public QWidget {
    Q_OBJECT

public:
    // Item types.
    enum ItemType {
        kCustom = 0,
        kText = 1,
        kMultiLineText = 2,
        kInteger = 3,
        kReal = 4,
        kChoice = 5,
        kBool = 6,
        kDate = 7,
        kDateTime = 8,
        kFile = 9,
        kFolder = 10,
        kColour = 11,
        kFont = 12,
    };
    // Display modes.
    enum { kCategorised = 0, kAlphabetical = 1 };

    explicit CPropertyGrid(QWidget* parent = nullptr);
    ~CPropertyGrid() override;

    // Inserts before the section of that id, or appends; returns the id.
    int AddSection(const std::string& name, bool collapsed = false, int before = -1);
    // value points at the type's value (std::string for text, multi-line
    // text, file and folder; int32_t, double, int32_t index, bool,
    // QDateTime for date and date-time, uint32_t colour, QFont) or is the
    // ICustomItem for type 0. -1 for a missing section, a name the section
    // holds, or an unknown type.
    int AddItem(int section, int type, const std::string& name, const void* value, bool enabled = true,
                bool undefined = false);
    int AddCustomItem(int section, const std::string& name, ICustomItem* item, bool enabled = true);
    int AddStringItem(int section, const std::string& name, const std::string& text, bool enabled = true,
                      bool undefined = false);
    // The format is a printf-style text with one conversion; empty: "%d".
    int AddIntegerItem(int section, const std::string& name, int32_t value, const std::string& format = {},
                       bool enabled = true, bool undefined = false);
    // Empty format: "%g".
    int AddDoubleItem(int section, const std::string& name, double value, const std::string& format = {},
                      bool enabled = true, bool undefined = false);
    int AddComboItem(int section, const std::string& name, const std::vector<std::string>& options, int32_t index,
                     bool enabled = true, bool undefined = false);
    int AddColorItem(int section, const std::string& name, uint32_t colour, bool enabled = true,
                     bool undefined = false);
    // Lines are separated by "\r\n".
    int AddMultiLineItem(int section, const std::string& name, const std::string& text, bool enabled = true,
                         bool undefined = false);
    int AddBoolItem(int section, const std::string& name, bool value, bool enabled = true, bool undefined = false);
    // The format is a strftime text; empty: the user's locale.
    int AddDateItem(int section, const std::string& name, const QDateTime& date, const std::string& format = {},
                    bool enabled = true, bool undefined = false);
    int AddDateTimeItem(int section, const std::string& name, const QDateTime& date,
                        const std::string& format = {}, bool enabled = true, bool undefined = false);
    // The filter in the form "Text (*.txt)|*.txt||".
    int AddFileItem(int section, const std::string& name, const std::string& path, const std::string& filter = {},
                    bool enabled = true, bool undefined = false);
    // The title is that of the folder browser.
    int AddFolderItem(int section, const std::string& name, const std::string& path, const std::string& title = {},
                      bool enabled = true, bool undefined = false);
    int AddFontItem(int section, const std::string& name, const QFont& font, bool enabled = true,
                    bool undefined = false);

    // False, output unchanged, for a missing or undefined item or a type
    // the form does not serve. Text: text, multi-line text, file and
    // folder items and the chosen option of a choice; integer: integer and
    // choice (the index); real; colour; bool; date and date-time; font.
    bool GetItemValue(int id, std::string& text) const;
    bool GetItemValue(int id, int32_t& value) const;
    bool GetItemValue(int id, double& value) const;
    bool GetItemValue(int id, uint32_t& colour) const;
    bool GetItemValue(int id, bool& value) const;
    bool GetItemValue(int id, QDateTime& date) const;
    bool GetItemValue(int id, QFont& font) const;
    bool SetItemValue(int id, const std::string& text);
    bool SetItemValue(int id, int32_t value);
    bool SetItemValue(int id, double value);
    // Named apart so that a text literal never picks the bool overload.
    bool SetItemBool(int id, bool value);
    bool SetItemDate(int id, const QDateTime& date);
    bool SetItemColour(int id, uint32_t colour);
    bool SetItemFont(int id, const QFont& font);

    void SetItemToolTip(int id, const std::string& text);
    void SetItemWarning(int id, bool on);
    void SetItemError(int id, bool on);
    void EnableItem(int id, bool enabled);
    ICustomItem* GetCustomItem(int id) const;

    void SetDisplayMode(int mode);
    int GetDisplayMode() const { return m_displayMode; }
    void ExpandAll(bool expand);

    void SetTextColor(uint32_t colour);
    void SetTitleColor(uint32_t colour);
    void SetBackColor(uint32_t colour);
    void SetShadeColor(uint32_t colour);
    uint32_t GetTextColor() const { return m_textColour; }
    uint32_t GetTitleColor() const { return m_titleColour; }
    uint32_t GetBackColor() const { return m_backColour; }
    uint32_t GetShadeColor() const { return m_shadeColour; }

    // Rich text next to a screen point. The grid keeps the last text shown.
    void ShowToolTip(const QPoint& screenPoint, const std::string& text);
    void HideToolTip();
    const std::string& GetLastToolTip() const { return m_lastToolTip; }
    // The balloon that shows the hints; null before the first one.
    scriptel::CHtmlToolTip* GetToolTipWindow() const { return m_toolTip; }

    // What the grid shows and holds, for its owner and for checks.
    int GetFocusedItem() const { return m_focusedItem; }
    int GetFocusedSection() const { return m_focusedSection; }
    std::string GetItemName(int id) const;
    std::string GetItemText(int id) const; // the value text as painted
    std::string GetItemToolTip(int id) const;
    bool IsItemEnabled(int id) const;
    bool IsItemError(int id) const;
    bool IsItemWarning(int id) const;
    bool IsItemUndefined(int id) const;
    bool IsSectionCollapsed(int section) const;
    // The names of the sections in their order, and the section of an item.
    std::vector<std::string> GetSectionNames() const;
    std::string GetItemSection(int id) const;
    // The cells of an item (grid client pixels); empty when its row is
    // not shown.
    QRect GetNameCell(int id);
    QRect GetValueCell(int id);
    int GetRowHeight() const { return m_rowHeight; }
    int GetSplitter() const { return m_splitter; }
    bool IsScrollBarShown() const;
    QScrollBar* GetScrollBar() const { return m_scrollBar; }
    // The open in-place editor or drop-down, if any.
    QWidget* GetEditor() const { return m_editor; }

    // Results of the editors, applied to the focused item.
    void OnComboResult(int index);
    void OnEditResult(const std::string* text);
    bool OnColourResult(uint32_t colour);
    void OnCalendarResult(const QDate& date);
    // An editor popup closed on its own (Escape, a click elsewhere): it is
    // freed as soon as control returns to the event loop.
    void OnEditorClosed(QWidget* editor);

    // The captions of the run-time dialogs' buttons and labels.
    void SetDialogTexts(const std::string& ok, const std::string& cancel, const std::string& date = "Date",
                        const std::string& time = "Time");
    const std::string& GetOkText() const { return m_okText; }
    const std::string& GetCancelText() const { return m_cancelText; }
    // Shown for undefined items and on an empty grid.
    void SetUndefinedText(const std::string& text);
    void SetEmptyText(const std::string& text);

    // The custom colours that every colour item of the process shares.
    static int32_t* SharedCustomColours();
    // A colour of the system palette as a Windows RGB value.
    static uint32_t SystemColour(int role, bool disabled = false);

signals:
    void itemChanged(int id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Item;
    struct Section;
    // One painted row: a section row (item null) or an item row.
    struct Row {
        Section* section;
        Item* item;
    };

    Item* findItem(int id) const;
    // AddItem, then the format, filter or title as the list's first entry.
    int addItemWithEntry(int section, int type, const std::string& name, const void* value, const std::string& entry,
                         bool enabled, bool undefined);
    // Reads or writes one value field of an item of one of the types; a
    // read fails for an undefined item, a write defines it and repaints.
    template <typename Field, typename Value>
    bool getField(int id, std::initializer_list<int> types, Field Item::*field, Value& out) const;
    template <typename Field, typename Value>
    bool setField(int id, std::initializer_list<int> types, Field Item::*field, const Value& value);
    // One field of an item of any type, the field's empty value for no item;
    // and a field set and the grid repainted, nothing for no item.
    template <typename Field>
    Field itemField(int id, Field Item::*field) const;
    template <typename Field>
    void setItemField(int id, Field Item::*field, const Field& value);
    Section* findSection(int id) const;
    Section* sectionOf(const Item* item) const;
    std::vector<Row> visibleRows() const;
    std::vector<Row> navigationRows() const;
    int contentHeight() const;
    int drawingWidth() const;
    void layoutGrid();
    // Places the cells, boxes and the focused item's button of every row
    // (grid client pixels) for painting and hit tests.
    void placeRows();
    void initialise();
    int editorKind(const Item& item) const;
    std::string valueText(const Item& item) const;
    void paintSection(QPainter& painter, Section& section, int y);
    void paintItem(QPainter& painter, Item& item, int y);
    QRect rowRect(const Row& row) const;
    void focusRow(const Row& row);
    void scrollTo(int position);
    void scrollIntoView(const Row& row);
    void closeEditor();
    void startEditing();
    void runButtonAction(Item& item);
    void runMultiLineDialog(Item& item);
    void runDateTimeDialog(Item& item);
    void applied(Item& item);
    QString shownValue(const Item& item, int width) const;
    void changed(Item& item);
    Item* focused() const { return findItem(m_focusedItem); }

    std::vector<std::unique_ptr<Section>> m_sections;
    int m_focusedSection = -1;
    int m_focusedItem = -1;
    int m_displayMode = kCategorised;
    int m_splitter = 0;
    int m_rowHeight = 0;
    int m_nextSectionId = 0;
    int m_nextItemId = 0;
    bool m_initialised = false;

    QRect m_buttonRect;
    bool m_buttonPressed = false;
    bool m_buttonDrawnPushed = false;
    bool m_editOnRelease = false;
    bool m_customHasMouse = false;
    bool m_draggingSplitter = false;
    QPoint m_lastMouse;

    QPointer<QWidget> m_editor;

    std::string m_trueText = "True";
    std::string m_falseText = "False";
    std::string m_undefinedText;
    std::string m_emptyText;
    std::string m_okText;
    std::string m_cancelText;
    std::string m_dateText = "Date";
    std::string m_timeText = "Time";
    int m_wheelRemainder = 0;

    uint32_t m_textColour;
    uint32_t m_valueColour;
    uint32_t m_titleColour;
    uint32_t m_backColour;
    uint32_t m_shadeColour;
    uint32_t m_highlightColour;
    uint32_t m_highlightTextColour;
    uint32_t m_disabledColour;

    // Mode 1's rows, sorted when the grid is laid out rather than at each
    // paint.
    std::vector<Row> m_sortedRows;
    QScrollBar* m_scrollBar = nullptr;
    std::string m_lastToolTip;
    // Made on first use; a window owned by the grid.
    scriptel::CHtmlToolTip* m_toolTip = nullptr;
};
