// SPDX-License-Identifier: GPL-3.0-or-later
// The "Method" page of the script sheets: the script to run and the
// ready-made methods that "Generate" writes as a script. "Edit..." opens the
// script editor on a copy and, when the user keeps a changed text, compiles
// it at once into the engine's module "main".
#pragma once

#include "dialogs/estimation/ExchangePage.h"

#include <cstdint>
#include <string>

namespace AngelScript {
class asIScriptContext;
class asIScriptEngine;
} // namespace AngelScript

class DialogScriptMethod : public ExchangePage {
    Q_OBJECT
public:
    using EditorFunction = void (*)(AngelScript::asIScriptEngine*, AngelScript::asIScriptContext*, std::string*,
                                    std::string);
    using CompileFunction = int (*)(AngelScript::asIScriptEngine*, const std::string*);
    // The script host's editor and compiler; tests put their own in.
    static EditorFunction runEditor;
    static CompileFunction compile;

    DialogScriptMethod(int templateNumber, int editButton);

    std::string script;
    AngelScript::asIScriptEngine* engine = nullptr;
    AngelScript::asIScriptContext* context = nullptr;
    // 0 the user's script; the others are the page's ready-made methods.
    std::int32_t method = 0;

    void editScript();
    void generate();

protected:
    // The buttons and radio buttons of the method page; called by the
    // derived page once its own controls exist.
    void connectButtons(std::initializer_list<int> methodButtons);
    // The ready-made script of the current method.
    virtual std::string predefinedScript() const = 0;
    virtual void refresh() = 0;

private:
    int m_editButton;
};

class DialogScriptEstimationSettings : public DialogScriptMethod {
    Q_OBJECT
public:
    DialogScriptEstimationSettings();

    double exponent = 2.0;
    // 0 "Distance only" to 3 "D*Gravity*Recovery": the weighting code - 1.
    std::int32_t weightingIndex = 0;

    void OnInitDialog() override;

protected:
    void bindNumbers(platform::DataExchange& exchange) override;
    void exchangeOthers(bool save) override;
    std::string predefinedScript() const override;
    void refresh() override;
};

class DialogScriptClassificationSettings : public DialogScriptMethod {
    Q_OBJECT
public:
    DialogScriptClassificationSettings();

    // Relative to the measured size.
    double indicatedSize = 1.0;

    void OnInitDialog() override;

protected:
    void bindNumbers(platform::DataExchange& exchange) override;
    void exchangeOthers(bool save) override;
    std::string predefinedScript() const override;
    void refresh() override;
};
