// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sections/CSection.h"

#include <string>

class QWidget;

// What the slice and colour-table bars and the bin visibility command do
// to the view section and the scene.

// The view section of the "Plane" button: plane 0 XY, 1 XZ, 2 YZ, slice
// number n (1-based) along its axis, through the block centres, the slab one
// block thick; false without a block model.
bool PlaneSection(int plane, int number, const std::string& planeText, const std::string& numberText,
                  CSection& section);
// The slice numbers the bar offers for a plane, 0-based: the visible
// extents' index range on its axis (XY benches, XZ rows, YZ columns); false
// without a block model.
bool SliceIndexRange(int plane, int& low, int& high);
// The view section becomes the plane's (the last one kept for undo) and the
// scene follows.
void ShowPlaneSection(int plane, const std::string& planeText, const std::string& numberText);
// The defined section of exactly that name becomes the view section, fitted
// to the visible extents; false when there is none.
bool ShowNamedSection(const std::string& name);
// A new current colour table: the blocks drawn again in its bins, its bin
// visibility and its colours applied.
void ApplyColourTable();
// The "Bin Visibility Settings" dialog on the current table, titled with
// its name or the given one; on OK the table's visibility flags are set and
// shown at once. True on OK.
bool RunBinVisibility(QWidget* parent, const std::string* tableName = nullptr);
