#include "cadre/page_geometry.hpp"

#include "cadre/decimal.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <vector>

namespace cadre {
namespace {

// Nothing printable is larger than this; a bigger value is a page's mistake.
constexpr double largest_paper_mm = 10000;

struct NamedSize {
  std::string_view css;
  PaperSize paper;
};

// Sizes are in millimetres and upright, narrower side first; turning the sheet is left to the
// landscape flag. The keys are lower case because css_page_size lowers its text before comparing.
const std::array<NamedSize, 10>& named_sizes() {
  static const std::array<NamedSize, 10> sizes{{
      {"a5", {148, 210, "iso_a5"}},
      {"a4", {210, 297, "iso_a4"}},
      {"a3", {297, 420, "iso_a3"}},
      {"b5", {176, 250, "iso_b5"}},
      {"b4", {250, 353, "iso_b4"}},
      {"jis-b5", {182, 257, "jis_b5"}},
      {"jis-b4", {257, 364, "jis_b4"}},
      {"letter", {215.9, 279.4, "na_letter"}},
      {"legal", {215.9, 355.6, "na_legal"}},
      {"ledger", {279.4, 431.8, "na_ledger"}},
  }};
  return sizes;
}

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> out;
  std::string word;
  for (char c : text) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      if (!word.empty()) out.push_back(std::move(word));
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) out.push_back(std::move(word));
  return out;
}

// An empty field means the page set no such margin, which differs from "0", a margin of zero.
std::optional<double> margin_mm(const std::string& text) {
  if (text.empty()) return std::nullopt;
  return css_length_mm(text);
}

}  // namespace

// Accepts exactly one number with its unit attached, so "10 mm" is refused. With 96 px, 72 pt or 6
// pc to the inch of 25.4 mm, "48px" gives 12.7.
std::optional<double> css_length_mm(std::string_view text) {
  const std::vector<std::string> parts = words(text);
  if (parts.size() != 1) return std::nullopt;
  const std::string value = lower(parts[0]);
  double number = 0;
  const char* begin = value.data();
  const char* end = value.data() + value.size();
  auto [rest, error] = std::from_chars(begin, end, number);
  // from_chars also accepts "inf" and "nan", hence the test for a finite number.
  if (error != std::errc() || !std::isfinite(number) || number < 0) return std::nullopt;
  const std::string_view unit(rest, static_cast<std::size_t>(end - rest));
  double mm = 0;
  if (unit == "mm") {
    mm = number;
  } else if (unit == "cm") {
    mm = number * 10;
  } else if (unit == "q") {
    mm = number / 4;
  } else if (unit == "in") {
    mm = number * 25.4;
  } else if (unit == "pt") {
    mm = number * 25.4 / 72;
  } else if (unit == "pc") {
    mm = number * 25.4 / 6;
  } else if (unit == "px") {
    mm = number * 25.4 / 96;
  } else if (unit.empty() && number == 0) {
    // Zero is the one number that may go without a unit; a bare "5" is refused.
    mm = 0;
  } else {
    return std::nullopt;
  }
  if (mm > largest_paper_mm) return std::nullopt;
  return mm;
}

// Words may come in either order, as in "a4 landscape" or "landscape a4", but a second name or
// orientation voids the whole text.
std::optional<SizeRequest> css_page_size(std::string_view text, const PageGeometry& current) {
  std::optional<PaperSize> named;
  std::optional<bool> landscape;
  std::vector<double> lengths;
  for (const std::string& word : words(lower(text))) {
    if (word == "portrait" || word == "landscape") {
      if (landscape) return std::nullopt;
      landscape = word == "landscape";
      continue;
    }
    bool found = false;
    for (const NamedSize& size : named_sizes()) {
      if (size.css == word) {
        if (named) return std::nullopt;
        named = size.paper;
        found = true;
      }
    }
    if (found) continue;
    std::optional<double> length = css_length_mm(word);
    if (!length || *length <= 0) return std::nullopt;  // "auto" too
    lengths.push_back(*length);
  }
  if (!lengths.empty()) {
    // Explicit lengths cannot be mixed with a name or an orientation. A single length makes a
    // square sheet.
    if (named || landscape || lengths.size() > 2) return std::nullopt;
    const double width = lengths[0];
    const double height = lengths.size() == 2 ? lengths[1] : lengths[0];
    // Kept as the sheet it is, turned when wider than high.
    return SizeRequest{PaperSize{std::min(width, height), std::max(width, height), ""}, width > height};
  }
  // A name without an orientation means portrait, even if the current geometry is landscape.
  if (named) return SizeRequest{*named, landscape.value_or(false)};
  // An orientation alone turns the paper already chosen.
  if (landscape) return SizeRequest{current.paper, *landscape};
  return std::nullopt;
}

// Parsing runs without exceptions: malformed text gives a discarded value, which is no object, so
// the rule comes back with its defaults. A field that is not a string is passed over.
PageRule page_rule_from_json(std::string_view json) {
  PageRule rule;
  const nlohmann::json value = nlohmann::json::parse(json, nullptr, false);
  if (!value.is_object()) return rule;
  auto field = [&](const char* name, std::string& out) {
    auto it = value.find(name);
    if (it != value.end() && it->is_string()) out = it->get<std::string>();
  };
  field("size", rule.size);
  field("margin-top", rule.margin_top);
  field("margin-right", rule.margin_right);
  field("margin-bottom", rule.margin_bottom);
  field("margin-left", rule.margin_left);
  return rule;
}

PageGeometry resolve_page_geometry(const PageRule& rule, const PageGeometry& chosen) {
  PageGeometry result = chosen;
  if (std::optional<SizeRequest> size = css_page_size(rule.size, chosen)) {
    result.paper = size->paper;
    result.landscape = size->landscape;
  }
  PageMargins margins = chosen.margins;
  // Each side is replaced on its own, so a rule with just a top margin keeps the other three as
  // chosen.
  if (auto v = margin_mm(rule.margin_top)) margins.top_mm = *v;
  if (auto v = margin_mm(rule.margin_right)) margins.right_mm = *v;
  if (auto v = margin_mm(rule.margin_bottom)) margins.bottom_mm = *v;
  if (auto v = margin_mm(rule.margin_left)) margins.left_mm = *v;
  result.margins = margins;
  // Checked against the new paper and orientation, hence after both are set. If nothing printable
  // is left, all four margins go back to the chosen ones: on a page 297 mm high, 200 at the top
  // and 100 at the bottom leave -3.
  if (result.content_width_mm() <= 0 ||
      result.page_height_mm() - margins.top_mm - margins.bottom_mm <= 0) {
    result.margins = chosen.margins;
  }
  return result;
}

std::string true_scale_style_sheet(double content_width_mm) {
  return "@media print { :root { min-width: " + decimal(content_width_mm, 3) + "mm !important; } }";
}

}  // namespace cadre
