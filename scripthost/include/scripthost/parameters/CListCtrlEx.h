// SPDX-License-Identifier: GPL-3.0-or-later
// One page's view of a script parameter object: it fills a property grid
// with the page's properties, moves values between the grid and the value
// store that all pages share, runs the object's computations, judges its
// enable, error and warning constraints with the expression evaluator, and
// builds the error and warning texts and the tool tip of every row. The
// parameter dialog and the sheet's pages derive from it and from their
// window class.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CPropertyGrid;
class ICustomItem;
class LineParser;
class QGridLayout;
class QPushButton;
class QWidget;

class CListCtrlEx {
public:
    // The row argument of a cycle that no row of the grid caused.
    static constexpr int32_t kNoRow = -999999;

    CListCtrlEx();
    virtual ~CListCtrlEx();
    CListCtrlEx(const CListCtrlEx&) = delete;
    CListCtrlEx& operator=(const CListCtrlEx&) = delete;

    // Builds the rows and runs the update steps once.
    void FillGrid();
    // One update cycle after a change in the row (a property's offset from
    // m_first), or kNoRow.
    void UpdateCycle(int32_t row);

    void PullValues();
    void RunComputations(int32_t row);
    void SetVariables();
    // True when no property of the page has an error (or a warning).
    bool CheckErrors();
    bool CheckWarnings();
    void CheckEnabled();
    void BuildToolTips();
    void PushValues();

    std::string ErrorTitle(bool plural) const;
    std::string WarningTitle(bool plural) const;
    static std::string NumberText(int32_t number);

    // The grid item of a property, -1 when it has none; and back.
    int ItemOf(int32_t property) const;
    int32_t PropertyOf(int item) const;

    // The value store shared by every page of the object being edited.
    static std::vector<std::string> m_sharedStrings;
    static std::vector<int32_t> m_sharedLongs;
    static std::vector<double> m_sharedDoubles;
    static std::vector<bool> m_sharedBools;
    static int32_t m_sharedLocale;
    // Display settings kept for the life of the process.
    static bool m_alphabetical;
    static int32_t m_colourScheme;

    bool m_ready = false;
    bool m_busy = false;
    int32_t m_first = 0;
    int32_t m_last = -1;
    std::string m_heading;
    std::vector<std::string> m_names;
    std::map<int32_t, std::string> m_hints;
    std::map<int32_t, std::string> m_errorTexts;
    std::map<int32_t, std::string> m_warningTexts;
    std::map<int32_t, bool> m_enabled;
    std::map<int32_t, std::string> m_computations;
    std::map<int32_t, std::vector<std::string>> m_errorConstraints;
    std::map<int32_t, std::vector<std::string>> m_errorMessages;
    std::map<int32_t, std::vector<std::string>> m_warningConstraints;
    std::map<int32_t, std::vector<std::string>> m_warningMessages;
    std::map<int32_t, std::vector<std::string>> m_enableConstraints;
    std::vector<std::string> m_labels;
    std::vector<char> m_types;
    std::vector<std::string> m_formats;
    std::vector<bool> m_editable;
    std::vector<std::string> m_categories;
    std::vector<int32_t> m_categoryFirst;
    std::map<int32_t, std::vector<std::string>> m_options;
    std::map<int32_t, int32_t> m_radioPositions;
    std::unique_ptr<LineParser> m_parser;
    // The grid belongs to the window but is freed here, before the check
    // boxes and radio buttons that it shows.
    CPropertyGrid* m_grid = nullptr;
    std::vector<std::unique_ptr<ICustomItem>> m_customItems;

protected:
    // The window side that the dialog and the page share: the grid and the
    // buttons "+/-", "A.Z" and "C" in the window's grid layout (row 0 the
    // buttons, row 1 the grid).
    void CreateGridControls(QWidget* window, QGridLayout* layout);
    // The initialisation of the window: heading, rows, sections expanded,
    // display mode and colour scheme.
    void InitialiseGrid(QWidget* window);
    void ApplyDisplayMode();
    void ApplyColourScheme();
    void OnExpandAll();
    void OnAlphabetical();
    void OnColourScheme();
    // The grid's change notice.
    void OnItemChanged(int item);

    QPushButton* m_expandButton = nullptr;
    QPushButton* m_alphabeticalButton = nullptr;
    QPushButton* m_schemeButton = nullptr;
    bool m_expanded = false;

private:
    // Judges one kind of constraint for the page: texts, marks and result.
    bool checkConstraints(bool errors);

    // Property index to grid item id, for the properties that have a row.
    std::map<int32_t, int> m_items;
    // The constraints the evaluator could not evaluate: they hold, and are
    // shown among the warnings with the evaluator's explanation.
    std::map<int32_t, std::vector<std::string>> m_unevaluatedErrors;
    std::map<int32_t, std::vector<std::string>> m_unevaluatedWarnings;
};
