// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the colour-bin lookups read of the composite model, the block model
// and the block classification. The models register themselves with
// SetBinVariableSource; until then the lookups see empty models.
class BinVariableSource {
public:
    virtual ~BinVariableSource() = default;

    // Number of loaded variables of the composite model (used for blocks too).
    virtual std::int32_t LoadedVariableCount() const = 0;
    // Five fixed fields, then one name per loaded variable.
    virtual const std::vector<std::string>& CompositeFieldNames() const = 0;
    virtual const std::vector<std::string>& CompositeCalculatedNames() const = 0;
    // Five fixed fields, then three names per loaded variable.
    virtual const std::vector<std::string>& BlockValueNames() const = 0;
    virtual const std::vector<std::string>& BlockCalculatedNames() const = 0;
    // Names of the block classes, in class order.
    virtual const std::vector<std::string>& ClassNames() const = 0;
};

// Hook: the process-wide models install their source (nullptr removes it).
void SetBinVariableSource(const BinVariableSource* source);
const BinVariableSource* GetBinVariableSource();
