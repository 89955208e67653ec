// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace quarrix {

// The East, North and Elevation graduations of a section map, drawn in
// paper inches from the map's lower left corner. The standard frame marks
// them at the border with the labels outside; the other frames label them
// inside the map along the lines. prevX and prevY are the last label point,
// which the routines update.
void PlotOutsideGraduations(double xMin, double xMax, double yMin, double yMax, double* prevX, double* prevY,
                            double rA);
void PlotInsideGraduations(double xMin, double xMax, double yMin, double yMax, double* prevX, double* prevY,
                           double rA);

// The crossings (at most two, a corner counted once) of a x + b y + c = 0
// with the rectangle's border, tested left, bottom, right, top.
int LineRectangleCrossings(double a, double b, double c, double xMin, double yMin, double xMax, double yMax,
                           double xs[2], double ys[2]);

bool WithinRange(double lo, double hi, double v);

// Where the label of an inside graduation starts near the border crossing
// (X, Y) of a line along (h, l), and how far along the line it keeps from
// the border.
struct GraduationLabel {
    double paperX = 0.0, paperY = 0.0; // the crossing on paper
    double startX = 0.0, startY = 0.0; // the label's start
    double allowance = 0.0;
};
GraduationLabel GraduationLabelPosition(double X, double Y, double h, double l, double xMin, double xMax,
                                        double yMin, double yMax);

// The text of a graduation label: the number written, the notation
// character (a blank writes none) and the label width in characters.
struct GraduationText {
    double number = 0.0;
    char notation = ' ';
    int width = 0;
};
GraduationText GraduationLabelText(double value, const std::string& positive, const std::string& negative);

} // namespace quarrix
