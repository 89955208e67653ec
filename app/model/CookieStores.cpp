// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/CookieStores.h"

#include "project/ArchiveCounts.h"

#include "platform/CArchive.h"
#include "platform/CodePage1252.h"

namespace {

// Holds the process-wide cookie stores, orders their keys and moves them to and from the project
// archive. Serialize runs one store after another through a pair of templates, each store as a
// count followed by its key and value pairs. The key order decides both the order of the written
// entries and which keys count as equal in a store.
bool isAscii(const std::string& text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

template <typename T>
void storeEntries(platform::CArchive& ar, const CookieStores::Store<T>& store)
{
    ar << static_cast<std::int32_t>(store.size());
    for (const auto& [key, value] : store)
        ar << key << value;
}

template <typename T>
void loadEntries(platform::CArchive& ar, CookieStores::Store<T>& store, std::size_t valueBytes)
{
    // The second argument is the least an entry can take: one byte for the key and the value's own
    // bytes, so 9 for a double and 2 for a string.
    const std::int32_t n = ReadStoredCount(ar, 1 + valueBytes);
    for (std::int32_t i = 0; i < n; ++i) {
        std::string key;
        T value{};
        ar >> key >> value;
        // If a record holds the same key twice, the later entry wins.
        store[key] = value;
    }
}

} // namespace

CookieStores& theCookieStores()
{
    // Built on the first call, so use during static initialisation elsewhere finds it ready.
    static CookieStores stores;
    return stores;
}

bool CookieStores::KeyOrder::operator()(const std::string& a, const std::string& b) const
{
    // Plain ASCII keys (the rule) compare as they are; others as the file
    // holds them, and by their own bytes where the code page cannot tell
    // them apart.
    if (isAscii(a) && isAscii(b))
        return a < b;
    const std::string ca = platform::utf8ToCp1252(a);
    const std::string cb = platform::utf8ToCp1252(b);
    if (ca != cb)
        return ca < cb;
    // Two different keys may convert to the same code page text; without this last comparison the
    // map would take them for one key and merge their values.
    return a < b;
}

void CookieStores::Clear()
{
    doubles.clear();
    integers.clear();
    floats.clear();
    strings.clear();
}

void CookieStores::Serialize(platform::CArchive& ar)
{
    if (ar.IsStoring()) {
        storeEntries(ar, doubles);
        storeEntries(ar, integers);
        storeEntries(ar, floats);
        storeEntries(ar, strings);
        return;
    }
    // The copy starts with the present entries, so reading merges into them; a caller that wants
    // only the file's entries must clear first. An exception on the way leaves before the final
    // move. The four loads must keep the order of the stores above.
    CookieStores read(*this);
    loadEntries(ar, read.doubles, sizeof(double));
    loadEntries(ar, read.integers, sizeof(std::int32_t));
    loadEntries(ar, read.floats, sizeof(float));
    loadEntries(ar, read.strings, 1);
    *this = std::move(read);
}
