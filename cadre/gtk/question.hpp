#pragma once
// The window's questions to its user, in GTK: a modal dialog over the
// window, and the text of an answer as a button label.
#include <gtk/gtk.h>

#include <functional>
#include <string>

#include "cadre/questions.hpp"

namespace cadre::gtk {

enum : int { answer_keep = 1, answer_proceed = 2 };

// `text` as a button label with its first letter as the mnemonic (Alt and
// that letter); underscores of its own are kept as text.
std::string mnemonic_label(const std::string& text);

// How a dialog differs from the window's own questions.
struct DialogLook {
  GtkMessageType type = GTK_MESSAGE_QUESTION;
  std::string title;                // empty: the window's title
  bool proceed_by_default = false;  // Enter proceeds rather than keeps
};

// Shows `question` over `parent` and returns its dialog at once; `answered`
// gets true for the proceed answer, false for the keep answer, Escape or the
// close box. A question without a keep answer has only the proceed button.
// Nothing is called when the parent goes first, or when the dialog is
// destroyed unanswered (a question that no longer applies).
GtkWidget* ask(GtkWindow* parent, const Question& question, std::function<void(bool proceed)> answered,
               const DialogLook& look = {});

}  // namespace cadre::gtk
