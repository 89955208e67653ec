// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/system/CRegistry.h"

#include "platform/ClassicFormat.h"
#include "platform/RegistryHive.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>

// An open key: the root's file, the key's stored path and the rights it was
// opened with. A root key is a handle with an empty path.
struct RegistryKeyHandle {
    std::string root;
    std::string path;
    // Checked by setValue, Refresh and Delete before they touch the hive; a handle without the
    // right bit makes them fail.
    std::uint32_t rights = 0;
};

namespace {

// The root handles live as long as the program and are passed around as plain pointers. Their
// empty path makes childPath return the relative path alone.
RegistryKeyHandle classesRoot{"HKEY_CLASSES_ROOT", "", KEY_ALL_ACCESS};
RegistryKeyHandle currentUser{"HKEY_CURRENT_USER", "", KEY_ALL_ACCESS};
RegistryKeyHandle localMachine{"HKEY_LOCAL_MACHINE", "", KEY_ALL_ACCESS};
RegistryKeyHandle users{"HKEY_USERS", "", KEY_ALL_ACCESS};
RegistryKeyHandle currentConfig{"HKEY_CURRENT_CONFIG", "", KEY_ALL_ACCESS};

// The key's path below its root, from a parent key and a relative path.
std::string childPath(HKEY parent, const std::string& path)
{
    if (parent->path.empty())
        return path;
    return path.empty() ? parent->path : parent->path + "\\" + path;
}

// The registry calls this class needs, over the hive files.
std::unique_ptr<RegistryKeyHandle> openKey(HKEY parent, const std::string& path, std::uint32_t rights, bool create)
{
    // On failure the result is null, which callers take as "not open". On success the handle keeps
    // the path that the hive reported, not the one asked for.
    if (!parent)
        return nullptr;
    std::string stored;
    const std::string full = childPath(parent, path);
    const bool ok = create ? platform::RegistryHive::createKey(parent->root, full, &stored)
                           : platform::RegistryHive::findKey(parent->root, full, &stored);
    if (!ok)
        return nullptr;
    return std::make_unique<RegistryKeyHandle>(RegistryKeyHandle{parent->root, stored, rights});
}

bool setValue(const RegistryKeyHandle& key, const std::string& name, int type, const std::string& data)
{
    if (!(key.rights & KEY_SET_VALUE))
        return false;
    return platform::RegistryHive::setValue(key.root, key.path, {name, type, data});
}

// Lowest byte first, whatever the machine: 0x01020304 becomes 04 03 02 01. fromFourBytes is the
// inverse.
std::string fourBytes(std::uint32_t v)
{
    return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF), static_cast<char>((v >> 16) & 0xFF),
            static_cast<char>(v >> 24)};
}

std::uint32_t fromFourBytes(const std::string& data)
{
    std::uint32_t v = 0;
    // Goes from the last byte to the first, so that data[0] ends up lowest. The cast to unsigned
    // char keeps bytes of 0x80 and above from being sign-extended into the higher ones.
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(data[static_cast<std::size_t>(i)]);
    return v;
}

// Longest value name and value data that are read from a key.
constexpr std::size_t kNameLimit = 259;
constexpr std::size_t kDataLimit = 2048;

} // namespace

HKEY const HKEY_CLASSES_ROOT = &classesRoot;
HKEY const HKEY_CURRENT_USER = &currentUser;
HKEY const HKEY_LOCAL_MACHINE = &localMachine;
HKEY const HKEY_USERS = &users;
HKEY const HKEY_CURRENT_CONFIG = &currentConfig;

CRegistry::CRegistry(std::uint32_t flags) : m_flags(flags)
{
    InitData();
}

CRegistry::~CRegistry()
{
    Close();
}

void CRegistry::InitData()
{
    m_path.reset();
    m_key.reset();
    m_root = nullptr;
}

// There are two ways in. A caller's Open sets path and root and then loads the values; an
// automatic one (autoOpening) reuses the stored path and root and only gets the key handle back.
// In REG_AUTOOPEN mode the key is closed again after loading, and later accesses reopen it for a
// moment.
bool CRegistry::Open(const std::string& path, HKEY root, std::uint32_t access, bool autoOpening)
{
    if (!autoOpening) {
        // The same path keeps the entries, so references obtained from operator[] stay valid and
        // are updated in place. Another path destroys the entries, and with them whatever such
        // references point to.
        if (m_path && platform::RegistryHive::sameName(*m_path, path)) {
            m_root = root;
        } else {
            m_entries.clear();
            m_path = path;
            m_root = root;
        }
    }
    Close();
    if (!m_path || !m_root)
        return false;
    std::uint32_t rights = access;
    // In this mode the first opening serves only to load the values, so access is not used.
    // Writing rights are asked for later, by the AutoOpen call of the operation that needs them.
    if ((m_flags & REG_AUTOOPEN) && !autoOpening)
        rights = KEY_QUERY_VALUE | KEY_CREATE_SUB_KEY;
    else if (m_flags & REG_CREATE)
        rights |= KEY_CREATE_SUB_KEY;
    m_key = openKey(m_root, *m_path, rights, (m_flags & REG_CREATE) != 0);
    if (!m_key)
        return false;
    // An automatic opening must not refresh: Refresh ends with AutoClose, which would close the
    // key before the caller that asked for it could use it.
    return autoOpening ? true : Refresh();
}

// Returns true without opening when the key is already open or the mode is off. So true alone does
// not prove that there is a key, and callers test m_key as well.
bool CRegistry::AutoOpen(std::uint32_t access)
{
    if ((m_flags & REG_AUTOOPEN) && !m_key)
        return m_path && Open(*m_path, m_root, access, true);
    return true;
}

void CRegistry::Close()
{
    m_key.reset();
}

void CRegistry::AutoClose()
{
    if (m_key && (m_flags & REG_AUTOOPEN))
        Close();
}

// Loads the values of the key into the entries. Known names are overwritten in place, new ones are
// appended, and entries whose value is not in the key stay as they are.
bool CRegistry::Refresh()
{
    if ((m_flags & REG_AUTOOPEN) && !AutoOpen(KEY_QUERY_VALUE))
        return false;
    std::vector<platform::RegistryHive::Value> values;
    if (!m_key || !(m_key->rights & KEY_QUERY_VALUE)
        || !platform::RegistryHive::values(m_key->root, m_key->path, &values)) {
        AutoClose();
        return false;
    }
    // REG_LOADING makes CRegEntry::write skip the registry; without it each assignment below would
    // write the value just read straight back. The old flags must be restored before AutoClose,
    // which acts only when REG_AUTOOPEN is set.
    const std::uint32_t kept = m_flags;
    m_flags = (m_flags & ~REG_AUTOOPEN) | REG_LOADING;
    for (const auto& value : values) {
        // Values over a limit are skipped whole, not cut; a name of 259 characters or data of 2048
        // bytes still passes.
        if (value.name.size() > kNameLimit || value.data.size() > kDataLimit)
            continue;
        CRegEntry& entry = (*this)[value.name];
        switch (value.type) {
        case CRegEntry::kString: entry = value.data; break;
        case CRegEntry::kBinary: entry.SetBinary(value.data.data(), static_cast<unsigned>(value.data.size())); break;
        // The cast picks the overload that keeps the value as a DWORD. The overload for unsigned
        // int would turn the entry into decimal text.
        case CRegEntry::kDword: entry = static_cast<unsigned long>(fromFourBytes(value.data)); break;
        case CRegEntry::kMultiString:
            entry.SetMulti(value.data.data(), static_cast<unsigned>(value.data.size()), false);
            break;
        default: break;
        }
    }
    m_flags = kept;
    AutoClose();
    return true;
}

// Finds the entry by name or adds one of type kNone. Adding writes nothing to the registry; that
// happens on the first assignment. The entries are held by pointer, so a returned reference
// survives later growth of the list.
CRegEntry& CRegistry::operator[](const std::string& name)
{
    // Searched from the newest entry back; entries without a name are passed over.
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        const auto& entryName = (*it)->m_name;
        if (entryName && platform::RegistryHive::sameName(*entryName, name))
            return **it;
    }
    auto entry = std::make_unique<CRegEntry>(this);
    entry->m_name = name.substr(0, CRegEntry::kTextSize - 1);
    m_entries.push_back(std::move(entry));
    return *m_entries.back();
}

int CRegistry::Count() const
{
    return static_cast<int>(m_entries.size());
}

// The index follows the order in which the entries were added. It can be used with Count to go
// through them, as long as Open with another path does not clear the list in between.
CRegEntry* CRegistry::GetAt(unsigned index)
{
    if (index >= m_entries.size())
        throw std::out_of_range("registry entry index out of range");
    return m_entries[index].get();
}

// Works from the stored root and path, so the key need not be open. The entries and the path are
// kept; only the handle is dropped.
void CRegistry::DeleteKey()
{
    if (m_path && m_root) {
        const std::string full = childPath(m_root, *m_path);
        std::string stored;
        // The lookup comes first because the deletion is given the path as the hive stores it.
        if (platform::RegistryHive::findKey(m_root->root, full, &stored))
            platform::RegistryHive::deleteKey(m_root->root, stored);
    }
    Close();
}

bool CRegistry::SubKeyExists(const std::string& name)
{
    if ((m_flags & REG_AUTOOPEN) && !AutoOpen(KEY_QUERY_VALUE))
        return false;
    if (!m_key)
        return false;
    // Opened without creating, so asking never adds a key. The answer must be taken before
    // AutoClose, which destroys the parent handle used here.
    const bool exists = openKey(m_key.get(), name, KEY_QUERY_VALUE, false) != nullptr;
    AutoClose();
    return exists;
}

bool CRegistry::KeyExists(const std::string& path, HKEY root)
{
    // Flags of 0 keep the probe from creating the key. Path and root are set by hand because Open,
    // called as an automatic opening, ignores its own arguments for them and also skips loading
    // the values.
    CRegistry probe(0);
    probe.m_path = path;
    probe.m_root = root;
    return probe.Open(path, root, KEY_QUERY_VALUE, true);
}

// Entries.

CRegEntry::CRegEntry(CRegistry* owner)
{
    InitData(owner);
}

CRegEntry::~CRegEntry() = default;

void CRegEntry::InitData(CRegistry* owner)
{
    m_name.reset();
    m_type = kNone;
    // A plain back pointer that is not owned. Without an owner or a name, assignments change only
    // this object.
    m_owner = owner;
    m_convertible = true;
    m_stored = false;
    m_number = 0;
    m_text.clear();
    m_bytes.clear();
    m_strings.clear();
}

void CRegEntry::SetOwner(CRegistry* owner)
{
    m_owner = owner;
}

// Gives the text buffer its full fixed size once. Later texts are copied into the same buffer, so
// a pointer from operator char* shows the newest text and not the one it was obtained for.
void CRegEntry::ForceStr()
{
    if (m_text.empty())
        m_text.assign(kTextSize, '\0');
}

void CRegEntry::cacheText(const std::string& text)
{
    ForceStr();
    // Only the cached copy is cut, to leave room for the terminator; assignText hands the whole
    // text to write.
    const std::size_t n = std::min(text.size(), kTextSize - 1);
    std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), m_text.begin());
    m_text[n] = '\0';
}

std::string CRegEntry::text() const
{
    if (m_text.empty())
        return {};
    return std::string(m_text.data());
}

// Carries an assignment through to the registry. While the owner is loading, nothing is written,
// but m_stored is still set, since the value then comes from the key.
void CRegEntry::write(const std::string& data)
{
    if (m_owner && !(m_owner->m_flags & REG_LOADING) && m_name) {
        const bool autoOpen = (m_owner->m_flags & REG_AUTOOPEN) != 0;
        const bool open = autoOpen ? m_owner->AutoOpen(KEY_SET_VALUE) : m_owner->m_key != nullptr;
        if (open && m_owner->m_key)
            setValue(*m_owner->m_key, *m_name, m_type, data);
        if (autoOpen)
            m_owner->AutoClose();
    }
    m_stored = true;
}

// Under REG_NOCACHE, fetches the values again before a read. The whole key is refreshed, so the
// other entries of the owner change too. During loading it does nothing, which writeMulti relies
// on.
void CRegEntry::reread()
{
    if (!m_owner || !m_name)
        return;
    const std::uint32_t flags = m_owner->m_flags;
    if (!(flags & REG_NOCACHE) || (flags & REG_LOADING))
        return;
    if (flags & REG_AUTOOPEN) {
        if (!m_owner->AutoOpen(KEY_QUERY_VALUE))
            return;
    } else if (!m_owner->m_key) {
        return;
    }
    m_owner->Refresh();
}

void CRegEntry::assignText(const std::string& text)
{
    m_type = kString;
    cacheText(text);
    write(text);
}

CRegEntry& CRegEntry::operator=(const char* value)
{
    assignText(value ? std::string(value) : std::string());
    return *this;
}

CRegEntry& CRegEntry::operator=(const std::string& value)
{
    // Going through c_str ends the text at its first zero byte, as for a C string.
    assignText(std::string(value.c_str()));
    return *this;
}

// The numeric overload that stores a real DWORD. Where unsigned long has 64 bits, the upper 32 are
// dropped.
CRegEntry& CRegEntry::operator=(unsigned long value)
{
    m_type = kDword;
    m_number = static_cast<std::uint32_t>(value);
    write(fourBytes(m_number));
    return *this;
}

CRegEntry& CRegEntry::operator=(const unsigned long* value)
{
    // A null pointer leaves the entry and the registry unchanged.
    if (value)
        *this = *value;
    return *this;
}

CRegEntry& CRegEntry::operator=(std::int64_t value)
{
    assignText(std::to_string(value));
    return *this;
}

CRegEntry& CRegEntry::operator=(double value)
{
    assignText(platform::formatClassic("%f", value));
    return *this;
}

CRegEntry& CRegEntry::operator=(bool value)
{
    // Digits rather than words, because operator bool reads text back with atoi.
    assignText(value ? "1" : "0");
    return *this;
}

CRegEntry& CRegEntry::operator=(unsigned int value)
{
    // Stored as signed decimal text: 4294967295 becomes "-1".
    assignText(std::to_string(static_cast<std::int32_t>(value)));
    return *this;
}

// Stored as 8 binary bytes, x before y, each lowest byte first: {1, -1} gives 01 00 00 00 FF FF FF
// FF. The tagPOINT conversion reads the same layout.
CRegEntry& CRegEntry::operator=(const tagPOINT& value)
{
    m_convertible = false;
    const std::int32_t v[2] = {value.x, value.y};
    std::string bytes;
    for (const std::int32_t n : v)
        bytes += fourBytes(static_cast<std::uint32_t>(n));
    SetBinary(bytes.data(), 8);
    return *this;
}

CRegEntry& CRegEntry::operator=(const tagRECT& value)
{
    m_convertible = false;
    // This order is the stored format, 16 bytes in all; the tagRECT conversion has to use the same
    // one.
    const std::int32_t v[4] = {value.left, value.top, value.right, value.bottom};
    std::string bytes;
    for (const std::int32_t n : v)
        bytes += fourBytes(static_cast<std::uint32_t>(n));
    SetBinary(bytes.data(), 16);
    return *this;
}

// Copies the value, not the identity: the owner stays, and the name is taken over only if this
// entry has none. The copy is therefore written under this entry's own name in its own key. A
// source of type kNone copies no value.
CRegEntry& CRegEntry::operator=(const CRegEntry& other)
{
    if (&other == this)
        return *this;
    if (!m_name && other.m_name)
        m_name = other.m_name;
    switch (other.m_type) {
    case kString: assignText(other.text()); break;
    case kBinary:
        m_type = kBinary;
        m_bytes = other.m_bytes;
        write(std::string(m_bytes.begin(), m_bytes.end()));
        break;
    case kDword: *this = static_cast<unsigned long>(other.m_number); break;
    case kMultiString: {
        m_strings = other.m_strings;
        const std::string data = other.block();
        m_type = kMultiString;
        write(data);
        break;
    }
    default: break;
    }
    return *this;
}

void CRegEntry::SetBinary(const void* data, unsigned length)
{
    // An empty block changes nothing: type, bytes and registry value all stay.
    if (length == 0)
        return;
    const auto* bytes = static_cast<const unsigned char*>(data);
    m_type = kBinary;
    m_bytes.assign(bytes, bytes + length);
    write(std::string(m_bytes.begin(), m_bytes.end()));
}

void CRegEntry::GetBinary(void* buffer, unsigned length)
{
    reread();
    // Copies at most what is there and leaves the rest of the buffer untouched, so callers that
    // need defined bytes must clear it first.
    const std::size_t n = std::min<std::size_t>(length, m_bytes.size());
    std::copy(m_bytes.begin(), m_bytes.begin() + static_cast<std::ptrdiff_t>(n), static_cast<unsigned char*>(buffer));
}

unsigned CRegEntry::GetBinaryLength()
{
    reread();
    return static_cast<unsigned>(m_bytes.size());
}

// The list is rebuilt from the block: strings end at zeros, and an empty
// string (the block's final zero) ends the list.
void CRegEntry::SetMulti(const char* data, unsigned length, bool internal)
{
    m_type = kMultiString;
    // With internal set, m_strings is already right and only the block is written.
    if (!internal) {
        m_strings.clear();
        unsigned n = length;
        // Takes off the final zero of the list. With the 6 bytes a, 0, b, c, 0, 0 n becomes 5, and
        // the loop finds "a" at 0 and "bc" at 2 and stops at 5. Two zeros alone are not shortened
        // and give an empty list.
        if (n > 2 && data[n - 1] == '\0')
            --n;
        unsigned start = 0;
        // Runs up to and including n, so that a last string without its own zero is still taken.
        for (unsigned i = 0; i <= n; ++i) {
            if (i < n && data[i] != '\0')
                continue;
            if (i == start)
                break; // an empty string: the end of the list
            m_strings.emplace_back(data + start, i - start);
            start = i + 1;
        }
    }
    write(std::string(data, length));
}


std::string CRegEntry::block() const
{
    // An empty list is written as two zeros, the same form that MultiClear stores.
    if (m_strings.empty())
        return std::string(2, '\0');
    std::string out;
    for (const std::string& s : m_strings) {
        out += s;
        out += '\0';
    }
    out += '\0';
    return out;
}

char* CRegEntry::GetMulti(char* buffer, unsigned length)
{
    if (length == 0)
        return buffer;
    // The type is tested twice, because the refresh may have replaced the value by one of another
    // type.
    if (m_type == kMultiString)
        reread();
    if (m_type != kMultiString) {
        buffer[0] = '\0';
        return buffer;
    }
    const std::string data = m_strings.empty() ? std::string() : block();
    const std::size_t n = std::min<std::size_t>(length, data.size());
    std::copy(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(n), buffer);
    if (n < length)
        buffer[n] = '\0';
    else if (n < data.size())
        buffer[length - 1] = '\0'; // cut short: still terminated
    return buffer;
}

int CRegEntry::MultiCount()
{
    reread();
    return static_cast<int>(m_strings.size());
}

std::string CRegEntry::MultiGetAt(int index)
{
    reread();
    if (index < 0 || static_cast<std::size_t>(index) >= m_strings.size())
        return {};
    return m_strings[static_cast<std::size_t>(index)];
}

unsigned CRegEntry::MultiLength(bool internal)
{
    if (!internal)
        reread();
    if (m_strings.empty())
        return 0;
    // Counts one zero per string and one for the end: "a" and "bc" give 1 + 2 + 3 = 6, the size of
    // block(). An empty list counts as 0, although block() gives two bytes for it.
    unsigned length = 1;
    for (const std::string& s : m_strings)
        length += static_cast<unsigned>(s.size()) + 1;
    return length;
}

namespace {

// Values read while it lives are not written back.
struct LoadingScope {
    explicit LoadingScope(std::uint32_t* flags) : m_flags(flags), m_kept(flags ? *flags : 0)
    {
        if (m_flags)
            *m_flags |= REG_LOADING;
    }
    ~LoadingScope()
    {
        if (m_flags)
            *m_flags = m_kept;
    }
    std::uint32_t* m_flags;
    std::uint32_t m_kept;
};

} // namespace

// The block is built without reading the key again and written whole; the
// list stays as it is.
void CRegEntry::writeMulti()
{
    std::vector<char> buffer(kTextSize, '\0');
    {
        // Holds REG_LOADING only for GetMulti; otherwise its reread could, under REG_NOCACHE,
        // replace the edited list by the old one from the key. The scope must end before SetMulti,
        // or the write would be skipped too.
        LoadingScope loading(m_owner ? &m_owner->m_flags : nullptr);
        GetMulti(buffer.data(), static_cast<unsigned>(buffer.size()));
    }
    SetMulti(buffer.data(), std::min<unsigned>(MultiLength(true), static_cast<unsigned>(buffer.size())), true);
}

void CRegEntry::MultiSetAt(int index, const std::string& text)
{
    // Brings the list up to date before the edit, as the whole list is written back afterwards. An
    // index equal to the size appends; a larger or negative one is ignored.
    reread();
    if (index < 0 || static_cast<std::size_t>(index) > m_strings.size())
        return;
    if (static_cast<std::size_t>(index) == m_strings.size())
        m_strings.push_back(text);
    else
        m_strings[static_cast<std::size_t>(index)] = text;
    m_type = kMultiString;
    writeMulti();
}

void CRegEntry::MultiAdd(const std::string& text)
{
    MultiSetAt(static_cast<int>(m_strings.size()), text);
}

void CRegEntry::MultiRemoveAt(int index)
{
    reread();
    if (index < 0 || static_cast<std::size_t>(index) >= m_strings.size())
        return;
    m_strings.erase(m_strings.begin() + index);
    // The last string must go through MultiClear: for an empty list MultiLength gives 0, so
    // writeMulti would store no bytes instead of the two zeros.
    if (m_strings.empty()) {
        MultiClear();
        return;
    }
    writeMulti();
}

void CRegEntry::MultiClear()
{
    m_strings.clear();
    const char empty[2] = {'\0', '\0'};
    SetMulti(empty, 2, false);
}

// The other conversions of text and binary values go through here. The result points into this
// entry's buffer and is overwritten by the next text put there.
CRegEntry::operator char*()
{
    reread();
    ForceStr();
    switch (m_type) {
    case kDword: cacheText(std::to_string(m_number)); break;
    case kBinary: cacheText(std::string(m_bytes.begin(), m_bytes.end())); break;
    case kMultiString: GetMulti(m_text.data(), static_cast<unsigned>(m_text.size())); break;
    default: break;
    }
    return m_text.data();
}

namespace {

// strtoul with base 0 as a 32-bit unsigned long reads it: too large is
// 0xFFFFFFFF, a minus sign negates modulo 2^32.
std::uint32_t parseDword(const char* text)
{
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')
        ++p;
    // The sign is taken off by hand because strtoull would negate in 64 bits: "-2" would then
    // exceed the limit and give 0xFFFFFFFF instead of 0xFFFFFFFE.
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    // strtoull sets errno only on failure, so an older ERANGE would otherwise be taken for an
    // overflow.
    errno = 0;
    char* end = nullptr;
    // Base 0 follows the prefix: "0x10" is 16, "010" is 8 and "10" is 10.
    const unsigned long long magnitude = std::strtoull(p, &end, 0);
    if (end == p)
        return 0;
    if (errno == ERANGE || magnitude > 0xFFFFFFFFull)
        return 0xFFFFFFFFu;
    const auto v = static_cast<std::uint32_t>(magnitude);
    return negative ? static_cast<std::uint32_t>(0u - v) : v;
}

} // namespace

CRegEntry::operator unsigned long()
{
    reread();
    if (m_type == kString || m_type == kBinary)
        return parseDword(static_cast<char*>(*this));
    return m_number;
}

CRegEntry::operator unsigned int()
{
    if (m_type == kString || m_type == kBinary)
        return parseDword(static_cast<char*>(*this));
    return m_type == kDword ? m_number : 0u;
}

CRegEntry::operator int()
{
    // Always decimal, unlike the unsigned conversions: "0x10" gives 0 here, and "12abc" gives 12.
    if (m_type == kString || m_type == kBinary)
        return std::atoi(static_cast<char*>(*this));
    return m_type == kDword ? static_cast<int>(m_number) : 0;
}

CRegEntry::operator bool()
{
    // Text counts by its leading number, so "1" is true while "true" and "yes" are false.
    if (m_type == kString || m_type == kBinary)
        return std::atoi(static_cast<char*>(*this)) != 0;
    return m_type == kDword && m_number != 0;
}

CRegEntry::operator double()
{
    if (m_type == kString || m_type == kBinary)
        return platform::parseClassicDouble(static_cast<char*>(*this));
    return m_type == kDword ? static_cast<double>(m_number) : 0.0;
}

CRegEntry::operator std::int64_t()
{
    if (m_type == kString || m_type == kBinary)
        return std::atoll(static_cast<char*>(*this));
    return m_type == kDword ? static_cast<std::int64_t>(m_number) : 0;
}

CRegEntry::operator std::string()
{
    if (m_type == kString || m_type == kBinary)
        return std::string(static_cast<char*>(*this));
    if (m_type == kDword)
        return std::to_string(m_number);
    // Lists and entries without a value give an empty text; lists are read with GetMulti or
    // MultiGetAt.
    return {};
}

CRegEntry::operator tagPOINT()
{
    // The zeros stand in for bytes the value does not have, so a missing or short value gives 0
    // for those coordinates.
    unsigned char bytes[8] = {};
    GetBinary(bytes, 8);
    tagPOINT p;
    p.x = static_cast<std::int32_t>(fromFourBytes(std::string(reinterpret_cast<char*>(bytes), 4)));
    p.y = static_cast<std::int32_t>(fromFourBytes(std::string(reinterpret_cast<char*>(bytes) + 4, 4)));
    return p;
}

CRegEntry::operator tagRECT()
{
    unsigned char bytes[16] = {};
    GetBinary(bytes, 16);
    std::int32_t v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = static_cast<std::int32_t>(fromFourBytes(std::string(reinterpret_cast<char*>(bytes) + 4 * i, 4)));
    return tagRECT{v[0], v[1], v[2], v[3]};
}

// Removes the value from the registry only. The entry stays in the owner's list with its cached
// value, and a later assignment writes it again.
bool CRegEntry::Delete()
{
    m_stored = false;
    if (!m_name || !m_owner)
        return false;
    const bool autoOpen = (m_owner->m_flags & REG_AUTOOPEN) != 0;
    if (autoOpen) {
        if (!m_owner->m_key && !m_owner->AutoOpen(KEY_SET_VALUE))
            return false;
    } else if (!m_owner->m_key) {
        return false;
    }
    const RegistryKeyHandle& key = *m_owner->m_key;
    // Must be finished before AutoClose, which destroys the handle that key refers to.
    const bool deleted = (key.rights & KEY_SET_VALUE)
        && platform::RegistryHive::deleteValue(key.root, key.path, *m_name);
    if (autoOpen)
        m_owner->AutoClose();
    return deleted;
}
