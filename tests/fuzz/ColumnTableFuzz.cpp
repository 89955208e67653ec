// SPDX-License-Identifier: GPL-3.0-or-later
// The column viewer's table: the input is what a writer of rows puts into
// it (column types, then texts, whole numbers, reals and line ends, each
// told by a byte), read back as a reader would and shown in the viewer's
// grid, every cell made and drawn once.
#include "FuzzApplication.h"
#include "FuzzSupport.h"

#include "columnview/GeoFlatEditor.h"
#include "viewer/CColumnViewerDlg.h"

#include <cstring>

namespace {

class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : m_at(data), m_end(data + size) {}
    bool more() const { return m_at < m_end; }
    std::uint8_t byte() { return more() ? *m_at++ : 0; }
    template <typename T>
    T number()
    {
        T value{};
        const std::size_t n = std::min<std::size_t>(sizeof value, static_cast<std::size_t>(m_end - m_at));
        std::memcpy(&value, m_at, n);
        m_at += n;
        return value;
    }
    std::string text()
    {
        const std::uint8_t* end = static_cast<const std::uint8_t*>(std::memchr(m_at, 0, static_cast<std::size_t>(m_end - m_at)));
        if (!end)
            end = m_end;
        std::string out(reinterpret_cast<const char*>(m_at), static_cast<std::size_t>(end - m_at));
        m_at = end < m_end ? end + 1 : end;
        return out;
    }

private:
    const std::uint8_t* m_at;
    const std::uint8_t* m_end;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::application();
    Bytes in(data, size);
    const int columns = 1 + in.byte() % 8;
    std::vector<std::string> names;
    std::vector<long> types;
    for (int c = 0; c < columns; ++c) {
        names.push_back(in.text());
        types.push_back(1 + in.byte() % 3);
    }
    GeoFlatEditor table(in.text(), names.data(), types.data(), columns);
    table.openForWriting();
    int lines = 0;
    while (in.more() && lines < 20000) {
        switch (in.byte() % 4) {
        case 0: table.putString(in.text().c_str()); break;
        case 1: table.putLong(static_cast<long>(in.number<std::int32_t>())); break;
        case 2: table.putDouble(in.number<double>()); break;
        default: table.writeLine(); ++lines; break;
        }
    }
    table.openForReading();
    while (table.readLine()) {
        for (int c = 0; c < table.countColumns(); ++c) {
            table.isDouble();
            table.getDouble(0);
            table.isLong();
            table.getLong(0);
            table.getString();
        }
    }
    {
        CColumnViewerDlg dialog(true);
        dialog.setTable(&table);
        dialog.resize(400, 300);
        dialog.show();
        dialog.grab();
    }
    return 0;
}
