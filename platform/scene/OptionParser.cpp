// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/OptionParser.h"

#include "TextFold.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <initializer_list>

namespace scene {

namespace {

[[noreturn]] void fail(const std::string& what, std::string_view text)
{
    throw OptionError(what + " in \"" + std::string(text) + "\"");
}

double number(const Option& o, std::string_view text)
{
    double v = 0.0;
    const std::string s(trimText(o.value));
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, v);
    if (ec != std::errc() || ptr != end)
        fail("\"" + o.name + "\" needs a number", text);
    return v;
}

// On/off of an entry: "name", "no name", "name=on", "name=off".
bool onOff(const Option& o, std::string_view text)
{
    if (!o.hasValue)
        return !o.negated;
    if (o.negated)
        fail("\"no " + o.name + "\" takes no value", text);
    if (o.value == "on")
        return true;
    if (o.value == "off")
        return false;
    fail("\"" + o.name + "\" must be on or off", text);
}

// The classes a name in a visibility or selectability string stands for.
bool classesOf(const std::string& name, std::vector<GeometryClass>& out)
{
    using G = GeometryClass;
    if (name == "markers" || name == "marker")
        out = {G::Markers};
    else if (name == "lines" || name == "polylines" || name == "line" || name == "polyline" ||
             name == "inked lines")
        out = {G::Lines};
    else if (name == "faces" || name == "face")
        out = {G::Faces};
    else if (name == "edges" || name == "edge")
        out = {G::Edges};
    else if (name == "polygons" || name == "polygon" || name == "shells" || name == "shell")
        out = {G::Faces, G::Edges};
    else if (name == "text")
        out = {G::Text};
    else if (name == "lights" || name == "light")
        out = {G::Lights};
    else if (name == "cutting planes" || name == "cutting plane")
        out = {G::CuttingPlanes};
    else if (name == "geometry")
        out = {G::Markers, G::Lines, G::Faces, G::Edges, G::Text};
    else if (name == "everything") // not the cutting planes: "cutting planes=off, everything=on" keeps them off
        out = {G::Markers, G::Lines, G::Faces, G::Edges, G::Text, G::Lights};
    else
        return false;
    return true;
}

// The colour targets a name in a colour string stands for.
bool colourTargetsOf(const std::string& name, std::vector<ColourTarget>& out)
{
    using T = ColourTarget;
    if (name == "geometry" || name == "everything")
        out = {T::Markers, T::Lines, T::Faces, T::Edges, T::Text};
    else if (name == "faces" || name == "face")
        out = {T::Faces};
    else if (name == "polygons" || name == "polygon")
        out = {T::Faces, T::Edges};
    else if (name == "lines" || name == "line" || name == "polylines" || name == "polyline")
        out = {T::Lines};
    else if (name == "markers" || name == "marker")
        out = {T::Markers};
    else if (name == "edges" || name == "edge")
        out = {T::Edges};
    else if (name == "text")
        out = {T::Text};
    else if (name == "lights" || name == "light")
        out = {T::Lights};
    else if (name == "ambient" || name == "ambient light")
        out = {T::Ambient};
    else
        return false;
    return true;
}

} // namespace

std::vector<Option> parseOptions(std::string_view text)
{
    std::vector<Option> out;
    int depth = 0;
    std::size_t start = 0;
    auto finish = [&](std::string_view entry) {
        entry = trimText(entry);
        if (entry.empty())
            return;
        Option o;
        std::size_t eq = std::string_view::npos;
        int d = 0;
        for (std::size_t i = 0; i < entry.size(); ++i) {
            if (entry[i] == '(')
                ++d;
            else if (entry[i] == ')')
                --d;
            else if (entry[i] == '=' && d == 0) {
                eq = i;
                break;
            }
        }
        std::string name = foldText(entry.substr(0, eq), true);
        if (name.rfind("no ", 0) == 0) {
            o.negated = true;
            name = name.substr(3);
        }
        o.name = name;
        if (eq != std::string_view::npos) {
            o.hasValue = true;
            std::string_view value = trimText(entry.substr(eq + 1));
            if (value.size() >= 2 && value.front() == '(' && value.back() == ')') {
                o.isList = true;
                value = trimText(value.substr(1, value.size() - 2));
            }
            o.value = foldText(value, false);
        }
        out.push_back(std::move(o));
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '(')
            ++depth;
        else if (text[i] == ')')
            depth = depth > 0 ? depth - 1 : 0;
        else if (text[i] == ',' && depth == 0) {
            finish(text.substr(start, i - start));
            start = i + 1;
        }
    }
    if (depth != 0)
        throw OptionError("unbalanced parentheses in \"" + std::string(text) + "\"");
    finish(text.substr(start));
    return out;
}

void applyColourOptions(std::string_view text, SegmentAttributes& attributes)
{
    using T = ColourTarget;
    SegmentAttributes a = attributes;
    auto colourOf = [&](const std::string& value) {
        const auto c = parseColour(value);
        if (!c)
            fail("unknown colour \"" + value + "\"", text);
        return *c;
    };
    auto transmissionOf = [&](const std::string& value) -> float {
        float t = 0.0f;
        const char* end = value.data() + value.size();
        auto [ptr, ec] = std::from_chars(value.data(), end, t);
        if (ec == std::errc() && ptr == end && t >= 0.0f && t <= 1.0f)
            return t;
        const Colour c = colourOf(value); // a grey level: white lets all light through
        return (c.r + c.g + c.b) / 3.0f;
    };
    auto set = [&](const std::vector<T>& targets, const Colour& c) {
        for (T t : targets)
            a.colour[static_cast<int>(t)] = c;
    };
    auto isChannel = [](const std::string& n) {
        return n == "diffuse" || n == "diffuse color" || n == "diffuse colour" || n == "transmission";
    };
    for (const Option& o : parseOptions(text)) {
        if (o.negated)
            fail("a colour cannot be negated", text);
        std::vector<T> targets;
        if (!o.hasValue) {
            colourTargetsOf("geometry", targets);
            set(targets, colourOf(o.name));
            continue;
        }
        if (o.name == "transmission") {
            a.faceTransmission = transmissionOf(o.value);
            continue;
        }
        if (!colourTargetsOf(o.name, targets))
            fail("unknown colour target \"" + o.name + "\"", text);
        // "markers=polygons=red": one colour for a chain of targets.
        std::string value = o.value;
        std::vector<T> more;
        for (std::size_t eq = value.find('='); eq != std::string::npos && !o.isList; eq = value.find('=')) {
            if (!colourTargetsOf(foldText(std::string_view(value).substr(0, eq), true), more))
                break;
            targets.insert(targets.end(), more.begin(), more.end());
            value = std::string(trimText(std::string_view(value).substr(eq + 1)));
        }
        // "faces=(diffuse=red, transmission=black)": colour channels. Only
        // faces let light through.
        const std::vector<Option> channels = o.isList ? parseOptions(value) : std::vector<Option>{};
        if (!channels.empty() && channels.front().hasValue && isChannel(channels.front().name)) {
            for (const Option& channel : channels) {
                if (!isChannel(channel.name) || !channel.hasValue)
                    fail("unknown colour channel \"" + channel.name + "\"", text);
                if (channel.name == "transmission") {
                    const float t = transmissionOf(channel.value);
                    if (std::find(targets.begin(), targets.end(), T::Faces) != targets.end())
                        a.faceTransmission = t;
                } else {
                    set(targets, colourOf(channel.value));
                }
            }
        } else {
            set(targets, colourOf(value));
        }
    }
    attributes = a;
}

void removeColourOptions(std::string_view text, SegmentAttributes& attributes)
{
    SegmentAttributes a = attributes;
    std::vector<ColourTarget> targets;
    for (const Option& o : parseOptions(text)) {
        if (o.name == "transmission") {
            a.faceTransmission.reset();
            continue;
        }
        if (o.hasValue || !colourTargetsOf(o.name, targets))
            fail("unknown colour target \"" + o.name + "\"", text);
        for (ColourTarget t : targets) {
            a.colour[static_cast<int>(t)].reset();
            if (t == ColourTarget::Faces && o.name != "polygons" && o.name != "polygon")
                a.faceTransmission.reset();
        }
    }
    attributes = a;
}

void applyVisibilityOptions(std::string_view text, SegmentAttributes& attributes)
{
    SegmentAttributes a = attributes;
    std::vector<GeometryClass> classes;
    for (const Option& o : parseOptions(text)) {
        bool on = true;
        if ((o.name == "on" || o.name == "off") && !o.hasValue) {
            classesOf("everything", classes);
            on = o.name == "on";
        } else {
            if (!classesOf(o.name, classes))
                fail("unknown visibility class \"" + o.name + "\"", text);
            on = onOff(o, text);
        }
        for (GeometryClass c : classes)
            a.visibility[static_cast<int>(c)] = on;
    }
    attributes = a;
}

void applySelectabilityOptions(std::string_view text, SegmentAttributes& attributes)
{
    SegmentAttributes a = attributes;
    std::vector<GeometryClass> classes;
    auto valueOf = [&](const std::string& v) {
        if (v == "off")
            return Selectability::Off;
        if (v == "on" || v == "v" || v == "^" || v == "*" || v == "v^" || v == "^v")
            return Selectability::On;
        if (!v.empty() && v.front() == '!') // "!on": also while invisible
            return Selectability::Forced;
        if (v.find('!') != std::string::npos)
            return Selectability::Forced;
        fail("unknown selectability \"" + v + "\"", text);
    };
    for (const Option& o : parseOptions(text)) {
        Selectability s = Selectability::On;
        if ((o.name == "on" || o.name == "off") && !o.hasValue) {
            classesOf("everything", classes);
            s = o.name == "on" ? Selectability::On : Selectability::Off;
        } else {
            if (!classesOf(o.name, classes))
                fail("unknown selectability class \"" + o.name + "\"", text);
            s = o.hasValue ? valueOf(o.value) : (o.negated ? Selectability::Off : Selectability::On);
        }
        for (GeometryClass c : classes)
            a.selectability[static_cast<int>(c)] = s;
    }
    attributes = a;
}

void applyRenderingOptions(std::string_view text, SegmentAttributes& attributes)
{
    SegmentAttributes a = attributes;
    auto interpolation = [&](const std::string& v) {
        if (v == "gouraud")
            return LightingInterpolation::Gouraud;
        if (v == "phong")
            return LightingInterpolation::Phong;
        if (v == "flat" || v == "off" || v == "none")
            return LightingInterpolation::None;
        if (v == "on")
            return LightingInterpolation::Gouraud;
        fail("unknown lighting \"" + v + "\"", text);
    };
    for (const Option& o : parseOptions(text)) {
        // Option names may be shortened: "lighting=phong" and "no lighting"
        // are the lighting interpolation. Whether faces take light is the
        // "lights" visibility: "no lighting" with "lights=on" is flat shading.
        if (o.name == "lighting" || o.name == "lighting interpolation") {
            if (o.negated)
                a.lightingInterpolation = LightingInterpolation::None;
            else
                a.lightingInterpolation = o.hasValue ? interpolation(o.value) : LightingInterpolation::Gouraud;
        } else if (o.name == "hsr algorithm" || o.name == "hidden surface removal algorithm") {
            if (o.value.find("z-buffer") != std::string::npos || o.value.find("z buffer") != std::string::npos)
                a.hsrAlgorithm = HsrAlgorithm::ZBuffer;
            else if (o.value == "painters" || o.value == "painter's" || o.value == "priority")
                a.hsrAlgorithm = HsrAlgorithm::Painters;
            else
                fail("unknown hsr algorithm \"" + o.value + "\"", text);
        } else {
            fail("unknown rendering option \"" + o.name + "\"", text);
        }
    }
    attributes = a;
}

void applyHeuristics(std::string_view text, SegmentAttributes& attributes)
{
    SegmentAttributes a = attributes;
    for (const Option& o : parseOptions(text)) {
        if (o.name == "hidden surfaces") {
            a.hiddenSurfaces = onOff(o, text);
        } else if (o.name == "quick moves") {
            // "quick moves" may carry a method ("spriting", "xor"); any is an overlay here.
            a.quickMoves = o.hasValue ? o.value != "off" : !o.negated;
        } else if (o.name == "backplane cull") {
            a.backplaneCull = onOff(o, text);
        } else if (o.name == "polygon handedness") {
            if (o.negated)
                a.polygonHandedness = PolygonHandedness::None;
            else if (o.value == "right")
                a.polygonHandedness = PolygonHandedness::Right;
            else if (o.value == "left")
                a.polygonHandedness = PolygonHandedness::Left;
            else
                fail("polygon handedness must be left or right", text);
        } else if (o.name == "related selection limit") {
            if (o.negated)
                a.relatedSelectionLimit = -1;
            else {
                const double v = number(o, text);
                if (v < 0)
                    fail("a related selection limit cannot be negative", text);
                a.relatedSelectionLimit = static_cast<int>(v);
            }
        } else {
            fail("unknown heuristic \"" + o.name + "\"", text);
        }
    }
    attributes = a;
}

void applyDriverOptions(std::string_view text, SegmentAttributes& attributes)
{
    SegmentAttributes a = attributes;
    for (const Option& o : parseOptions(text)) {
        if (o.name == "use window id") {
            if (o.negated) {
                a.windowId = 0;
                continue;
            }
            std::int64_t id = 0;
            std::string_view v = o.value;
            int base = 10;
            if (v.rfind("0x", 0) == 0) {
                v.remove_prefix(2);
                base = 16;
            }
            auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), id, base);
            if (ec != std::errc() || ptr != v.data() + v.size())
                fail("a window id must be a number", text);
            a.windowId = id;
        } else if (o.name == "selection proximity") {
            if (o.negated)
                a.selectionProximity = 0.0;
            else {
                const double v = number(o, text);
                if (v < 0)
                    fail("a selection proximity cannot be negative", text);
                a.selectionProximity = v;
            }
        } else if (o.name == "disable input") {
            a.disableInput = o.hasValue ? o.value != "off" : !o.negated;
        } else if (o.name == "double buffering") {
            a.doubleBuffering = o.hasValue ? o.value != "off" : !o.negated;
        } else {
            fail("unknown driver option \"" + o.name + "\"", text);
        }
    }
    attributes = a;
}

Handedness parseHandedness(std::string_view text)
{
    const std::string s = foldText(text, false);
    if (s == "right")
        return Handedness::Right;
    if (s == "left")
        return Handedness::Left;
    fail("handedness must be left or right", text);
}

LinePattern parseLinePattern(std::string_view text)
{
    const std::string s = foldText(text, false);
    if (s == "---" || s == "solid" || s.empty())
        return LinePattern::Solid;
    if (s == "...." || s == "..." || s == "dotted")
        return LinePattern::Dotted;
    if (s == "- -" || s == "dashed")
        return LinePattern::Dashed;
    if (s == "-." || s == "dash dot")
        return LinePattern::DashDot;
    fail("unknown line pattern", text);
}

FacePattern parseFacePattern(std::string_view text)
{
    const std::string s = foldText(text, false);
    if (s == "solid" || s.empty())
        return FacePattern::Solid;
    if (s == "[][]")
        return FacePattern::Checker;
    if (s == "//" || s == "\\\\")
        return FacePattern::Diagonal;
    if (s == "##" || s == "xx")
        return FacePattern::Crosshatch;
    fail("unknown face pattern", text);
}

MarkerSymbol parseMarkerSymbol(std::string_view text)
{
    const std::string s = foldText(text, false);
    if (s == ".")
        return MarkerSymbol::Dot;
    if (s == "+")
        return MarkerSymbol::Plus;
    if (s == "[*]")
        return MarkerSymbol::BoxedStar;
    if (s == "[x]")
        return MarkerSymbol::BoxedX;
    if (s == "x" || s == "*")
        return MarkerSymbol::X;
    if (s == "o" || s == "()")
        return MarkerSymbol::Circle;
    fail("unknown marker symbol", text);
}

bool parseOnOff(std::string_view text)
{
    const std::string s = foldText(text, false);
    if (s == "on")
        return true;
    if (s == "off")
        return false;
    fail("must be on or off", text);
}

} // namespace scene
