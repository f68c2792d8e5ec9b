#pragma once

#include <string>
#include <string_view>

namespace tovk {

// The name an export is written under, from the name the user typed in the
// save dialog: `suffix` (".csv", with its dot) is added when the last part
// of the name has no extension of its own. An extension is a dot followed
// by one to four letters or digits, the first a letter ("werte.txt"); a dot
// elsewhere ("Messung 1.5 V", "Versuch.2") is part of the name. A trailing
// dot is dropped before the suffix is added ("alt." gives "alt.csv").
// Empty when no file can carry the name: empty, a folder ("a/", ".", ".."),
// or a last part longer than 255 bytes once the suffix is added. The text is
// taken as bytes, as the file system names them.
std::string exportFileName(std::string_view chosen, std::string_view suffix);

} // namespace tovk
