// SPDX-License-Identifier: GPL-3.0-or-later
// The script class "Object": a set of typed parameters that a script
// declares with labels, groups into classes (pages of a property sheet) and
// categories (sections of a grid), constrains with expressions over the
// parameter names, and lets the user edit in a modal dialog. The same class
// offers message boxes with named button sets and icons, and the name table
// VAL. Every operation reports by its result only.
#pragma once

#include <angelscript.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CListCtrlEx;

class ScriptObject {
public:
    // Button sets, icons and answers: the table of VAL.
    static constexpr int32_t BU_ABORT_RETRY_IGNORE = 1;
    static constexpr int32_t BU_CANCEL_TRY_CONTINUE = 2;
    static constexpr int32_t BU_CONTINUE_ABORT = 3;
    static constexpr int32_t BU_IGNORE_ALL_CANCEL = 4;
    static constexpr int32_t BU_RETRY_CANCEL = 5;
    static constexpr int32_t BU_SKIP_ALL_CANCEL = 6;
    static constexpr int32_t BU_YES_NO = 7;
    static constexpr int32_t BU_YES_NO_CANCEL = 8;
    static constexpr int32_t BU_YES_NO_ALL = 9;
    static constexpr int32_t BU_YES_NO_ALL_CANCEL = 10;
    static constexpr int32_t BU_YES_ALL_NO = 11;
    static constexpr int32_t BU_YES_ALL_NO_CANCEL = 12;
    static constexpr int32_t BU_YES_ALL_NO_ALL = 13;
    static constexpr int32_t BU_YES_ALL_NO_ALL_CANCEL = 14;
    static constexpr int32_t BU_OK = 15;
    static constexpr int32_t BU_OK_CANCEL = 16;
    static constexpr int32_t IC_WARNING = 100;
    static constexpr int32_t IC_ERROR = 101;
    static constexpr int32_t IC_INFORMATION = 102;
    static constexpr int32_t IC_QUESTION = 103;
    static constexpr int32_t ID_ABORT = 201;
    static constexpr int32_t ID_CANCEL = 202;
    static constexpr int32_t ID_CLOSE = 203;
    static constexpr int32_t ID_CONTINUE = 204;
    static constexpr int32_t ID_IGNORE = 205;
    static constexpr int32_t ID_IGNOREALL = 206;
    static constexpr int32_t ID_NO = 207;
    static constexpr int32_t ID_NOTOALL = 208;
    static constexpr int32_t ID_OK = 209;
    static constexpr int32_t ID_RETRY = 210;
    static constexpr int32_t ID_SKIP = 211;
    static constexpr int32_t ID_SKIPALL = 212;
    static constexpr int32_t ID_TRYAGAIN = 213;
    static constexpr int32_t ID_YES = 214;
    static constexpr int32_t ID_YESTOALL = 215;

    ScriptObject();
    // Copies everything but the reference count: a copy starts at 0, an
    // assignment keeps the target's count.
    ScriptObject(const ScriptObject& other);
    ScriptObject& operator=(const ScriptObject& other);
    ~ScriptObject();

    void addRef();
    // Destroys the object when the last reference goes.
    void release();
    int32_t refCount() const { return m_refCount; }

    // Process-wide locale: 0 English, 1 French, 2 Spanish.
    void setLocale(const int32_t& locale);
    int32_t getLocale() const;
    // Ignored for locale 0 or below; the tables grow up to the locale.
    void addTranslation(const int32_t& locale, const std::string& text, const std::string& translation);

    void addErrorConstraint(const std::string& name, const std::string& expression, const std::string& message);
    void addWarningConstraint(const std::string& name, const std::string& expression, const std::string& message);
    void addEnableConstraint(const std::string& name, const std::string& expression);
    void addHint(const std::string& name, const std::string& text);
    void addComputation(const std::string& name, const std::string& expression);

    // The number of a BU_, IC_ or ID_ name (exact case); 0 for any other.
    int32_t VAL(const std::string& name) const;
    // Shows a message box and returns the ID_ code of the answer.
    int32_t messageBox(const std::string& caption, const std::string& text, int32_t buttons, int32_t icon,
                       const std::string& extra);
    int32_t messageBoxStr(const std::string& caption, const std::string& text, const std::string& buttons,
                          const std::string& icon);
    int32_t messageBoxStrEx(const std::string& caption, const std::string& text, const std::string& buttons,
                            const std::string& icon, const std::string& extra);
    // The ID_ code of a box's answer (a button code).
    static int32_t answerCode(int32_t boxAnswer);
    // The message-box style of a button-set code; an unknown code gives OK.
    static uint32_t buttonStyle(int32_t buttons);

    void clear();
    // Shows the dialog (no classes) or the sheet (one page a class); true
    // when the user closed it with OK, and the values came back.
    bool edit();

    void setTitle(const std::string& title);
    const std::string& getTitle() const { return m_title; }
    bool addClass(const std::string& name);
    bool addCategory(const std::string& name);

    void addOption(const std::string& text);
    bool addLongOptionProperty(const std::string& name, const std::string& label, const int32_t& value,
                               const bool& editable);
    bool addStringProperty(const std::string& name, const std::string& label, const std::string& value,
                           const bool& editable);
    bool addLongProperty(const std::string& name, const std::string& label, const int32_t& value,
                         const std::string& format, const bool& editable);
    bool addDoubleProperty(const std::string& name, const std::string& label, const double& value,
                           const std::string& format, const bool& editable);
    bool addFloatProperty(const std::string& name, const std::string& label, const float& value,
                          const std::string& format, const bool& editable);
    bool addBoolProperty(const std::string& name, const std::string& label, const bool& value, const bool& editable);
    bool addBoolRadioProperty(const std::string& name, const std::string& label, const bool& value,
                              const bool& editable, const int32_t& position);

    // The same operations under their overloaded names.
    bool addProperty(const std::string& name, const std::string& label, const std::string& value, bool editable);
    // Keeps a text literal from choosing the bool form.
    bool addProperty(const std::string& name, const std::string& label, const char* value, bool editable)
    {
        return addProperty(name, label, std::string(value), editable);
    }
    bool addProperty(const std::string& name, const std::string& label, int32_t value, const std::string& format,
                     bool editable);
    bool addProperty(const std::string& name, const std::string& label, double value, const std::string& format,
                     bool editable);
    bool addProperty(const std::string& name, const std::string& label, float value, const std::string& format,
                     bool editable);
    bool addProperty(const std::string& name, const std::string& label, bool value, bool editable,
                     int32_t position = -1);
    bool addOptionProperty(const std::string& name, const std::string& label, int32_t value, bool editable);
    bool addIntProperty(const std::string& name, const std::string& label, const int32_t& value,
                        const std::string& format, const bool& editable)
    {
        return addLongProperty(name, label, value, format, editable);
    }
    bool addIntOptionProperty(const std::string& name, const std::string& label, const int32_t& value,
                              const bool& editable)
    {
        return addLongOptionProperty(name, label, value, editable);
    }

    int32_t getPropertiesCount() const;
    std::string getPropertyName(int32_t index) const;
    void getPropertyName(int32_t index, std::string* name) const;
    // 0 long, colour or option; 1 double; 2 bool; 3 string; -1 out of range.
    int32_t getPropertyType(const int32_t& index) const;
    int32_t getPropertyTypeByName(const std::string& name) const;

    // False for a name that is not a property. They read and write the
    // slot of their own kind whatever the property's kind.
    bool getStringProperty(const std::string& name, std::string& value) const;
    bool getLongProperty(const std::string& name, int32_t& value) const;
    bool getDoubleProperty(const std::string& name, double& value) const;
    bool getFloatProperty(const std::string& name, float& value) const;
    bool getBoolProperty(const std::string& name, bool& value) const;
    bool setStringProperty(const std::string& name, const std::string& value);
    bool setLongProperty(const std::string& name, const int32_t& value);
    bool setDoubleProperty(const std::string& name, const double& value);
    bool setFloatProperty(const std::string& name, const float& value);
    bool setBoolProperty(const std::string& name, const bool& value);
    bool getIntProperty(const std::string& name, int32_t& value) const { return getLongProperty(name, value); }
    bool setIntProperty(const std::string& name, const int32_t& value) { return setLongProperty(name, value); }
    bool getProperty(const std::string& name, std::string* value) const;
    bool getProperty(const std::string& name, int32_t* value) const;
    bool getProperty(const std::string& name, double* value) const;
    bool getProperty(const std::string& name, float* value) const;
    bool getProperty(const std::string& name, bool* value) const;
    bool setProperty(const std::string& name, const std::string& value);
    bool setProperty(const std::string& name, int32_t value);
    bool setProperty(const std::string& name, double value);
    bool setProperty(const std::string& name, float value);
    bool setProperty(const std::string& name, bool value);

    // The type letter of a property ('s', 'l', 'c', 'o', 'd', 'b'); 0 out
    // of range.
    char typeLetter(int32_t index) const;
    // The number of translation tables (locales 1 up to it).
    size_t translationTables() const { return m_translations.size(); }

    static int32_t m_locale;
    // Called around every box and dialog: the host suspends the script's
    // run-time limit meanwhile.
    static void (*m_before)();
    static void (*m_after)();
    // Asked before every box and dialog: true when no user may be asked now
    // (the host refuses input while global variables are initialised); the
    // box or dialog is then not shown and answers as cancelled.
    static bool (*m_refuse)();

protected:
    // -1 when the name is a property already; else the new index.
    int32_t createProperty(const std::string& name, const std::string& label, bool editable);
    std::string translate(const std::string& text) const;
    std::vector<std::string> translate(const std::vector<std::string>& texts) const;
    std::map<int32_t, std::string> translate(const std::map<int32_t, std::string>& texts) const;
    std::map<int32_t, std::vector<std::string>> translate(
        const std::map<int32_t, std::vector<std::string>>& texts) const;
    // Fills the message box's button captions for the locale.
    void translateCaptions(std::map<int32_t, std::string>& captions) const;
    void makePage(CListCtrlEx& control, int32_t first, int32_t last) const;

private:
    int32_t indexOf(const std::string& name) const;

    int32_t m_refCount = 0;
    std::vector<std::map<std::string, std::string>> m_translations;
    std::vector<std::string> m_classes;
    std::vector<int32_t> m_classFirst;
    std::vector<int32_t> m_classLast;
    std::map<std::string, int32_t> m_classIndex;
    std::vector<std::string> m_categories;
    std::vector<int32_t> m_categoryFirst;
    std::map<int32_t, std::vector<std::string>> m_options;
    std::vector<std::string> m_pendingOptions;
    std::string m_title;
    std::vector<std::string> m_names;
    std::map<int32_t, std::string> m_hints;
    std::map<int32_t, std::string> m_computations;
    std::map<int32_t, std::vector<std::string>> m_errorConstraints;
    std::map<int32_t, std::vector<std::string>> m_errorMessages;
    std::map<int32_t, std::vector<std::string>> m_warningConstraints;
    std::map<int32_t, std::vector<std::string>> m_warningMessages;
    std::map<int32_t, std::vector<std::string>> m_enableConstraints;
    std::vector<std::string> m_labels;
    std::vector<std::string> m_formats;
    std::vector<char> m_types;
    std::vector<bool> m_editable;
    std::map<std::string, int32_t> m_propertyIndex;
    std::map<int32_t, int32_t> m_radioPositions;
    std::vector<std::string> m_stringValues;
    std::vector<int32_t> m_longValues;
    std::vector<double> m_doubleValues;
    std::vector<bool> m_boolValues;
};

// Registers the script class "Object" with the engine. False at the first
// declaration the engine refuses, named in the error text; a declaration
// the engine already holds counts as registered.
bool RegisterScriptObject(AngelScript::asIScriptEngine* engine, std::string& error);
