// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/envelopes/GeoEnvelopesSetInfo.h"

#include <atomic>

namespace {

// Hands out serials from one shared counter. The atomic increment gives two objects built at the
// same moment on different threads different numbers, and the first one issued is 1.
std::uint64_t nextSerial()
{
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

} // namespace

GeoEnvelopesSetInfo::GeoEnvelopesSetInfo() : serial(nextSerial())
{
    createShema();
}

GeoEnvelopesSetInfo::~GeoEnvelopesSetInfo() = default;

// The order of these calls fixes the position of each field, and getValues and setValues rely on
// the same positions: Extension is 0, R is 3, Name is 9, Type is 12, Density is 15. A field added
// or moved here must be added or moved in both.
void GeoEnvelopesSetInfo::createShema()
{
    addField("Extension", extension);
    addField("Path", path);
    addField("Filename", filename);
    addField("R", red);
    addField("G", green);
    addField("B", blue);
    addField("Display", display);
    addField("Rendering", rendering);
    addField("Transparency", transparency);
    addField("Name", name);
    addField("Comment", comment);
    addField("Key", key);
    addField("Type", type);
    addField("Size", size);
    addField("Timestamp", storedTimeStamp(timeStamp));
    addField("Density", density);
}

void GeoEnvelopesSetInfo::getValues(std::vector<GeoValue>* values)
{
    if (!values)
        return;
    values->clear();
    values->reserve(kFieldCount);
    for (const std::string* text : {&extension, &path, &filename})
        values->emplace_back(*text);
    for (std::int32_t number : {red, green, blue, display, rendering, transparency})
        values->emplace_back(number);
    for (const std::string* text : {&name, &comment, &key})
        values->emplace_back(*text);
    values->emplace_back(type);
    values->emplace_back(size);
    // Goes out in the stored form, which setValues turns back with timeStampFromStored.
    values->emplace_back(storedTimeStamp(timeStamp));
    values->emplace_back(density);
}

// Takes values by position, in the order getValues writes them. A position that is missing or
// holds another type leaves its field as it was: a list of 14 values sets everything up to size
// and keeps the present time stamp and density.
void GeoEnvelopesSetInfo::setValues(std::vector<GeoValue> values)
{
    auto text = [&values](std::size_t i, std::string& field) {
        if (i < values.size() && values[i].isString())
            values[i].getValue(&field);
    };
    auto number = [&values](std::size_t i, std::int32_t& field) {
        if (i < values.size() && values[i].isLong())
            values[i].getValue(&field);
    };
    text(0, extension);
    text(1, path);
    text(2, filename);
    number(3, red);
    number(4, green);
    number(5, blue);
    number(6, display);
    number(7, rendering);
    number(8, transparency);
    text(9, name);
    text(10, comment);
    text(11, key);
    number(12, type);
    number(13, size);
    if (values.size() > 14 && values[14].isLong())
        timeStamp = timeStampFromStored(values[14].longSlot());
    if (values.size() > 15 && values[15].isDouble())
        values[15].getValue(&density);
}
