/*
 * Splits a command line into names and values with one shared index, so value() belongs after the
 * next() that named the option.
 */
#include "tovk/batch/option_arguments.h"

#include "serial/serial_port.h"

namespace tovk {

OptionArguments::OptionArguments(const std::vector<std::string>& arguments, std::function<void(std::string)> fail)
    : arguments_(arguments), fail_(std::move(fail))
{}

bool OptionArguments::next()
{
    if (next_ >= arguments_.size()) return false;
    name_ = arguments_[next_++];
    // Otherwise an option without "=" would return the value of an earlier one.
    inlineValue_.reset();
    if (name_.rfind("--", 0) == 0) {
        // The first "=" splits: "--a=b=c" gives "--a" and "b=c", and "--a=" gives an empty value,
        // not a missing one.
        if (const auto eq = name_.find('='); eq != std::string::npos) {
            inlineValue_ = name_.substr(eq + 1);
            name_.resize(eq);
        }
    }
    return true;
}

std::optional<std::string> OptionArguments::value()
{
    if (inlineValue_) return inlineValue_;
    if (next_ < arguments_.size()) return arguments_[next_++];
    fail_("Zu " + name_ + " fehlt der Wert.");
    return std::nullopt;
}

std::optional<std::string> portValue(std::string_view value)
{
    if (const int number = kubel::serial::comPortNumber(value)) return "COM" + std::to_string(number);
    return std::nullopt;
}

} // namespace tovk
