// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "domain/geometry/WinRecords.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Registry keys as the Windows registry names them. A root key stands for a
// settings file of its own; an open key is a handle on a path in it.
struct RegistryKeyHandle;
using HKEY = RegistryKeyHandle*;

extern HKEY const HKEY_CLASSES_ROOT;
extern HKEY const HKEY_CURRENT_USER;
extern HKEY const HKEY_LOCAL_MACHINE;
extern HKEY const HKEY_USERS;
extern HKEY const HKEY_CURRENT_CONFIG;

// Access rights of an open key.
inline constexpr std::uint32_t KEY_QUERY_VALUE = 0x0001;
inline constexpr std::uint32_t KEY_SET_VALUE = 0x0002;
inline constexpr std::uint32_t KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr std::uint32_t KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr std::uint32_t KEY_READ = 0x20019;
inline constexpr std::uint32_t KEY_WRITE = 0x20006;
inline constexpr std::uint32_t KEY_ALL_ACCESS = 0xF003F;

// Mode bits of a CRegistry.
inline constexpr std::uint32_t REG_CREATE = 1;    // opening makes a missing key
inline constexpr std::uint32_t REG_AUTOOPEN = 2;  // the key is open only during each operation
inline constexpr std::uint32_t REG_NOCACHE = 4;   // every read of an entry reads the key again
inline constexpr std::uint32_t REG_LOADING = 8;   // values are being read into the cache

class CRegistry;

// One value of a registry key, cached. Assigning writes the value to the key
// (unless values are being loaded); converting reads the cache, after
// reading the key again in no-cache mode. Values are text (type 1), bytes
// (3), a 32-bit number (4) or a list of strings (7); numbers, doubles and
// bools assigned are stored as text.
class CRegEntry {
public:
    static constexpr int kNone = 0;
    static constexpr int kString = 1;
    static constexpr int kBinary = 3;
    static constexpr int kDword = 4;
    static constexpr int kMultiString = 7;
    // Longest text kept in the cache, without its terminator.
    static constexpr std::size_t kTextSize = 2048;

    explicit CRegEntry(CRegistry* owner = nullptr);
    virtual ~CRegEntry();
    CRegEntry(const CRegEntry&) = delete;

    CRegEntry& operator=(const char* value);
    // Taken up to its first zero character.
    CRegEntry& operator=(const std::string& value);
    // A 32-bit number (the lower 32 bits).
    CRegEntry& operator=(unsigned long value);
    CRegEntry& operator=(const unsigned long* value);
    // Text of the number.
    CRegEntry& operator=(std::int64_t value);
    // Text with six decimals.
    CRegEntry& operator=(double value);
    // Text 0 or 1.
    CRegEntry& operator=(bool value);
    // Text of the value as a signed number.
    CRegEntry& operator=(unsigned int value);
    // 8 and 16 bytes; the entry is no longer convertible.
    CRegEntry& operator=(const tagPOINT& value);
    CRegEntry& operator=(const tagRECT& value);
    // The other's type and value, and its name when this entry has none.
    CRegEntry& operator=(const CRegEntry& other);

    // A length of 0 does nothing.
    void SetBinary(const void* data, unsigned length);
    // Copies at most length cached bytes.
    void GetBinary(void* buffer, unsigned length);
    unsigned GetBinaryLength();
    // A block of zero-terminated strings ending with one more zero. With
    // internal, the list is kept and only the block is written.
    void SetMulti(const char* data, unsigned length, bool internal = false);
    // The strings, each with its zero, then a final zero, never beyond
    // length; an empty text for a value of another type.
    char* GetMulti(char* buffer, unsigned length);
    int MultiCount();
    // Empty for an index not below the count.
    std::string MultiGetAt(int index);
    // The block's length: each string's length plus 1, plus 1; 0 when empty.
    unsigned MultiLength(bool internal = false);
    // Replaces a string (the count appends); then writes the whole block.
    void MultiSetAt(int index, const std::string& text);
    void MultiAdd(const std::string& text);
    void MultiRemoveAt(int index);
    void MultiClear();

    // The value as text in the entry's buffer.
    explicit operator char*();
    explicit operator unsigned long();
    explicit operator unsigned int();
    explicit operator int();
    explicit operator bool();
    explicit operator double();
    explicit operator std::int64_t();
    explicit operator std::string();
    explicit operator tagPOINT();
    explicit operator tagRECT();

    bool IsString() const { return m_type == kString; }
    bool IsDWORD() const { return m_type == kDword; }
    bool IsBinary() const { return m_type == kBinary; }
    bool IsMultiString() const { return m_type == kMultiString; }
    bool IsStored() const { return m_stored; }
    bool Convertible() const { return m_convertible; }

    // Deletes the value from the key; the entry stays in the cache.
    bool Delete();
    // Makes the empty text buffer when missing.
    void ForceStr();
    void SetOwner(CRegistry* owner);
    void InitData(CRegistry* owner);

    const std::optional<std::string>& GetName() const { return m_name; }

private:
    friend class CRegistry;

    // Stores the text in the cache (at most kTextSize - 1 characters).
    void cacheText(const std::string& text);
    std::string text() const;
    void assignText(const std::string& text);
    // The write rule: the value goes to the key unless values are loading.
    void write(const std::string& data);
    void writeMulti();
    // The read rule: in no-cache mode the key is read again first.
    void reread();
    std::string block() const;

    std::optional<std::string> m_name;
    int m_type = kNone;
    CRegistry* m_owner = nullptr;
    bool m_convertible = true;
    bool m_stored = false;
    std::uint32_t m_number = 0;
    std::vector<char> m_text;
    std::vector<unsigned char> m_bytes;
    std::vector<std::string> m_strings;
};

// One registry key given by a root and a path, with a cache of its values.
class CRegistry {
public:
    explicit CRegistry(std::uint32_t flags = REG_CREATE);
    virtual ~CRegistry();
    CRegistry(const CRegistry&) = delete;
    CRegistry& operator=(const CRegistry&) = delete;

    // Opens the key (making it with the create bit) and reads its values.
    bool Open(const std::string& path, HKEY root, std::uint32_t access = KEY_ALL_ACCESS, bool autoOpening = false);
    bool AutoOpen(std::uint32_t access);
    void Close();
    void AutoClose();
    // Reads every value of the key into the entries.
    bool Refresh();
    // The entry of that name (without regard to case), made when missing.
    CRegEntry& operator[](const std::string& name);
    int Count() const;
    // Throws std::out_of_range for an index not below Count.
    CRegEntry* GetAt(unsigned index);
    // Deletes the key with its subkeys, then closes; the entries stay.
    void DeleteKey();
    bool SubKeyExists(const std::string& name);
    static bool KeyExists(const std::string& path, HKEY root);

    std::uint32_t GetFlags() const { return m_flags; }
    bool IsOpen() const { return m_key != nullptr; }

private:
    friend class CRegEntry;

    void InitData();

    std::unique_ptr<RegistryKeyHandle> m_key;
    std::uint32_t m_flags;
    HKEY m_root = nullptr;
    std::optional<std::string> m_path;
    std::vector<std::unique_ptr<CRegEntry>> m_entries;
};
