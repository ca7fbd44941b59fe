// The crash-report question: a GTK message dialog like the window's other
// questions, with a box to remember the answer.
#include "cadre/crash_consent.hpp"

#include <gtk/gtk.h>

#include "app_impl.hpp"
#include "question.hpp"

namespace cadre {

namespace {
// One question's state between showing the dialog and its response. It belongs to the dialog as
// object data and is deleted along with it; `remember` is only borrowed from the dialog.
struct Pending {
  std::function<void(bool, bool)> answered;
  GtkWidget* remember = nullptr;
};
}  // namespace

// Returns as soon as the dialog is up; `answered` runs later, from the "response" handler, so the
// caller must not expect an answer on return.
void ask_crash_consent(App& app, const CrashQuestion& question, std::function<void(bool send, bool remember)> answered) {
  GtkWindow* parent = app.impl().windows.empty() ? nullptr : app.impl().windows.front();
  // The message goes through "%s" so that a percent sign in it is shown rather than read as a
  // format directive.
  GtkWidget* dialog = gtk_message_dialog_new(parent, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                             GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, "%s", question.message.c_str());
  if (parent) gtk_window_set_title(GTK_WINDOW(dialog), gtk_window_get_title(parent));
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", question.details.c_str());
  GtkWidget* remember = gtk_check_button_new_with_mnemonic(gtk::mnemonic_label(question.remember).c_str());
  gtk_box_pack_end(GTK_BOX(gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(dialog))), remember, FALSE, FALSE, 0);
  gtk_dialog_add_button(GTK_DIALOG(dialog), gtk::mnemonic_label(question.keep).c_str(), gtk::answer_keep);
  gtk_dialog_add_button(GTK_DIALOG(dialog), gtk::mnemonic_label(question.send).c_str(), gtk::answer_proceed);
  // Nothing leaves the computer on a stray Enter.
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), gtk::answer_keep);
  auto* pending = new Pending{std::move(answered), remember};
  g_object_set_data_full(G_OBJECT(dialog), "cadre-crash-answered", pending,
                         [](gpointer p) { delete static_cast<Pending*>(p); });
  g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* self, gint response, gpointer data) {
                     auto* p = static_cast<Pending*>(data);
                     const bool send = response == gtk::answer_proceed;
                     // Closing the dialog or pressing Escape gives neither answer: with the box
                     // ticked it still yields send = false and remember = false, so a dismissal is
                     // not remembered.
                     const bool keep_answer = (response == gtk::answer_proceed || response == gtk::answer_keep) &&
                                              gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(p->remember));
                     // The box is read and the callback moved out before the dialog is destroyed,
                     // since both hang on it. The callback then runs with the dialog already gone.
                     auto call = std::move(p->answered);
                     gtk_widget_destroy(GTK_WIDGET(self));
                     if (call) call(send, keep_answer);
                   }),
                   pending);
  gtk_widget_show_all(dialog);
  gtk_window_present(GTK_WINDOW(dialog));
}

// No administrators' policy store on Linux: packagers turn sending off with
// an empty address.
std::optional<unsigned long> crash_policy_value(const std::string&) { return std::nullopt; }

}  // namespace cadre
