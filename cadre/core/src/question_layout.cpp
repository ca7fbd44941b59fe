/*
 * Turns a two-answer question into marked button labels and pixel rectangles by plain arithmetic.
 * Access keys are handed out in a fixed order so that they do not collide: the keep label picks
 * first, the proceed label second, and the check box takes what is left. The layout then runs from
 * top to bottom on measured text sizes, with the logical constants scaled to the DPI before they
 * are added. The finished outer size is centred over the owner as a last, separate step.
 */
#include "cadre/question_layout.hpp"

#include <algorithm>

namespace cadre {
namespace {

// Logical sizes (pixels at 96 DPI), after the usual look of system dialogs.
constexpr int wrap_width = 360;
constexpr int margin = 16;
constexpr int text_to_buttons = 20;
constexpr int text_to_check = 12;
constexpr int between_buttons = 8;
constexpr int button_min_width = 88;
constexpr int button_min_height = 26;
constexpr int button_padding_x = 14;  // each side of the label
constexpr int button_padding_y = 6;

int scaled(int logical, unsigned dpi) { return device_pixels(logical, scale_for_dpi(dpi)); }

// Bytes from 0x80 up never qualify, so a mark cannot land inside a multi-byte UTF-8 character.
bool is_key_candidate(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The position of the first candidate letter of `label` other than `taken`.
std::string::size_type key_position(const std::string& label, char taken) {
  for (std::string::size_type i = 0; i < label.size(); ++i) {
    const auto c = static_cast<unsigned char>(label[i]);
    if (is_key_candidate(c) && lower(label[i]) != taken) return i;
  }
  return std::string::npos;
}

// Each '&' in the text is doubled so that it shows as itself, and a single '&' goes before
// position key. "R&D" with key 0 becomes "&R&&D"; npos equals no index and so marks nothing.
std::string marked(const std::string& label, std::string::size_type key) {
  std::string out;
  for (std::string::size_type i = 0; i < label.size(); ++i) {
    if (i == key) out += '&';
    out += label[i];
    if (label[i] == '&') out += '&';
  }
  return out;
}

}  // namespace

AnswerLabels answer_labels(const std::string& keep, const std::string& proceed) {
  // '\0' is no candidate, so it excludes nothing. "Save" and "Skip" become "&Save" and "S&kip",
  // since the S is gone by the second call.
  const auto keep_key = key_position(keep, '\0');
  const char taken = keep_key == std::string::npos ? '\0' : lower(keep[keep_key]);
  return {marked(keep, keep_key), marked(proceed, key_position(proceed, taken))};
}

std::string box_label(const std::string& label, const AnswerLabels& answers) {
  std::string taken;
  for (const std::string* marked_label : {&answers.keep, &answers.proceed}) {
    for (std::string::size_type i = 0; i + 1 < marked_label->size(); ++i) {
      if ((*marked_label)[i] == '&' && (*marked_label)[i + 1] != '&') taken += lower((*marked_label)[i + 1]);
      // Steps over the second half of a pair. Without it "R&&D" would be read again from its
      // second '&', and D would count as a taken key.
      if ((*marked_label)[i] == '&') ++i;
    }
  }
  for (std::string::size_type i = 0; i < label.size(); ++i) {
    const auto c = static_cast<unsigned char>(label[i]);
    if (is_key_candidate(c) && taken.find(lower(label[i])) == std::string::npos) return marked(label, i);
  }
  return marked(label, std::string::npos);
}

// Reverses marked: "&R&&D" gives back "R&D". An '&' at the very end has nothing to mark and is
// kept.
std::string without_access_keys(const std::string& label) {
  std::string out;
  for (std::string::size_type i = 0; i < label.size(); ++i) {
    if (label[i] == '&' && i + 1 < label.size()) ++i;
    out += label[i];
  }
  return out;
}

int question_wrap_width(unsigned dpi) { return scaled(wrap_width, dpi); }

QuestionLayout lay_out_question(const QuestionMeasures& measured) {
  const unsigned dpi = measured.dpi;
  const int edge = scaled(margin, dpi);
  auto button_size = [&](PixelSize label) {
    // At 96 DPI a label 40 wide needs 68 with padding and gets the minimum of 88, while one 80
    // wide gets 108.
    return PixelSize{std::max(scaled(button_min_width, dpi), label.width + 2 * scaled(button_padding_x, dpi)),
                     std::max(scaled(button_min_height, dpi), label.height + 2 * scaled(button_padding_y, dpi))};
  };
  const PixelSize keep = button_size(measured.keep);
  const PixelSize proceed = button_size(measured.proceed);
  const int button_height = std::max(keep.height, proceed.height);
  const int buttons_width = keep.width + scaled(between_buttons, dpi) + proceed.width;
  // The wrap width is a lower bound here too, so a short message does not shrink the box.
  const int content_width =
      std::max({measured.message.width, measured.check.width, buttons_width, question_wrap_width(dpi)});

  QuestionLayout layout;
  layout.message = {edge, edge, edge + content_width, edge + measured.message.height};
  int above_buttons = layout.message.bottom;
  // A width of zero means there is no check box: its rectangle stays as constructed and its gap is
  // not added.
  if (measured.check.width > 0) {
    const int top = layout.message.bottom + scaled(text_to_check, dpi);
    layout.check = {edge, top, edge + measured.check.width, top + measured.check.height};
    above_buttons = layout.check.bottom;
  }
  const int buttons_top = above_buttons + scaled(text_to_buttons, dpi);
  const int right = edge + content_width;
  // The buttons are placed from the right edge leftwards, so proceed must be set before keep can
  // be.
  layout.proceed = {right - proceed.width, buttons_top, right, buttons_top + button_height};
  const int keep_right = layout.proceed.left - scaled(between_buttons, dpi);
  layout.keep = {keep_right - keep.width, buttons_top, keep_right, buttons_top + button_height};
  layout.client = {right + edge, buttons_top + button_height + edge};
  return layout;
}

PixelRect place_question(PixelSize outer, const PixelRect& owner, const PixelRect& work_area) {
  int left = owner.left + (owner.width() - outer.width) / 2;
  int top = owner.top + (owner.height() - outer.height) / 2;
  // The title bar stays reachable: the top-left corner wins over the rest.
  left = std::max(std::min(left, work_area.right - outer.width), work_area.left);
  top = std::max(std::min(top, work_area.bottom - outer.height), work_area.top);
  return {left, top, left + outer.width, top + outer.height};
}

}  // namespace cadre
