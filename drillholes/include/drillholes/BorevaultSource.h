// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the loader reads a Borevault database: one table at a time, by name,
// with the fields it names, through Tabulix's Access reader. No Debian tool
// writes an Access file, so tests put an in-memory database in its place.

#include "flatfile/FlatFileReader.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace bindora {

using BorevaultOpener = std::function<std::unique_ptr<FlatFileReader>(
    const std::string& path, const std::string& table, const std::vector<std::string>& fields)>;

// A reader of the table's named fields; in error (with its text) when the
// database or the table cannot be opened.
std::unique_ptr<FlatFileReader> openBorevaultTable(const std::string& path, const std::string& table,
                                                   const std::vector<std::string>& fields);
// Replaces the Access reader; an empty opener restores it.
void setBorevaultOpener(BorevaultOpener opener);

} // namespace bindora
