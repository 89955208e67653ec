// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripthost/parameters/ScriptObject.h"

#include "scripthost/controls/CHtmlMessageBox.h"
#include "scripthost/parameters/CListCtrlExDialog.h"
#include "scripthost/parameters/CListCtrlExPage.h"
#include "scripthost/parameters/CListCtrlExSheet.h"
#include "scripthost/parameters/ParameterTexts.h"

#include <memory>

// Holds a script's parameters, lets the user edit them in a dialog or tabbed sheet, and shows
// message boxes. A property is one index into parallel vectors for its name, label, format, type
// and values; maps keyed by that index hold options, hints, computations and constraints. A
// property must be added before a rule can refer to it, and after the class or category it belongs
// to. For editing, everything is copied into grid controls and their static value store, and the
// values come back only on acceptance. Locale and hooks are static, so all objects share them.
int32_t ScriptObject::m_locale = 0;
// Each of the three hooks may stay null, and its step is then skipped. m_refuse is asked before a
// box or dialog opens, and a true result keeps it from opening.
void (*ScriptObject::m_before)() = nullptr;
void (*ScriptObject::m_after)() = nullptr;
bool (*ScriptObject::m_refuse)() = nullptr;

namespace {

// Calls the hooks around a box or dialog, on every way out; a refused wait
// calls neither.
class UserWait {
public:
    // The answer is kept for the destructor, because asking a second time could give another
    // result and leave m_before without its m_after.
    UserWait() : m_refused(ScriptObject::m_refuse && ScriptObject::m_refuse())
    {
        if (!m_refused && ScriptObject::m_before)
            ScriptObject::m_before();
    }
    ~UserWait()
    {
        if (!m_refused && ScriptObject::m_after)
            ScriptObject::m_after();
    }
    bool refused() const { return m_refused; }
    UserWait(const UserWait&) = delete;
    UserWait& operator=(const UserWait&) = delete;

private:
    const bool m_refused;
};

// Pairs the name of a constant with its value, so that scripts can pass constants as text.
struct NamedValue {
    const char* name;
    int32_t value;
};

// VAL searches this table from the top. A constant without a row here resolves to 0 there.
const NamedValue kNames[] = {
    {"BU_ABORT_RETRY_IGNORE", ScriptObject::BU_ABORT_RETRY_IGNORE},
    {"BU_CANCEL_TRY_CONTINUE", ScriptObject::BU_CANCEL_TRY_CONTINUE},
    {"BU_CONTINUE_ABORT", ScriptObject::BU_CONTINUE_ABORT},
    {"BU_IGNORE_ALL_CANCEL", ScriptObject::BU_IGNORE_ALL_CANCEL},
    {"BU_RETRY_CANCEL", ScriptObject::BU_RETRY_CANCEL},
    {"BU_SKIP_ALL_CANCEL", ScriptObject::BU_SKIP_ALL_CANCEL},
    {"BU_YES_NO", ScriptObject::BU_YES_NO},
    {"BU_YES_NO_CANCEL", ScriptObject::BU_YES_NO_CANCEL},
    {"BU_YES_NO_ALL", ScriptObject::BU_YES_NO_ALL},
    {"BU_YES_NO_ALL_CANCEL", ScriptObject::BU_YES_NO_ALL_CANCEL},
    {"BU_YES_ALL_NO", ScriptObject::BU_YES_ALL_NO},
    {"BU_YES_ALL_NO_CANCEL", ScriptObject::BU_YES_ALL_NO_CANCEL},
    {"BU_YES_ALL_NO_ALL", ScriptObject::BU_YES_ALL_NO_ALL},
    {"BU_YES_ALL_NO_ALL_CANCEL", ScriptObject::BU_YES_ALL_NO_ALL_CANCEL},
    {"BU_OK", ScriptObject::BU_OK},
    {"BU_OK_CANCEL", ScriptObject::BU_OK_CANCEL},
    {"IC_WARNING", ScriptObject::IC_WARNING},
    {"IC_ERROR", ScriptObject::IC_ERROR},
    {"IC_INFORMATION", ScriptObject::IC_INFORMATION},
    {"IC_QUESTION", ScriptObject::IC_QUESTION},
    {"ID_ABORT", ScriptObject::ID_ABORT},
    {"ID_CANCEL", ScriptObject::ID_CANCEL},
    {"ID_CLOSE", ScriptObject::ID_CLOSE},
    {"ID_CONTINUE", ScriptObject::ID_CONTINUE},
    {"ID_IGNORE", ScriptObject::ID_IGNORE},
    {"ID_IGNOREALL", ScriptObject::ID_IGNOREALL},
    {"ID_NO", ScriptObject::ID_NO},
    {"ID_NOTOALL", ScriptObject::ID_NOTOALL},
    {"ID_OK", ScriptObject::ID_OK},
    {"ID_RETRY", ScriptObject::ID_RETRY},
    {"ID_SKIP", ScriptObject::ID_SKIP},
    {"ID_SKIPALL", ScriptObject::ID_SKIPALL},
    {"ID_TRYAGAIN", ScriptObject::ID_TRYAGAIN},
    {"ID_YES", ScriptObject::ID_YES},
    {"ID_YESTOALL", ScriptObject::ID_YESTOALL},
};

} // namespace

ScriptObject::ScriptObject() = default;

// The assignment copies the contents over the freshly initialised members, and the new object
// keeps its own starting reference count.
ScriptObject::ScriptObject(const ScriptObject& other)
{
    *this = other;
}

ScriptObject& ScriptObject::operator=(const ScriptObject& other)
{
    if (this == &other)
        return *this;
    // The count tells how many holders this object has, which does not change when it takes over
    // the contents of another. A new member has to be added to the list below by hand, or copies
    // will lack it.
    const int32_t count = m_refCount;
    m_translations = other.m_translations;
    m_classes = other.m_classes;
    m_classFirst = other.m_classFirst;
    m_classLast = other.m_classLast;
    m_classIndex = other.m_classIndex;
    m_categories = other.m_categories;
    m_categoryFirst = other.m_categoryFirst;
    m_options = other.m_options;
    m_pendingOptions = other.m_pendingOptions;
    m_title = other.m_title;
    m_names = other.m_names;
    m_hints = other.m_hints;
    m_computations = other.m_computations;
    m_errorConstraints = other.m_errorConstraints;
    m_errorMessages = other.m_errorMessages;
    m_warningConstraints = other.m_warningConstraints;
    m_warningMessages = other.m_warningMessages;
    m_enableConstraints = other.m_enableConstraints;
    m_labels = other.m_labels;
    m_formats = other.m_formats;
    m_types = other.m_types;
    m_editable = other.m_editable;
    m_propertyIndex = other.m_propertyIndex;
    m_radioPositions = other.m_radioPositions;
    m_stringValues = other.m_stringValues;
    m_longValues = other.m_longValues;
    m_doubleValues = other.m_doubleValues;
    m_boolValues = other.m_boolValues;
    m_refCount = count;
    return *this;
}

ScriptObject::~ScriptObject() = default;

void ScriptObject::addRef()
{
    ++m_refCount;
}

void ScriptObject::release()
{
    // The object has to come from new, and the caller may not touch it after the release that
    // brings the count to zero.
    if (--m_refCount == 0)
        delete this;
}

// Locale and translation -------------------------------------------------------

void ScriptObject::setLocale(const int32_t& locale)
{
    m_locale = locale;
}

int32_t ScriptObject::getLocale() const
{
    return m_locale;
}

void ScriptObject::addTranslation(const int32_t& locale, const std::string& text, const std::string& translation)
{
    // Tables exist for locales from 1 up, with locale 1 in slot 0. If none exist yet, a first
    // entry for locale 3 makes three tables, two of them empty. Locale 0 stands for the
    // untranslated text and has no table.
    if (locale <= 0)
        return;
    if (m_translations.size() < static_cast<size_t>(locale))
        m_translations.resize(static_cast<size_t>(locale));
    m_translations[static_cast<size_t>(locale - 1)][text] = translation;
}

std::string ScriptObject::translate(const std::string& text) const
{
    // The text itself is returned for locale 0, for a locale without a table and, further down,
    // for a text without an entry. The upper bound is needed because setLocale accepts any number.
    if (m_locale < 1 || static_cast<size_t>(m_locale) > m_translations.size())
        return text;
    const auto& table = m_translations[static_cast<size_t>(m_locale - 1)];
    const auto found = table.find(text);
    return found == table.end() ? text : found->second;
}

std::vector<std::string> ScriptObject::translate(const std::vector<std::string>& texts) const
{
    // Order and length are kept, so a translated label or option stays at the index it had before.
    std::vector<std::string> out;
    out.reserve(texts.size());
    for (const std::string& text : texts)
        out.push_back(translate(text));
    return out;
}

std::map<int32_t, std::string> ScriptObject::translate(const std::map<int32_t, std::string>& texts) const
{
    std::map<int32_t, std::string> out;
    for (const auto& [index, text] : texts)
        out[index] = translate(text);
    return out;
}

std::map<int32_t, std::vector<std::string>> ScriptObject::translate(
    const std::map<int32_t, std::vector<std::string>>& texts) const
{
    std::map<int32_t, std::vector<std::string>> out;
    for (const auto& [index, list] : texts)
        out[index] = translate(list);
    return out;
}

void ScriptObject::translateCaptions(std::map<int32_t, std::string>& captions) const
{
    if (m_locale < 0)
        return;
    // Only the codes in the returned list are overwritten. Locales above 2 are passed as 0 and get
    // English captions, while a negative locale has already left the captions as they were.
    for (const auto& [code, caption] : scriptel::messageBoxCaptions(m_locale > 2 ? 0 : m_locale))
        captions[code] = caption;
}

// Properties ---------------------------------------------------------------

int32_t ScriptObject::indexOf(const std::string& name) const
{
    // The result -1 stands for an unknown name, and callers test for it before they use the index
    // on a vector.
    const auto found = m_propertyIndex.find(name);
    return found == m_propertyIndex.end() ? -1 : found->second;
}

int32_t ScriptObject::createProperty(const std::string& name, const std::string& label, bool editable)
{
    // A name already taken is turned down before anything has changed, so the vectors stay equally
    // long.
    if (m_propertyIndex.count(name))
        return -1;
    const auto index = static_cast<int32_t>(m_names.size());
    // The property joins the class added last. With two properties already present, addClass
    // stores first 2 and last 1, and the next property moves last to 2. Properties added before
    // any class belong to none.
    if (!m_classes.empty())
        m_classLast.back() = index;
    m_propertyIndex[name] = index;
    // From here one slot goes into each per-property vector, whatever the type, so that the same
    // index is valid in all of them. A further vector of this kind has to grow here too.
    m_names.push_back(name);
    m_labels.push_back(label);
    m_editable.push_back(editable);
    m_formats.emplace_back();
    // This is a placeholder that the calling add method replaces with the real letter;
    // getPropertyType answers -1 for it.
    m_types.push_back('?');
    m_stringValues.emplace_back();
    m_longValues.push_back(0);
    m_doubleValues.push_back(0.0);
    m_boolValues.push_back(false);
    return index;
}

bool ScriptObject::addStringProperty(const std::string& name, const std::string& label, const std::string& value,
                                     const bool& editable)
{
    const int32_t index = createProperty(name, label, editable);
    if (index < 0)
        return false;
    m_stringValues[static_cast<size_t>(index)] = value;
    m_types[static_cast<size_t>(index)] = 's';
    return true;
}

bool ScriptObject::addLongProperty(const std::string& name, const std::string& label, const int32_t& value,
                                   const std::string& format, const bool& editable)
{
    // Options collected by addOption turn the next long property into a choice. The format is not
    // passed on in that case.
    if (!m_pendingOptions.empty())
        return addLongOptionProperty(name, label, value, editable);
    const int32_t index = createProperty(name, label, editable);
    if (index < 0)
        return false;
    const auto at = static_cast<size_t>(index);
    m_longValues[at] = value;
    m_formats[at] = format;
    // The format "color" selects a type letter of its own, for which makePage builds no number
    // format.
    m_types[at] = format == "color" ? 'c' : 'l';
    return true;
}

bool ScriptObject::addDoubleProperty(const std::string& name, const std::string& label, const double& value,
                                     const std::string& format, const bool& editable)
{
    const int32_t index = createProperty(name, label, editable);
    if (index < 0)
        return false;
    const auto at = static_cast<size_t>(index);
    m_doubleValues[at] = value;
    m_formats[at] = format;
    m_types[at] = 'd';
    return true;
}

bool ScriptObject::addFloatProperty(const std::string& name, const std::string& label, const float& value,
                                    const std::string& format, const bool& editable)
{
    // Floats have no store of their own and become double properties with letter 'd'.
    return addDoubleProperty(name, label, static_cast<double>(value), format, editable);
}

bool ScriptObject::addBoolRadioProperty(const std::string& name, const std::string& label, const bool& value,
                                        const bool& editable, const int32_t& position)
{
    const int32_t index = createProperty(name, label, editable);
    if (index < 0)
        return false;
    m_boolValues[static_cast<size_t>(index)] = value;
    m_types[static_cast<size_t>(index)] = 'b';
    // Each bool property gets an entry here; addBoolProperty passes -1 as its position.
    m_radioPositions[index] = position;
    return true;
}

bool ScriptObject::addBoolProperty(const std::string& name, const std::string& label, const bool& value,
                                   const bool& editable)
{
    return addBoolRadioProperty(name, label, value, editable, -1);
}

void ScriptObject::addOption(const std::string& text)
{
    // The texts wait for the next long property. A property of another type added in between
    // leaves them waiting.
    m_pendingOptions.push_back(text);
}

bool ScriptObject::addLongOptionProperty(const std::string& name, const std::string& label, const int32_t& value,
                                         const bool& editable)
{
    std::vector<std::string> options;
    // The pending list has to be empty before the call below, because addLongProperty comes back
    // to this method while options are pending. If the name is already taken, the options swapped
    // out here are dropped with the failed call.
    options.swap(m_pendingOptions);
    if (!addLongProperty(name, label, value, std::string(), editable))
        return false;
    // The property just added is the last one, so its index is the count less one. Its letter was
    // set to 'l' and now becomes 'o'.
    const int32_t index = static_cast<int32_t>(m_names.size()) - 1;
    m_options[index] = std::move(options);
    m_types[static_cast<size_t>(index)] = 'o';
    return true;
}

bool ScriptObject::addProperty(const std::string& name, const std::string& label, const std::string& value,
                               bool editable)
{
    return addStringProperty(name, label, value, editable);
}

bool ScriptObject::addProperty(const std::string& name, const std::string& label, int32_t value,
                               const std::string& format, bool editable)
{
    return addLongProperty(name, label, value, format, editable);
}

bool ScriptObject::addProperty(const std::string& name, const std::string& label, double value,
                               const std::string& format, bool editable)
{
    return addDoubleProperty(name, label, value, format, editable);
}

bool ScriptObject::addProperty(const std::string& name, const std::string& label, float value,
                               const std::string& format, bool editable)
{
    return addFloatProperty(name, label, value, format, editable);
}

bool ScriptObject::addProperty(const std::string& name, const std::string& label, bool value, bool editable,
                               int32_t position)
{
    return addBoolRadioProperty(name, label, value, editable, position);
}

bool ScriptObject::addOptionProperty(const std::string& name, const std::string& label, int32_t value,
                                     bool editable)
{
    return addLongOptionProperty(name, label, value, editable);
}

// Classes, categories, title --------------------------------------------------

bool ScriptObject::addClass(const std::string& name)
{
    if (m_classIndex.count(name))
        return false;
    m_classIndex[name] = static_cast<int32_t>(m_classes.size());
    m_classes.push_back(name);
    const auto count = static_cast<int32_t>(m_names.size());
    // The class begins at the index that the next property will get.
    m_classFirst.push_back(count);
    // Below the first index until a property joins the class, so that a
    // class without properties shows an empty page wherever it stands.
    m_classLast.push_back(count - 1);
    return true;
}

bool ScriptObject::addCategory(const std::string& name)
{
    // Unlike class names, category names may repeat. A category begins at the next property to be
    // added, so two added in a row with four properties present both start at 4.
    m_categories.push_back(name);
    m_categoryFirst.push_back(static_cast<int32_t>(m_names.size()));
    return true;
}

void ScriptObject::setTitle(const std::string& title)
{
    m_title = title;
}

// Hints, computations, constraints ------------------------------------------------

void ScriptObject::addHint(const std::string& name, const std::string& text)
{
    // An unknown name is ignored without a report, so the property has to exist first. A second
    // hint for the same property replaces the first.
    const int32_t index = indexOf(name);
    if (index >= 0)
        m_hints[index] = text;
}

void ScriptObject::addComputation(const std::string& name, const std::string& expression)
{
    // Each property keeps one expression, the last one given, unlike the constraints below, which
    // add up.
    const int32_t index = indexOf(name);
    if (index >= 0)
        m_computations[index] = expression;
}

void ScriptObject::addErrorConstraint(const std::string& name, const std::string& expression,
                                      const std::string& message)
{
    const int32_t index = indexOf(name);
    if (index < 0)
        return;
    // Expression and message are appended together, so that entry i of one list belongs to entry i
    // of the other.
    m_errorConstraints[index].push_back(expression);
    m_errorMessages[index].push_back(message);
}

void ScriptObject::addWarningConstraint(const std::string& name, const std::string& expression,
                                        const std::string& message)
{
    const int32_t index = indexOf(name);
    if (index < 0)
        return;
    // The same pairing as for errors, kept in separate lists so that a page can check warnings on
    // their own.
    m_warningConstraints[index].push_back(expression);
    m_warningMessages[index].push_back(message);
}

void ScriptObject::addEnableConstraint(const std::string& name, const std::string& expression)
{
    // Enable constraints also add up for a property, but they carry no message.
    const int32_t index = indexOf(name);
    if (index >= 0)
        m_enableConstraints[index].push_back(expression);
}

// Values by name -----------------------------------------------------------------

bool ScriptObject::getStringProperty(const std::string& name, std::string& value) const
{
    // The getters do not consult the type letter. Asking a long property for its string succeeds
    // and gives its string slot, which starts out empty. With an unknown name the result is false
    // and value keeps its content.
    const int32_t index = indexOf(name);
    if (index < 0)
        return false;
    value = m_stringValues[static_cast<size_t>(index)];
    return true;
}

bool ScriptObject::getLongProperty(const std::string& name, int32_t& value) const
{
    const int32_t index = indexOf(name);
    if (index < 0)
        return false;
    value = m_longValues[static_cast<size_t>(index)];
    return true;
}

bool ScriptObject::getDoubleProperty(const std::string& name, double& value) const
{
    const int32_t index = indexOf(name);
    if (index < 0)
        return false;
    value = m_doubleValues[static_cast<size_t>(index)];
    return true;
}

bool ScriptObject::getFloatProperty(const std::string& name, float& value) const
{
    const int32_t index = indexOf(name);
    if (index < 0)
        return false;
    // The value lives in the double slot and is narrowed on the way out. A float stored through
    // setFloatProperty comes back unchanged, while a double such as 0.1 loses digits.
    value = static_cast<float>(m_doubleValues[static_cast<size_t>(index)]);
    return true;
}

bool ScriptObject::getBoolProperty(const std::string& name, bool& value) const
{
    const int32_t index = indexOf(name);
    if (index < 0)
        return false;
    value = m_boolValues[static_cast<size_t>(index)];
    return true;
}

bool ScriptObject::setStringProperty(const std::string& name, const std::string& value)
{
    const int32_t index = indexOf(name);
    if (index < 0)
        return false;
    // Only the string slot is written; the type letter and the other three value slots stay as
    // they are. The other setters work the same way on their own slot.
    m_stringValues[static_cast<size_t>(index)] = value;
    return true;
}

bool ScriptObject::setLongProperty(const std::string& name, const int32_t& value)
{
    const int32_t index = indexOf(name);
    if (index < 0)
        return false;
    m_longValues[static_cast<size_t>(index)] = value;
    return true;
}

bool ScriptObject::setDoubleProperty(const std::string& name, const double& value)
{
    const int32_t index = indexOf(name);
    if (index < 0)
        return false;
    m_doubleValues[static_cast<size_t>(index)] = value;
    return true;
}

bool ScriptObject::setFloatProperty(const std::string& name, const float& value)
{
    // Widening to double is exact, so the double setter can do the work, and both types share one
    // slot.
    return setDoubleProperty(name, static_cast<double>(value));
}

bool ScriptObject::setBoolProperty(const std::string& name, const bool& value)
{
    const int32_t index = indexOf(name);
    if (index < 0)
        return false;
    m_boolValues[static_cast<size_t>(index)] = value;
    return true;
}

bool ScriptObject::getProperty(const std::string& name, std::string* value) const
{
    // The null test comes first, so a null pointer gives false without being followed. The
    // overloads for the other types do the same.
    return value && getStringProperty(name, *value);
}

bool ScriptObject::getProperty(const std::string& name, int32_t* value) const
{
    return value && getLongProperty(name, *value);
}

bool ScriptObject::getProperty(const std::string& name, double* value) const
{
    return value && getDoubleProperty(name, *value);
}

bool ScriptObject::getProperty(const std::string& name, float* value) const
{
    return value && getFloatProperty(name, *value);
}

bool ScriptObject::getProperty(const std::string& name, bool* value) const
{
    return value && getBoolProperty(name, *value);
}

bool ScriptObject::setProperty(const std::string& name, const std::string& value)
{
    return setStringProperty(name, value);
}

bool ScriptObject::setProperty(const std::string& name, int32_t value)
{
    return setLongProperty(name, value);
}

bool ScriptObject::setProperty(const std::string& name, double value)
{
    return setDoubleProperty(name, value);
}

bool ScriptObject::setProperty(const std::string& name, float value)
{
    return setFloatProperty(name, value);
}

bool ScriptObject::setProperty(const std::string& name, bool value)
{
    return setBoolProperty(name, value);
}

// Enumeration --------------------------------------------------------------------

int32_t ScriptObject::getPropertiesCount() const
{
    return static_cast<int32_t>(m_names.size());
}

std::string ScriptObject::getPropertyName(int32_t index) const
{
    // An index outside the list gives an empty string, so a loop should be bounded by
    // getPropertiesCount and not by the result.
    if (index < 0 || static_cast<size_t>(index) >= m_names.size())
        return std::string();
    return m_names[static_cast<size_t>(index)];
}

void ScriptObject::getPropertyName(int32_t index, std::string* name) const
{
    if (name)
        *name = getPropertyName(index);
}

char ScriptObject::typeLetter(int32_t index) const
{
    // The result 0 marks an index outside the list, which getPropertyType turns into -1.
    if (index < 0 || static_cast<size_t>(index) >= m_types.size())
        return 0;
    return m_types[static_cast<size_t>(index)];
}

int32_t ScriptObject::getPropertyType(const int32_t& index) const
{
    // Plain, colour and option properties all keep their value in the long slot and therefore
    // share the answer 0. A caller can use the answer to pick the matching getter.
    switch (typeLetter(index)) {
    case 'l':
    case 'c':
    case 'o': return 0;
    case 'd': return 1;
    case 'b': return 2;
    case 's': return 3;
    default: return -1;
    }
}

int32_t ScriptObject::getPropertyTypeByName(const std::string& name) const
{
    const int32_t index = indexOf(name);
    return index < 0 ? -1 : getPropertyType(index);
}

// Message boxes ----------------------------------------------------------------------

int32_t ScriptObject::VAL(const std::string& name) const
{
    // The whole name has to match, including case. An unknown name gives 0, for which buttonStyle
    // falls back to OK alone.
    for (const NamedValue& entry : kNames)
        if (name == entry.name)
            return entry.value;
    return 0;
}

uint32_t ScriptObject::buttonStyle(int32_t buttons)
{
    // The table is indexed by the button constant less one: constant 1 takes the first entry, 2,
    // and constant 16 the last, 1. Its order therefore has to follow the numbering of the BU_
    // constants.
    static const uint32_t styles[] = {2,          6,          7,          9,          5,          8,
                                      4,          3,          0x10000004, 0x10000003, 0x08000004, 0x08000003,
                                      0x18000004, 0x18000003, 0,          1};
    if (buttons < 1 || buttons > 16)
        return 0; // OK alone
    return styles[buttons - 1];
}

int32_t ScriptObject::answerCode(int32_t boxAnswer)
{
    // Turns the answer of the box into the ID_ constant that scripts compare with. A code without
    // a case counts as cancel.
    switch (boxAnswer) {
    case scriptel::kButtonOk: return ID_OK;
    case scriptel::kButtonCancel: return ID_CANCEL;
    case scriptel::kButtonAbort: return ID_ABORT;
    case scriptel::kButtonRetry: return ID_RETRY;
    case scriptel::kButtonIgnore: return ID_IGNORE;
    case scriptel::kButtonYes: return ID_YES;
    case scriptel::kButtonNo: return ID_NO;
    case 8: return ID_CLOSE;
    case scriptel::kButtonTryAgain: return ID_TRYAGAIN;
    case scriptel::kButtonContinue: return ID_CONTINUE;
    case scriptel::kButtonSkip: return ID_SKIP;
    case scriptel::kButtonSkipAll: return ID_SKIPALL;
    case scriptel::kButtonIgnoreAll: return ID_IGNOREALL;
    case scriptel::kButtonYesToAll: return ID_YESTOALL;
    case scriptel::kButtonNoToAll: return ID_NOTOALL;
    default: return ID_CANCEL;
    }
}

int32_t ScriptObject::messageBox(const std::string& caption, const std::string& text, int32_t buttons,
                                 int32_t icon, const std::string& extra)
{
    // Declared before the box, so that it is destroyed after it and m_after runs once the box
    // object is gone.
    UserWait wait;
    if (wait.refused())
        return ID_CANCEL;
    // Buttons, icon and behaviour flags are combined by OR into one word. An icon value without a
    // case adds no icon flag.
    uint32_t style = buttonStyle(buttons);
    switch (icon) {
    case IC_WARNING: style |= scriptel::kStyleIconWarning; break;
    case IC_ERROR: style |= scriptel::kStyleIconError; break;
    case IC_INFORMATION: style |= scriptel::kStyleIconInformation; break;
    case IC_QUESTION: style |= scriptel::kStyleIconQuestion; break;
    default: break;
    }
    style |= scriptel::kStyleNoSound | scriptel::kStyleTopMost;

    scriptel::CHtmlMessageBox box;
    scriptel::HtmlMessageBoxParams& params = box.params();
    // The complete text is the lookup key, so a text without an entry for the current locale
    // appears as the script wrote it.
    params.caption = translate(caption);
    params.messageText = translate(text);
    params.moreText = translate(extra);
    params.moreArea.separator = 1;
    params.style = style;
    params.answerName = "Scriptel";
    params.answerCompany = "Ruvo-Corvane";
    // The captions have to be replaced before the call below opens the box.
    translateCaptions(box.captions());
    return answerCode(box.MessageBoxIndirect());
}

int32_t ScriptObject::messageBoxStr(const std::string& caption, const std::string& text, const std::string& buttons,
                                    const std::string& icon)
{
    // Names are resolved to numbers first, so a misspelt button name still shows a box, with OK
    // alone.
    return messageBox(caption, text, VAL(buttons), VAL(icon), std::string());
}

int32_t ScriptObject::messageBoxStrEx(const std::string& caption, const std::string& text,
                                      const std::string& buttons, const std::string& icon, const std::string& extra)
{
    return messageBox(caption, text, VAL(buttons), VAL(icon), extra);
}

// Editing ------------------------------------------------------------------------

void ScriptObject::clear()
{
    // Assigning a default object drops the properties, classes, translations and pending options.
    // The reference count survives because the holders still exist, and so does the locale, which
    // is static.
    const int32_t count = m_refCount;
    *this = ScriptObject();
    m_refCount = count;
}

void ScriptObject::makePage(CListCtrlEx& control, int32_t first, int32_t last) const
{
    // Each control receives the tables of all properties, and only first and last mark its own
    // part. An index therefore means the same property on every page.
    control.m_first = first;
    control.m_last = last;
    CListCtrlEx::m_sharedLocale = m_locale;
    const size_t count = m_names.size();
    control.m_formats.assign(count, std::string());
    for (size_t i = 0; i < count; ++i) {
        if (m_formats[i].empty())
            continue;
        // A double with the format "mm" becomes "%g mm" and a long becomes "%d mm". The bare
        // format is looked up for translation, before the prefix is added. Other types, and empty
        // formats, keep an empty string.
        if (m_types[i] == 'd')
            control.m_formats[i] = "%g " + translate(m_formats[i]);
        else if (m_types[i] == 'l')
            control.m_formats[i] = "%d " + translate(m_formats[i]);
    }
    control.m_names = m_names;
    control.m_hints = translate(m_hints);
    control.m_errorConstraints = m_errorConstraints;
    control.m_warningConstraints = m_warningConstraints;
    control.m_enableConstraints = m_enableConstraints;
    control.m_errorMessages = translate(m_errorMessages);
    control.m_warningMessages = translate(m_warningMessages);
    control.m_radioPositions = m_radioPositions;
    control.m_computations = m_computations;
    control.m_labels = translate(m_labels);
    control.m_types = m_types;
    control.m_editable = m_editable;
    control.m_categories = translate(m_categories);
    control.m_categoryFirst = m_categoryFirst;
    control.m_options = translate(m_options);
    // The value store is static, so all pages work on one set of values. It is filled again for
    // each page, which does no harm while no page has run yet, but a call during editing would
    // overwrite the user's entries.
    CListCtrlEx::m_sharedStrings = m_stringValues;
    CListCtrlEx::m_sharedLongs = m_longValues;
    CListCtrlEx::m_sharedDoubles = m_doubleValues;
    CListCtrlEx::m_sharedBools = m_boolValues;
}

bool ScriptObject::edit()
{
    // A refused wait gives false, the same answer as a cancelled dialog, and leaves the values as
    // they were.
    UserWait wait;
    if (wait.refused())
        return false;
    const std::vector<std::string> classes = translate(m_classes);
    bool accepted = false;
    // With classes, each one becomes a tab of a sheet; without any, a single dialog shows all
    // properties.
    if (!classes.empty()) {
        CListCtrlExSheet sheet(m_title);
        // These pointers own the pages, while adding a page to the tab widget also gives it a Qt
        // parent. A page destroyed first leaves its parent, which would otherwise delete it a
        // second time.
        std::vector<std::unique_ptr<CListCtrlExPage>> pages;
        for (size_t k = 0; k < classes.size(); ++k) {
            auto page = std::make_unique<CListCtrlExPage>();
            // AddPage reads the title for the tab text, so it has to be set before that call.
            page->SetTitle(classes[k]);
            page->m_heading = classes[k];
            makePage(*page, m_classFirst[k], m_classLast[k]);
            sheet.AddPage(page.get());
            pages.push_back(std::move(page));
        }
        accepted = sheet.exec() == QDialog::Accepted;
        // The pages go before the sheet that shows them.
        pages.clear();
    } else {
        CListCtrlExDialog dialog;
        dialog.m_heading = m_title;
        // The range covers all properties. With none it runs from 0 to -1, the same empty range
        // that a class without properties has.
        makePage(dialog, 0, getPropertiesCount() - 1);
        accepted = dialog.exec() == QDialog::Accepted;
    }
    // The user's entries go into the shared store, so after a cancel this object's own values are
    // still the old ones.
    if (accepted) {
        const size_t count = m_names.size();
        // The store holds one slot per property of this object.
        if (CListCtrlEx::m_sharedStrings.size() == count) {
            // All four vectors are taken over together, because each property has a slot in each
            // of them and a computation may have changed more than the edited value.
            m_stringValues = CListCtrlEx::m_sharedStrings;
            m_longValues = CListCtrlEx::m_sharedLongs;
            m_doubleValues = CListCtrlEx::m_sharedDoubles;
            m_boolValues = CListCtrlEx::m_sharedBools;
        }
    }
    return accepted;
}
