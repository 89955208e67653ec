// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "domain/estimation/GeoEstimationByScript.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Gives every block a resource class from a user script that defines
// "string ClassifyBlock( double cx, double cy, double cz )" (method 0) or from
// the classical method (1): "Measured" when the search ellipsoid finds
// composites, "Indicated" when one enlarged by the factor (parameter 1) does,
// "Inferred" otherwise. Any other method classifies no block.
//
// Classes are stored as numbers through a table of names that the caller
// fills before the run; a name the table does not hold gets the number after
// the highest one. A name counts without blanks at its ends (those of the
// table and those a script returns). Each classified block gets the number
// of composites the last search found and the class number (both longs); a
// block whose class name is empty, or blanks alone, is left out.
class GeoClassificationByScript : public GeoEstimationByScript {
public:
    static constexpr const char* kClassifyBlockDeclaration = "string ClassifyBlock( double cx, double cy, double cz )";

    // Method 1, factor 2.
    GeoClassificationByScript();
    GeoClassificationByScript(const GeoClassificationByScript& other);
    GeoClassificationByScript& operator=(const GeoClassificationByScript& other);
    ~GeoClassificationByScript() override;

    GeoStream* createInstance() const override;
    using GeoEstimationByScript::createInstance;
    // The "GeoClassificationByScript" record around the "GeoAlgorithm" one;
    // the class table is not stored.
    void serialize(std::iostream* stream, bool reading, bool framed) override;

    void initialize() override;
    using GeoEstimationByScript::estimateBlock;
    void estimateBlock(std::int32_t i, std::int32_t j, std::int32_t k, GeoGridValues* values) override;

    // A name added again with another number takes the new number; the old
    // number keeps its name.
    void addToStringTable(const std::string& name, std::int32_t number);
    void clearStringTable();
    // Every number with its name, in ascending number; the count.
    std::int32_t getStringTable(std::vector<std::string>* names, std::vector<std::int32_t>* numbers) const;

    // Type 1: the classical script with the factor p1; the empty text for
    // any other type.
    static std::string getPredefinedScript(std::int32_t type, double p1, double p2, double p3);

protected:
    // The built-in method for a block centre: the class name, or empty.
    std::string classifyBlock(double cx, double cy, double cz);

private:
    void serializeRecord(std::iostream* stream, bool reading, bool framed);
    std::int32_t classNumber(const std::string& name);

    std::map<std::string, std::int32_t> classNumbers;
    std::map<std::int32_t, std::string> classNames;
    std::int32_t lastClassNumber = -1;
};
