#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace setup {

// The program manager's command language: "[Command(argument)]" one after
// the other, without separators. UTF-8.

// True when `text` holds one of "[", "]", "(" or ")", which would end the
// command it stands in and could start another.
bool holdsCommandCharacters(std::string_view text);

std::string createGroupCommand(std::string_view group);
std::string addItemCommand(std::string_view item);

struct Command {
    std::string name;
    std::string argument;
};

// Splits a command string into its commands. False when it is not a row of
// well-formed "[Name(argument)]" commands; `commands` then holds those read
// before the fault.
bool parseCommandString(std::string_view text, std::vector<Command>& commands);

} // namespace setup
