#pragma once

#include "korvel/compiler/text_sink.h"

#include <functional>
#include <string>
#include <vector>

namespace korvel {

// A sink without a screen: rows of unlimited width, handed on whole. Moving
// to a column cuts the row there or fills it with blanks, so a listing row
// keeps its source text only up to the address column.
class LineSink : public WorkWindow {
public:
    using RowHandler = std::function<void(const std::string& row)>;

    explicit LineSink(RowHandler handler = {}) : handler_(std::move(handler)) {}

    void write(std::string_view text) override { row_.append(text); }
    void lineBreak() override;
    void moveToColumn(int column) override;
    void open(std::string_view) override {}
    void clear() override {}
    void close() override {}

    // Hands on the row begun and not yet ended, if it holds anything.
    void finish();

    // Every row so far (when no handler takes them), and the open one.
    const std::vector<std::string>& rows() const { return rows_; }
    const std::string& openRow() const { return row_; }

private:
    RowHandler handler_;
    std::vector<std::string> rows_;
    std::string row_;
};

} // namespace korvel
