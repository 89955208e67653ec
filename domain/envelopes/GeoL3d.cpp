// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/envelopes/GeoL3d.h"

#include "flatfile/GeoUserFlatFile.h"
#include "flatfile/UserFlatFileFunctions.h"
#include "platform/ByteOrderMark.h"
#include "platform/SafeFileWriter.h"
#include "platform/TextLine.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

namespace {

// Readers take Z from columns 3-5, Y from 6-8 and the run bounds in 3-column
// fields from 9, so every index must have at most three digits.
constexpr std::int32_t kMaxL3dIndex = 999;

void appendRightAligned(std::string& line, std::int32_t value, int width)
{
    // The writer pads to the field width; a value below 1 is padded as a
    // one-digit value, as the files have always been written.
    std::string digits = std::to_string(value);
    int pad = width - 1;
    if (value >= 10)
        pad = width - static_cast<int>(digits.size());
    if (pad > 0)
        line.append(static_cast<std::size_t>(pad), ' ');
    line += digits;
}

bool setError(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
    return false;
}

// The bytes between the read position and the end of the stream; -1 when
// the stream cannot tell.
std::int64_t bytesLeft(std::iostream* stream)
{
    const std::streampos here = stream->tellg();
    if (here < 0)
        return -1;
    stream->seekg(0, std::ios::end);
    const std::streampos end = stream->tellg();
    stream->seekg(here);
    if (end < 0 || !stream->good())
        return -1;
    return static_cast<std::int64_t>(end - here);
}

// Whether count records of at least recordBytes each fit in the bytes left
// (-1: unknown): a count taken from a damaged stream must not drive the
// reading past what the stream holds.
bool countFits(std::int32_t count, std::int64_t left, std::int64_t recordBytes)
{
    return count >= 0 && (left < 0 || count <= left / recordBytes);
}

// The field of a block-run line at start (0-based), width columns wide: blanks
// then digits, and nothing else. A field cut short by the end of the line is
// refused.
bool wholeField(const std::string& line, std::size_t start, std::size_t width, std::int32_t* value)
{
    if (line.size() < start + width)
        return false;
    std::size_t p = start;
    const std::size_t end = start + width;
    while (p < end && line[p] == ' ')
        ++p;
    if (p == end)
        return false;
    std::int32_t v = 0;
    for (; p < end; ++p) {
        if (line[p] < '0' || line[p] > '9')
            return false;
        v = v * 10 + (line[p] - '0');
    }
    *value = v;
    return true;
}

std::string extensionOf(const std::string& path)
{
    std::size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return {};
    std::string ext = path.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

} // namespace

GeoL3d::GeoL3d(GeoBlocksGrid grid)
{
    m_grid = grid;
    createBlockFile();
    resizeTables(m_grid.getYNumberOfBlocks(), m_grid.getZNumberOfBlocks());
}

// A copy takes its own block file description and its own rows, so that
// neither is shared with (or freed twice by) the source.
GeoL3d::GeoL3d(const GeoL3d& other)
    : GeoObject(other)
{
    createBlockFile();
    copyRunsFrom(other);
}

GeoL3d& GeoL3d::operator=(const GeoL3d& other)
{
    if (this == &other)
        return *this;
    GeoObject::operator=(other);
    copyRunsFrom(other);
    return *this;
}

GeoL3d::~GeoL3d() = default;

void GeoL3d::copyRunsFrom(const GeoL3d& other)
{
    if (this == &other)
        return;
    m_grid = other.m_grid;
    m_nbIy = other.m_nbIy;
    m_nbIz = other.m_nbIz;
    m_rowsSet = other.m_rowsSet;
    m_rows = other.m_rows;
}

void GeoL3d::createBlockFile()
{
    m_blockFile = std::make_unique<GeoUserFlatFile>();
    // Float decimals, float digits, integer digits, string characters, separators.
    m_blockFile->setFormat(0, 0, 3, 0, 0);
    const std::string names[3] = {"ix", "iy", "iz"};
    const long types[3] = {2, 2, 2};
    const double defaults[3] = {-999, -999, -999};
    m_blockFile->setMembers(names, types, defaults, 3);
}

void GeoL3d::setSerialMode(std::int32_t mode)
{
    GeoObject::setSerialMode(mode);
    if (m_blockFile)
        m_blockFile->setSerialMode(mode);
    m_grid.setSerialMode(mode);
}

GeoStream* GeoL3d::createInstance() const
{
    return new GeoL3d(m_grid);
}

GeoBlocksGrid GeoL3d::getGrid() const
{
    return m_grid;
}

void GeoL3d::resizeTables(std::int32_t nbIy, std::int32_t nbIz)
{
    m_nbIy = std::max<std::int32_t>(0, nbIy);
    m_nbIz = std::max<std::int32_t>(0, nbIz);
    m_rows.clear();
    m_rowsSet = 0;
}

std::int64_t GeoL3d::rowKey(std::int32_t y, std::int32_t z) const
{
    const std::int64_t iy = std::int64_t{y} - m_grid.getYMinGridIndex();
    const std::int64_t iz = std::int64_t{z} - m_grid.getZMinGridIndex();
    if (iy < 0 || iy >= m_nbIy || iz < 0 || iz >= m_nbIz)
        return -1;
    return iz * m_nbIy + iy;
}

const GeoL3d::Row* GeoL3d::row(std::int32_t y, std::int32_t z) const
{
    static const Row kEmpty;
    const std::int64_t key = rowKey(y, z);
    if (key < 0)
        return nullptr;
    const auto found = m_rows.find(key);
    return found == m_rows.end() ? &kEmpty : &found->second;
}

GeoL3d::Row* GeoL3d::row(std::int32_t y, std::int32_t z)
{
    const std::int64_t key = rowKey(y, z);
    return key < 0 ? nullptr : &m_rows[key];
}

std::vector<std::int32_t> GeoL3d::getX(std::int32_t y, std::int32_t z) const
{
    const Row* r = row(y, z);
    return r ? r->runs : std::vector<std::int32_t>();
}

std::vector<double> GeoL3d::getExactX(std::int32_t y, std::int32_t z) const
{
    const Row* r = row(y, z);
    return r ? r->exact : std::vector<double>();
}

std::vector<std::int32_t> GeoL3d::getAllX(std::int32_t y, std::int32_t z) const
{
    return getAllX(y, z, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
}

std::vector<std::int32_t> GeoL3d::getAllX(std::int32_t y, std::int32_t z, std::int32_t firstX,
                                          std::int32_t lastX) const
{
    std::vector<std::int32_t> all;
    const Row* r = row(y, z);
    if (!r)
        return all;
    // Counted in 64 bits: a run that ends at the largest index still ends.
    for (std::size_t p = 0; p + 1 < r->runs.size(); p += 2) {
        const std::int64_t from = std::max<std::int64_t>(r->runs[p], firstX);
        const std::int64_t to = std::min<std::int64_t>(r->runs[p + 1], lastX);
        for (std::int64_t x = from; x <= to; ++x)
            all.push_back(static_cast<std::int32_t>(x));
    }
    return all;
}

std::vector<std::pair<std::int32_t, std::int32_t>> GeoL3d::rowsWithRuns() const
{
    std::vector<std::pair<std::int32_t, std::int32_t>> rows;
    forEachRow([&](std::int32_t y, std::int32_t z, const Row& r) {
        if (!r.runs.empty())
            rows.emplace_back(y, z);
    });
    return rows;
}

void GeoL3d::add(std::int32_t y, std::int32_t z, const std::vector<std::int32_t>& runs, const std::vector<double>& crossings)
{
    const std::int64_t key = rowKey(y, z);
    if (key < 0)
        return;
    ++m_rowsSet;
    // A row that holds nothing takes no place.
    if (runs.empty() && crossings.empty()) {
        m_rows.erase(key);
        return;
    }
    Row& r = m_rows[key];
    r.runs = runs;
    r.exact = crossings;
}

bool GeoL3d::runBoundInGrid(std::int32_t x) const
{
    return std::int64_t{x} >= std::int64_t{m_grid.getXMinGridIndex()} - 1
        && std::int64_t{x} <= std::int64_t{m_grid.getXMaxGridIndex()} + 1;
}

void GeoL3d::clear()
{
    for (auto& [key, r] : m_rows)
        r.runs.clear();
    m_rowsSet = 0;
}

void GeoL3d::discretize()
{
    const double sx = m_grid.getXBlockSize();
    for (auto& [key, r] : m_rows) {
        const std::int32_t y = m_grid.getYMinGridIndex() + static_cast<std::int32_t>(key % m_nbIy);
        const std::int32_t z = m_grid.getZMinGridIndex() + static_cast<std::int32_t>(key / m_nbIy);
        r.exact.clear();
        for (std::size_t p = 0; p + 1 < r.runs.size(); p += 2) {
            double cx = 0, cy = 0, cz = 0;
            m_grid.getBlockCenter(r.runs[p], y, z, &cx, &cy, &cz);
            // A whole block size from the end centres, so the crossings
            // lie half a block outside the run's outer faces; stored
            // files and the blocks envelope rely on this placement.
            r.exact.push_back(cx - sx);
            m_grid.getBlockCenter(r.runs[p + 1], y, z, &cx, &cy, &cz);
            r.exact.push_back(cx + sx);
        }
    }
}

bool GeoL3d::formatL3dLine(std::int32_t z, std::int32_t y, const std::vector<std::int32_t>& runs, std::string* line, std::string* error)
{
    auto fits = [](std::int32_t v) { return v >= 0 && v <= kMaxL3dIndex; };
    if (!fits(z) || !fits(y))
        return setError(error, "Block row (y " + std::to_string(y) + ", z " + std::to_string(z) +
                                   ") does not fit the block-run file layout (indices 0 to 999).");
    for (std::int32_t x : runs)
        if (!fits(x))
            return setError(error, "Block index x " + std::to_string(x) + " in row (y " + std::to_string(y) +
                                       ", z " + std::to_string(z) +
                                       ") does not fit the block-run file layout (indices 0 to 999).");
    std::string out;
    out.reserve(8 + 3 * runs.size());
    appendRightAligned(out, z, 5);
    appendRightAligned(out, y, 3);
    for (std::int32_t x : runs)
        appendRightAligned(out, x, 3);
    *line = std::move(out);
    return true;
}

bool GeoL3d::saveL3d(const std::string& path, std::string* error) const
{
    std::string text;
    bool fits = true;
    forEachRow([&](std::int32_t y, std::int32_t z, const Row& r) {
        if (!fits || r.runs.empty())
            return;
        std::string line;
        fits = formatL3dLine(z, y, r.runs, &line, error);
        text += line;
        text += '\n';
    });
    if (!fits)
        return false;
    try {
        platform::writeFileAtomically(path, text);
    } catch (const std::exception& e) {
        return setError(error, "Unable to write the block-run file " + path + ": " + e.what());
    }
    return true;
}

bool GeoL3d::loadL3d(const std::string& path, std::string* error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return setError(error, "Unable to open the block-run file " + path + ".");
    // Read beside the live rows: a file refused part-way leaves them whole.
    GeoL3d read(m_grid);
    const std::int64_t firstX = m_grid.getXMinGridIndex();
    const std::int64_t lastX = m_grid.getXMaxGridIndex();
    std::string line;
    std::int32_t lineNumber = 0;
    while (platform::getTextLine(in, line)) {
        ++lineNumber;
        const auto refuse = [&](const std::string& why) {
            return setError(error, "Line " + std::to_string(lineNumber) + " of " + path + " " + why);
        };
        if (lineNumber == 1)
            platform::skipByteOrderMark(line);
        // Blanks only lead a field: a file that ends in one, without a line
        // end, was cut inside a field.
        if (in.eof() && !line.empty() && line.back() == ' ')
            return refuse("ends inside a field: the file is cut short.");
        // The writer ends every line: one without its end was cut, however
        // whole its runs look ("    1  2  3 61" of "    1  2  3 61202300").
        const bool unended = in.eof() && !line.empty();
        // Fields are right-aligned: blanks at the end of a line belong to no
        // field.
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        if (line.empty())
            continue;
        std::int32_t z = 0, y = 0;
        if (!wholeField(line, 0, 5, &z) || !wholeField(line, 5, 3, &y))
            return refuse("is not a block-run line (a Z index in 5 columns and a Y index in 3).");
        std::vector<std::int32_t> runs;
        // A bound cut short at the end of the line is no bound: it would read
        // as another number.
        for (std::size_t start = 8; start < line.size(); start += 3) {
            std::int32_t x = 0;
            if (!wholeField(line, start, 3, &x))
                return refuse("holds a run bound that is not a whole number in 3 columns (column " +
                              std::to_string(start + 1) + ").");
            runs.push_back(x);
        }
        // The writer writes only rows that have runs: a line that ends after
        // its Y index was cut there.
        if (runs.empty())
            return refuse("holds no run.");
        if (runs.size() % 2 != 0)
            return refuse("holds an odd number of run bounds.");
        Row* r = read.row(y, z);
        if (!r)
            return refuse("holds the row (y " + std::to_string(y) + ", z " + std::to_string(z) +
                          "), outside the grid.");
        if (!r->runs.empty())
            return refuse("repeats the row (y " + std::to_string(y) + ", z " + std::to_string(z) + ").");
        for (std::size_t p = 0; p + 1 < runs.size(); p += 2) {
            const std::int64_t from = runs[p], to = runs[p + 1];
            const std::string run = "the run " + std::to_string(from) + " to " + std::to_string(to);
            // A run one block short of nothing (to = from - 1) holds no block;
            // the rasterising writes one where a solid passes between two
            // block centres.
            if (to < from - 1)
                return refuse("holds " + run + ", whose end is before its start.");
            if (from < firstX || to > lastX)
                return refuse("holds " + run + ", outside the grid's columns " + std::to_string(firstX) + " to " +
                              std::to_string(lastX) + ".");
            if (p > 0 && from <= runs[p - 1])
                return refuse("holds " + run + ", which does not start after the run before it.");
        }
        if (unended)
            return refuse("ends without its line end: the file is cut short.");
        r->runs = std::move(runs);
        ++read.m_rowsSet;
    }
    if (in.bad())
        return setError(error, "The block-run file " + path + " could not be read to its end.");
    // The writer writes a line for every row with runs: a file without one
    // (empty, or blank lines only) holds no solid, and would take the
    // place of the runs held.
    if (read.m_rowsSet == 0)
        return setError(error, "no run in the file");
    read.discretize();
    m_nbIy = read.m_nbIy;
    m_nbIz = read.m_nbIz;
    m_rows = std::move(read.m_rows);
    m_rowsSet = read.m_rowsSet;
    return true;
}

bool GeoL3d::saveBlk(const std::string& path, std::int32_t fileType, std::string* error)
{
    if (fileType != GeoUserFlatFile::TypeFixedWidth && fileType != GeoUserFlatFile::TypeDelimited)
        return setError(error, "Block index files are written as fixed-width (1) or delimited (2) text.");

    // The user chooses the fields and their format; a cancelled choice
    // writes nothing.
    GeoUserFlatFile* description = m_blockFile.get();
    if (!UserFlatFileExportSelect(&description, path, fileType))
        return setError(error, "The block index file " + path + " was not written: the column selection was cancelled.");

    // Without a column selection, every column is written in its own order.
    if (m_blockFile->getFieldCount() == 0) {
        std::vector<GeoUserFlatFile::OutputField> fields;
        for (const GeoUserFlatFile::InputColumn& column : m_blockFile->columns())
            fields.push_back({column.name, column.type, column.precision, column.length, column.position});
        m_blockFile->setFields(std::move(fields));
    }

    // A fixed-width field must hold every index written in it, or the file
    // would not read back.
    if (fileType == GeoUserFlatFile::TypeFixedWidth) {
        std::size_t widest = 0;
        forEachRow([&](std::int32_t y, std::int32_t z, const Row& r) {
            if (r.runs.empty())
                return;
            widest = std::max({widest, std::to_string(y).size(), std::to_string(z).size()});
            for (std::int32_t x : r.runs)
                widest = std::max(widest, std::to_string(x).size());
        });
        for (const GeoUserFlatFile::OutputField& field : m_blockFile->fields())
            if (field.length < static_cast<long>(widest))
                return setError(error, "The block indices need " + std::to_string(widest) +
                                           " characters but the field \"" + field.name + "\" of the block index " +
                                           "file is " + std::to_string(field.length) + " wide.");
    }

    // The writer puts the file in place when it closes, and only when every
    // row, the last of them included, reached the disk.
    m_blockFile->setFileType(fileType);
    m_blockFile->setFullPath(path);
    if (!m_blockFile->openForWriting()) {
        const char* text = m_blockFile->getError();
        return setError(error, std::string("Unable to write the block index file ") + path + ": " +
                                   (text && *text ? text : "the file does not open."));
    }
    forEachRow([&](std::int32_t y, std::int32_t z, const Row& r) {
        for (std::size_t p = 0; p + 1 < r.runs.size(); p += 2)
            for (std::int64_t x = r.runs[p]; x <= r.runs[p + 1]; ++x) {
                m_blockFile->putLong(static_cast<long>(x));
                m_blockFile->putLong(y);
                m_blockFile->putLong(z);
                m_blockFile->writeLine();
            }
    });
    if (!m_blockFile->close()) {
        const char* text = m_blockFile->getError();
        return setError(error, std::string("Unable to write the block index file ") + path + ": " +
                                   (text && *text ? text : "the file could not be written."));
    }
    return true;
}

bool GeoL3d::save(const std::string& path, std::string* error)
{
    if (extensionOf(path) == ".l3d")
        return saveL3d(path, error);
    return saveBlk(path, 1, error);
}

std::int32_t GeoL3d::getMidBenchL3d() const
{
    // Blocks are counted from the run bounds, without listing them, and only
    // the levels that hold runs are visited; the levels below them still
    // count among the levels added.
    std::map<std::int32_t, std::int64_t> perLevel;
    std::int64_t total = 0;
    for (const auto& [key, r] : m_rows) {
        std::int64_t count = 0;
        for (std::size_t p = 0; p + 1 < r.runs.size(); p += 2)
            count += std::max<std::int64_t>(0, std::int64_t{r.runs[p + 1]} - r.runs[p] + 1);
        if (count > 0) {
            perLevel[static_cast<std::int32_t>(key / m_nbIy)] += count;
            total += count;
        }
    }
    if (total < 2)
        return 0;
    const std::int64_t half = total / 2;
    std::int64_t sum = 0;
    for (const auto& [level, count] : perLevel) {
        sum += count;
        if (sum >= half)
            return level + 1;
    }
    return m_nbIz;
}

bool GeoL3d::isInEnvelope(double x, double y, double z) const
{
    // The grid's extents are its outer block centres, so the answer of
    // getBlockIndex cannot tell a point in an outer half block from one
    // beyond the grid; the outer faces can.
    const double point[3] = {x, y, z};
    const double low[3] = {m_grid.getXMinGridExtent(), m_grid.getYMinGridExtent(), m_grid.getZMinGridExtent()};
    const double high[3] = {m_grid.getXMaxGridExtent(), m_grid.getYMaxGridExtent(), m_grid.getZMaxGridExtent()};
    const double size[3] = {m_grid.getXBlockSize(), m_grid.getYBlockSize(), m_grid.getZBlockSize()};
    for (int axis = 0; axis < 3; ++axis)
        if (!(point[axis] >= low[axis] - size[axis] / 2 && point[axis] < high[axis] + size[axis] / 2))
            return false;
    std::int32_t i = 0, j = 0, k = 0;
    m_grid.getBlockIndex(x, y, z, &i, &j, &k);
    const Row* r = row(j, k);
    if (!r)
        return false;
    for (std::size_t p = 0; p + 1 < r->runs.size(); p += 2)
        if (r->runs[p] <= i && i <= r->runs[p + 1])
            return true;
    return false;
}

void GeoL3d::serialize(std::iostream* stream, bool reading, bool framed)
{
    std::int32_t length = 0;
    std::int32_t start = serializeStart(stream, reading, framed, length);
    XmlHeader(stream, "GeoL3d", reading);
    GeoObject::serialize(stream, reading, framed);

    // Both parts go in this object's mode, whatever mode the grid had when
    // it was handed over; a grid in another mode would not read back.
    m_blockFile->setSerialMode(getSerialMode());
    m_blockFile->serialize(stream, reading, framed);
    m_grid.setSerialMode(getSerialMode());
    m_grid.serialize(stream, reading, framed);

    std::int32_t nbIy = m_nbIy;
    std::int32_t nbIz = m_nbIz;
    inout(stream, nbIy, "m_nbIy", reading);
    inout(stream, nbIz, "m_nbIz", reading);
    if (reading) {
        // A grid that did not read (cut short, or more blocks than a model
        // holds) sizes nothing: the rows stay as they were.
        if (stream->fail())
            return;
        // The rows are addressed through the grid just read; counts that do
        // not match it (a damaged stream) must not size the tables.
        if (nbIy != m_grid.getYNumberOfBlocks() || nbIz != m_grid.getZNumberOfBlocks()) {
            nbIy = m_grid.getYNumberOfBlocks();
            nbIz = m_grid.getZNumberOfBlocks();
        }
        resizeTables(nbIy, nbIz);
    }

    std::int32_t count = 0;
    if (!reading)
        for (const auto& [key, r] : m_rows)
            if (!r.runs.empty())
                ++count;
    inout(stream, count, "NbYZ", reading);
    // Every stored row takes at least its z, y and run count.
    const bool binary = getSerialMode() == GEO_SERIAL_BINARY;
    const std::int64_t left = reading && !stream->fail() ? bytesLeft(stream) : -1;
    if (reading && (stream->fail() || !countFits(count, left, binary ? 12 : 6))) {
        stream->setstate(std::ios::failbit);
        return;
    }

    if (!reading) {
        for (const auto& [key, stored] : m_rows) {
            std::int32_t y = m_grid.getYMinGridIndex() + static_cast<std::int32_t>(key % m_nbIy);
            std::int32_t z = m_grid.getZMinGridIndex() + static_cast<std::int32_t>(key / m_nbIy);
            const Row* r = &stored;
            if (r->runs.empty())
                continue;
            XmlHeader(stream, "coordinate", false);
            inout(stream, z, "z", false);
            inout(stream, y, "y", false);
            XmlHeader(stream, "x", false);
            std::int32_t nbX = static_cast<std::int32_t>(r->runs.size() / 2);
            inout(stream, nbX, "NbX", false);
            for (std::int32_t p = 0; p < nbX; ++p) {
                std::int32_t from = r->runs[2 * p];
                std::int32_t to = r->runs[2 * p + 1];
                double exactFrom = 2 * p < static_cast<std::int32_t>(r->exact.size()) ? r->exact[2 * p] : 0.0;
                double exactTo = 2 * p + 1 < static_cast<std::int32_t>(r->exact.size()) ? r->exact[2 * p + 1] : 0.0;
                inout(stream, from, "From", false);
                inout(stream, to, "To", false);
                inout(stream, exactFrom, "Exact From", false);
                inout(stream, exactTo, "Exact To", false);
            }
            XmlFooter(stream, "x", false);
            XmlFooter(stream, "coordinate", false);
        }
    } else {
        m_rowsSet = 0;
        for (std::int32_t n = 0; n < count && stream->good(); ++n) {
            std::int32_t z = 0, y = 0, nbX = 0;
            XmlHeader(stream, "coordinate", true);
            inout(stream, z, "z", true);
            inout(stream, y, "y", true);
            XmlHeader(stream, "x", true);
            inout(stream, nbX, "NbX", true);
            // Every run takes at least its two bounds and two crossings.
            if (!stream->good() || !countFits(nbX, left, binary ? 24 : 8)) {
                stream->setstate(std::ios::failbit);
                break;
            }
            Row parsed;
            for (std::int32_t p = 0; p < nbX && stream->good(); ++p) {
                std::int32_t from = 0, to = 0;
                double exactFrom = 0, exactTo = 0;
                inout(stream, from, "From", true);
                inout(stream, to, "To", true);
                // Runs start at most one block past the grid and end at most
                // one block before it (rasterising gives such empty runs);
                // anything beyond is damage, which would list blocks without end.
                if (!runBoundInGrid(from) || !runBoundInGrid(to)) {
                    stream->setstate(std::ios::failbit);
                    break;
                }
                inout(stream, exactFrom, "Exact From", true);
                inout(stream, exactTo, "Exact To", true);
                parsed.runs.push_back(from);
                parsed.runs.push_back(to);
                parsed.exact.push_back(exactFrom);
                parsed.exact.push_back(exactTo);
            }
            XmlFooter(stream, "x", true);
            XmlFooter(stream, "coordinate", true);
            // A stored row outside the stored grid is skipped.
            if (Row* r = row(y, z))
                *r = std::move(parsed);
        }
        m_rowsSet = count;
    }

    XmlFooter(stream, "GeoL3d", reading);
    serializeEnd(stream, reading, framed, start, length);
}
