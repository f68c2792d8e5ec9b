#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovk {

// Walks a command line of "--name value" and "--name=value" options, for
// tovk-run and tovk-record alike. A missing value is reported through
// `fail` with the programs' own text.
class OptionArguments {
public:
    OptionArguments(const std::vector<std::string>& arguments, std::function<void(std::string)> fail);

    // Moves to the next argument; false after the last.
    bool next();
    // The argument, without an "=value" of its own.
    const std::string& name() const { return name_; }
    // Whether the argument brought its value behind "=".
    bool hasInlineValue() const { return inlineValue_.has_value(); }
    // The option's value: its "=value", else the next argument, which is
    // then taken; empty after "Zu … fehlt der Wert.".
    std::optional<std::string> value();

private:
    const std::vector<std::string>& arguments_;
    std::function<void(std::string)> fail_;
    std::size_t next_ = 0;
    std::string name_;
    std::optional<std::string> inlineValue_;
};

// "com2" → "COM2"; empty unless it names COM1 … COM4.
std::optional<std::string> portValue(std::string_view value);

} // namespace tovk
