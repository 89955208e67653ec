// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How the connection and recordset turn a failure of the table layer into
// false (not installed).

#include "platform/tables/TableFile.h"

#include <exception>

namespace flatfile_detail {

// Runs work; a failure is false, and handed to record when asked to.
template <typename Work, typename Record>
bool failuresAsFalse(bool recordErrors, Work work, Record record)
{
    using platform::tables::TableError;
    try {
        return work();
    } catch (const TableError& e) {
        if (recordErrors)
            record(e);
    } catch (const std::exception& e) {
        if (recordErrors)
            record(TableError(TableError::kFailed, e.what()));
    }
    return false;
}

} // namespace flatfile_detail
