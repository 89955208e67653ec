// SPDX-License-Identifier: GPL-3.0-or-later
// The block value store's paging file: a store of a few blocks is written,
// then its file is replaced by the input (a damaged or foreign file); every
// block is read back by key, in sequence and through views, and rewritten.
#include "FuzzSupport.h"

#include "domain/framework/GeoGridValues.h"

#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::scratch();
    GeoBlocksGrid grid;
    grid.setGridA(1, 1, 1, 0, 0, 0, 1, 1, 1, 4, 4, 2);
    GeoGridValues store(grid);
    for (std::int32_t key = 0; key < 6; ++key) {
        store.clearValues();
        store.pushValue(GeoValue(key * 0.5));
        store.pushValue(GeoValue(std::int32_t(key)));
        if (key % 2)
            store.pushValue(GeoValue(std::string("text")));
        store.putBlock(key);
    }
    if (!store.flush())
        return 0;
    std::ofstream(store.getFilePath(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    for (std::int32_t key = 0; key < 6; ++key) {
        if (store.getBlock(key)) {
            for (std::int32_t n = 0; n < store.getValueCount(); ++n)
                (void)store.getValueAt(n);
            store.pushValue(GeoValue(1.0));
            store.putBlock(key);
        }
        store.clearError();
    }
    std::int32_t key = 0;
    const GeoGridValues::RecordView* view = nullptr;
    store.resetIterator();
    while (store.getNext(&key, &view) && view) {
        for (std::int32_t n = 0; n < view->count(); ++n) {
            (void)view->longAt(n, 0);
            (void)view->doubleAt(n, 0);
        }
    }
    store.clearError();
    if (store.readRun(0, store.fileBytes())) {
        std::uint32_t length = 0;
        for (std::int32_t k = 0; k < 6; ++k)
            if (char* record = store.runRecord(k, &length); record && GeoGridValues::numbersOnly(record, length))
                for (std::int32_t n = 0; n < GeoGridValues::recordCount(record); ++n)
                    (void)GeoGridValues::recordLong(record, n);
        store.writeRun();
    }
    return 0;
}
