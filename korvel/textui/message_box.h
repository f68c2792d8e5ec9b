#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korvel {

class Console;

// A message in a plain window from column 4 to 77 that ends on row 22:
// the text (code page 437) wrapped at blanks to the window's 72 columns,
// as many rows as it needs (the window grows upwards), then "Weiter mit
// einer Taste ..."; waits for a key and closes the window. The whole text
// is always shown: it is often the part that says the text is safe.
void showMessageBox(Console& console, std::string_view cp437);

// The rows of `text` wrapped at blanks to `width` columns; a word longer
// than a row is cut.
std::vector<std::string> wrapText(std::string_view text, std::size_t width);

} // namespace korvel
