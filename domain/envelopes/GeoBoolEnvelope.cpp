// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/envelopes/GeoBoolEnvelope.h"

#include "domain/envelopes/GeoEnvelopesSet.h"

#include <memory>

namespace {

// Compares plain ranges, so the result does not depend on the locale and bytes outside ASCII count
// as neither letter nor digit.
bool isAsciiLetterOrDigit(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The whole-word test's name characters.
bool isNameCharacter(char c)
{
    return isAsciiLetterOrDigit(c) || c == '_' || c == '\\';
}

// The replacement's delimiters: anything a set name cannot hold.
bool isDelimiter(char c)
{
    return !(isAsciiLetterOrDigit(c) || c == '_' || c == '/');
}

} // namespace

// The envelope holds no outline of its own: its formula names other envelopes of the master set,
// and they are looked up there at each query.
GeoBoolEnvelope::GeoBoolEnvelope()
    : m_master(GeoEnvelopesSet::getMaster(nullptr))
{
    m_type = GEO_TYPE_BOOL_ENVELOPE;
}

// Memberwise, so a copy looks up its operands in the same master set until setMaster points it
// elsewhere, as invertBoolXY does.
GeoBoolEnvelope::GeoBoolEnvelope(const GeoBoolEnvelope& other) = default;

GeoBoolEnvelope& GeoBoolEnvelope::operator=(const GeoBoolEnvelope& other) = default;

GeoBoolEnvelope::~GeoBoolEnvelope() = default;

GeoStream* GeoBoolEnvelope::createInstance() const
{
    return new GeoBoolEnvelope();
}

void GeoBoolEnvelope::serialize(std::iostream* stream, bool reading, bool framed)
{
    std::int32_t length = 0;
    const std::int64_t start = serializeStart(stream, reading, framed, length);
    XmlHeader(stream, "GeoBoolEnvelope", reading);
    GeoEnvelope::serialize(stream, reading, framed);
    inout(stream, m_formula, "formula", reading);
    inout(stream, m_keyFormula, "keyformula", reading);
    XmlFooter(stream, "GeoBoolEnvelope", reading);
    setIsModified(false);
    serializeEnd(stream, reading, framed, start, length);
}

// Tests the name or key of each envelope in the set as a whole word of the text, instead of
// parsing the text. The indices therefore come in set order, once per envelope however often the
// formula repeats it, and hold only while the set keeps its order.
std::vector<std::int32_t> GeoBoolEnvelope::operandIndices(const std::string& text, bool byKey)
{
    std::vector<std::int32_t> indices;
    if (!m_master)
        return indices;
    for (std::int32_t i = 0; i < m_master->size(); ++i) {
        // Boolean envelopes are not operands, so a formula cannot reach itself, directly or
        // through another one, and crossByYZ cannot recurse through such a loop.
        if (m_master->getEnvelopeType(i) == GEO_TYPE_BOOL_ENVELOPE)
            continue;
        const std::string word = byKey ? m_master->geKeyByIndex(i) : m_master->getNameByIndex(i);
        if (depandOf(word, text))
            indices.push_back(i);
    }
    return indices;
}

std::vector<double> GeoBoolEnvelope::compute(double const& y, double const& z, std::string* error)
{
    std::string local;
    std::string& message = error ? *error : local;
    // An empty message is how the callers recognise success, so text left from an earlier call
    // must go first.
    message.clear();
    // Without a master set there is nothing to combine, and nothing wrong.
    if (!m_master)
        return {};
    // The values belong to one line (y, z), so the operands are registered afresh for each call.
    m_parser.clearAll();
    for (const std::int32_t i : operandIndices(m_formula, false)) {
        GeoEnvelope* operand = m_master->getEnvelope(i);
        // An operand that cannot be fetched still gets its name registered, with no crossings.
        m_parser.addVariable(m_master->getNameByIndex(i), operand ? operand->crossByYZ(y, z) : std::vector<double>());
    }
    m_parser.setExpression(m_formula);
    std::vector<double> result = m_parser.compute(&message);
    if (!message.empty())
        result.clear();
    return result;
}

std::vector<double> GeoBoolEnvelope::crossByYZ(double const& y, double const& z)
{
    std::string error;
    std::vector<double> result = compute(y, z, &error);
    // Crossings come in pairs, entry then exit. An odd count leaves an interval open, so the line
    // is taken to miss the solid.
    if (result.size() % 2 != 0)
        result.clear();
    return result;
}

// Gives the hull of the operands' boxes, whatever the formula does with them: x ranges 0 to 10 and
// 5 to 20 give 0 to 20, even if only the overlap is kept. Without operands it writes zeros and
// still returns true.
bool GeoBoolEnvelope::getBox(double* xmin, double* xmax, double* ymin, double* ymax, double* zmin, double* zmax)
{
    double box[6] = {0, 0, 0, 0, 0, 0};
    bool first = true;
    for (const std::int32_t i : getIndexDependences()) {
        GeoEnvelope* operand = m_master->getEnvelope(i);
        double b[6];
        if (!operand || !operand->getBox(&b[0], &b[1], &b[2], &b[3], &b[4], &b[5]))
            continue;
        for (int axis = 0; axis < 3; ++axis) {
            // The first box is taken as it is. Compared with the initial zeros, an operand from x
            // = 100 to 200 would give 0 to 200.
            if (first || b[2 * axis] < box[2 * axis])
                box[2 * axis] = b[2 * axis];
            if (first || b[2 * axis + 1] > box[2 * axis + 1])
                box[2 * axis + 1] = b[2 * axis + 1];
        }
        first = false;
    }
    double* out[6] = {xmin, xmax, ymin, ymax, zmin, zmax};
    for (int c = 0; c < 6; ++c)
        if (out[c])
            *out[c] = box[c];
    return true;
}

bool GeoBoolEnvelope::setFormula(std::string formula, std::string* error)
{
    std::string local;
    std::string& message = error ? *error : local;
    setIsModified(true);
    const std::string previous = m_formula;
    m_formula = std::move(formula);
    // A trial run at (0, 0) checks the formula; its crossings are not used. The new text must
    // already be in m_formula, since compute reads it there, and an error puts the previous text
    // back. Without a master set, any text is accepted.
    compute(0.0, 0.0, &message);
    if (!message.empty()) {
        m_formula = previous;
        return false;
    }
    if (m_formula != previous) {
        // The solid is another one: runs, fractions and volume cached by
        // the envelope base no longer hold.
        invalidateCaches();
        if (m_master)
            m_master->OnBoolChange(this);
    }
    return true;
}

bool GeoBoolEnvelope::depandOf(std::string name)
{
    return depandOf(name, m_formula);
}

bool GeoBoolEnvelope::depandOf(const std::string& name, const std::string& text)
{
    if (name.empty())
        return false;
    // The search resumes one character on, so a rejected hit does not hide a later one. For "ore"
    // in "ore2+ore", the hit at 0 fails on the '2' and the hit at 5 counts.
    for (std::size_t p = text.find(name); p != std::string::npos; p = text.find(name, p + 1)) {
        const std::size_t end = p + name.size();
        const bool freeAfter = end >= text.size() || !isNameCharacter(text[end]);
        const bool freeBefore = p == 0 || !isNameCharacter(text[p - 1]);
        if (freeAfter && freeBefore)
            return true;
    }
    return false;
}

void GeoBoolEnvelope::rename(std::string oldName, std::string newName)
{
    rename(oldName, newName, &m_formula);
}

void GeoBoolEnvelope::rename(const std::string& oldName, const std::string& newName, std::string* text)
{
    setIsModified(true);
    if (oldName.empty() || !text)
        return;
    for (std::size_t p = text->find(oldName); p != std::string::npos; p = text->find(oldName, p + 1)) {
        const std::size_t end = p + oldName.size();
        // The ends of the text count as blanks, hence as delimiters. Renaming "ore" to "vein" in
        // "ore-ore2" gives "vein-ore2".
        const char before = p == 0 ? ' ' : (*text)[p - 1];
        const char after = end >= text->size() ? ' ' : (*text)[end];
        if (isDelimiter(before) && isDelimiter(after))
            text->replace(p, oldName.size(), newName);
    }
}

std::vector<std::string> GeoBoolEnvelope::getDependences()
{
    std::vector<std::string> names;
    for (const std::int32_t i : operandIndices(m_formula, false))
        names.push_back(m_master->getNameByIndex(i));
    return names;
}

std::vector<std::string> GeoBoolEnvelope::getKeyDependences()
{
    std::vector<std::string> keys;
    for (const std::int32_t i : operandIndices(m_keyFormula, true))
        keys.push_back(m_master->geKeyByIndex(i));
    return keys;
}

std::vector<std::int32_t> GeoBoolEnvelope::getIndexDependences()
{
    return operandIndices(m_formula, false);
}

// Works on a copy, so the formula with names stays as it is while its names are replaced by keys.
// Without a master set the key formula is the same text.
void GeoBoolEnvelope::assignKeyByName()
{
    std::string text = m_formula;
    if (m_master)
        for (const std::string& name : getDependences())
            rename(name, m_master->getKeyByName(name), &text);
    m_keyFormula = text;
    setIsModified(true);
}

void GeoBoolEnvelope::assignNameByKey()
{
    // With no key formula stored, the formula with names must survive.
    if (m_keyFormula.empty())
        return;
    std::string text = m_keyFormula;
    if (m_master)
        for (const std::string& key : getKeyDependences())
            rename(key, m_master->getNameByKey(key), &text);
    m_formula = text;
    setIsModified(true);
}

GeoEnvelopesSet* GeoBoolEnvelope::invertBoolXY()
{
    auto mirror = std::make_unique<GeoEnvelopesSet>();
    if (m_master) {
        const std::vector<std::int32_t> indices = getIndexDependences();
        // Counts down with an unsigned index: the test comes before the decrement, so an empty
        // list ends at once.
        for (auto i = indices.size(); i-- > 0;) {
            GeoEnvelope* operand = m_master->getEnvelope(indices[i]);
            GeoEnvelope* mirrored = operand ? operand->invertXY() : nullptr;
            std::string name = m_master->getNameByIndex(indices[i]);
            if (mirrored)
                mirror->add(mirrored, std::string(), &name, std::string(), std::string(), std::string());
        }
    }
    auto* copy = dynamic_cast<GeoBoolEnvelope*>(clone());
    if (copy) {
        // The mirrored operands keep their names, so the copied formula resolves against them once
        // the copy looks into the new set.
        copy->setMaster(mirror.get());
        std::string name = m_master ? m_master->getNameByIndex(m_master->indexOf(this)) : std::string();
        mirror->add(copy, std::string(), &name, std::string(), std::string(), std::string());
    }
    // Ownership of the new set passes to the caller.
    return mirror.release();
}

// The mesh depends on the grid given: it is not joined from the operands' own faces.
GeoFacesEnvelope* GeoBoolEnvelope::createFaces(GeoBlocksGrid grid)
{
    return getBlockLimitsEnvelope(grid, nullptr);
}
