// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Expected plot-file bytes built record by record from the format's
// description (little-endian 16-bit integers and 32-bit floats), and the
// scratch files of the plot tests.

#include "tests/TestFiles.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace plot_test {

using tabulix_test::FileSizeLimit;
using tabulix_test::readAll;
using tabulix_test::TempFolder;
using tabulix_test::writeAll;

class PlotBytes {
public:
    PlotBytes& i16(int v)
    {
        const auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
        m_bytes += static_cast<char>(u & 0xFF);
        m_bytes += static_cast<char>(u >> 8);
        return *this;
    }
    PlotBytes& i32(std::int32_t v)
    {
        const auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i)
            m_bytes += static_cast<char>((u >> (8 * i)) & 0xFF);
        return *this;
    }
    PlotBytes& f32(float v)
    {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &v, 4);
        return i32(static_cast<std::int32_t>(bits));
    }
    PlotBytes& text(const std::string& bytes)
    {
        m_bytes += bytes;
        return *this;
    }
    // A move (pen 3) or draw (pen 2) record.
    PlotBytes& plot(float x, float y, int pen) { return i16(-4).f32(x).f32(y).i16(pen); }
    PlotBytes& header() { return i16(-1).i16(0).i16(0); }

    const std::string& bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

// Lines joined with CR LF, each ended by one.
inline std::string crlf(std::initializer_list<const char*> lines)
{
    std::string out;
    for (const char* line : lines) {
        out += line;
        out += "\r\n";
    }
    return out;
}

} // namespace plot_test
