/*
 * Builds and reads the bracketed command strings that carry groups and items to the menu. The
 * builders put their argument in as it stands, so a caller has to test it with
 * holdsCommandCharacters first.
 */
#include "setup/core/command_string.h"

namespace setup {

bool holdsCommandCharacters(std::string_view text)
{
    return text.find_first_of("[]()") != std::string_view::npos;
}

std::string createGroupCommand(std::string_view group)
{
    return "[CreateGroup(" + std::string(group) + ")]";
}

std::string addItemCommand(std::string_view item)
{
    return "[AddItem(" + std::string(item) + ")]";
}

// Appends to commands without clearing it; an empty text is a valid row of none. For
// "[AddItem(/a)]" open is 8 and close is 11, which gives "AddItem" and "/a", and at moves to 13,
// the end.
bool parseCommandString(std::string_view text, std::vector<Command>& commands)
{
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] != '[') return false;
        std::size_t open = text.find('(', at + 1);
        std::size_t close = text.find(")]", at + 1);
        // An open beyond close means that the "(" belongs to a later command and this one has
        // none.
        if (open == std::string_view::npos || close == std::string_view::npos || open > close) return false;
        Command command{std::string(text.substr(at + 1, open - at - 1)),
                        std::string(text.substr(open + 1, close - open - 1))};
        if (command.name.empty() || holdsCommandCharacters(command.name) || holdsCommandCharacters(command.argument))
            return false;
        commands.push_back(std::move(command));
        at = close + 2;
    }
    return true;
}

} // namespace setup
