// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a record that must not be left half read: what the object stored
// is kept aside in the binary mode, and put back when the stream fails.
#pragma once

#include "flatfile/GeoStream.h"

#include <ios>
#include <sstream>

namespace estimation_detail {

// record(stream, reading, framed) writes or reads the object's whole record;
// the object's mode (and its parts') is restored after a failed read.
template <typename Record>
void readRestoring(GeoStream& object, std::iostream* stream, bool framed, Record record)
{
    const std::int32_t mode = object.getSerialMode();
    std::stringstream saved(std::ios::in | std::ios::out | std::ios::binary);
    object.setSerialMode(GEO_SERIAL_BINARY);
    record(&saved, false, false);
    object.setSerialMode(mode);

    record(stream, true, framed);
    if (!stream->fail())
        return;
    object.setSerialMode(GEO_SERIAL_BINARY);
    saved.seekg(0);
    record(&saved, true, false);
    object.setSerialMode(mode);
}

} // namespace estimation_detail
