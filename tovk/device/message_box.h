#pragma once

#include <string>
#include <string_view>

namespace tovk {

enum class MessageIcon { None, Information, Question, Exclamation, Stop };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
// Values as the dialogs report them: 1 OK, 2 Cancel, 6 Yes, 7 No.
enum class MessageAnswer { Ok = 1, Cancel = 2, Yes = 6, No = 7 };

// The one way the cores show a message box. The Qt dialog layer implements
// it with real boxes; tests answer it. Caption and text are UTF-8.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    virtual MessageAnswer show(std::string_view caption, std::string_view text, MessageIcon icon,
                               MessageButtons buttons) = 0;
};

// The caption of every message of tovk.
inline constexpr std::string_view kTovikCaption = "Tovik";

} // namespace tovk
