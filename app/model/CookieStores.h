// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace platform { class CArchive; }

// The four typed key/value stores in which project scripts keep small named
// values between runs and, through the project file, across sessions. The
// stores are independent: one key may be in several with different values.
class CookieStores {
public:
    // Keys in the order of their stored bytes (code page 1252), so that a
    // project file's stores are written back in the order they were read.
    struct KeyOrder {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    template <typename T>
    using Store = std::map<std::string, T, KeyOrder>;

    void Clear();
    bool Empty() const { return doubles.empty() && integers.empty() && floats.empty() && strings.empty(); }

    // The stores' record of the project file: doubles, integers, floats,
    // strings, each a count and its entries. Reading puts each entry into
    // its store, replacing an entry of the same key; a damaged record raises
    // the archive's error and leaves the stores as they were.
    void Serialize(platform::CArchive& ar);

    bool operator==(const CookieStores&) const = default;

    Store<double> doubles;
    Store<std::int32_t> integers;
    Store<float> floats;
    Store<std::string> strings;
};

// The process-wide cookie stores.
CookieStores& theCookieStores();
