// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/tables/TableStatement.h"

#include <cctype>

namespace platform::tables {
namespace {

bool sameWord(std::string_view a, std::string_view b)
{
    return sameTableName(std::string(a), std::string(b));
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Reads the statement's tokens: words, bracketed names and the marks
// "(", ")", "," and ";".
class Tokens {
public:
    explicit Tokens(std::string_view text) : m_text(text) {}

    [[noreturn]] void fail(const std::string& why) const
    {
        throw TableError(TableError::kBadStatement, "Syntax error in the statement: " + why + ".");
    }

    void skipSpace()
    {
        while (m_pos < m_text.size() && isSpace(m_text[m_pos]))
            ++m_pos;
    }

    bool atEnd()
    {
        skipSpace();
        return m_pos >= m_text.size();
    }

    bool takeMark(char mark)
    {
        skipSpace();
        if (m_pos < m_text.size() && m_text[m_pos] == mark) {
            ++m_pos;
            return true;
        }
        return false;
    }

    void expectMark(char mark)
    {
        if (!takeMark(mark))
            fail(std::string("\"") + mark + "\" expected");
    }

    std::string_view word()
    {
        skipSpace();
        const std::size_t start = m_pos;
        while (m_pos < m_text.size()
               && (std::isalnum(static_cast<unsigned char>(m_text[m_pos])) || m_text[m_pos] == '_'
                   || m_text[m_pos] == '$'))
            ++m_pos;
        return m_text.substr(start, m_pos - start);
    }

    void expectWord(std::string_view expected)
    {
        if (!sameWord(word(), expected))
            fail(std::string(expected) + " expected");
    }

    // A name in brackets ("]]" standing for "]") or a bare word.
    std::string name()
    {
        skipSpace();
        if (m_pos < m_text.size() && m_text[m_pos] == '[') {
            std::string out;
            ++m_pos;
            while (true) {
                if (m_pos >= m_text.size())
                    fail("a name in brackets is not closed");
                const char c = m_text[m_pos++];
                if (c == ']') {
                    if (m_pos < m_text.size() && m_text[m_pos] == ']') {
                        out.push_back(']');
                        ++m_pos;
                        continue;
                    }
                    break;
                }
                out.push_back(c);
            }
            if (out.empty())
                fail("an empty name");
            return out;
        }
        const std::string_view bare = word();
        if (bare.empty())
            fail("a name expected");
        return std::string(bare);
    }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
};

} // namespace

bool columnTypeFromWord(std::string_view word, ColumnType& type)
{
    static const struct {
        const char* word;
        ColumnType type;
    } kWords[] = {
        {"TEXT", ColumnType::Text},       {"VARCHAR", ColumnType::Text},   {"CHAR", ColumnType::Text},
        {"MEMO", ColumnType::Text},       {"INTEGER", ColumnType::Integer}, {"INT", ColumnType::Integer},
        {"LONG", ColumnType::Integer},    {"DOUBLE", ColumnType::Double},  {"FLOAT", ColumnType::Double},
        {"REAL", ColumnType::Double},
    };
    for (const auto& w : kWords)
        if (sameWord(word, w.word)) {
            type = w.type;
            return true;
        }
    return false;
}

TableStatement parseStatement(std::string_view text)
{
    Tokens tokens(text);
    TableStatement statement;
    const std::string_view verb = tokens.word();
    if (sameWord(verb, "DROP")) {
        statement.kind = TableStatement::Kind::Drop;
        tokens.expectWord("TABLE");
        statement.table = tokens.name();
    } else if (sameWord(verb, "CREATE")) {
        statement.kind = TableStatement::Kind::Create;
        tokens.expectWord("TABLE");
        statement.table = tokens.name();
        tokens.expectMark('(');
        do {
            ColumnDefinition column;
            column.name = tokens.name();
            const std::string_view typeWord = tokens.word();
            if (!columnTypeFromWord(typeWord, column.type))
                tokens.fail("unknown field type \"" + std::string(typeWord) + "\"");
            // A size such as TEXT(255) is accepted and not needed.
            if (tokens.takeMark('(')) {
                tokens.word();
                tokens.expectMark(')');
            }
            statement.columns.push_back(std::move(column));
        } while (tokens.takeMark(','));
        tokens.expectMark(')');
    } else {
        tokens.fail("only CREATE TABLE and DROP TABLE are understood");
    }
    tokens.takeMark(';');
    if (!tokens.atEnd())
        tokens.fail("text after the end of the statement");
    return statement;
}

std::string bracketName(std::string_view name)
{
    std::string out = "[";
    for (char c : name) {
        out.push_back(c);
        if (c == ']')
            out.push_back(']');
    }
    out.push_back(']');
    return out;
}

std::string unbracketName(std::string_view text)
{
    std::size_t b = 0;
    std::size_t e = text.size();
    while (b < e && isSpace(text[b]))
        ++b;
    while (e > b && isSpace(text[e - 1]))
        --e;
    std::string name(text.substr(b, e - b));
    // Each pair of brackets around the whole text is one bracketName.
    while (name.size() >= 2 && name.front() == '[' && name.back() == ']') {
        std::string inner;
        bool whole = true;
        for (std::size_t i = 1; i + 1 < name.size(); ++i) {
            if (name[i] == ']') {
                if (i + 2 < name.size() && name[i + 1] == ']') {
                    inner.push_back(']');
                    ++i;
                    continue;
                }
                whole = false; // the brackets close before the end: not one name
                break;
            }
            inner.push_back(name[i]);
        }
        if (!whole)
            break;
        name = std::move(inner);
    }
    return name;
}

} // namespace platform::tables
