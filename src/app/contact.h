// The project's contact address, shown in the about and help windows.
#pragma once

namespace qv {
inline constexpr const char* kContactAddress = "quorvane@example.org";
}  // namespace qv
