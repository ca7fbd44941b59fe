#pragma once
// The printed page as the page's own `@page` rule asks for it: paper size,
// orientation and margins, read from the CSS text the page's style sheets
// hold, laid over what the print dialog chose. Lengths are millimetres.
#include <optional>
#include <string>
#include <string_view>

namespace cadre {

struct PaperSize {
  double width_mm = 0;  // portrait: width <= height
  double height_mm = 0;
  std::string standard_name;  // PWG name ("iso_a4"); empty for a size given by lengths
};

struct PageMargins {
  double top_mm = 0;
  double right_mm = 0;
  double bottom_mm = 0;
  double left_mm = 0;
};

struct PageGeometry {
  PaperSize paper;  // as a portrait sheet; `landscape` turns it
  bool landscape = false;
  PageMargins margins;  // around the page as it is printed (after turning)

  double page_width_mm() const { return landscape ? paper.height_mm : paper.width_mm; }
  double page_height_mm() const { return landscape ? paper.width_mm : paper.height_mm; }
  double content_width_mm() const { return page_width_mm() - margins.left_mm - margins.right_mm; }
};

// The declarations of the page's plain `@page` rules, later rules winning,
// as CSS text ("A4 landscape", "10mm"); empty when the page says nothing.
struct PageRule {
  std::string size;
  std::string margin_top;
  std::string margin_right;
  std::string margin_bottom;
  std::string margin_left;
};

// An absolute CSS length in millimetres ("10mm", "1cm", "0.5in", "12pt",
// "1pc", "40px", "4Q", "0"); nothing for a negative, relative or unknown one.
std::optional<double> css_length_mm(std::string_view text);

// The `size` descriptor: a named size with or without an orientation,
// an orientation alone (turning `current`), one length (a square) or two.
// Nothing for "auto", an empty or a malformed value.
struct SizeRequest {
  PaperSize paper;
  bool landscape = false;
};
std::optional<SizeRequest> css_page_size(std::string_view text, const PageGeometry& current);

// The page's rule from the JSON object the page-side reader sends
// ({"size": ..., "margin-top": ...}); fields that are missing or not text
// stay empty, and anything that is not such an object gives an empty rule.
PageRule page_rule_from_json(std::string_view json);

// What prints: the page's size and margins where it gives them, the
// dialog's choice for the rest. Margins that would leave no room for
// content are the dialog's.
PageGeometry resolve_page_geometry(const PageRule& rule, const PageGeometry& chosen);

// The print-only user style sheet that makes the engine lay the page out at
// the width of the printed content, so that one CSS millimetre prints as one
// millimetre. WebKitGTK lays a narrower document out 1.25 CSS pixels to the
// point and stretches it onto the paper (96/72 is the true ratio); a
// document at least as wide as the content is laid out at its own width.
std::string true_scale_style_sheet(double content_width_mm);

}  // namespace cadre
