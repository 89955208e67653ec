// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/OptionParser.h"

#include <cctype>
#include <charconv>
#include <initializer_list>

namespace scene {

namespace {

std::string fold(std::string_view text, bool dashesAreBlanks)
{
    std::string out;
    bool blank = false;
    for (char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (std::isspace(u) || (dashesAreBlanks && (c == '-' || c == '_'))) {
            blank = !out.empty();
            continue;
        }
        if (blank)
            out += ' ';
        blank = false;
        out += static_cast<char>(std::tolower(u));
    }
    return out;
}

std::string_view trim(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

[[noreturn]] void fail(const std::string& what, std::string_view text)
{
    throw OptionError(what + " in \"" + std::string(text) + "\"");
}

double number(const Option& o, std::string_view text)
{
    double v = 0.0;
    const std::string s(trim(o.value));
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
    else if (name == "everything")
        out = {G::Markers, G::Lines, G::Faces, G::Edges, G::Text, G::Lights, G::CuttingPlanes};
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
        entry = trim(entry);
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
        std::string name = fold(entry.substr(0, eq), true);
        if (name.rfind("no ", 0) == 0) {
            o.negated = true;
            name = name.substr(3);
        }
        o.name = name;
        if (eq != std::string_view::npos) {
            o.hasValue = true;
            std::string_view value = trim(entry.substr(eq + 1));
            if (value.size() >= 2 && value.front() == '(' && value.back() == ')') {
                o.isList = true;
                value = trim(value.substr(1, value.size() - 2));
            }
            o.value = fold(value, false);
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
    auto set = [&](std::initializer_list<T> targets, const Colour& c) {
        for (T t : targets)
            a.colour[static_cast<int>(t)] = c;
    };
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
    for (const Option& o : parseOptions(text)) {
        if (o.negated)
            fail("a colour cannot be negated", text);
        if (!o.hasValue) {
            set({T::Markers, T::Lines, T::Faces, T::Edges, T::Text}, colourOf(o.name));
            continue;
        }
        const std::string& n = o.name;
        if (n == "faces" || n == "face" || n == "polygons" || n == "polygon") {
            const bool polygons = n.rfind("polygon", 0) == 0;
            if (o.isList && o.value.find('=') != std::string::npos && o.value.find("diffuse") != std::string::npos) {
                for (const Option& sub : parseOptions(o.value)) {
                    if (sub.name == "diffuse" || sub.name == "diffuse color" || sub.name == "diffuse colour")
                        set({T::Faces}, colourOf(sub.value));
                    else if (sub.name == "transmission")
                        a.faceTransmission = transmissionOf(sub.value);
                    else
                        fail("unknown face colour channel \"" + sub.name + "\"", text);
                }
            } else {
                set({T::Faces}, colourOf(o.value));
            }
            if (polygons)
                a.colour[static_cast<int>(T::Edges)] = a.colour[static_cast<int>(T::Faces)];
        } else if (n == "transmission") {
            a.faceTransmission = transmissionOf(o.value);
        } else if (n == "geometry" || n == "everything") {
            set({T::Markers, T::Lines, T::Faces, T::Edges, T::Text}, colourOf(o.value));
        } else if (n == "lines" || n == "line" || n == "polylines" || n == "polyline") {
            set({T::Lines}, colourOf(o.value));
        } else if (n == "markers" || n == "marker") {
            set({T::Markers}, colourOf(o.value));
        } else if (n == "edges" || n == "edge") {
            set({T::Edges}, colourOf(o.value));
        } else if (n == "text") {
            set({T::Text}, colourOf(o.value));
        } else if (n == "lights" || n == "light") {
            set({T::Lights}, colourOf(o.value));
        } else if (n == "ambient" || n == "ambient light") {
            set({T::Ambient}, colourOf(o.value));
        } else {
            fail("unknown colour target \"" + n + "\"", text);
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
        if (o.name == "lighting") {
            if (o.hasValue && !o.negated) {
                a.lighting = true;
                a.lightingInterpolation = interpolation(o.value);
            } else {
                a.lighting = !o.negated;
            }
        } else if (o.name == "lighting interpolation") {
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
    const std::string s = fold(text, false);
    if (s == "right")
        return Handedness::Right;
    if (s == "left")
        return Handedness::Left;
    fail("handedness must be left or right", text);
}

LinePattern parseLinePattern(std::string_view text)
{
    const std::string s = fold(text, false);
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
    const std::string s = fold(text, false);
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
    const std::string s = fold(text, false);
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
    const std::string s = fold(text, false);
    if (s == "on")
        return true;
    if (s == "off")
        return false;
    fail("must be on or off", text);
}

} // namespace scene
