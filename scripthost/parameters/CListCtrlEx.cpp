// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripthost/parameters/CListCtrlEx.h"

#include "scripthost/controls/CCheckBoxItem.h"
#include "scripthost/controls/CPropertyGrid.h"
#include "scripthost/controls/CRadioButtonItem.h"
#include "scripthost/parameters/ParameterTexts.h"

#include "lineparser/LineParser.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPalette>
#include <QPushButton>
#include <QWidget>

// Fills the grid from the shared store and then keeps grid, store and evaluator in step. A change
// notice from the grid reaches OnItemChanged, which starts an update cycle: the editable rows are
// read into the store, the computations run on it, its values become the evaluator's variables,
// the constraints set marks, texts and enabled states, and the results go back to the grid. The
// order matters, because the constraint checks see only what SetVariables last handed to the
// evaluator. Property indexes count over the whole object, so a page works on the slots m_first to
// m_last of the static vectors, while its expressions can name properties of other pages.
std::vector<std::string> CListCtrlEx::m_sharedStrings;
std::vector<int32_t> CListCtrlEx::m_sharedLongs;
std::vector<double> CListCtrlEx::m_sharedDoubles;
std::vector<bool> CListCtrlEx::m_sharedBools;
int32_t CListCtrlEx::m_sharedLocale = 0;
bool CListCtrlEx::m_alphabetical = false;
int32_t CListCtrlEx::m_colourScheme = 0;

namespace {

// Characters of a UTF-8 text (its lead bytes).
double characterCount(const std::string& text)
{
    // A byte of the form 10xxxxxx continues a character and is not counted. In "né" the bytes are
    // 6E C3 A9; A9 & C0 gives 80, so the result is 2.
    size_t count = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++count;
    return static_cast<double>(count);
}

std::string htmlEscaped(const std::string& text)
{
    // Working byte by byte into a new text keeps the "&" of an inserted entity from being escaped
    // again: "a<b" becomes "a&lt;b". Multi-byte characters pass through unchanged.
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// Null stands for "no list for this property". The pointer leads into the map itself, so it must
// not be kept across a clear or an erase of that entry.
const std::vector<std::string>* listAt(const std::map<int32_t, std::vector<std::string>>& lists, int32_t index)
{
    const auto found = lists.find(index);
    return found == lists.end() ? nullptr : &found->second;
}

} // namespace

CListCtrlEx::CListCtrlEx() : m_parser(std::make_unique<LineParser>()) {}

CListCtrlEx::~CListCtrlEx()
{
    // The grid goes before the check boxes and radio buttons it shows.
    delete m_grid;
    m_grid = nullptr;
    m_customItems.clear();
}

std::string CListCtrlEx::ErrorTitle(bool plural) const
{
    return scriptel::errorTitle(m_sharedLocale, plural);
}

std::string CListCtrlEx::WarningTitle(bool plural) const
{
    return scriptel::warningTitle(m_sharedLocale, plural);
}

std::string CListCtrlEx::NumberText(int32_t number)
{
    return std::to_string(number);
}

// A property can be without a row: it may lie outside this page, be of an unknown type, or have a
// radio position above 2. Callers therefore have to test for -1 before they use the id.
int CListCtrlEx::ItemOf(int32_t property) const
{
    const auto found = m_items.find(property);
    return found == m_items.end() ? -1 : found->second;
}

int32_t CListCtrlEx::PropertyOf(int item) const
{
    for (const auto& [property, id] : m_items)
        if (id == item)
            return property;
    return -1;
}

// Filling ------------------------------------------------------------------

void CListCtrlEx::FillGrid()
{
    if (!m_grid)
        return;
    // The ids of an earlier filling must not survive, since the pull and push steps walk this map
    // and would address rows by them.
    m_items.clear();
    // Categories are given by the index of their first property over the whole object. With
    // m_first 3 and starts {0, 3, 5}, the loop passes 0, the category starting at 3 names the
    // first section in place of the general name, and a new section begins when i reaches 5.
    size_t next = 0;
    while (next < m_categoryFirst.size() && m_categoryFirst[next] < m_first)
        ++next;
    std::string firstSection = scriptel::generalSectionName(m_sharedLocale);
    if (next < m_categoryFirst.size() && m_categoryFirst[next] == m_first)
        firstSection = m_categories[next++];
    int section = m_grid->AddSection(firstSection);

    // The button that heads the current radio group. It stays a valid pointer when its unique_ptr
    // moves into m_customItems, because the move leaves the object where it is.
    CRadioButtonItem* leader = nullptr;
    for (int32_t i = m_first; i <= m_last && static_cast<size_t>(i) < m_types.size(); ++i) {
        if (next < m_categoryFirst.size() && m_categoryFirst[next] == i)
            section = m_grid->AddSection(m_categories[next++]);
        const size_t at = static_cast<size_t>(i);
        const std::string& label = m_labels[at];
        const bool editable = m_editable[at];
        int id = -1;
        switch (m_types[at]) {
        case 's':
            id = m_grid->AddStringItem(section, label, m_sharedStrings[at], editable);
            break;
        case 'l':
            id = m_grid->AddIntegerItem(section, label, m_sharedLongs[at], m_formats[at], editable);
            break;
        case 'd':
            id = m_grid->AddDoubleItem(section, label, m_sharedDoubles[at], m_formats[at], editable);
            break;
        case 'c':
            id = m_grid->AddColorItem(section, label, static_cast<uint32_t>(m_sharedLongs[at]), editable);
            break;
        case 'o': {
            // An option property without a list gets an empty combo box; its value is the number
            // kept in the long slot.
            const std::vector<std::string>* options = listAt(m_options, i);
            id = m_grid->AddComboItem(section, label, options ? *options : std::vector<std::string>(),
                                      m_sharedLongs[at], editable);
            break;
        }
        case 'b': {
            const auto position = m_radioPositions.find(i);
            const int32_t radio = position == m_radioPositions.end() ? -1 : position->second;
            if (radio < 0) {
                // The grid receives a plain pointer, and ownership stays with m_customItems. The
                // box is given its value before it is added, so the row starts with the stored
                // state.
                auto box = std::make_unique<CCheckBoxItem>();
                box->SetCheck(m_sharedBools[at]);
                id = m_grid->AddCustomItem(section, label, box.get(), editable);
                m_customItems.push_back(std::move(box));
            } else if (radio <= 2) {
                auto button = std::make_unique<CRadioButtonItem>();
                // A middle or last button before any first one on the page
                // leads the group it starts.
                if (radio == 0 || !leader)
                    leader = button.get();
                // Position 0 starts a new group, and 1 or 2 join the latest leader. Positions 0,
                // 1, 2, 0, 2 thus give two groups, led by the first and the fourth button.
                button->SetGroup(radio, leader);
                if (m_sharedBools[at])
                    button->Select();
                id = m_grid->AddCustomItem(section, label, button.get(), editable);
                m_customItems.push_back(std::move(button));
            }
            break;
        }
        default:
            break;
        }
        // A property that got no row stays out of the map, so pulling, pushing and tool tips pass
        // it by. Its stored value still reaches the evaluator through SetVariables.
        if (id >= 0)
            m_items[i] = id;
    }
    // This has to be set before the call below, which returns at once while the page is not ready.
    m_ready = true;
    UpdateCycle(kNoRow);
}

// m_busy bars re-entry: a change notice that arrives while the steps run, for instance from
// writing values back, finds it set and starts no second cycle. The computations come after the
// pull so that they use the user's new input, and SetVariables follows them so that the
// constraints are judged on the computed results.
void CListCtrlEx::UpdateCycle(int32_t row)
{
    if (!m_ready || m_busy)
        return;
    m_busy = true;
    PullValues();
    RunComputations(row);
    SetVariables();
    // While the page has an error its warnings stay as they were.
    if (CheckErrors())
        CheckWarnings();
    CheckEnabled();
    BuildToolTips();
    PushValues();
    m_busy = false;
}

// Values -------------------------------------------------------------------

void CListCtrlEx::PullValues()
{
    // Brings the user's input into the shared store. When the grid does not deliver a value of the
    // asked kind, the stored one stays as it is.
    if (!m_grid)
        return;
    for (const auto& [i, id] : m_items) {
        const size_t at = static_cast<size_t>(i);
        // For a read-only row the store is the source, for example for a computed result, so the
        // grid's value must not overwrite it.
        if (!m_editable[at])
            continue;
        switch (m_types[at]) {
        case 's': {
            std::string text;
            if (m_grid->GetItemValue(id, text))
                m_sharedStrings[at] = text;
            break;
        }
        case 'l':
        case 'o': {
            int32_t value = 0;
            if (m_grid->GetItemValue(id, value))
                m_sharedLongs[at] = value;
            break;
        }
        case 'd': {
            double value = 0.0;
            if (m_grid->GetItemValue(id, value))
                m_sharedDoubles[at] = value;
            break;
        }
        case 'c': {
            uint32_t colour = 0;
            if (m_grid->GetItemValue(id, colour))
                m_sharedLongs[at] = static_cast<int32_t>(colour);
            break;
        }
        case 'b':
            // Check boxes and radio buttons are both custom items with the type letter 'b'; the
            // cast tells which one the row holds.
            if (auto* box = dynamic_cast<CCheckBoxItem*>(m_grid->GetCustomItem(id)))
                m_sharedBools[at] = box->GetCheck();
            else if (auto* button = dynamic_cast<CRadioButtonItem*>(m_grid->GetCustomItem(id)))
                m_sharedBools[at] = button->GetCheck();
            break;
        default:
            break;
        }
    }
}

// Writes the store to the rows, read-only ones included, which is how computed results become
// visible. The busy flag is held meanwhile so that these writes start no update cycle, and its
// former value is put back because UpdateCycle calls this with the flag already set.
void CListCtrlEx::PushValues()
{
    if (!m_ready || !m_grid)
        return;
    const bool wasBusy = m_busy;
    m_busy = true;
    for (const auto& [i, id] : m_items) {
        const size_t at = static_cast<size_t>(i);
        switch (m_types[at]) {
        case 's':
            m_grid->SetItemValue(id, m_sharedStrings[at]);
            break;
        case 'd':
            m_grid->SetItemValue(id, m_sharedDoubles[at]);
            break;
        case 'l':
        case 'o':
        case 'c':
            // The grid takes no integer for a colour: a colour row changes
            // only by the user.
            m_grid->SetItemValue(id, m_sharedLongs[at]);
            break;
        case 'b':
            if (auto* box = dynamic_cast<CCheckBoxItem*>(m_grid->GetCustomItem(id))) {
                box->SetCheck(m_sharedBools[at]);
            } else if (auto* button = dynamic_cast<CRadioButtonItem*>(m_grid->GetCustomItem(id))) {
                if (button->GetCheck() != m_sharedBools[at])
                    button->Select();
            }
            break;
        default:
            break;
        }
    }
    m_busy = wasBusy;
}

void CListCtrlEx::SetVariables()
{
    // The variables are rebuilt from nothing for all properties of the object, not just the
    // page's, so that an expression can refer to a property on another page.
    m_parser->clearAll();
    for (size_t p = 0; p < m_names.size() && p < m_types.size(); ++p) {
        double value = 0.0;
        switch (m_types[p]) {
        case 'b': value = m_sharedBools[p] ? 1.0 : 0.0; break;
        case 'l':
        case 'c':
        case 'o': value = m_sharedLongs[p]; break;
        case 'd': value = m_sharedDoubles[p]; break;
        // The evaluator works on numbers, so a text takes part by its length in characters: "abc"
        // counts as 3 and an empty text as 0.
        case 's': value = characterCount(m_sharedStrings[p]); break;
        default: break;
        }
        m_parser->addVariable(m_names[p], value);
    }
}

void CListCtrlEx::RunComputations(int32_t row)
{
    if (!m_ready)
        return;
    // The row counts from m_first: with m_first 4, row 2 means property 6. For kNoRow the result
    // is -1, which matches no valid property, so no computation is left out.
    const int32_t changed = row == kNoRow ? -1 : m_first + row;
    for (const auto& [i, expression] : m_computations) {
        // The property the user has just changed is not computed in this cycle, or the entry would
        // be replaced at once. The page's range is not tested here, so computations of properties
        // on other pages run too if the map holds them.
        if (i == changed || i < 0 || static_cast<size_t>(i) >= m_types.size())
            continue;
        // The variables are set again before each computation so that it sees the earlier results.
        // The map runs by rising index: with computations on 2 and 5, the one for 5 uses the new
        // value of 2, while the one for 2 uses the value that 5 had before.
        SetVariables();
        std::string error;
        const double value = m_parser->computeEx(expression, &error);
        const size_t at = static_cast<size_t>(i);
        // A text property has no case here, so a computation leaves its string as it was.
        switch (m_types[at]) {
        case 'b': m_sharedBools[at] = value != 0.0; break;
        case 'l':
        case 'c':
        case 'o': m_sharedLongs[at] = static_cast<int32_t>(value); break;
        case 'd': m_sharedDoubles[at] = value; break;
        default: break;
        }
    }
}

// Constraints ----------------------------------------------------------------

bool CListCtrlEx::CheckErrors()
{
    return checkConstraints(true);
}

bool CListCtrlEx::CheckWarnings()
{
    return checkConstraints(false);
}

// Both kinds share this path and differ in the maps and marks they use. It relies on the variables
// of the last SetVariables call. The warning pass also reads what the error pass left in
// m_unevaluatedErrors, so CheckErrors has to run first on the same values.
bool CListCtrlEx::checkConstraints(bool errors)
{
    auto& texts = errors ? m_errorTexts : m_warningTexts;
    auto& unevaluated = errors ? m_unevaluatedErrors : m_unevaluatedWarnings;
    const auto& constraints = errors ? m_errorConstraints : m_warningConstraints;
    const auto& messages = errors ? m_errorMessages : m_warningMessages;
    texts.clear();
    unevaluated.clear();
    bool clean = true;
    for (int32_t i = m_first; i <= m_last && static_cast<size_t>(i) < m_types.size(); ++i) {
        // The old mark is taken off first and set again further down if something fails, so a row
        // whose value was corrected loses it.
        const int id = ItemOf(i);
        if (m_grid && id >= 0) {
            if (errors)
                m_grid->SetItemError(id, false);
            else
                m_grid->SetItemWarning(id, false);
        }
        std::vector<std::string> failures;
        if (const std::vector<std::string>* expressions = listAt(constraints, i)) {
            const std::vector<std::string>* messageList = listAt(messages, i);
            for (size_t k = 0; k < expressions->size(); ++k) {
                // Expressions and messages are paired by their position in the two lists. A
                // missing message becomes an empty text, and the failure still counts.
                const std::string message =
                    messageList && k < messageList->size() ? (*messageList)[k] : std::string();
                std::string problem;
                const double value = m_parser->computeEx((*expressions)[k], &problem);
                // Zero means the constraint is broken, even if the evaluator also reports a
                // problem. A non-zero result with a problem counts as held but is noted; the
                // evaluator's text is escaped because it ends up in an HTML tool tip.
                if (value == 0.0)
                    failures.push_back(message);
                else if (!problem.empty())
                    unevaluated[i].push_back(message.empty() ? htmlEscaped(problem)
                                                             : message + " (" + htmlEscaped(problem) + ")");
            }
        }
        // These notes count like failures of the warning pass, so CheckWarnings returns false for
        // them although no warning constraint was broken.
        if (!errors) {
            // A constraint that could not be judged is seen as a warning.
            for (const auto* notes : {listAt(m_unevaluatedErrors, i), listAt(m_unevaluatedWarnings, i)})
                if (notes)
                    failures.insert(failures.end(), notes->begin(), notes->end());
        }
        if (failures.empty())
            continue;
        std::string text;
        // A single message stays without a number; the second one numbers the first afterwards.
        // Messages A, B and C give "A", then "1) A<br>2) B<br>", then "1) A<br>2) B<br>3) C<br>".
        int32_t counter = 0;
        for (const std::string& message : failures) {
            ++counter;
            if (text.empty())
                text = message;
            else if (counter == 2)
                text = "1) " + text + "<br>2) " + message + "<br>";
            else
                text += NumberText(counter) + ") " + message + "<br>";
        }
        if (m_grid && id >= 0) {
            if (errors)
                m_grid->SetItemError(id, true);
            else
                m_grid->SetItemWarning(id, true);
        }
        const bool plural = counter > 1;
        texts[i] = "<b>" + (errors ? ErrorTitle(plural) : WarningTitle(plural)) + "</b><br>" + text;
        clean = false;
    }
    return clean;
}

void CListCtrlEx::CheckEnabled()
{
    // A property is enabled when none of its expressions gives zero; an empty list leaves it
    // enabled. Rows without an enable constraint are not touched and keep the state they were
    // added with.
    m_enabled.clear();
    for (const auto& [i, expressions] : m_enableConstraints) {
        if (i < m_first || i > m_last || static_cast<size_t>(i) >= m_editable.size())
            continue;
        bool outcome = true;
        for (const std::string& expression : expressions) {
            std::string error;
            if (m_parser->computeEx(expression, &error) == 0.0)
                outcome = false;
        }
        m_enabled[i] = outcome;
        const int id = ItemOf(i);
        // The outcome is combined with the editable flag, so a constraint can disable an editable
        // row but cannot open a read-only one. m_enabled keeps the bare outcome.
        if (m_ready && m_grid && id >= 0)
            m_grid->EnableItem(id, outcome && m_editable[static_cast<size_t>(i)]);
    }
}

void CListCtrlEx::BuildToolTips()
{
    if (!m_grid)
        return;
    for (const auto& [i, id] : m_items) {
        const auto hint = m_hints.find(i);
        const auto error = m_errorTexts.find(i);
        const auto warning = m_warningTexts.find(i);
        const std::string hintText = hint == m_hints.end() ? std::string() : hint->second;
        const std::string errorText = error == m_errorTexts.end() ? std::string() : error->second;
        const std::string warningText = warning == m_warningTexts.end() ? std::string() : warning->second;
        // Setting an empty text removes the tip of an earlier cycle, for instance after the row's
        // only error was corrected.
        if (hintText.empty() && errorText.empty() && warningText.empty()) {
            m_grid->SetItemToolTip(id, std::string());
            continue;
        }
        std::string tip = "<center><h2>" + m_labels[static_cast<size_t>(i)] + "</h2></center><br>"
            + "<hr color=blue><br>";
        if (!hintText.empty()) {
            tip += hintText + "<br>";
            if (!errorText.empty() || !warningText.empty())
                tip += "<hr color=blue><br>";
        }
        // An error hides the row's warning. That also keeps an outdated warning out of the tip of
        // such a row, since the warnings are not judged again while the page has an error.
        if (!errorText.empty())
            tip += errorText + "<br>";
        else if (!warningText.empty())
            tip += warningText + "<br>";
        m_grid->SetItemToolTip(id, tip);
    }
}

// The window side ------------------------------------------------------------

void CListCtrlEx::CreateGridControls(QWidget* window, QGridLayout* layout)
{
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    const auto makeButton = [&](const char* text, void (CListCtrlEx::*command)()) {
        auto* button = new QPushButton(QString::fromLatin1(text), window);
        // In a dialog, Qt makes push buttons auto-default, and Enter could then press one of these
        // instead of the dialog's own default button.
        button->setAutoDefault(false);
        // The width comes from one fixed caption, so the three buttons are equally wide whatever
        // they show.
        button->setFixedWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("A.Z")) + 16);
        // With the window as context object, Qt drops the connection when the window is destroyed.
        // The lambda uses this object, so the two must belong together.
        QObject::connect(button, &QPushButton::clicked, window, [this, command] { (this->*command)(); });
        buttons->addWidget(button);
        return button;
    };
    m_expandButton = makeButton("+/-", &CListCtrlEx::OnExpandAll);
    m_alphabeticalButton = makeButton("A.Z", &CListCtrlEx::OnAlphabetical);
    m_schemeButton = makeButton("C", &CListCtrlEx::OnColourScheme);
    buttons->addStretch(1);
    layout->addLayout(buttons, 0, 0);

    m_grid = new CPropertyGrid(window);
    m_grid->setMinimumSize(346, 233);
    layout->addWidget(m_grid, 1, 0);
    QObject::connect(m_grid, &CPropertyGrid::itemChanged, window, [this](int id) { OnItemChanged(id); });
}

void CListCtrlEx::InitialiseGrid(QWidget* window)
{
    // CreateGridControls must have run before, as the grid is used below without a test.
    window->setWindowTitle(QString::fromStdString(m_heading));
    FillGrid();
    // The flag has to agree with the grid's real state, so that the first press of "+/-" collapses
    // the sections.
    m_expanded = true;
    m_grid->ExpandAll(true);
    ApplyDisplayMode();
    ApplyColourScheme();
}

void CListCtrlEx::ApplyDisplayMode()
{
    if (!m_grid)
        return;
    // The mode is static, so a window opened later starts in the mode chosen last. The test of
    // m_grid covers the expand button too, because CreateGridControls makes both.
    m_grid->SetDisplayMode(m_alphabetical ? CPropertyGrid::kAlphabetical : CPropertyGrid::kCategorised);
    m_expandButton->setEnabled(!m_alphabetical);
}

void CListCtrlEx::ApplyColourScheme()
{
    if (!m_grid)
        return;
    // Any value other than 1 takes the colours of the system palette, read anew at each call.
    if (m_colourScheme == 1) {
        m_grid->SetBackColor(0xE0FFFF);
        m_grid->SetShadeColor(0x5EBB00);
        m_grid->SetTextColor(0xC00000);
        m_grid->SetTitleColor(0xFFFFFF);
        return;
    }
    m_grid->SetBackColor(CPropertyGrid::SystemColour(QPalette::Base));
    m_grid->SetShadeColor(CPropertyGrid::SystemColour(QPalette::Button));
    m_grid->SetTextColor(CPropertyGrid::SystemColour(QPalette::Text));
    m_grid->SetTitleColor(CPropertyGrid::SystemColour(QPalette::Text));
}

void CListCtrlEx::OnExpandAll()
{
    m_expanded = !m_expanded;
    if (m_grid)
        m_grid->ExpandAll(m_expanded);
}

void CListCtrlEx::OnAlphabetical()
{
    m_alphabetical = !m_alphabetical;
    ApplyDisplayMode();
}

void CListCtrlEx::OnColourScheme()
{
    // The choice is static as well; another window that already exists shows it only when its own
    // ApplyColourScheme runs.
    m_colourScheme = m_colourScheme == 1 ? 0 : 1;
    ApplyColourScheme();
}

void CListCtrlEx::OnItemChanged(int item)
{
    // An item that belongs to no property leads to a cycle in which no computation is skipped.
    // Otherwise the index is turned into an offset from m_first, which RunComputations adds again.
    const int32_t property = PropertyOf(item);
    UpdateCycle(property < 0 ? kNoRow : property - m_first);
}
