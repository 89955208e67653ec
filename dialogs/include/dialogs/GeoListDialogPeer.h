// SPDX-License-Identifier: GPL-3.0-or-later
// The listener of the generic list dialog. The editable list asks it for
// cell kinds, colours and choices and reports edits and deletions; the dialog
// reports commands, buttons and notifications as plain text messages. Rows
// and columns are 0-based list indices; colours are Windows RGB values
// (0x00BBGGRR).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CEditListListener {
public:
    // Kinds of GetColumnType.
    static constexpr int kText = 0;
    static constexpr int kChoice = 1;
    static constexpr int kColour = 2;
    static constexpr int kNotEditable = 3;

    CEditListListener() = default;
    CEditListListener(const CEditListListener&) = default;
    CEditListListener& operator=(const CEditListListener&) = default;
    virtual ~CEditListListener() = default;

    // True lets the list delete the row.
    virtual bool OnDeleteRow(int row) = 0;
    // True lets the list write the (possibly changed) new text.
    virtual bool OnChangeCell(int column, int row, std::string oldText, std::string* newText) = 0;
    virtual int GetColumnType(int column) = 0;
    virtual void OnUpdateAll() = 0;
    virtual std::uint32_t GetCellBGColor(int column, int row) = 0;
    virtual std::uint32_t GetCellFGColor(int column, int row) = 0;
    virtual void SetCellColor(int column, int row, std::uint32_t colour) = 0;
    // Fills the choices of a choice cell.
    virtual void GetCellList(int column, int row, std::vector<std::string>* choices) = 0;
    // Hands out the 16 custom colours of the colour popup.
    virtual void GetCustomColorsPtr(std::int32_t** colours) = 0;
};

class GeoListDialogPeer : public CEditListListener {
public:
    virtual std::vector<std::string> select(std::vector<std::string> names, bool singleSelection) = 0;
    virtual void onRemove() = 0;
    virtual void onRename() = 0;
    virtual void onCopy() = 0;
    virtual void onReceiveMessage(std::string message) = 0;
};
