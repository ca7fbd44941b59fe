// The message format and its errors. Depth is bounded while parsing, and
// nothing recurses over the message: the library's parser is iterative,
// and a tree no deeper than the bound is safe to copy, print and destroy.
#include "message.hpp"

#include "cadre/bridge/endpoint.hpp"

namespace cadre::bridge {
namespace {

const Error not_an_object{"malformed message: expected an object with a string \"key\""};
const Error key_not_string{"malformed message: the command key must be a string"};
const Error args_not_object{"malformed message: the arguments must be an object"};
const Error not_json{"malformed message: not valid JSON"};

Error too_deep() {
  return Error{"malformed message: nested more than " + std::to_string(max_message_depth) + " levels deep"};
}

// Walks the events of the parser up to the top-level "key" value, then
// stops it (by returning false).
class KeyScan final : public nlohmann::json_sax<Json> {
 public:
  std::optional<std::string> found;
  std::optional<Error> error;

  bool null() override { return scalar(); }
  bool boolean(bool) override { return scalar(); }
  bool number_integer(number_integer_t) override { return scalar(); }
  bool number_unsigned(number_unsigned_t) override { return scalar(); }
  bool number_float(number_float_t, const string_t&) override { return scalar(); }
  bool binary(binary_t&) override { return scalar(); }
  bool string(string_t& value) override {
    if (depth_ == 1 && at_key_value_) {
      found = std::move(value);
      return false;
    }
    return scalar();
  }
  bool start_object(std::size_t) override { return open(true); }
  bool start_array(std::size_t) override { return open(false); }
  bool key(string_t& name) override {
    if (depth_ == 1) at_key_value_ = name == "key";
    return true;
  }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception&) override {
    error = not_json;
    return false;
  }

 private:
  int depth_ = 0;
  bool at_key_value_ = false;
  bool started_ = false;

  bool fail(Error e) {
    error = std::move(e);
    return false;
  }
  bool scalar() {
    if (depth_ == 0) return fail(not_an_object);
    if (depth_ == 1 && at_key_value_) return fail(key_not_string);
    return true;
  }
  bool open(bool object) {
    if (depth_ == 0 && (started_ || !object)) return fail(not_an_object);
    if (depth_ == 1 && at_key_value_) return fail(key_not_string);
    started_ = true;
    if (++depth_ > max_message_depth) return fail(too_deep());
    return true;
  }
  bool close() {
    // The top-level object ended without a key.
    if (--depth_ == 0) return fail(not_an_object);
    return true;
  }
};

}  // namespace

Envelope split_envelope(std::string_view message) {
  const auto cut = message.find('\n');
  // At most 15 digits: the entry point's ids are safe integers in script.
  if (cut == std::string_view::npos || cut == 0 || cut > 15) return {std::nullopt, message};
  std::int64_t id = 0;
  for (char c : message.substr(0, cut)) {
    if (c < '0' || c > '9') return {std::nullopt, message.substr(cut + 1)};
    id = id * 10 + (c - '0');
  }
  return {id, message.substr(cut + 1)};
}

Result<std::string> read_key(std::string_view body) {
  KeyScan scan;
  Json::sax_parse(body.begin(), body.end(), &scan);
  if (scan.found) return std::move(*scan.found);
  if (scan.error) return *scan.error;
  // The input ended before anything was read.
  return not_json;
}

Result<Json> read_args(std::string_view body) {
  bool deep = false;
  const Json::parser_callback_t bound = [&deep](int depth, Json::parse_event_t event, Json&) {
    if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
        depth >= max_message_depth) {
      // Dropped unbuilt; the parser goes on over it without recursing.
      deep = true;
      return false;
    }
    return true;
  };
  Json message = Json::parse(body.begin(), body.end(), bound, false);
  if (deep) return too_deep();
  if (message.is_discarded()) return not_json;
  if (!message.is_object()) return not_an_object;
  auto& members = message.get_ref<Json::object_t&>();
  const auto found = members.find("args");
  if (found == members.end()) return Json::object();
  if (!found->second.is_object()) return args_not_object;
  return std::move(found->second);
}

std::string dump(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace cadre::bridge
