// SPDX-License-Identifier: GPL-3.0-or-later
// The ".dig" dataset files: fixed-column header and vertex records whose
// columns the caller describes, and the thickness of slabs taken from their
// neighbours.
#include "domain/envelopes/GeoDigEnvelope.h"

#include "domain/envelopes/GeoDigEnvelopeLines.h"
#include "domain/framework/GeoDeque.h"
#include "domain/geometry/GeoPolygon.h"
#include "platform/ByteOrderMark.h"
#include "platform/CodePage1252.h"
#include "platform/SafeFileWriter.h"
#include "platform/TextBlanks.h"
#include "platform/Utf8Characters.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Gaps at or beyond this are no gap.
constexpr double kNoGap = 999999999999.0;
// The longest field and the longest name read, in columns.
constexpr int kFieldSize = 511;
constexpr int kNameSize = 255;

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

} // namespace

void GeoDigEnvelope::setDigFormat(std::string name, DataFile header, DataFile vertex, long thicknessType,
                                  double fixedThickness)
{
    m_envelopeName = std::move(name);
    m_headerLayout = header;
    m_vertexLayout = vertex;
    m_thicknessType = thicknessType;
    m_fixedThickness = fixedThickness;
    setIsModified(true);
}

void GeoDigEnvelope::setFilePath(std::string path)
{
    m_fileName = std::move(path);
    setIsModified(true);
}

namespace {

// An item that no line read holds: left out (Pos or Len of 0 or less), or
// beginning past the columns a line is read to, where it would read as a
// blank.
bool outOfLines(long pos, long len)
{
    return pos <= 0 || len < 1 || pos > GeoDigEnvelopeLines::kColumns;
}

// The numeric field at Pos and Len; false, with the error flag set, when
// no line holds the item.
bool numericField(const GeoDigEnvelopeLines& lines, std::string_view line, long pos, long len, int* error,
                  std::string& field)
{
    if (outOfLines(pos, len)) {
        *error = 1;
        return false;
    }
    field = lines.field(line, pos, std::min<long>(len, kFieldSize));
    return true;
}

} // namespace

int GeoDigEnvelope::ReadInt(const GeoDigEnvelopeLines& lines, std::string_view line, long pos, long len, int* error)
{
    std::string field;
    return numericField(lines, line, pos, len, error, field) ? std::atoi(field.c_str()) : 0;
}

long GeoDigEnvelope::ReadLong(const GeoDigEnvelopeLines& lines, std::string_view line, long pos, long len, int* error)
{
    std::string field;
    return numericField(lines, line, pos, len, error, field) ? std::atol(field.c_str()) : 0;
}

double GeoDigEnvelope::ReadDouble(const GeoDigEnvelopeLines& lines, std::string_view line, long pos, long len,
                                  int* error)
{
    std::string field;
    if (!numericField(lines, line, pos, len, error, field))
        return 0.0;
    // Blanks are 0; any other text must be one number and nothing else: a
    // letter, a decimal comma or a unit would read as 0 or as the number
    // before it.
    char* end = nullptr;
    const double value = std::strtod(field.c_str(), &end);
    while (*end == ' ' || *end == '\t')
        ++end;
    if (*end != '\0' || !std::isfinite(value))
        *error = 1;
    return value;
}

std::string GeoDigEnvelope::ReadString(const GeoDigEnvelopeLines& lines, std::string_view line, long pos, long len,
                                       int* error)
{
    if (outOfLines(pos, len)) {
        *error = 1;
        return std::string();
    }
    return std::string(lines.field(line, pos, std::min<long>(len, kNameSize)));
}

void GeoDigEnvelope::trim(std::string& text)
{
    text = platform::trimmed(text);
}

bool GeoDigEnvelope::loadFromDig(std::string* reason, std::string* words)
{
    // The outlines are read into a new envelope and take the place of this
    // one's only when the whole file was read.
    GeoDigEnvelope incoming;
    incoming.m_headerLayout = m_headerLayout;
    incoming.m_vertexLayout = m_vertexLayout;
    incoming.m_fileName = m_fileName;
    incoming.m_envelopeName = m_envelopeName;
    incoming.m_thicknessType = m_thicknessType;
    incoming.m_fixedThickness = m_fixedThickness;
    std::string why, told;
    if (!incoming.readDig(why, told)) {
        if (reason)
            *reason = why;
        return false;
    }
    if (words)
        *words = told;
    setIsModified(true);
    std::swap(m_polygons, incoming.m_polygons);
    std::swap(m_position, incoming.m_position);
    std::swap(m_thickback, incoming.m_thickback);
    std::swap(m_thickfront, incoming.m_thickfront);
    m_elevation = incoming.m_elevation;
    resetBox();
    invalidateCaches();
    return true;
}

namespace {

// The number columns of the items first .. last of a layout that are given.
std::vector<FixedLineCut::Column> numberColumns(const GeoDigEnvelope::DataFile& layout, int first, int last)
{
    std::vector<FixedLineCut::Column> columns;
    for (int i = first; i <= last; ++i)
        if (layout.Pos[i] > 0 && layout.Len[i] > 0)
            columns.push_back(FixedLineCut::Column::of(layout.Pos[i], layout.Len[i]));
    return columns;
}

// Why no line holds the item: the format has no column for it, or its
// column begins past the columns a line is read to.
std::string notInLines(long pos, long len, const std::string& what)
{
    if (pos <= 0 || len < 1)
        return "the format has no column for the " + what;
    return "the format's column for the " + what + " begins at column " + std::to_string(pos) + ", past the " +
           std::to_string(GeoDigEnvelopeLines::kColumns) + " columns of a line that are read";
}

} // namespace

bool GeoDigEnvelope::readDig(std::string& reason, std::string& words)
{
    clear();
    double back = m_thicknessType == 0 ? m_fixedThickness : 0.0;
    double front = back;

    std::unique_ptr<FILE, FileCloser> file(std::fopen(m_fileName.c_str(), "rb"));
    if (!file) {
        reason = std::string("the file does not open (") + std::strerror(errno) + ")";
        return false;
    }

    const DataFile& h = m_headerLayout;
    const DataFile& v = m_vertexLayout;
    auto item = [](const DataFile& layout, int i, long* pos, long* len) {
        *pos = layout.Pos[i];
        *len = layout.Len[i];
    };
    // Columns count a line's characters, a byte of no UTF-8 character one.
    GeoDigEnvelopeLines lines(file.get());
    if (lines.utf16()) {
        reason = platform::kUtf16Told;
        return false;
    }
    // A header's name is read in UTF-8, a Windows file's bytes converted, and
    // found so: the name typed and the name in the file are one name
    // whichever encoding each was held in.
    std::string wanted = m_envelopeName;
    platform::holdAsUtf8(wanted);
    trim(wanted);
    std::string line;
    std::vector<double> vertices;
    bool matching = false;
    int error = 0;
    const auto at = [&lines](const std::string& what) {
        return "line " + std::to_string(lines.number()) + ": " + what;
    };
    // The number of a coordinate or a thickness; the reason when it is none.
    const auto number = [&](const DataFile& layout, int i, const char* what) {
        long pos = 0, len = 0;
        item(layout, i, &pos, &len);
        const double value = ReadDouble(lines, line, pos, len, &error);
        if (error && reason.empty()) {
            std::string text(lines.field(line, pos, std::min<long>(len, kFieldSize)));
            trim(text);
            reason = outOfLines(pos, len) ? at(notInLines(pos, len, what))
                                          : at(std::string("the ") + what + " \"" + text + "\" is not a number");
        }
        return value;
    };
    // An outline must lie in one plane of constant X, Y or Z, the same axis
    // as the outlines before it, and have three vertices at least.
    const std::string refusedOutline = " is refused: it does not lie in one plane of constant X, Y or Z as the "
                                       "outlines before it do, with three vertices at least";
    while (lines.next(line)) {
        long pos = 0, len = 0;
        item(h, 0, &pos, &len);
        const int id = ReadInt(lines, line, pos, len, &error);
        if (error) {
            reason = notInLines(pos, len, "record's kind");
            break;
        }
        if (id == 1) {
            if (!vertices.empty() && !addPolygon(vertices, back, front)) {
                reason = at("the outline before this header" + refusedOutline);
                return false;
            }
            item(h, 1, &pos, &len);
            std::string text = ReadString(lines, line, pos, len, &error);
            if (error) {
                reason = notInLines(pos, len, "name");
                break;
            }
            // Trimmed once in UTF-8, where a Windows file's no-break space
            // is one: the line is held in UTF-8 as it was read.
            platform::holdAsUtf8(text);
            trim(text);
            // A header without its line end ends the file before the outline
            // it opens: the file was cut, inside the header or after it, when
            // the header may be this envelope's (its name, as far as it goes,
            // could be its name).
            if (lines.unended() && wanted.compare(0, text.size(), text) == 0) {
                reason = at("the file ends inside this header line, before the outline that follows a header: the "
                            "file was cut short");
                return false;
            }
            matching = text == wanted;
            // Another envelope's thicknesses are not this load's to refuse;
            // each header of this one reads its own.
            if (m_thicknessType == 1 && matching) {
                item(h, 2, &pos, &len);
                if (len != 0)
                    back = number(h, 2, "back thickness");
                item(h, 3, &pos, &len);
                if (len != 0 && !error)
                    front = number(h, 3, "front thickness");
            }
            vertices.clear();
        } else if (id == 2 && matching) {
            // The last line without its line end, stopping before its
            // coordinates end, is cut unless the other vertex lines stop
            // alike (their left-aligned numbers trimmed by an editor).
            long length = 0, end = 0;
            if (lines.unended() && lines.cutShort(numberColumns(v, 1, 3), h.Pos[0], h.Len[0], 2, &length, &end)) {
                reason = at("the file ends inside this line, after column " + std::to_string(length) +
                            ", before column " + std::to_string(end) + " where its fields end: the file was cut short");
                return false;
            }
            static const char* const axes[3] = {"X", "Y", "Z"};
            double point[3];
            for (int c = 0; c < 3 && !error; ++c)
                point[c] = number(v, c + 1, axes[c]);
            const std::size_t n = vertices.size();
            if (!error &&
                !(n >= 3 && vertices[n - 3] == point[0] && vertices[n - 2] == point[1] && vertices[n - 1] == point[2]))
                vertices.insert(vertices.end(), point, point + 3);
        }
        if (error)
            break;
    }
    const bool readFailed = lines.failed();
    file.reset();
    if (error)
        return false;
    if (readFailed) {
        reason = "the file could not be read to its end";
        return false;
    }
    if (!vertices.empty() && !addPolygon(vertices, back, front)) {
        reason = "the last outline" + refusedOutline;
        return false;
    }
    // A file without an outline of the name (empty, or headers only) gives
    // no envelope: an empty one would stand for a solid that is not there.
    if (size() == 0) {
        reason = "no outline named \"" + m_envelopeName + "\" in the file";
        return false;
    }
    if (m_thicknessType == 2)
        computeThickness();
    words = lines.strays().text(std::filesystem::path(m_fileName).filename().string());
    return true;
}

bool GeoDigEnvelope::saveToDig(FILE* file, std::string name, DataFile header, DataFile vertex, long color)
{
    if (!file)
        return false;
    // Every item written must fit the columns a line is built in.
    for (const DataFile* layout : {&header, &vertex})
        for (int i = 0; i < (layout == &header ? 5 : 4); ++i)
            if (layout->Pos[i] > 0 && layout->Len[i] > 0 &&
                (layout->Pos[i] > kWrittenColumns || layout->Len[i] - 1 > kWrittenColumns - layout->Pos[i]))
                return false;

    char field[kFieldSize + kWrittenColumns];
    auto place = [&field](std::string& line, long pos, long len, std::size_t* end) {
        const auto n = std::min<std::size_t>(static_cast<std::size_t>(len), std::strlen(field));
        std::string text(field, n);
        text.resize(static_cast<std::size_t>(len), ' ');
        line.replace(static_cast<std::size_t>(pos - 1), static_cast<std::size_t>(len), text);
        *end = std::max(*end, static_cast<std::size_t>(pos + len - 1));
    };
    constexpr int widths = kFieldSize + kWrittenColumns - 1;
    auto clampWidth = [](long len) { return static_cast<int>(std::min<long>(len, widths)); };

    // The header line a cell a column: the name is padded and cut by
    // characters, never inside one, as a UTF-8 file's columns are read.
    std::vector<std::string> cells;
    auto placeCells = [&cells](std::string_view text, long pos, long len, std::size_t* end) {
        std::size_t at = 0;
        for (long c = 0; c < len; ++c) {
            std::string& cell = cells[static_cast<std::size_t>(pos - 1 + c)];
            if (at >= text.size()) {
                cell = " ";
                continue;
            }
            const std::size_t bytes = platform::utf8CharacterBytes(text.substr(at));
            cell.assign(text.substr(at, bytes));
            at += bytes;
        }
        *end = std::max(*end, static_cast<std::size_t>(pos + len - 1));
    };
    const std::string_view written(name.c_str());

    for (long p = 0; p < size(); ++p) {
        const auto n = static_cast<std::size_t>(p);
        cells.assign(kWrittenColumns, " ");
        std::size_t end = 0;
        for (int i = 0; i < 5; ++i) {
            const long pos = header.Pos[i], len = header.Len[i];
            if (pos <= 0 || len <= 0)
                continue;
            const int w = clampWidth(len);
            switch (i) {
            case 0:
                std::snprintf(field, sizeof field, "%-*.*s", w, w, "1");
                break;
            case 1:
                placeCells(written, pos, len, &end);
                continue;
            case 2:
                std::snprintf(field, sizeof field, "%-*.*lf", w, w, m_thickback[n]);
                break;
            case 3:
                std::snprintf(field, sizeof field, "%-*.*lf", w, w, m_thickfront[n]);
                break;
            default:
                std::snprintf(field, sizeof field, "%-*.*li", w, w, color);
                break;
            }
            placeCells(field, pos, len, &end);
        }
        std::string line;
        for (std::size_t c = 0; c < end; ++c)
            line += cells[c];
        std::fprintf(file, "%s\n", line.c_str());

        // Without a valid orientation the vertices have no world position.
        if (m_elevation < 1 || m_elevation > 3)
            continue;
        const GeoPolygon* polygon = polygonAt(p);
        for (long c = 0; c < polygon->getControlPointsCount(); ++c) {
            double u = 0, v = 0, unused = 0;
            polygon->getControlPoint(c, &u, &v, &unused);
            double world[3];
            if (m_elevation == 1) {
                world[0] = u; world[1] = v; world[2] = m_position[n];
            } else if (m_elevation == 2) {
                world[0] = u; world[1] = m_position[n]; world[2] = v;
            } else {
                world[0] = m_position[n]; world[1] = u; world[2] = v;
            }
            std::string vline(kWrittenColumns, ' ');
            std::size_t vend = 0;
            for (int i = 0; i < 4; ++i) {
                const long pos = vertex.Pos[i], len = vertex.Len[i];
                if (pos <= 0 || len <= 0)
                    continue;
                const int w = clampWidth(len);
                if (i == 0)
                    std::snprintf(field, sizeof field, "%*.*s", w, w, "2");
                else
                    std::snprintf(field, sizeof field, "%*.*lf", w, static_cast<int>(std::clamp<long>(vertex.Dec[i], 0, 64)),
                                  world[i - 1]);
                place(vline, pos, len, &vend);
            }
            vline.resize(vend);
            std::fprintf(file, "%s\n", vline.c_str());
        }
    }
    return std::ferror(file) == 0;
}

bool GeoDigEnvelope::saveToDig(std::string path, std::string name, DataFile header, DataFile vertex, long color)
{
    // Written beside the target and put in place only when whole, so that a
    // failed write never replaces a good dataset.
    try {
        platform::SafeFileWriter writer(path);
        std::unique_ptr<FILE, FileCloser> file(std::fopen(writer.temporaryPath().c_str(), "w+"));
        if (!file)
            return false;
        if (!saveToDig(file.get(), std::move(name), header, vertex, color))
            return false;
        if (std::fflush(file.get()) != 0 || std::fclose(file.release()) != 0)
            return false;
        writer.commit();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// ---- thickness from neighbouring slices ----

void GeoDigEnvelope::findNearest(double position, GeoPolygon& polygon, long* above, long* below)
{
    *above = -1;
    *below = -1;
    double bestAbove = kNoGap, bestBelow = kNoGap;
    for (long j = 0; j < size(); ++j) {
        const auto n = static_cast<std::size_t>(j);
        if (m_position[n] == position)
            continue;
        double gap = 0.0;
        if (m_position[n] > position)
            gap = (m_position[n] - m_thickback[n]) - position;
        else
            gap = position - (m_position[n] + m_thickfront[n]);
        double& best = m_position[n] > position ? bestAbove : bestBelow;
        if (!(gap < best))
            continue;
        std::vector<GeoPolygon*> pieces = polygon.operationAND(*polygonAt(j));
        const bool overlap = !pieces.empty();
        for (GeoPolygon* piece : pieces)
            delete piece;
        if (!overlap)
            continue;
        best = gap;
        (m_position[n] > position ? *above : *below) = j;
    }
}

void GeoDigEnvelope::recomputeNeighbor(std::deque<Neighbor>* neighbors)
{
    for (Neighbor& record : *neighbors) {
        const auto i = static_cast<std::size_t>(record.index);
        record.gap = kNoGap;
        double gap = kNoGap;
        bool back = false;
        if (m_thickback[i] == 0.0 && record.below >= 0) {
            const auto b = static_cast<std::size_t>(record.below);
            gap = m_position[i] - (m_position[b] + m_thickfront[b]);
            back = true;
        } else if (m_thickfront[i] == 0.0 && record.above >= 0) {
            const auto a = static_cast<std::size_t>(record.above);
            gap = (m_position[a] - m_thickback[a]) - m_position[i];
        }
        record.back = back;
        if (gap < kNoGap)
            record.gap = gap;
    }
    std::sort(neighbors->begin(), neighbors->end(),
              [](const Neighbor& a, const Neighbor& b) { return a.gap < b.gap; });
}

void GeoDigEnvelope::neighborJoining(std::deque<Neighbor>* neighbors)
{
    while (!neighbors->empty()) {
        recomputeNeighbor(neighbors);
        Neighbor& record = neighbors->front();
        const auto i = static_cast<std::size_t>(record.index);
        const bool missesBack = m_thickback[i] == 0.0 && record.below >= 0;
        const bool missesFront = m_thickfront[i] == 0.0 && record.above >= 0;
        if (!missesBack && !missesFront) {
            neighbors->pop_front();
            continue;
        }
        if (record.back && record.below >= 0) {
            const auto b = static_cast<std::size_t>(record.below);
            if (m_thickfront[b] == 0.0)
                m_thickback[i] = m_thickfront[b] = (m_position[i] - m_position[b]) * 0.5;
            else
                m_thickback[i] = m_position[i] - (m_position[b] + m_thickfront[b]);
        } else if (record.above >= 0) {
            const auto a = static_cast<std::size_t>(record.above);
            if (m_thickback[a] == 0.0)
                m_thickfront[i] = m_thickback[a] = (m_position[a] - m_position[i]) * 0.5;
            else
                m_thickfront[i] = (m_position[a] - m_thickback[a]) - m_position[i];
        }
        // A gap of exactly 0 fills nothing: the record would come back in
        // every pass, so it is dropped.
        if ((record.back && m_thickback[i] == 0.0) || (!record.back && m_thickfront[i] == 0.0))
            neighbors->pop_front();
    }
}

void GeoDigEnvelope::computeThickness()
{
    std::deque<Neighbor> neighbors;
    for (long i = 0; i < size(); ++i) {
        const auto n = static_cast<std::size_t>(i);
        if (m_thickback[n] != 0.0 && m_thickfront[n] != 0.0)
            continue;
        Neighbor record;
        record.index = i;
        findNearest(m_position[n], *polygonAt(i), &record.above, &record.below);
        neighbors.push_back(record);
    }
    neighborJoining(&neighbors);
    resetBox();
    invalidateCaches();
    setIsModified(true);
}
