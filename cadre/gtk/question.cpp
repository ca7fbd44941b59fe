/*
 * Builds a modal message dialog and returns without waiting; the answer arrives later through the
 * dialog's response signal. The callback is stored on the dialog, so both share one lifetime.
 */
#include "question.hpp"

namespace cadre::gtk {

// Doubles each underscore after the leading one, which GTK reads as the mnemonic mark: "Save_as"
// becomes "_Save__as".
std::string mnemonic_label(const std::string& text) {
  std::string label = "_";
  for (char c : text) {
    if (c == '_') label += '_';
    label += c;
  }
  return label;
}

GtkWidget* ask(GtkWindow* parent, const Question& question, std::function<void(bool proceed)> answered,
               const DialogLook& look) {
  // The message goes through "%s" so that a percent sign in it is not read as a format.
  GtkWidget* dialog = gtk_message_dialog_new(parent, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                             look.type, GTK_BUTTONS_NONE, "%s", question.message.c_str());
  // With an empty `look.title`, `parent` must be a real window, since its title is read here.
  gtk_window_set_title(GTK_WINDOW(dialog), look.title.empty() ? gtk_window_get_title(parent) : look.title.c_str());
  if (!question.keep.empty()) gtk_dialog_add_button(GTK_DIALOG(dialog), mnemonic_label(question.keep).c_str(), answer_keep);
  gtk_dialog_add_button(GTK_DIALOG(dialog), mnemonic_label(question.proceed).c_str(), answer_proceed);
  // Enter keeps things as they are: losing work takes a deliberate choice.
  const bool proceed = look.proceed_by_default || question.keep.empty();
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), proceed ? answer_proceed : answer_keep);
  auto* callback = new std::function<void(bool)>(std::move(answered));
  g_object_set_data_full(G_OBJECT(dialog), "cadre-answered", callback,
                         [](gpointer p) { delete static_cast<std::function<void(bool)>*>(p); });
  g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* self, gint response, gpointer data) {
                     // Taken out first: the answer may destroy the parent, and this dialog with it.
                     auto call = std::move(*static_cast<std::function<void(bool)>*>(data));
                     gtk_widget_destroy(GTK_WIDGET(self));
                     // Escape and the close box arrive as GTK's own negative response codes, so
                     // they compare unequal and count as false.
                     if (call) call(response == answer_proceed);
                   }),
                   callback);
  gtk_widget_show_all(dialog);
  gtk_window_present(GTK_WINDOW(dialog));
  return dialog;
}

}  // namespace cadre::gtk
