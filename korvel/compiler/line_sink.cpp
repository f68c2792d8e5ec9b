/*
 * Gathers text into a row and passes each ended row to the handler, or stores it without one.
 */
#include "korvel/compiler/line_sink.h"

namespace korvel {

void LineSink::lineBreak()
{
    if (handler_)
        handler_(row_);
    else
        rows_.push_back(row_);
    row_.clear();
}

void LineSink::moveToColumn(int column)
{
    if (column < 1) column = 1;
    // Columns count from 1: column 5 keeps four characters.
    row_.resize(std::size_t(column - 1), ' ');
}

void LineSink::finish()
{
    if (!row_.empty()) lineBreak();
}

} // namespace korvel
