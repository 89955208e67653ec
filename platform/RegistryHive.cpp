// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/RegistryHive.h"

#include "SettingsFile.h"

#include <QByteArray>
#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <cctype>
#include <memory>

namespace platform {

namespace {

// Marks a key that exists even without values.
const QString kKeyMarker = QStringLiteral("%key");
// The key's unnamed (default) value.
const QString kDefaultValue = QStringLiteral("%default");

// A key or value name as a settings key: "/" and "\" separate groups there,
// so they are escaped, and "%" with them so that the escapes stay apart
// from the two reserved names above.
QString escape(const std::string& name)
{
    QString out;
    // One pass over the original characters, so the "%" of an inserted escape is not escaped
    // again: "50%/a" becomes "50%25%2Fa". A name spelled "%key" becomes "%25key" and cannot
    // collide with the marker.
    for (const QChar c : QString::fromStdString(name)) {
        if (c == QLatin1Char('%'))
            out += QStringLiteral("%25");
        else if (c == QLatin1Char('/'))
            out += QStringLiteral("%2F");
        else if (c == QLatin1Char('\\'))
            out += QStringLiteral("%5C");
        else
            out += c;
    }
    return out;
}

std::string unescape(const QString& key)
{
    QString out = key;
    out.replace(QStringLiteral("%2F"), QStringLiteral("/"));
    out.replace(QStringLiteral("%5C"), QStringLiteral("\\"));
    // "%25" must come last. The name "%2F" is stored as "%252F"; undoing "%25" first would leave
    // "%2F", which would then turn into "/".
    out.replace(QStringLiteral("%25"), QStringLiteral("%"));
    return out.toStdString();
}

QString valueKey(const std::string& name)
{
    return name.empty() ? kDefaultValue : escape(name);
}

// Empty parts are dropped, so "\A\\B\" gives "A" and "B". An empty path gives an empty list, which
// stands for the root itself.
std::vector<std::string> parts(const std::string& path)
{
    std::vector<std::string> out;
    std::string part;
    for (const char c : path) {
        if (c == '\\') {
            if (!part.empty())
                out.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty())
        out.push_back(part);
    return out;
}

// The root's file for reading; nothing read through it is ever written.
std::unique_ptr<QSettings> open(const std::string& root)
{
    const std::filesystem::path path = RegistryHive::file(root);
    return std::make_unique<QSettings>(QString::fromStdString(path.string()), QSettings::IniFormat);
}

// The root's file for a change, written whole through the safe writer.
std::unique_ptr<SettingsFile> openForChange(const std::string& root)
{
    return std::make_unique<SettingsFile>(RegistryHive::file(root));
}

// The settings key of a value in the current group: the stored spelling of
// the name found without regard to case; empty when there is none.
QString storedValueKey(QSettings& settings, const std::string& name)
{
    if (name.empty())
        return settings.contains(kDefaultValue) ? kDefaultValue : QString();
    // The reserved names are passed over because unescape() leaves "%key" as it is: a search for a
    // value really named "%key", stored as "%25key", would otherwise hit the marker.
    for (const QString& existing : settings.childKeys())
        if (existing != kKeyMarker && existing != kDefaultValue && RegistryHive::sameName(unescape(existing), name))
            return existing;
    return {};
}

// The stored group of a key path; missing parts keep the spelling given
// (and make found false).
QString resolve(QSettings& settings, const std::string& path, bool* found)
{
    *found = true;
    QString group;
    for (const std::string& part : parts(path)) {
        // Each level is opened by its full path so far and closed again, so the lookup leaves the
        // settings in the group they were in. Below a missing part the list of children is empty,
        // and the remaining parts keep the given spelling too: "software\new" with only "Software"
        // stored gives "Software/new".
        settings.beginGroup(group);
        const QStringList children = settings.childGroups();
        settings.endGroup();
        QString match;
        for (const QString& child : children)
            if (RegistryHive::sameName(unescape(child), part))
                match = child;
        if (match.isEmpty()) {
            *found = false;
            match = escape(part);
        }
        group = group.isEmpty() ? match : group + QLatin1Char('/') + match;
    }
    return group;
}

// Builds the group without looking into the file, so the path must already have the stored
// spelling, as findKey() and createKey() report it.
QString storedGroup(const std::string& storedPath)
{
    QString group;
    for (const std::string& part : parts(storedPath))
        group = group.isEmpty() ? escape(part) : group + QLatin1Char('/') + escape(part);
    return group;
}

std::string storedPathOf(const QString& group)
{
    std::string out;
    // Split first and unescape afterwards: a "/" inside a name is still "%2F" here and is not
    // taken for a separator.
    for (const QString& part : group.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (!out.empty())
            out += '\\';
        out += unescape(part);
    }
    return out;
}

// The stored text is the type number, a colon and the data. Type 1 stays readable text; the other
// types are written as hex, which keeps every byte, zeros included: type 4 with the bytes 1, 0, 0,
// 0 becomes "4:01000000".
QString encode(const RegistryHive::Value& value)
{
    QString data;
    if (value.type == 1)
        data = QString::fromStdString(value.data);
    else
        data = QString::fromLatin1(QByteArray(value.data.data(), static_cast<qsizetype>(value.data.size())).toHex());
    return QString::number(value.type) + QLatin1Char(':') + data;
}

bool decode(const QString& text, RegistryHive::Value* value)
{
    // Only the first colon separates, so text data may contain more of them: "1:a:b" is type 1
    // with "a:b". A colon in first place means there is no type number.
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon < 1)
        return false;
    bool ok = false;
    const int type = text.left(colon).toInt(&ok);
    if (!ok || (type != 1 && type != 3 && type != 4 && type != 7))
        return false;
    const QString data = text.mid(colon + 1);
    // Set before the data is checked, so after a false return the value may be half changed and
    // must be dropped.
    value->type = type;
    if (type == 1) {
        value->data = data.toStdString();
        return true;
    }
    const QByteArray hex = data.toLatin1();
    // fromHex() skips characters that are not hex digits instead of failing, so damaged data has
    // to be found before the conversion.
    for (const char c : hex)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    if (hex.size() % 2)
        return false;
    const QByteArray bytes = QByteArray::fromHex(hex);
    if (type == 4 && bytes.size() != 4)
        return false;
    value->data.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return true;
}

} // namespace

std::filesystem::path RegistryHive::file(const std::string& root)
{
    const std::string config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString();
    return std::filesystem::path(config) / "Quarrix" / "registry" / (root + ".ini");
}

bool RegistryHive::sameName(const std::string& a, const std::string& b)
{
    // Compared as Unicode text rather than bytes, so letters beyond ASCII match without regard to
    // case as well.
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

bool RegistryHive::findKey(const std::string& root, const std::string& path, std::string* stored)
{
    const auto settings = open(root);
    bool found = false;
    const QString group = resolve(*settings, path, &found);
    // The caller's string is written only when the key exists, and may be null when just the
    // existence matters.
    if (found && stored)
        *stored = storedPathOf(group);
    return found;
}

bool RegistryHive::createKey(const std::string& root, const std::string& path, std::string* stored)
{
    const auto file = openForChange(root);
    QSettings* const settings = &file->settings();
    bool found = false;
    const QString group = resolve(*settings, path, &found);
    // Filled in for a new key as well: parts that exist get their stored spelling, new ones the
    // spelling given. This happens before the save, so it says nothing about success.
    if (stored)
        *stored = storedPathOf(group);
    if (found)
        return true;
    // Every part of the path is marked, so that parents exist on their own.
    QString prefix;
    // For "A\B" this writes "A/%key" and "A/B/%key". A settings group exists only through the
    // entries in it, so a key without values would vanish without its marker.
    for (const QString& part : group.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        prefix = prefix.isEmpty() ? part : prefix + QLatin1Char('/') + part;
        settings->setValue(prefix + QLatin1Char('/') + kKeyMarker, QString());
    }
    return file->save();
}

bool RegistryHive::values(const std::string& root, const std::string& storedPath, std::vector<Value>* out)
{
    const auto settings = open(root);
    bool found = false;
    // Only the found flag matters here. A missing group would simply list no entries, which could
    // not be told from a key without values.
    resolve(*settings, storedPath, &found);
    if (!found)
        return false;
    // The caller's list changes only with a key that was found.
    std::vector<Value> collected;
    settings->beginGroup(storedGroup(storedPath));
    for (const QString& key : settings->childKeys()) {
        if (key == kKeyMarker)
            continue;
        Value value;
        value.name = key == kDefaultValue ? std::string() : unescape(key);
        // An entry that does not decode is left out of the list, and the call still succeeds with
        // the others.
        if (decode(settings->value(key).toString(), &value))
            collected.push_back(value);
    }
    settings->endGroup();
    *out = std::move(collected);
    return true;
}

bool RegistryHive::setValue(const std::string& root, const std::string& storedPath, const Value& value)
{
    const auto file = openForChange(root);
    QSettings* const settings = &file->settings();
    settings->beginGroup(storedGroup(storedPath));
    // An existing value is overwritten under its stored spelling: setting "name" when "Name" is
    // there updates "Name" instead of adding a second value that differs only in case.
    QString key = storedValueKey(*settings, value.name);
    if (key.isEmpty())
        key = valueKey(value.name);
    settings->setValue(key, encode(value));
    // Marks the key, so it still exists after its last value is deleted.
    settings->setValue(kKeyMarker, QString());
    settings->endGroup();
    return file->save();
}

bool RegistryHive::deleteValue(const std::string& root, const std::string& storedPath, const std::string& name)
{
    const auto file = openForChange(root);
    QSettings* const settings = &file->settings();
    settings->beginGroup(storedGroup(storedPath));
    const QString key = storedValueKey(*settings, name);
    const bool removed = !key.isEmpty();
    if (removed)
        settings->remove(key);
    settings->endGroup();
    // Nothing is saved when no value matched, so false means either that the value was missing or
    // that the save failed.
    return removed && file->save();
}

bool RegistryHive::deleteKey(const std::string& root, const std::string& storedPath)
{
    // An empty path would give an empty group, and QSettings::remove() with an empty name deletes
    // everything in the current group, here the whole root.
    if (parts(storedPath).empty())
        return false;
    const auto file = openForChange(root);
    QSettings* const settings = &file->settings();
    bool found = false;
    resolve(*settings, storedPath, &found);
    if (!found)
        return false;
    // Removing a group takes its values, its marker and all keys below it along.
    settings->remove(storedGroup(storedPath));
    return file->save();
}

bool RegistryHive::subKeys(const std::string& root, const std::string& storedPath, std::vector<std::string>* out)
{
    // Cleared at once, unlike the list in values(). A key that does not exist gives an empty list
    // and true, so callers that need the difference ask findKey().
    out->clear();
    const auto settings = open(root);
    settings->beginGroup(storedGroup(storedPath));
    // Lists direct children only, and keys without values appear too, thanks to their markers.
    for (const QString& child : settings->childGroups())
        out->push_back(unescape(child));
    settings->endGroup();
    return true;
}

} // namespace platform
