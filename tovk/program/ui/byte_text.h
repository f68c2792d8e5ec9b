#pragma once

#include "codepage/codepage.h"

#include <QString>

#include <string>
#include <string_view>

namespace tovk {

// Program lines are Windows-1252 bytes; Qt shows Unicode. These convert at
// the edge between the two.
inline QString qtText(std::string_view bytes)
{
    return QString::fromStdString(kubel::codepage::windows1252ToUtf8(bytes));
}

inline std::string byteText(const QString& text)
{
    return kubel::codepage::utf8ToWindows1252(text.toStdString());
}

} // namespace tovk
