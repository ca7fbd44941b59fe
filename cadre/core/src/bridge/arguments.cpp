// Checking a command's arguments.
#include <limits>

#include "commands.hpp"

namespace cadre::bridge {

Error argument_error(std::string_view name, std::string_view expected) {
  return Error{"invalid argument \"" + std::string(name) + "\": expected " + std::string(expected)};
}

Result<std::string> string_arg(const Json& args, const char* name) {
  auto found = args.find(name);
  if (found == args.end() || !found->is_string()) return argument_error(name, "a string");
  return found->get<std::string>();
}

// Absent and null both succeed with an empty optional; a value of another type is an error.
// Callers therefore check the result first and the optional second.
Result<std::optional<std::string>> optional_string_arg(const Json& args, const char* name) {
  auto found = args.find(name);
  if (found == args.end() || found->is_null()) return std::optional<std::string>{};
  if (!found->is_string()) return argument_error(name, "a string");
  return std::optional<std::string>(found->get<std::string>());
}

Result<double> number_arg(const Json& args, const char* name) {
  auto found = args.find(name);
  if (found == args.end() || !found->is_number()) return argument_error(name, "a number");
  return found->get<double>();
}

// Fractions are refused even when whole: 3 passes, 3.0 is stored as a floating-point number and
// does not.
Result<std::int64_t> integer_arg(const Json& args, const char* name) {
  auto found = args.find(name);
  if (found == args.end() || !(found->is_number_integer() || found->is_number_unsigned())) {
    return argument_error(name, "an integer");
  }
  // The JSON library keeps large positive numbers unsigned. 9223372036854775808 is one above the
  // signed maximum and would turn negative in the conversion below.
  if (found->is_number_unsigned() &&
      found->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    return argument_error(name, "an integer");
  }
  return found->get<std::int64_t>();
}

// One item of another type fails the whole list; an empty array is valid and gives an empty list.
Result<std::vector<std::string>> string_list_arg(const Json& args, const char* name) {
  auto found = args.find(name);
  if (found == args.end() || !found->is_array()) return argument_error(name, "an array of strings");
  std::vector<std::string> out;
  for (const auto& item : *found) {
    if (!item.is_string()) return argument_error(name, "an array of strings");
    out.push_back(item.get<std::string>());
  }
  return out;
}

// The pointer is borrowed from the hub's list, not owned. Only a missing or null label means the
// caller; an empty string is looked up like any other label.
Result<Endpoint*> target_endpoint(Endpoint& caller, const Json& args) {
  auto label = optional_string_arg(args, "label");
  if (!label) return label.error();
  if (!label.value()) return &caller;
  if (Endpoint* other = caller.hub().find(*label.value())) return other;
  return Error{"no window with label \"" + *label.value() + "\""};
}

}  // namespace cadre::bridge
