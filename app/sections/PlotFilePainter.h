// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

class QPainter;

// Paints the records of a binary plot file (paper inches, y upwards) onto a
// painter, for a picture of a section map or its page on a printer: one
// inch is dotsPerInch device units and the page is pageHeight inches tall.
// Lines, colours, texts, numbers and marker symbols are drawn; the other
// records are passed over. False when the bytes end inside a record or
// hold an unknown one; what came before is painted.
bool PaintPlotFile(const std::string& bytes, QPainter& painter, double dotsPerInch, double pageHeight);
