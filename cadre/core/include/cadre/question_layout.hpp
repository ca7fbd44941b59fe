#pragma once
// The arithmetic of a question's dialog, apart from the platform that draws
// it: the access key of each answer, and where the text and the two buttons
// go once the text has been measured in the dialog's font at its DPI.
#include <string>

#include "cadre/window_geometry.hpp"

namespace cadre {

// The answers' labels with an access key each, marked the Windows way (an
// '&' before the letter, a literal '&' doubled): the first letter of each
// label that the other does not already use, so that Alt+letter never picks
// both. A label without a free ASCII letter or digit gets no key.
struct AnswerLabels {
  std::string keep;
  std::string proceed;
};
AnswerLabels answer_labels(const std::string& keep, const std::string& proceed);

// A third label (a check box beside the answers) marked the same way, with
// a letter neither answer's key uses.
std::string box_label(const std::string& label, const AnswerLabels& answers);

// The label as the user reads it: the access-key marks taken out.
std::string without_access_keys(const std::string& label);

// How wide the question's text may run before it wraps, in device pixels at
// `dpi`: the platform measures the wrapped text at this width.
int question_wrap_width(unsigned dpi);

// What the platform measured, in device pixels, in the dialog's font.
struct QuestionMeasures {
  unsigned dpi = 96;
  PixelSize message;  // the wrapped text (wider than the wrap width only for a word that cannot break)
  PixelSize keep;     // each answer's label on one line
  PixelSize proceed;
  // A check box under the text, its box included; none when empty.
  PixelSize check;
};

// The client area and the controls in it: the text at the top, the check
// box (if any) under it, the two buttons under them on the right, the keep
// answer first.
struct QuestionLayout {
  PixelSize client;
  PixelRect message;
  PixelRect check;
  PixelRect keep;
  PixelRect proceed;
};
QuestionLayout lay_out_question(const QuestionMeasures& measured);

// The outer rectangle of a question of `outer` size: centred over its owner's
// window, moved back into the work area where it would stick out of it.
PixelRect place_question(PixelSize outer, const PixelRect& owner, const PixelRect& work_area);

}  // namespace cadre
