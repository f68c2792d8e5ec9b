#pragma once

#include <string_view>

namespace korvel {

// Where the compiler, the download and the hex view write their text: the
// compile window in the workbench, standard output in batch mode. Text is
// code page 437, as korvel holds it everywhere.
class TextSink {
public:
    virtual ~TextSink() = default;

    // Writes at the cursor and moves it on.
    virtual void write(std::string_view text) = 0;
    // Cursor to the start of the next row.
    virtual void lineBreak() = 0;
    // Cursor to `column` (from 1) of its current row.
    virtual void moveToColumn(int column) = 0;
};

// A sink that drops everything, for runs nobody watches.
class NullTextSink final : public TextSink {
public:
    void write(std::string_view) override {}
    void lineBreak() override {}
    void moveToColumn(int) override {}
};

} // namespace korvel

namespace korvel {

// A work window of the workbench (compile, download): a framed window from
// column 1, row 4 to column 80, row 24, titled with the file name.
class WorkWindow : public TextSink {
public:
    virtual void open(std::string_view title) = 0;
    virtual void clear() = 0;
    virtual void close() = 0;
};

} // namespace korvel
