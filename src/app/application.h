#pragma once

namespace qv {
// Starts Quorvane: the application, its windows, the event loop.
int runApplication(int argc, char** argv);
}  // namespace qv
