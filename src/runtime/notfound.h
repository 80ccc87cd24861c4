// The "not found" flag shared by the list accessors and the function
// evaluator: every lookup sets it on entry and clears it when it finds its
// item, the evaluator sets it on a syntax error. Callers read it right
// after the call whose result it judges. Each thread has its own, so that
// lookups running side by side (see runtime/threadpool.h) never read each
// other's.
#pragma once

namespace qv {
inline thread_local bool NotFound = false;
}  // namespace qv
