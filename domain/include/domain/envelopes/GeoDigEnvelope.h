// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "domain/envelopes/GeoEnvelope.h"

#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class GeoDeque;
class GeoDigEnvelopeLines;
class GeoFacesEnvelope;
class GeoPolyFacesEnvelope;
class GeoPolygon;

// A solid of digitised outlines on parallel slices (type 104): every closed
// outline lies in its slice plane and stands for a slab reaching thickback
// below and thickfront above the plane's position; the solid is the union of
// the slabs. All outlines of one envelope share one orientation ("elevation"):
// 1 plans of constant Z (outline u, v = X, Y), 2 sections of constant Y
// (X, Z), 3 sections of constant X (Y, Z); 0 while empty, -1 once outlines of
// different orientations or an outline that would not close were offered.
//
// The envelope also remembers the ".dig" dataset file it came from: the two
// record layouts, the path, the envelope's name in the file and the rule
// that gives the slabs their thickness.
class GeoDigEnvelope : public GeoEnvelope {
public:
    static constexpr int kMaxItems = 50;
    static constexpr int kItemNameSize = 25;
    // The widest item the layout dialog gives. A stored layout may give one
    // as wide (the fields read are cut to the line and to their size), and
    // no wider.
    static constexpr long kMostWidth = 99999;
    // The box while it is not computed.
    static constexpr double kBoxUnset = 999999999999.0;

    // The column layout of one record kind of a dataset file. Items are used
    // by index: header records 0 identifier, 1 name, 2 back thickness,
    // 3 front thickness, 4 colour; vertex records 0 identifier, 1 easting,
    // 2 northing, 3 elevation. Columns count from 1; a Pos or Len of 0 or
    // less leaves the item out (a stored layout holds no Pos below 1 and no
    // Len below 0, as the layout dialog gives none).
    struct DataFile
    {
        char text[1024] = {};
        long NbItem = 0;
        char name[kMaxItems][kItemNameSize] = {};
        long Pos[kMaxItems] = {};
        long Len[kMaxItems] = {};
        long Dec[kMaxItems] = {};
    };

    // A work record of the thickness computation.
    struct Neighbor
    {
        bool back = false;
        double gap = 0.0;
        long index = 0;
        long above = -1;
        long below = -1;
    };

    GeoDigEnvelope();
    // A copy owns copies of the outlines.
    GeoDigEnvelope(const GeoDigEnvelope& other);
    GeoDigEnvelope& operator=(const GeoDigEnvelope& other);
    ~GeoDigEnvelope() override;

    void setSerialMode(std::int32_t mode) override;
    GeoStream* createInstance() const override;
    using GeoEnvelope::createInstance;
    void serialize(std::iostream* stream, bool reading, bool framed) override;

    bool getBox(double* xmin, double* xmax, double* ymin, double* ymax, double* zmin, double* zmax) override;
    std::vector<double> crossByYZ(double const& y, double const& z) override;
    // The cached volume, computed on first use.
    double getVolume() override;
    using GeoEnvelope::getVolume;
    // The sum of every outline's area times its slab's thickness.
    virtual double computeVolume();
    using GeoEnvelope::computeVolume;

    long size() const;
    // Removes every outline and forgets the orientation and the box; the
    // file description stays.
    void clear();
    // A copy of an outline already in slice coordinates; false (and the
    // orientation -1) when it differs from the envelope's.
    bool addPolygon(GeoPolygon& polygon, double position, double thickback, double thickfront, long orientation);
    // An outline from world points (x, y, z in turn) of which exactly one
    // coordinate is constant (within 0.001); it is closed (clockwise) and
    // the thicknesses are taken as absolute values. False, and the
    // orientation -1, when no single coordinate is constant, the orientation
    // differs or the outline does not close.
    bool addPolygon(std::vector<double> points, double thickback, double thickfront);
    // Copies outline i into the caller's polygon with its position,
    // thicknesses and the orientation (0 while unset or invalid); false
    // outside the list.
    bool getPolygon(long index, GeoPolygon* polygon, double* position, double* thickback, double* thickfront,
                    long* orientation) const;
    long getElevation() const { return m_elevation; }

    // ---- dataset files ----
    void setDigFormat(std::string name, DataFile header, DataFile vertex, long thicknessType, double fixedThickness);
    void setFilePath(std::string path);
    // Reads the outlines named envelopeName from fileName, its columns
    // counted in characters in a UTF-8 file and in bytes in any other;
    // false, with the envelope as it was, when the file does not open, a
    // needed item is absent or begins past the columns a line is read to
    // (GeoDigEnvelopeLines::kColumns), a coordinate or thickness of the name is not a
    // number, an outline is refused, the file was cut inside its last line
    // (a header of the name, or a vertex line that stops before its
    // coordinates end where the other vertex lines do not), or the file
    // holds no outline of the name. What was refused goes to reason, with
    // its line where a line was at fault. What a read that loaded tells
    // goes to words (empty for none): a line whose bytes read as UTF-8 and
    // as code page 1252, where the reading chosen cut its columns otherwise
    // (StrayBytes).
    bool loadFromDig(std::string* reason = nullptr, std::string* words = nullptr);
    // Appends the envelope's header and vertex records under the name, the
    // name padded and cut by characters.
    // False, with nothing written, when an item of either layout ends beyond
    // column 254; false when the file reports a write error.
    bool saveToDig(FILE* file, std::string name, DataFile header, DataFile vertex, long color);
    // The same into a new file, put in place only when it was written whole.
    bool saveToDig(std::string path, std::string name, DataFile header, DataFile vertex, long color);

    std::string getFilePath() const { return m_fileName; }
    std::string getEnvelopeName() const { return m_envelopeName; }
    long getThicknessType() const { return m_thicknessType; }
    double getFixedThickness() const { return m_fixedThickness; }
    const DataFile& getHeaderLayout() const { return m_headerLayout; }
    const DataFile& getVertexLayout() const { return m_vertexLayout; }
    // Why the last reading of the stream form failed in a layout: a count
    // of items or a field of an item that is no whole number or is cut
    // short, more items than a layout has, an item that begins before
    // column 1 or past the columns a line is read to (kColumns of
    // GeoDigEnvelopeLines), or one narrower than none or wider than
    // kMostWidth (the stream then fails); empty after a whole read.
    const std::string& readFault() const { return m_readFault; }

    // ---- faces ----
    // Every slab as a closed triangulated part (cap, walls, reversed floor)
    // of a new multi-part envelope owned by the caller.
    GeoPolyFacesEnvelope* createFaces();

    // Written lines are built in this many columns.
    static constexpr int kWrittenColumns = 254;

private:
    GeoPolygon* polygonAt(long index) const;
    void computeBox();
    void resetBox();
    void copyDigPart(const GeoDigEnvelope& other);
    // kind names the layout ("header", "vertex") in the reason a layout is
    // refused for.
    void serializeLayout(DataFile& layout, std::iostream* stream, bool reading, const char* kind);
    // Reads the file's outlines into this (blank) envelope; false with why.
    bool readDig(std::string& reason, std::string& words);

    // Field readers of the dataset reader: the field at columns Pos to
    // Pos + Len - 1 of a line, as the file's lines count their columns; an
    // absent item, or one that begins past the columns a line is read to,
    // sets the error flag, and so does a field of ReadDouble that holds more
    // than blanks and is not a number.
    static int ReadInt(const GeoDigEnvelopeLines& lines, std::string_view line, long pos, long len, int* error);
    static long ReadLong(const GeoDigEnvelopeLines& lines, std::string_view line, long pos, long len, int* error);
    static double ReadDouble(const GeoDigEnvelopeLines& lines, std::string_view line, long pos, long len,
                             int* error);
    static std::string ReadString(const GeoDigEnvelopeLines& lines, std::string_view line, long pos, long len,
                                  int* error);
    static void trim(std::string& text);

    void computeThickness();
    void findNearest(double position, GeoPolygon& polygon, long* above, long* below);
    void recomputeNeighbor(std::deque<Neighbor>* neighbors);
    void neighborJoining(std::deque<Neighbor>* neighbors);

    // The outline at two levels joined edge by edge, and the cap's
    // triangulation at the lower level turned downward.
    void createWall(GeoPolygon* polygon, GeoFacesEnvelope* mesh, double upper, double lower, long orientation);
    void addFloor(GeoPolygon* polygon, GeoFacesEnvelope* mesh, double lower, long orientation);

    std::unique_ptr<GeoDeque> m_polygons;
    std::vector<double> m_position;
    std::vector<double> m_thickback;
    std::vector<double> m_thickfront;
    DataFile m_headerLayout;
    DataFile m_vertexLayout;
    std::string m_fileName;
    std::string m_envelopeName;
    long m_thicknessType = 0;
    double m_fixedThickness = 0.0;
    long m_elevation = 0;
    double m_box[6];
    std::string m_readFault;
};
