#pragma once

#include <functional>

class QDialog;

namespace tovk {

// Runs a modal dialog and returns its result (1 OK, 2 Cancel, 7 No). The
// program runs it through the dialog layer; tests drive the dialog instead.
using DialogRunner = std::function<int(QDialog&)>;

} // namespace tovk
