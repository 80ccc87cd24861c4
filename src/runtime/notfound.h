// The one "not found" flag shared by the list accessors and the function
// evaluator: every lookup sets it on entry and clears it when it finds its
// item, the evaluator sets it on a syntax error. Callers read it right
// after the call whose result it judges.
#pragma once

namespace qv {
inline bool NotFound = false;
}  // namespace qv
