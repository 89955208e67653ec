// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "domain/envelopes/GeoEnvelopesSetInfo.h"
#include "domain/framework/GeoBlocksGrid.h"
#include "domain/sql/GeoSet.h"

#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

class GeoBoolEnvelope;
class GeoEnvelope;
class GeoFacesEnvelope;
class GeoL3d;

// What the set remembers of one envelope key: its block runs on the set's
// grid model and the state it was last drawn in.
struct EnvelopeCacheEntry {
    EnvelopeCacheEntry();
    EnvelopeCacheEntry(EnvelopeCacheEntry&&) noexcept;
    EnvelopeCacheEntry& operator=(EnvelopeCacheEntry&&) noexcept;
    ~EnvelopeCacheEntry();

    std::int64_t l3dTimeStamp = 0;
    std::int64_t l3dDependencyHash = 0;
    std::int64_t paintTimeStamp = 0;
    std::int64_t paintDependencyHash = 0;
    std::unique_ptr<GeoL3d> l3d;
};

// The project's named envelopes of every kind, each with an information
// record (source, colours, display, key, type, size, time stamp, density).
// Names are unique without regard to case; keys identify envelopes across
// renames and are renewed whenever the set is written to or read from a file.
//
// The first set built in a process becomes the master set, in which boolean
// envelopes find their operands and envelope references resolve; inserting a
// set file makes the receiving set the master. Destroying the master clears
// the master reference.
class GeoEnvelopesSet : public GeoSet {
public:
    static constexpr std::int32_t kCustomColorCount = 16;

    GeoEnvelopesSet();
    ~GeoEnvelopesSet() override;

    // With a set: makes it the master and returns it. With null: the master,
    // null when there is none.
    static GeoEnvelopesSet* getMaster(GeoEnvelopesSet* set);

    void setSerialMode(std::int32_t mode) override;
    GeoStream* createInstance() const override;
    using GeoSet::createInstance;
    // Reading replaces the contents; a stream that fails leaves the set empty.
    void serialize(std::iostream* stream, bool reading, bool framed) override;
    // Why the last reading that failed failed: where the set was cut short
    // or damaged, and what of an envelope when the envelope told ("the
    // envelope \"pit\": the vertex layout places ..."); empty before any
    // read failed. A whole read leaves it: loadFromFile reads the set back
    // after a failure.
    const std::string& readFault() const { return m_readFault; }
    // Replaces the contents by the rows of the set's table, every envelope
    // read from its row first: a table of which one row cannot be read is
    // refused whole, the set keeping its contents and its connection and the
    // reason being its error.
    void loadFromDB(SqlDatabase* db) override;
    // Renames the envelope and every boolean formula that names it.
    bool rename(std::string oldName, std::string* newName, std::string* error) override;

    // ---- contents ----
    // Takes ownership of the envelope. The name is normalised and made unique
    // ("pit", "pit_1", "pit_2"...) and written back; an empty key is made anew.
    void add(GeoEnvelope* envelope, const std::string& extension, std::string* name, const std::string& path,
             const std::string& filename, const std::string& key);
    // An empty boolean envelope over this set, owned by the set.
    GeoBoolEnvelope* newBool(std::string* name);
    // With dependents, the boolean envelopes that use the envelope go too.
    bool remove(const std::string& name, bool withDependents);
    // A new reading of the named envelope in its place: the old one is
    // removed (its dependants stay) and the new one added under its name and
    // key, so that it is still the envelope the program holds (its serial
    // stays). False, with nothing changed and the envelope still the
    // caller's, for a name not in the set.
    bool replace(const std::string& name, GeoEnvelope* envelope, const std::string& extension,
                 const std::string& path, const std::string& filename);
    void clear();

    GeoEnvelope* getEnvelope(const std::string& name);
    GeoEnvelope* getEnvelope(std::int32_t index);
    GeoEnvelope* getEnvelopeByKey(const std::string& key);
    // The position of the envelope object in the set; -1 when it is not in it.
    std::int32_t indexOf(const GeoEnvelope* envelope) const;
    // The serial of the record at the index (GeoEnvelopesSetInfo::serial);
    // 0 outside the set.
    std::uint64_t getSerial(std::int32_t index) const;
    // The type of the record named exactly so (case counts); -1 when none.
    std::int32_t getEnvelopeType(const std::string& name) const;
    // The type of the record at the index; -1 outside the set.
    std::int32_t getEnvelopeType(std::int32_t index) const;

    // ---- information records (null outputs are skipped) ----
    bool getStringInfo(std::int32_t index, std::string* name, std::string* extension, std::string* path,
                       std::string* filename, std::string* comment) const;
    bool getStringInfo(const std::string& name, std::string* extension, std::string* path, std::string* filename,
                       std::string* comment) const;
    bool getStringInfoByKey(const std::string& key, std::string* name, std::string* extension, std::string* path,
                            std::string* filename, std::string* comment) const;
    bool setFileInfo(const std::string& name, const std::string& extension, const std::string& path,
                     const std::string& filename);
    bool getDisplay(std::int32_t index, int* red, int* green, int* blue, int* display, int* rendering,
                    int* transparency) const;
    bool getDisplay(const std::string& name, int* red, int* green, int* blue, int* display, int* rendering,
                    int* transparency) const;
    bool getDisplayByKey(const std::string& key, int* red, int* green, int* blue, int* display, int* rendering,
                         int* transparency) const;
    // Switching the display on (to a new value other than 0) asks for a repaint.
    bool setDisplay(const std::string& name, int red, int green, int blue, int display, int rendering,
                    int transparency);
    bool setDensity(const std::string& name, double density);

    void resetInfoIterator() { m_infoIterator = 0; }
    // The next record; the time stamp as local "dd-mm-yyyy hh:mm".
    bool getNextInfo(std::string* extension, std::string* name, std::string* path, std::string* filename,
                     std::string* comment, std::int32_t* type, std::int32_t* size, std::string* timeStamp,
                     std::string* key, double* density);
    // The 16 custom colours of the colour chooser, read and written in place.
    void getCustomColorsPtr(std::int32_t** colors) { if (colors) *colors = m_customColors; }

    void setGridModel(const GeoBlocksGrid& grid) { m_gridModel = grid; }
    GeoBlocksGrid getGridModel() const { return m_gridModel; }

    // ---- boolean envelopes ----
    // The boolean envelopes, in set order, whose formula names the envelope;
    // empty for a boolean envelope or a name not in the set.
    std::vector<std::string> getDependences(const std::string& name);
    // Every boolean envelope takes its operand names from its operand keys.
    void assignBoolFormula();
    // A boolean envelope of this set changed its formula.
    void OnBoolChange(GeoBoolEnvelope* envelope);

    // ---- files ----
    // Writes the envelopes at the indices, in that order, as one set stream
    // in the mode (binary ".benv", text ".tenv", tagged ".xenv"). Renews every
    // key of the set first. False, with an existing file left as it was, when
    // an index is out of range or the file cannot be written.
    bool saveToFile(const char* path, const std::vector<std::int32_t>& indices, std::int32_t mode, bool framed);
    // Reads an unframed set file and moves its envelopes into this set under
    // unique names, appended to *names, with new keys; its boolean envelopes
    // then use their operands' final names, and this set becomes the master.
    // False, with this set and the master as they were, when the file cannot
    // be opened or is short, damaged or foreign; reason, when given, then
    // receives which of these it is (readFault for a short or damaged set).
    bool insert(const char* path, std::int32_t mode, std::vector<std::string>* names,
                std::string* reason = nullptr);
    // The boolean envelopes among the indices that use an envelope which is
    // not among the selection's other envelopes.
    std::vector<std::string> getUnnresolved(const std::vector<std::int32_t>& indices);

    // ---- operations ----
    // Adds a blocks envelope of the named envelope's runs on the grid, named
    // after it with "_blocks" (made unique, written back). False, with
    // nothing added, for a name not in the set.
    bool createBlocksEnvelope(std::string* name, GeoBlocksGrid& grid);
    // Adds the digitised-section envelope that the named envelope's sliceAll
    // gives with these arguments, named after it with "_polygons". False,
    // with nothing added, for a name not in the set or when slicing gives
    // nothing.
    bool createDigEnvelope(std::string* name, long axis, double spacing, double step, long* count, double xmin,
                           double xmax, double ymin, double ymax, double zmin, double zmax);
    // Adds the block-limit faces of the named envelope on the grid, named
    // after it with "_faces" (made unique, written back). False, with
    // nothing added, for a name not in the set or when no faces come.
    bool createRasterFacesEnvelope(std::string* name, GeoBlocksGrid& grid);
    // The block-limit faces of the named envelope on the grid, built from
    // its cached runs; owned by the caller, null for a name not in the set.
    GeoFacesEnvelope* getBlockLimitsEnvelope(const std::string& name, GeoBlocksGrid grid);
    // The named envelope's block runs on the grid of the runs given, through
    // the cache: computed again only when the grid, the envelope's time
    // stamp or (for a boolean envelope) an operand's time stamp changed.
    bool getL3d(const std::string& name, GeoL3d* runs);
    // The name of an envelope holding the point (the previous answer first),
    // or an empty string.
    std::string isInside(const double& x, const double& y, const double& z);
    // Whether the keyed envelope changed since it was last repainted; true
    // for a key not in the set.
    bool needRepaint(const std::string& key);
    void repainted(const std::string& key);

protected:
    // Renews every key, then the boolean envelopes' key formulas. Keys are
    // also kept apart from those of the other set, when given.
    void makeAllKey(const GeoSet* other = nullptr);
    // Every record's size becomes the length of its envelope in mode 0.
    void computeSizes();

    // Hands back, without destroying, everything this set holds: for the
    // temporary sets of the file operations, which borrow or pass on.
    void letGo();
    // A borrowed envelope and record, for a temporary set.
    void share(GeoEnvelope* envelope, GeoSetInfo* record);

private:
    GeoEnvelopesSetInfo* envelopeInfo(std::int32_t index) const;
    // The unique name that add gives to a name.
    std::string uniqueName(const std::string& name) const;
    // Adds an envelope derived from another under the name with the suffix
    // (the final name written back); false without one.
    bool addDerived(std::string* name, GeoEnvelope* derived, const char* suffix);
    // Appends an envelope and its record (ownership of both moves in).
    void append(GeoEnvelope* envelope, std::unique_ptr<GeoEnvelopesSetInfo> record);
    // The XOR of the operands' time stamps of a boolean envelope, else 0.
    std::int64_t dependencyHash(std::int32_t index);
    void serializeRecord(std::iostream* stream, GeoEnvelopesSetInfo& record, bool reading);
    // The words of a read refused with count records: where the stream
    // failed (before the envelopes, in the last one read, or after them),
    // or how records and envelopes disagree.
    std::string readFaultOf(const std::istream& stream, std::int32_t count, bool beforeEnvelopes,
                            bool inEnvelope) const;
    // The words of a stream read whole, or in part, that holds another kind
    // of object.
    std::string foreignFault() const;

    std::string m_lastInsideKey;
    std::string m_readFault;
    GeoBlocksGrid m_gridModel;
    std::int32_t m_infoIterator = 0;
    std::map<std::string, EnvelopeCacheEntry> m_envelopeCache;
    std::int32_t m_customColors[kCustomColorCount] = {};
};
