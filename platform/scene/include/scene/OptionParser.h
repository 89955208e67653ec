// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scene/Attributes.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace scene {

// A malformed or unknown option; the message names the option text.
class OptionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One entry of an option string: "name", "no name", "name = value",
// "name = !value" or "name = (sub-list)". Names are lower case with single
// blanks; the value keeps its text (parentheses stripped for a sub-list).
struct Option {
    std::string name;
    std::string value;
    bool negated = false;  // written "no name"
    bool hasValue = false;
    bool isList = false;   // value was in parentheses
};

// Splits "everything=off, polylines=!on" into entries: commas separate
// entries except inside parentheses; blanks around names and values go.
std::vector<Option> parseOptions(std::string_view text);

// Each parser applies one kind of option string to typed attributes and
// throws OptionError for what it does not know; nothing is applied then.
// Colours: "lines=red", "markers=polygons=R=1 G=0 B=0" (one colour for a
// chain of targets), "faces=(diffuse=red, transmission=black)" and
// "geometry=(transmission=(R=0.5 G=0.5 B=0.5))"; only faces let light through.
void applyColourOptions(std::string_view text, SegmentAttributes& attributes);
// Removes the colour of the targets named: "lines", "faces", "geometry", ...
void removeColourOptions(std::string_view text, SegmentAttributes& attributes);
void applyVisibilityOptions(std::string_view text, SegmentAttributes& attributes);
void applySelectabilityOptions(std::string_view text, SegmentAttributes& attributes);
void applyRenderingOptions(std::string_view text, SegmentAttributes& attributes);
void applyHeuristics(std::string_view text, SegmentAttributes& attributes);
void applyDriverOptions(std::string_view text, SegmentAttributes& attributes);
Handedness parseHandedness(std::string_view text);
LinePattern parseLinePattern(std::string_view text);
FacePattern parseFacePattern(std::string_view text);
MarkerSymbol parseMarkerSymbol(std::string_view text);
bool parseOnOff(std::string_view text); // window frame "on" / "off"

} // namespace scene
