// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "flatfile/CorvaneDomainFramework.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace platform {
class CArchive;
}

// Serial modes of every framework object.
inline constexpr std::int32_t GEO_SERIAL_BINARY = 0; // raw little-endian numbers, strings as lines
inline constexpr std::int32_t GEO_SERIAL_TEXT = 1;   // decimal numbers each followed by a blank
inline constexpr std::int32_t GEO_SERIAL_TAGGED = 2; // every field as opening tag, value, closing tag

// The serialisable base of every framework object. A class writes and reads
// all its persistent fields through serialize(); the same operation serves
// files, strings, MFC archives, copies and comparisons.
//
// serialize() of a class follows one pattern:
//     int32_t length = 0;
//     int64_t start = serializeStart(s, reading, framed, length);
//     XmlHeader(s, "ClassName", reading);
//     Base::serialize(s, reading, framed);
//     inout(s, m_field, "field", reading); ...
//     XmlFooter(s, "ClassName", reading);
//     serializeEnd(s, reading, framed, start, length);
class GeoStream : public CorvaneDomainFramework {
public:
    GeoStream();
    GeoStream(const GeoStream& other);
    GeoStream& operator=(const GeoStream& other);
    virtual ~GeoStream();

    // Classes that own framework objects pass the mode on to them.
    virtual void setSerialMode(std::int32_t mode);
    virtual GeoStream* createInstance() const = 0;
    // Ignores the type code; containers of mixed element classes override it.
    virtual GeoStream* createInstance(std::int32_t type) const;
    virtual void serialize(std::iostream* stream, bool reading, bool framed) = 0;
    virtual std::int32_t getSerialMode() const;
    // Copies every serialised field into target through a binary round trip;
    // target ends in this object's mode.
    virtual void copyTo(GeoStream* target) const;
    // Compares this object, in mode 0, with other in its current mode.
    virtual bool equals(const GeoStream& other) const;

    // A new object of the same class filled by copyTo; the caller owns it.
    virtual GeoStream* clone() const;

    // The object's unframed serialisation in its current mode.
    std::string getStream();
    // Reads the object, unframed, in its current mode.
    void setStream(const std::string& text);

    // Stores or loads the object in an MFC archive: a 32-bit byte count, then
    // the bytes of getStream(). The mode at loading must be the mode stored.
    // Archive errors pass out as platform::CArchiveException.
    void Serialize(platform::CArchive& ar);

    // Writes the object to a file (through a temporary file renamed over the
    // target). In mode 2 the header text, when given, comes first on its own
    // line. False when the file could not be written.
    bool saveToFile(const char* path, const char* header = nullptr, bool framed = false);
    // Reads the object from a file; in mode 2 skipLines lines are skipped
    // first. False when the file could not be opened or the stream ran short
    // (a field cut before its blank or line feed) or failed; the object then
    // keeps what it held.
    bool loadFromFile(const char* path, std::int32_t skipLines = 0, bool framed = false);

    // Field helpers for serialize(). Every integer travels as a signed 32-bit
    // number and every floating-point number as a double.
    void inout(std::iostream* stream, std::int32_t& value, std::string_view tag, bool reading);
    void inout(std::iostream* stream, long& value, std::string_view tag, bool reading);
    void inout(std::iostream* stream, std::uint32_t& value, std::string_view tag, bool reading);
    void inout(std::iostream* stream, std::int16_t& value, std::string_view tag, bool reading);
    void inout(std::iostream* stream, unsigned char& value, std::string_view tag, bool reading);
    void inout(std::iostream* stream, double& value, std::string_view tag, bool reading);
    void inout(std::iostream* stream, float& value, std::string_view tag, bool reading);
    void inout(std::iostream* stream, bool& value, std::string_view tag, bool reading);
    void inout(std::iostream* stream, char& value, std::string_view tag, bool reading);
    void inout(std::iostream* stream, std::string& value, std::string_view tag, bool reading);

    // Mode 2 only: the header or footer line of an object (read and discarded
    // when reading).
    void XmlHeader(std::iostream* stream, std::string_view name, bool reading);
    void XmlFooter(std::iostream* stream, std::string_view name, bool reading);

    // Frame of an object in modes 0 and 1: returns the frame's start position;
    // writes the placeholder line, or reads the stored length into length.
    std::int64_t serializeStart(std::iostream* stream, bool reading, bool framed, std::int32_t& length);
    std::int64_t serializeStart(std::iostream* stream, bool reading, bool framed, long& length);
    // Writing stores the length over the placeholder; reading skips the
    // fields of the frame that were not read.
    void serializeEnd(std::iostream* stream, bool reading, bool framed, std::int64_t start,
                      std::int64_t length);

    // The text without the characters of set at its right end, then its left end.
    static std::string trimString(const std::string& text, const std::string& set);

protected:
    std::int32_t m_serialMode = GEO_SERIAL_BINARY;

    // Stream position for frames: get position when reading, put position
    // when writing; a stream without a position counts as 0.
    static std::int64_t getStreamPosition(std::iostream* stream, bool reading);
    static void readStreamBytes(std::iostream* stream, std::int64_t count);
    // Takes the next character that is not a blank or a line end; at the end
    // of the stream the result is EOF and the stream has failed.
    static int readNonBlank(std::istream& stream);
    // Sets both objects to mode 0 and reads target from source's unframed
    // binary stream; both stay in mode 0.
    static void copyThroughBinary(GeoStream* source, GeoStream* target);

private:
    template <typename T>
    void inoutAsLong(std::iostream* stream, T& value, std::string_view tag, bool reading);
    void putLong(std::iostream* stream, std::int32_t value, std::string_view tag);
    void getLong(std::iostream* stream, std::int32_t& value);
    void putDouble(std::iostream* stream, double value, std::string_view tag);
    void getDouble(std::iostream* stream, double& value);
    void putBool(std::iostream* stream, bool value, std::string_view tag);
    void getBool(std::iostream* stream, bool& value);
    void putChar(std::iostream* stream, char value, std::string_view tag);
    void getChar(std::iostream* stream, char& value);
    void putString(std::iostream* stream, const std::string& value, std::string_view tag);
    void getString(std::iostream* stream, std::string& value);
    void putHeader(std::iostream* stream, std::string_view name);
    void putFooter(std::iostream* stream, std::string_view name);
    void getXML(std::iostream* stream);
};
