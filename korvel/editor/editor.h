#pragma once

// The editor of one editText call; its commands live in several files
// (motion, editing, find and replace, blocks), all on this one object.

#include "korvel/editor/edit_text.h"
#include "korvel/textui/console.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {

struct TextPosition {
    TextLine* line = nullptr;
    int col = 1;
    int row = 1;
    int lineNo = 1;
};

class Editor {
public:
    Editor(Console& console, EditorState& state, TextLine*& lines, EditPosition& position, int width, int height,
           bool showStatus);
    void run();

private:
    // --- entry, cycle, keys (editor.cpp)
    void enter();
    void positionAndDraw(); // the entry's positioning: walk to lineNo, draw all
    void dispatch(std::uint8_t code);
    void quickPrefix();
    void blockPrefix();
    void controlCharacter();
    std::uint8_t readKey();
    static std::uint8_t secondKeyCode(std::uint8_t code);

    // --- display (editor.cpp)
    void put(int x, int y, std::uint8_t ch);
    void writeAt(int x, int y, std::string_view text);
    void clearRowFrom(int x, int y);
    void placeCursor();
    void drawStatusRow();
    void drawModeWord();
    void drawNumbers();
    void showPrefixMarker(std::string_view marker);
    void drawLineFrom(std::string_view text, int fromCol, int row);
    bool drawRows(TextLine* fromLine, int fromRow); // true when cut short by repeatKey
    void drawAll() { drawRows(topLine(), 1); }
    void scrollIntoView(bool store);
    void restorePromptRow();
    void bell() { console_.screen().ringBell(); }

    // --- line store (editor.cpp)
    bool storeLine();
    void loadBuffer();
    TextLine* topLine() const;
    int length() const { return static_cast<int>(buffer_.size()); }
    std::uint8_t charAt(int column) const; // column from 1; 0 beyond the end
    void padTo(int columns);
    void trimBuffer();
    bool setLineText(TextLine* line, std::string_view text);
    // Whether the heap can still take the cursor line at this length, so
    // that a line grown in the buffer can always be stored.
    bool roomForLine(std::size_t length) const;
    TextLine* linkNewLineAfter(TextLine* line, std::string_view text);

    // --- motion (editor_motion.cpp)
    void repeating(std::uint8_t code, const std::function<bool()>& canStep, const std::function<bool()>& step);
    bool stepDown();
    bool stepUp();
    void lineDown();
    void lineUp();
    void scrollTowardsEnd();
    void scrollTowardsStart();
    void pageDown();
    void pageUp();
    void wordRight();
    void wordLeft();
    void tab();
    void lineEnd();
    void topOfWindow();
    void bottomOfWindow();
    void topOfText();
    void endOfText();

    // --- editing (editor_editing.cpp)
    void typeCharacter(std::uint8_t ch);
    void deleteCharacter();
    void backspace();
    void joinNextLine();
    void deleteWordRight();
    void deleteToLineEnd();
    void deleteLine();
    void splitLine(bool repeat);
    void newLine();
    void restoreLine();
    void toggleMode();

    // --- find and replace (find_replace.cpp)
    void readPromptText(std::string& text);
    void prompt(std::string_view label);
    void promptUntilEsc(std::string_view message);
    void optionsPrompt();
    bool findNext();
    bool wholeWordAt(std::string_view text, int pos) const;
    void notFound();
    void find(bool withPrompts);
    void replace(bool withPrompts);
    bool readReplacePrompts();
    void replaceMatches();
    std::uint8_t askReplace();

    // --- blocks (blocks.cpp)
    bool markPosition(std::string_view promptText, TextPosition& position);
    bool markBlock(bool withTarget, TextPosition& begin, TextPosition& end, TextPosition& target);
    TextPosition cursorPosition() const { return {current_, col_, row_, lineNo_}; }
    static bool validBlock(const TextPosition& begin, const TextPosition& end);
    std::vector<std::string> copyBlockLines(const TextPosition& begin, const TextPosition& end);
    // False, with the text as it was, when the heap has no room for them.
    bool insertLines(const std::vector<std::string>& lines);
    std::size_t freeHeapBytes() const;
    // A command refused for want of memory: the next command cycle says
    // "SpeicherVoll!" as it does while memory is full.
    void refuseForMemory() { memoryRefused_ = true; }
    void deleteBlock();
    void copyBlock();
    void moveBlock();
    void writeBlock();
    void readBlockFile();
    std::string readFileName(std::string_view label);
    void removeLinesAfter(TextLine* line, TextLine* through);

    Console& console_;
    Screen& screen_;
    EditorState& state_;
    TextLine*& lines_;
    EditPosition& position_;
    int width_;
    int height_;
    bool showStatus_;

    TextLine* current_ = nullptr;
    std::string buffer_; // LineBuffer
    int col_ = 1;
    int row_ = 1;
    int lineNo_ = 1;
    int columnOffset_ = 0;
    int rowOffset_ = 0;
    int cursorRows_ = 1;
    std::uint8_t key_ = 0;
    // Keys read while a repeating redraw looked ahead that were not the
    // repeated key: they are carried out next, in order.
    std::deque<std::uint8_t> typedAhead_;
    bool memoryRefused_ = false;
};

} // namespace korvel
