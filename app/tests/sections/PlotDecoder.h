// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reads the binary plot file back into records, from the format's own
// description, so that the map tests compare drawings record by record.

#include "sections/CGPlot.h"
#include "sections/MapDrawing.h"

#include "tests/TestFiles.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace map_test {

struct PlotRecord {
    int code = 0;
    std::vector<double> reals; // x, y, height, angle ... as written
    std::vector<int> ints;     // pen, decimals, n, symbol, colour parts
    std::string text;
};

inline std::vector<PlotRecord> decodePlot(const std::string& bytes)
{
    std::size_t at = 0;
    const auto i16 = [&]() {
        std::uint16_t u = static_cast<std::uint8_t>(bytes.at(at)) | (static_cast<std::uint8_t>(bytes.at(at + 1)) << 8);
        at += 2;
        return static_cast<int>(static_cast<std::int16_t>(u));
    };
    const auto f32 = [&]() {
        std::uint32_t bits = 0;
        for (int i = 0; i < 4; ++i)
            bits |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes.at(at + i))) << (8 * i);
        at += 4;
        float v = 0;
        std::memcpy(&v, &bits, 4);
        return static_cast<double>(v);
    };
    std::vector<PlotRecord> out;
    while (at < bytes.size()) {
        PlotRecord r;
        r.code = i16();
        switch (r.code) {
        case -1:
            r.ints = {i16(), i16()};
            break;
        case -4:
            r.reals = {f32(), f32()};
            r.ints = {i16()};
            break;
        case -8:
            r.reals = {f32(), f32(), f32(), f32()};
            r.ints = {i16()};
            r.reals.push_back(f32());
            break;
        case -9: {
            r.reals = {f32(), f32(), f32(), f32()};
            const int n = i16();
            r.ints = {n};
            r.text = bytes.substr(at, static_cast<std::size_t>(n));
            at += static_cast<std::size_t>(n + (n % 2));
            break;
        }
        case -10:
            r.reals = {f32(), f32(), f32(), f32()};
            r.ints = {i16(), i16()};
            break;
        case -15:
            r.ints = {i16(), i16(), i16()};
            break;
        default:
            throw std::runtime_error("unknown plot record " + std::to_string(r.code));
        }
        out.push_back(r);
    }
    return out;
}

// Draws through the map writer into a scratch plot file and decodes it;
// the header record is dropped, the closing 999 kept.
inline std::vector<PlotRecord> drawn(const std::function<void()>& draw)
{
    tabulix_test::TempFolder folder;
    const std::string path = folder.file("drawn.plt");
    quarrix::CGPlot& plot = quarrix::theMapPlot();
    plot.Reset();
    plot.PlotAsDxf(false);
    plot.TraceInWorldCoordinates(false);
    if (!plot.Plots(path))
        throw std::runtime_error("cannot open " + path);
    draw();
    plot.Plot(0, 0, 999);
    auto records = decodePlot(tabulix_test::readAll(path));
    records.erase(records.begin());
    return records;
}

// The moves and draws alone, as (x, y, pen).
struct Stroke {
    double x, y;
    int pen;
};
inline std::vector<Stroke> strokes(const std::vector<PlotRecord>& records)
{
    std::vector<Stroke> out;
    for (const auto& r : records)
        if (r.code == -4 && r.ints[0] != 999)
            out.push_back({r.reals[0], r.reals[1], r.ints[0]});
    return out;
}

} // namespace map_test
