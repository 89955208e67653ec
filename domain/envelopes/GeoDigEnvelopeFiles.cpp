// SPDX-License-Identifier: GPL-3.0-or-later
// The ".dig" dataset files: fixed-column header and vertex records whose
// columns the caller describes, and the thickness of slabs taken from their
// neighbours.
#include "domain/envelopes/GeoDigEnvelope.h"

#include "domain/framework/GeoDeque.h"
#include "domain/geometry/GeoPolygon.h"
#include "platform/ByteOrderMark.h"
#include "platform/SafeFileWriter.h"
#include "platform/UnendedLine.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Gaps at or beyond this are no gap.
constexpr double kNoGap = 999999999999.0;
// The longest field and the longest name read.
constexpr int kFieldSize = 512;
constexpr int kNameSize = 256;

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

// Copies Len characters from column Pos (from 1) of the line, cut to the
// buffer and stopped at the line's end.
void cutField(const char* line, int pos, int len, char* out, int size)
{
    const int n = std::min(len, size - 1);
    const std::size_t available = std::strlen(line);
    int copied = 0;
    for (; copied < n && static_cast<std::size_t>(pos - 1 + copied) < available; ++copied)
        out[copied] = line[pos - 1 + copied];
    out[copied] = '\0';
}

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

int GeoDigEnvelope::ReadLine(char* buffer, int size, FILE* file)
{
    // Every envelope of a dataset reads the whole file: a character at a
    // time without taking the stream's lock each time.
    int c = getc_unlocked(file);
    if (c == EOF)
        return 0;
    int n = 0;
    while (c != EOF && c != '\n') {
        if (n < size - 1)
            buffer[n++] = static_cast<char>(c);
        c = getc_unlocked(file);
    }
    // Carriage returns of CR LF files go as text mode would remove them.
    if (n > 0 && buffer[n - 1] == '\r')
        --n;
    while (n < size - 1)
        buffer[n++] = ' ';
    buffer[size - 1] = '\0';
    return std::ferror(file) ? 0 : 1;
}

namespace {

// The numeric field at Pos and Len, cut out into the buffer; false, with the
// error flag set, when the item is absent.
bool numericField(const char* line, int pos, int len, int* error, char (&field)[kFieldSize])
{
    if (pos <= 0 || len < 1) {
        *error = 1;
        return false;
    }
    cutField(line, pos, len, field, kFieldSize);
    return true;
}

} // namespace

int GeoDigEnvelope::ReadInt(char* line, int pos, int len, int* error)
{
    char field[kFieldSize];
    return numericField(line, pos, len, error, field) ? std::atoi(field) : 0;
}

long GeoDigEnvelope::ReadLong(char* line, int pos, int len, int* error)
{
    char field[kFieldSize];
    return numericField(line, pos, len, error, field) ? std::atol(field) : 0;
}

double GeoDigEnvelope::ReadDouble(char* line, int pos, int len, int* error)
{
    char field[kFieldSize];
    if (!numericField(line, pos, len, error, field))
        return 0.0;
    // Blanks are 0; any other text must be one number and nothing else: a
    // letter, a decimal comma or a unit would read as 0 or as the number
    // before it.
    char* end = nullptr;
    const double value = std::strtod(field, &end);
    while (*end == ' ' || *end == '\t')
        ++end;
    if (*end != '\0' || !std::isfinite(value))
        *error = 1;
    return value;
}

void GeoDigEnvelope::ReadString(char* line, int pos, int len, char* out, int* error)
{
    if (pos <= 0 || len <= 0) {
        *error = 1;
        out[0] = '\0';
        return;
    }
    // The caller's buffer holds a name of at most 255 characters.
    cutField(line, pos, len, out, kNameSize);
}

void GeoDigEnvelope::trim(std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        text.clear();
        return;
    }
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool GeoDigEnvelope::loadFromDig(std::string* reason)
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
    std::string why;
    if (!incoming.readDig(why)) {
        if (reason)
            *reason = why;
        return false;
    }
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

// The column after the last item of the layout among the first count.
long layoutEnd(const GeoDigEnvelope::DataFile& layout, int count)
{
    long end = 0;
    for (int i = 0; i < count; ++i)
        if (layout.Pos[i] > 0 && layout.Len[i] > 0)
            end = std::max(end, layout.Pos[i] + layout.Len[i] - 1);
    return end;
}

} // namespace

bool GeoDigEnvelope::readDig(std::string& reason)
{
    clear();
    double back = m_thicknessType == 0 ? m_fixedThickness : 0.0;
    double front = back;

    std::unique_ptr<FILE, FileCloser> file(std::fopen(m_fileName.c_str(), "r"));
    if (!file) {
        reason = std::string("the file does not open (") + std::strerror(errno) + ")";
        return false;
    }

    const DataFile& h = m_headerLayout;
    const DataFile& v = m_vertexLayout;
    auto item = [](const DataFile& layout, int i, int* pos, int* len) {
        *pos = static_cast<int>(layout.Pos[i]);
        *len = static_cast<int>(layout.Len[i]);
    };
    // A byte-order mark is no part of the first line: its columns count from
    // after it, or the first header would read as a record of no kind.
    const long start = platform::skipByteOrderMark(file.get()) ? 3 : 0;
    // A last line without its line feed is a file cut short: it must still
    // reach the end of the items its record reads.
    const long lastLength = platform::unendedLastLine(file.get(), start);
    std::vector<char> line(kLineSize);
    std::vector<double> vertices;
    bool matching = false;
    int error = 0;
    long lineNumber = 0;
    const auto at = [&lineNumber](const std::string& what) {
        return "line " + std::to_string(lineNumber) + ": " + what;
    };
    // The number of a coordinate or a thickness; the reason when it is none.
    const auto number = [&](const DataFile& layout, int i, const char* what) {
        int pos = 0, len = 0;
        item(layout, i, &pos, &len);
        const double value = ReadDouble(line.data(), pos, len, &error);
        if (error && reason.empty()) {
            char field[kFieldSize];
            if (pos > 0 && len > 0)
                cutField(line.data(), pos, len, field, kFieldSize);
            std::string text = pos > 0 && len > 0 ? field : "";
            trim(text);
            reason = pos > 0 && len > 0 ? at(std::string("the ") + what + " \"" + text + "\" is not a number")
                                        : at(std::string("the format has no column for the ") + what);
        }
        return value;
    };
    // An outline must lie in one plane of constant X, Y or Z, the same axis
    // as the outlines before it, and have three vertices at least.
    const std::string refusedOutline = " is refused: it does not lie in one plane of constant X, Y or Z as the "
                                       "outlines before it do, with three vertices at least";
    while (ReadLine(line.data(), kLineSize, file.get())) {
        ++lineNumber;
        int pos = 0, len = 0;
        item(h, 0, &pos, &len);
        const int id = ReadInt(line.data(), pos, len, &error);
        if (error) {
            reason = "the format has no column for the record's kind";
            break;
        }
        // The last line cut short of its items, when it may be this
        // envelope's: a vertex of its outline, or a header whose name, as far
        // as it goes, could be its name.
        const bool cut = lastLength >= 0 && std::feof(file.get()) &&
                         lastLength < (id == 1 ? layoutEnd(h, m_thicknessType == 1 ? 4 : 2) : layoutEnd(v, 4));
        if (id == 1) {
            if (!vertices.empty() && !addPolygon(vertices, back, front)) {
                reason = at("the outline before this header" + refusedOutline);
                return false;
            }
            char name[kNameSize];
            item(h, 1, &pos, &len);
            ReadString(line.data(), pos, len, name, &error);
            if (error) {
                reason = "the format has no column for the name";
                break;
            }
            std::string text(name);
            trim(text);
            if (cut && m_envelopeName.compare(0, text.size(), text) == 0) {
                reason = at("the file ends inside the line, before its last column");
                return false;
            }
            matching = text == m_envelopeName;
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
            if (cut) {
                reason = at("the file ends inside the line, before its last column");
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
    const bool readFailed = std::ferror(file.get()) != 0;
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
    return true;
}

bool GeoDigEnvelope::saveToDig(FILE* file, std::string name, DataFile header, DataFile vertex, long color)
{
    if (!file)
        return false;
    // Every item written must fit the columns a line is built in.
    for (const DataFile* layout : {&header, &vertex})
        for (int i = 0; i < (layout == &header ? 5 : 4); ++i)
            if (layout->Pos[i] > 0 && layout->Len[i] > 0 && layout->Pos[i] + layout->Len[i] - 1 > kWrittenColumns)
                return false;

    char field[kFieldSize + kWrittenColumns];
    auto place = [&field](std::string& line, long pos, long len, std::size_t* end) {
        const auto n = std::min<std::size_t>(static_cast<std::size_t>(len), std::strlen(field));
        std::string text(field, n);
        text.resize(static_cast<std::size_t>(len), ' ');
        line.replace(static_cast<std::size_t>(pos - 1), static_cast<std::size_t>(len), text);
        *end = std::max(*end, static_cast<std::size_t>(pos + len - 1));
    };
    const int widths = kFieldSize + kWrittenColumns - 1;
    auto clampWidth = [widths](long len) { return static_cast<int>(std::min<long>(len, widths)); };

    for (long p = 0; p < size(); ++p) {
        const auto n = static_cast<std::size_t>(p);
        std::string line(kWrittenColumns, ' ');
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
                std::snprintf(field, sizeof field, "%-*.*s", w, w, name.c_str());
                break;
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
            place(line, pos, len, &end);
        }
        line.resize(end);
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
