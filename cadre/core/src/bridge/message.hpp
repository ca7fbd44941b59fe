#pragma once
// Reading a page's message: "<id>\n<json>" with {"key": ..., "args": {...}}.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cadre/result.hpp"

namespace cadre::bridge {

using Json = nlohmann::json;

struct Envelope {
  std::optional<std::int64_t> id;  // nothing when the prefix is unreadable
  std::string_view body;           // the JSON text after the prefix
};

Envelope split_envelope(std::string_view message);

// The command key, read from the front of `body` without building anything:
// the scan stops at the top-level "key" (the entry point sends it first), so
// a call that will be refused costs next to nothing whatever follows. Past
// max_message_depth levels of nesting before the key, the message is
// malformed.
Result<std::string> read_key(std::string_view body);

// The arguments of a call that may run: the whole text parsed once, with
// the same depth bound, and the "args" object moved out (an empty object
// when absent).
Result<Json> read_args(std::string_view body);

// Compact JSON text; invalid UTF-8 in strings becomes U+FFFD.
std::string dump(const Json& value);

}  // namespace cadre::bridge
