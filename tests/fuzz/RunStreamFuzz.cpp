// SPDX-License-Identifier: GPL-3.0-or-later
// The block runs of a solid: the first byte chooses the form, the rest is
// the stored record (binary, text or tagged) or an ".l3d" file. The runs
// read are then walked, measured and written back, as the envelopes do.
#include "FuzzSupport.h"

#include "domain/envelopes/GeoL3d.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string rest = fuzz::text(data + 1, size - 1);
    GeoBlocksGrid grid;
    grid.setGridA(10, 5, 2, 1000, 200, 300, 1, 1, 1, 12, 14, 12);
    GeoL3d runs(grid);
    const int form = data[0] % 4;
    if (form < 3) {
        runs.setSerialMode(form);
        runs.setStream(rest);
    } else {
        std::string error;
        runs.loadL3d(fuzz::file("runs.l3d", rest), &error);
    }
    for (std::int32_t z = 0; z <= runs.getZLevelCount() + 1 && z < 64; ++z)
        for (std::int32_t y = 0; y <= runs.getYRowCount() + 1 && y < 64; ++y) {
            (void)runs.getX(y, z);
            (void)runs.getExactX(y, z);
            (void)runs.getAllX(y, z);
        }
    (void)runs.getMidBenchL3d();
    (void)runs.isInEnvelope(1025, 212, 305);
    runs.setSerialMode(GEO_SERIAL_TEXT);
    (void)runs.getStream();
    return 0;
}
