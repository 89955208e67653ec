// SPDX-License-Identifier: GPL-3.0-or-later
#include "drillholes/BorevaultSource.h"

#include "flatfile/AccessFileReader.h"

namespace bindora {

namespace {
// Opens Borevault tables through the opener last set, or through AccessFileReader while that
// opener is empty. The opener is a function-local static, so it exists at its first use; setting
// an empty one restores the default.
BorevaultOpener& opener()
{
    static BorevaultOpener current;
    return current;
}
} // namespace

std::unique_ptr<FlatFileReader> openBorevaultTable(const std::string& path, const std::string& table,
                                                   const std::vector<std::string>& fields)
{
    if (opener())
        return opener()(path, table, fields);
    return std::make_unique<AccessFileReader>(path, table, fields.data(), static_cast<int>(fields.size()));
}

void setBorevaultOpener(BorevaultOpener replacement) { opener() = std::move(replacement); }

} // namespace bindora
