// SPDX-License-Identifier: GPL-3.0-or-later
// One window of the editor control, as the script editor uses it: the
// script window (C-family colouring, folding, line numbers and marker 0) or
// the output window below it. The control's own headers stay in the one
// source file behind this class.
#pragma once

#include <QColor>
#include <QWidget>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace scriptel {

class ScintillaWindow : public QWidget {
    Q_OBJECT
public:
    enum class Role { Editor, Output };
    // Marker 0 serves three uses; redefining it changes every marked line.
    enum class MarkerUse { Breakpoint, SuspendedLine, CompilerMessage };

    // The control's search flags, with the control's own values.
    static constexpr int kWholeWord = 0x2;
    static constexpr int kMatchCase = 0x4;
    static constexpr int kRegularExpression = 0x00200000;

    // The style numbers of the C-family lexer that the schemes colour.
    static constexpr int kStyleDefault = 32;
    static constexpr int kStyleLineNumber = 33;
    static constexpr int kStyleBraceLight = 34;

    explicit ScintillaWindow(Role role, QWidget* parent = nullptr);
    ~ScintillaWindow() override;

    // The widget that takes the focus and the keys.
    QWidget* view() const;

    // The text as the bytes the control holds (UTF-8 for typed text; a
    // loaded file's bytes unchanged).
    std::string text() const;
    void setText(std::string_view bytes);
    void clearText();
    int length() const;

    std::string selectedText() const;
    int selectionStart() const;
    int selectionEnd() const;
    // Selects from anchor to caret; the caret ends at the second position.
    void setSelection(int anchor, int caret);
    int caretPosition() const;
    // Moves the caret (no selection) and scrolls it into view.
    void goToPosition(int position);
    // Moves the caret to the start of the 0-based line.
    void goToLine(int line);
    int caretLine() const;
    int lineCount() const;
    int lineFromPosition(int position) const;
    int positionFromLine(int line) const;
    // Scrolls to the top of the text, then down by the 0-based line, so that
    // the line is the first visible one.
    void showLineFirst(int line);
    int firstVisibleLine() const;

    // Marker 0 (0-based lines).
    void defineMarker(MarkerUse use);
    MarkerUse markerUse() const { return m_markerUse; }
    QColor markerForeground() const;
    QColor markerBackground() const;
    int markerSymbol() const;
    void addMarker(int line);
    void deleteMarker(int line);
    void deleteAllMarkers();
    bool hasMarker(int line) const;
    // The first marked line at or after the line; -1 when none.
    int nextMarker(int line) const;
    // The last marked line at or before the line; -1 when none.
    int previousMarker(int line) const;
    // Every marked line from the top, found marker by marker.
    std::vector<int> markedLines() const;

    // Searches text in the range (backwards when start > end) with the
    // flags; returns the start of the match or -1 and sets matchEnd.
    int find(const std::string& text, int flags, int start, int end, int* matchEnd) const;
    // Replaces the range [start, end) (as a regular-expression replacement,
    // with the tagged parts of the last search, when regExp); returns the
    // length of what was inserted.
    int replaceRange(int start, int end, const std::string& replacement, bool regExp);
    // Many edits as one: they undo as one, and the control reports no
    // single change meanwhile (each report costs a pass over the text
    // before it); endBulkEdit reports one change when there was any.
    void beginBulkEdit();
    void endBulkEdit(bool changed);

    // Margins: 0 line numbers, 1 markers, 2 folding.
    void setLineNumbersShown(bool shown);
    void setMarkerMarginShown(bool shown);
    void setFoldMarginShown(bool shown);
    int marginWidth(int margin) const;
    // Folding of the 0-based line, as a click in the folding margin does.
    void toggleFold(int line);
    bool isFoldExpanded(int line) const;
    bool isLineVisible(int line) const;

    // The white or black colour scheme.
    void applyScheme(bool black);
    QColor styleForeground(int style) const;
    QColor styleBackground(int style) const;
    int styleSize(int style) const;
    std::string styleFont(int style) const;
    QColor caretForeground() const;
    QColor caretLineBackground() const;
    bool caretLineShown() const;
    QColor selectionForeground() const { return m_selectionForeground; }
    QColor selectionBackground() const { return m_selectionBackground; }

    // The keyword list of a set of the colouring (0 the first); empty for none.
    std::string keywords(int set) const;
    // The style of the character at the position, after colouring the
    // whole text.
    int styleAt(int position) const;
    // Colours and folds the whole text now (the control does it lazily).
    void colourAll() const;
    int tabWidth() const;
    bool lineEndsAreLf() const;
    bool indentationGuidesShown() const;

    // The call tip at the position; an open one is closed first.
    void showCallTip(int position, const std::string& text);
    bool callTipShown() const;
    std::string callTip() const { return m_callTip; }

    // The two positions of the highlighted braces; -1 when none.
    int braceHighlightStart() const { return m_braceStart; }
    int braceHighlightEnd() const { return m_braceEnd; }

signals:
    // Text was inserted or deleted.
    void textModified();
    void doubleClicked();

private:
    void setUpEditor();
    void setUpOutput();
    void highlightBraces();
    void updateLineNumberWidth();

    class Control;
    Control* m_control;
    class Lexer;
    Lexer* m_lexer = nullptr;
    Role m_role;
    MarkerUse m_markerUse = MarkerUse::Breakpoint;
    bool m_lineNumbersShown = false;
    int m_lineNumberDigits = 0;
    std::string m_callTip;
    int m_braceStart = -1;
    int m_braceEnd = -1;
    long m_savedEventMask = 0;
    QColor m_selectionForeground;
    QColor m_selectionBackground;
};

} // namespace scriptel
