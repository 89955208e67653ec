// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "domain/envelopes/BoolFormulaParser.h"
#include "domain/envelopes/GeoEnvelope.h"

#include <cstdint>
#include <string>
#include <vector>

class GeoEnvelopesSet;
class GeoFacesEnvelope;

// The envelope defined by a formula over other envelopes of its master set,
// such as "ore /\ pit" or "(a \/ b) - fault". It has no geometry of its own:
// its crossings on a line are those of the named envelopes combined by the
// formula, and everything else comes from the envelope base through them.
//
// The formula is kept twice: by names, as the user typed it, and by keys, so
// that the set can follow renames and renewed keys (assignKeyByName,
// assignNameByKey). Boolean envelopes are never operands of a formula.
class GeoBoolEnvelope : public GeoEnvelope {
public:
    // The master is the process's master set at construction (may be none).
    GeoBoolEnvelope();
    GeoBoolEnvelope(const GeoBoolEnvelope& other);
    GeoBoolEnvelope& operator=(const GeoBoolEnvelope& other);
    ~GeoBoolEnvelope() override;

    GeoStream* createInstance() const override;
    using GeoEnvelope::createInstance;
    // The formulas by names and by keys; the master is not stored.
    void serialize(std::iostream* stream, bool reading, bool framed) override;

    // The union of the operands' boxes: the formula may be unbounded (a
    // complement), but nothing outside every operand belongs to it. Zeros
    // without operands; always true.
    bool getBox(double* xmin, double* xmax, double* ymin, double* ymax, double* zmin, double* zmax) override;
    // The formula on the line; empty where it fails or leaves an odd count.
    std::vector<double> crossByYZ(double const& y, double const& z) override;

    void setMaster(GeoEnvelopesSet* master) { m_master = master; }
    GeoEnvelopesSet* getMaster() const { return m_master; }

    std::string getFormula() const { return m_formula; }
    // Checks the formula on one line before keeping it; on failure the old
    // formula stays and *error holds the parser's message. A new formula
    // tells the master set, which renews the envelope's time stamp and keys.
    bool setFormula(std::string formula, std::string* error);
    // Whether the formula names the envelope as a whole word.
    bool depandOf(std::string name);
    // Replaces the old name by the new one wherever it stands as a whole
    // word in the formula (not in the key formula).
    void rename(std::string oldName, std::string newName);
    // The master's non-boolean envelopes that the formula names, in set order.
    std::vector<std::string> getDependences();
    // The key formula from the formula and the master's current keys.
    void assignKeyByName();
    // The formula from the key formula and the master's current names. A key
    // formula never derived (empty) leaves the formula as it is.
    void assignNameByKey();

    // A new set, owned by the caller, holding the operands mirrored across
    // x = y and a copy of this envelope over them: this envelope mirrored.
    GeoEnvelopesSet* invertBoolXY();
    // The blocky solid of the envelope's blocks on the grid, owned by the
    // caller; null when none can be built.
    GeoFacesEnvelope* createFaces(GeoBlocksGrid grid);

protected:
    std::vector<double> compute(double const& y, double const& z, std::string* error);
    // Whether the name stands in the text with no letter, digit, "_" or "\"
    // against either end.
    static bool depandOf(const std::string& name, const std::string& text);
    // Replaces each occurrence of the old name in the text that has a
    // character other than a letter, digit, "_" or "/" (or the text's end)
    // on both sides.
    void rename(const std::string& oldName, const std::string& newName, std::string* text);
    std::vector<std::string> getKeyDependences();
    // Positions in the master of the envelopes of getDependences.
    std::vector<std::int32_t> getIndexDependences();

private:
    // Positions in the master of its non-boolean envelopes whose name (or
    // key) the text names.
    std::vector<std::int32_t> operandIndices(const std::string& text, bool byKey);

    GeoEnvelopesSet* m_master = nullptr;
    BoolFormulaParser m_parser;
    std::string m_formula;
    std::string m_keyFormula;
};
