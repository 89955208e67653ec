// SPDX-License-Identifier: GPL-3.0-or-later
// The metafile: a text dump of a segment tree in a format of our own.
//
//   quarrix-scene-metafile 1
//   segment "<full path>"            one block per segment, parents first
//   <attribute lines>                only what the segment sets itself
//   matrix <16 numbers, row by row>
//   camera <position> <target> <up> <field w h> perspective|orthographic
//   include "<full path>"
//   <geometry lines>                 marker, line, polyline, inked-line,
//                                    polygon, shell, text, cutting-plane,
//                                    distant-light; the first field after
//                                    the kind is the local user number or "-"
//   end
//
// Numbers are written in the shortest form that reads back exactly, in the
// C locale; strings are quoted with \" and \\ escaped. Lines end in LF.
#include "scene/Scene.h"

#include "platform/SafeFileWriter.h"
#include "scene/OptionParser.h"

#include <algorithm>
#include <charconv>
#include <sstream>

namespace scene {

namespace {

// Writes a segment tree as text and estimates the memory a scene uses. Writer joins words and
// numbers into a line, and end() moves that line to the output, so each record must be closed
// before the next begins. writeMetafile checks the path, options and target file first, then walks
// the tree and emits attributes, matrix, camera, includes and items for each segment. The text is
// built completely in memory and reaches the disk in one atomic write at the end.
class Writer {
public:
    Writer& word(std::string_view w)
    {
        if (!m_line.empty())
            m_line += ' ';
        m_line += w;
        return *this;
    }
    Writer& number(double v)
    {
        char buffer[64];
        // Without a format or precision, to_chars gives the shortest text that reads back to the
        // same value, independent of the locale. It may choose an exponent: 100000 becomes 1e+05,
        // and counts and user numbers pass through here too. The buffer is longer than any such
        // result, so the error code can be ignored.
        auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
        (void)ec;
        return word(std::string_view(buffer, static_cast<std::size_t>(ptr - buffer)));
    }
    // Floats need their own overload. Widened to double, 0.1f would be written as
    // 0.10000000149011612 instead of 0.1.
    Writer& number(float v)
    {
        char buffer[64];
        auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
        (void)ec;
        return word(std::string_view(buffer, static_cast<std::size_t>(ptr - buffer)));
    }
    Writer& quoted(std::string_view s)
    {
        std::string q = "\"";
        for (char c : s) {
            if (c == '"' || c == '\\')
                q += '\\';
            // A line feed is written as a backslash and an n, because a raw one would end the
            // record in the middle of the string. A real backslash is doubled, so the two stay
            // distinguishable.
            if (c == '\n')
                q += "\\n";
            else
                q += c;
        }
        q += '"';
        return word(q);
    }
    void end()
    {
        m_out += m_line;
        m_out += '\n';
        m_line.clear();
    }
    std::string& text() { return m_out; }

private:
    std::string m_line;
    std::string m_out;
};

// Both tables are indexed by enum value, so their order must follow GeometryClass and
// ColourTarget. They agree except for the last name.
const char* const kClassNames[] = {"markers", "lines", "faces", "edges", "text", "lights", "cutting-planes"};
const char* const kColourNames[] = {"markers", "lines", "faces", "edges", "text", "lights", "ambient"};

// Writes one line for each attribute the segment sets itself. Unset ones leave no line, which
// keeps inherited values apart from explicit ones.
void writeAttributes(Writer& w, const SegmentAttributes& a)
{
    for (int i = 0; i < kColourTargetCount; ++i)
        if (a.colour[i]) {
            w.word("colour").word(kColourNames[i]).number(a.colour[i]->r).number(a.colour[i]->g).number(a.colour[i]->b);
            w.end();
        }
    if (a.faceTransmission) {
        w.word("transmission").number(*a.faceTransmission);
        w.end();
    }
    for (int i = 0; i < kGeometryClassCount; ++i) {
        if (a.visibility[i]) {
            w.word("visibility").word(kClassNames[i]).word(*a.visibility[i] ? "on" : "off");
            w.end();
        }
        if (a.selectability[i]) {
            const Selectability s = *a.selectability[i];
            w.word("selectability").word(kClassNames[i]).word(s == Selectability::Off ? "off" : s == Selectability::On ? "on" : "!on");
            w.end();
        }
    }
    auto flag = [&](const char* name, const std::optional<bool>& v) {
        if (v) {
            w.word(name).word(*v ? "on" : "off");
            w.end();
        }
    };
    // Everything becomes a plain number, including enums such as handedness. Renumbering an enum
    // therefore changes what existing files mean.
    auto value = [&](const char* name, const auto& v) {
        if (v) {
            w.word(name).number(static_cast<double>(*v));
            w.end();
        }
    };
    value("lighting-interpolation", a.lightingInterpolation);
    value("hsr-algorithm", a.hsrAlgorithm);
    flag("hidden-surfaces", a.hiddenSurfaces);
    flag("quick-moves", a.quickMoves);
    flag("backplane-cull", a.backplaneCull);
    value("polygon-handedness", a.polygonHandedness);
    value("related-selection-limit", a.relatedSelectionLimit);
    value("handedness", a.handedness);
    value("line-weight", a.lineWeight);
    value("line-pattern", a.linePattern);
    value("edge-weight", a.edgeWeight);
    value("face-pattern", a.facePattern);
    value("marker-size", a.markerSize);
    value("marker-symbol", a.markerSymbol);
    value("selection-proximity", a.selectionProximity);
    flag("disable-input", a.disableInput);
    flag("double-buffering", a.doubleBuffering);
    flag("window-frame", a.windowFrame);
}

} // namespace

// Writes the segment at path and everything below it. Returns false after reporting an error if
// the path, the options, the existing file or the write itself stands in the way.
bool Scene::writeMetafile(std::string_view path, const std::filesystem::path& file, std::string_view options)
{
    const Key key = findSegment(path);
    if (!key) {
        error("no segment \"" + std::string(path) + "\" to write");
        return false;
    }
    bool overwrite = false;
    try {
        for (const Option& o : parseOptions(options)) {
            if (o.name == "overwrite")
                overwrite = !o.negated;
            else if (o.name != "follow cross references" && o.name != "save state")
                throw OptionError("unknown metafile option \"" + o.name + "\"");
        }
    } catch (const OptionError& e) {
        error(e.what());
        return false;
    }
    std::error_code ec;
    // The overload with an error code does not throw. If the check itself fails it yields false,
    // and the write attempt follows.
    if (!overwrite && std::filesystem::exists(file, ec)) {
        error("\"" + file.string() + "\" exists and \"overwrite\" is not set");
        return false;
    }

    Writer w;
    w.word("quarrix-scene-metafile").word("1");
    w.end();
    // An explicit stack replaces recursion, so depth is limited only by memory.
    std::vector<const Segment*> todo{segmentOfKey(key)};
    while (!todo.empty()) {
        const Segment& s = *todo.back();
        todo.pop_back();
        w.word("segment").quoted(segmentPath(s.key));
        w.end();
        writeAttributes(w, s.attributes);
        if (s.modelling) {
            w.word("matrix");
            for (double v : s.modelling->m)
                w.number(v);
            w.end();
        }
        if (s.camera) {
            const Camera& c = *s.camera;
            w.word("camera");
            for (const Point3& p : {c.position, c.target, c.up})
                w.number(p.x).number(p.y).number(p.z);
            w.number(c.fieldWidth).number(c.fieldHeight);
            w.word(c.projection == Projection::Orthographic ? "orthographic" : "perspective");
            w.end();
        }
        // Only the path of an included segment is written, not its contents, so a cycle of
        // includes cannot trap the walk.
        for (std::uint32_t inc : s.includes)
            if (m_segments[inc]) {
                w.word("include").quoted(segmentPath(m_segments[inc]->key));
                w.end();
            }
        for (const ItemRecord& r : s.geometry.items) {
            if (r.dead())
                continue;
            std::string kind = itemTypeName(r); // one word here: "inked-line"
            std::replace(kind.begin(), kind.end(), ' ', '-');
            w.word(kind);
            // The "-" keeps the field present, so the values after it stay in the same position
            // for unnumbered items.
            if (r.flags & ItemRecord::kNumbered)
                w.number(static_cast<double>(r.userNumber));
            else
                w.word("-");
            const auto pts = s.geometry.pointsOf(r);
            // Stored as two points but written as four numbers: (0, 0, 1) and (-5, 0, 0) give
            // "cutting-plane - 0 0 1 -5". The general path below would write two padding zeros as
            // well.
            if (r.kind == ItemKind::CuttingPlane) {
                w.number(pts[0].x).number(pts[0].y).number(pts[0].z).number(pts[1].x);
                w.end();
                continue;
            }
            // These kinds vary in length, so a point count comes first. For the others the kind
            // alone fixes how many numbers follow.
            const bool counted = r.kind == ItemKind::Polyline || r.kind == ItemKind::Polygon || r.kind == ItemKind::Shell;
            if (counted)
                w.number(static_cast<double>(pts.size()));
            for (const Point3f& p : pts)
                w.number(p.x).number(p.y).number(p.z);
            if (r.kind == ItemKind::Shell) {
                const auto& faces = m_faceLists.entry(r.aux).faces;
                // The length of the face list in integers, not the number of faces.
                w.number(static_cast<double>(faces.size()));
                for (std::int32_t v : faces)
                    w.number(static_cast<double>(v));
            }
            if (r.kind == ItemKind::Text)
                w.quoted(s.geometry.texts[r.aux]);
            w.end();
        }
        w.word("end");
        w.end();
        // Pushed in reverse so that the first child is popped first. With children A and B and A1
        // below A, the order is A, A1, B, so each parent precedes its children.
        for (auto it = s.children.rbegin(); it != s.children.rend(); ++it)
            todo.push_back(m_segments[*it].get());
    }
    // The writer signals failure by throwing; it is turned into an error report and a false return
    // here.
    try {
        platform::writeFileAtomically(file, w.text());
    } catch (const std::exception& e) {
        error(std::string("the metafile could not be written: ") + e.what());
        return false;
    }
    return true;
}

// An estimate based mostly on reserved capacity rather than used size, so it does not drop when
// vectors merely become emptier. Empty segment slots are skipped, and the factor 4 is the size of
// one segment index.
std::size_t Scene::memoryBytes() const
{
    std::size_t bytes = m_keys.capacity() * sizeof(KeySlot) + m_keyGenerations.capacity() +
                        m_freeKeys.size() * sizeof(std::uint32_t) + m_faceLists.memoryBytes();
    for (const auto& s : m_segments)
        if (s)
            bytes += sizeof(Segment) + s->geometry.memoryBytes() + s->children.capacity() * 4 + s->includes.capacity() * 4;
    return bytes;
}

} // namespace scene
