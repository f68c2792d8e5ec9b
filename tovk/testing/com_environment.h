#pragma once

namespace tovk::testing {

// The device link reads the COM mapping from the settings file in the
// tests; KUBEL_COM1..4 in the environment would override it.
void clearComEnvironment();

} // namespace tovk::testing
