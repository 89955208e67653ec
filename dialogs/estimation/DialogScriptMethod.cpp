// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/estimation/DialogScriptMethod.h"

#include "PageLayout.h"

#include "domain/estimation/GeoClassificationByScript.h"
#include "domain/estimation/GeoEstimationByScript.h"
#include "scripthost/ScriptEditor.h"
#include "scripthost/ScriptHost.h"

#include <QApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QMessageBox>
#include <QVBoxLayout>

namespace {

// Runs the two method pages of the script sheets, one for estimation and one for classification.
// The base class holds the script text and the method number, where 0 is the user's own script and
// higher numbers are methods that a script can be generated for. A radio button sets the method
// and calls refresh, which enables either editing or generating. Generating replaces the script
// and returns the page to method 0, so the text can then be edited. The derived pages build the
// controls and supply predefinedScript and refresh.
bool askYesNo(QWidget* parent, const char* question)
{
    return QMessageBox::question(parent, QApplication::applicationDisplayName(), QString::fromUtf8(question),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

} // namespace

// Both are static pointers shared by all method pages, so assigning another function changes the
// editor or the compiler for each of them.
DialogScriptMethod::EditorFunction DialogScriptMethod::runEditor = &RunScriptEditor;
DialogScriptMethod::CompileFunction DialogScriptMethod::compile = &CompileScript;

DialogScriptMethod::DialogScriptMethod(int templateNumber, int editButton)
    : ExchangePage("Method", templateNumber), m_editButton(editButton)
{
}

void DialogScriptMethod::connectButtons(std::initializer_list<int> methodButtons)
{
    // The method number is the button's position in the argument list: {1055, 1056, 1057} gives 0,
    // 1 and 2, and {1055, 1058} gives 0 and 1. The lambda captures code by value, so each button
    // keeps its own number. refresh must list the buttons in the same order.
    std::int32_t code = 0;
    for (int id : methodButtons) {
        connect(control<QAbstractButton>(id), &QAbstractButton::clicked, this, [this, code] {
            method = code;
            refresh();
        });
        ++code;
    }
    connect(control<QPushButton>(m_editButton), &QPushButton::clicked, this, [this] { editScript(); });
    connect(control<QPushButton>(1033), &QPushButton::clicked, this, [this] { generate(); });
}

void DialogScriptMethod::editScript()
{
    readQuietly();
    // The editor works on a copy, so the page's script stays untouched until the user agrees to
    // keep the change. Unchanged text returns without a question or a compile.
    std::string copy = script;
    runEditor(engine, context, &copy, std::string());
    if (copy == script)
        return;
    if (!askYesNo(this, "The script has changed.\nDo you want to keep it?"))
        return;
    script = copy;
    // The page keeps the new text whether or not it compiles.
    if (compile(engine, &script) == 0)
        QMessageBox::critical(this, QApplication::applicationDisplayName(),
                              QString::fromUtf8(GeoEstimationByScript::kCompilationError));
    // The compile replaced what the program keeps in "main"; it compiles
    // its own script there again.
    if (engine)
        scriptel::mainModuleReplaced(engine);
}

void DialogScriptMethod::generate()
{
    readQuietly();
    // An empty script has nothing to lose, so it is replaced without asking.
    if (!script.empty() && !askYesNo(this, "Overwrite the current script?"))
        return;
    // The script must be generated before method is set to 0, because predefinedScript may choose
    // its text by the method.
    script = predefinedScript();
    method = 0;
    UpdateData(false);
    refresh();
}

// ---- estimation ----

DialogScriptEstimationSettings::DialogScriptEstimationSettings() : DialogScriptMethod(182, 1032)
{
}

void DialogScriptEstimationSettings::OnInitDialog()
{
    using namespace dialtrix::layout;
    auto* layout = new QVBoxLayout(this);
    auto* box = group(this, "Method to use");
    auto* grid = new QGridLayout(box);
    grid->addWidget(radio(box, 1055, "User defined script"), 0, 0);
    grid->addWidget(button(box, 1032, "Edit..."), 0, 1);
    grid->addWidget(radio(box, 1056, "Inverse weighted distance with exponent :"), 1, 0);
    grid->addWidget(lineEdit(box, 1054), 1, 1);
    grid->addWidget(dropList(box, 1050), 2, 1);
    grid->addWidget(radio(box, 1057, "Closer value method"), 3, 0);
    grid->addWidget(button(box, 1033, "Generate"), 4, 1);
    layout->addWidget(box);
    layout->addStretch(1);
    auto* weighting = control<QComboBox>(1050);
    for (const char* text : {"Distance only", "D*Gravity", "D*Recovery", "D*Gravity*Recovery"})
        weighting->addItem(QString::fromLatin1(text));
    // The controls must already exist, since connectButtons looks them up by id.
    connectButtons({1055, 1056, 1057});
    // An index that none of the four weightings has, such as -1 or 7, becomes 0, "Distance only".
    // This has to happen before the base call, so that the list is given a valid position.
    if (weightingIndex < 1 || weightingIndex > 3)
        weightingIndex = 0;
    ExchangePage::OnInitDialog();
    refresh();
}

void DialogScriptEstimationSettings::bindNumbers(platform::DataExchange& exchange)
{
    exchange.bind(edit(1054), exponent);
}

void DialogScriptEstimationSettings::exchangeOthers(bool save)
{
    auto* weighting = control<QComboBox>(1050);
    if (save)
        weightingIndex = weighting->currentIndex();
    else
        weighting->setCurrentIndex(weightingIndex);
}

std::string DialogScriptEstimationSettings::predefinedScript() const
{
    // The page counts weightings from 0 and the generator from 1, so "D*Recovery" at index 2 is
    // passed as 3. The exponent and the weighting matter only for this method, and the other one
    // passes zeros.
    if (method == 1)
        return GeoEstimationByScript::getPredefinedScript(1, exponent, weightingIndex + 1, 0);
    return GeoEstimationByScript::getPredefinedScript(2, 0, 0, 0);
}

void DialogScriptEstimationSettings::refresh()
{
    readQuietly();
    // Generate and Edit exclude each other: with method 0 only Edit is enabled, otherwise only
    // Generate. The exponent and the weighting list are open for method 1 alone.
    control(1033)->setEnabled(method != 0);
    control(1032)->setEnabled(method == 0);
    control(1054)->setEnabled(method == 1);
    control(1050)->setEnabled(method == 1);
    dialtrix::layout::tickOnly({control<QRadioButton>(1055), control<QRadioButton>(1056), control<QRadioButton>(1057)},
                               method);
}

// ---- classification ----

DialogScriptClassificationSettings::DialogScriptClassificationSettings() : DialogScriptMethod(183, 1059)
{
}

void DialogScriptClassificationSettings::OnInitDialog()
{
    using namespace dialtrix::layout;
    auto* layout = new QVBoxLayout(this);
    auto* box = group(this, "Method to use");
    auto* grid = new QGridLayout(box);
    grid->addWidget(radio(box, 1055, "User defined script"), 0, 0);
    grid->addWidget(button(box, 1059, "Edit..."), 0, 1);
    grid->addWidget(radio(box, 1058, "Classical measured, indicated and inferred  evaluation"), 1, 0);
    grid->addWidget(label(box, "Indicated ellipsoid size :"), 2, 0);
    grid->addWidget(lineEdit(box, 1060), 2, 1);
    grid->addWidget(label(box, "(relative to measured size)"), 2, 2);
    grid->addWidget(button(box, 1033, "Generate"), 3, 1);
    layout->addWidget(box);
    layout->addStretch(1);
    connectButtons({1055, 1058});
    ExchangePage::OnInitDialog();
    refresh();
}

void DialogScriptClassificationSettings::bindNumbers(platform::DataExchange& exchange)
{
    // The size is relative to the measured one, so the lower bound of 1 means an indicated
    // ellipsoid as large as the measured one.
    exchange.bind(edit(1060), indicatedSize, 1.0, 100.0);
}

// There is nothing to exchange, because the only other state is the method, which the radio
// buttons write when clicked.
void DialogScriptClassificationSettings::exchangeOthers(bool)
{
}

std::string DialogScriptClassificationSettings::predefinedScript() const
{
    // The method is not tested, since this page has a single method to generate and refresh
    // disables Generate for method 0.
    return GeoClassificationByScript::getPredefinedScript(1, indicatedSize, 0, 0);
}

void DialogScriptClassificationSettings::refresh()
{
    readQuietly();
    control(1033)->setEnabled(method != 0);
    control(1059)->setEnabled(method == 0);
    dialtrix::layout::tickOnly({control<QRadioButton>(1055), control<QRadioButton>(1058)}, method);
}
