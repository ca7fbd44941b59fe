#pragma once
// Starting another program, detached, without a shell.
#include <string>
#include <vector>

#include "cadre/result.hpp"

namespace cadre {

// Starts `program` (a bare name, resolved by the platform's rules, never in
// the current folder) with `args`, and returns without waiting. The child
// inherits the standard streams and nothing else on POSIX systems, and no
// handle at all on Windows. The child is never waited for by the caller.
Result<void> spawn_detached(const std::string& program, const std::vector<std::string>& args);

}  // namespace cadre
