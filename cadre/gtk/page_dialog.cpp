#include "page_dialog.hpp"

#include <memory>
#include <optional>
#include <string>

#include "cadre/site_origin.hpp"
#include "question.hpp"

namespace cadre::gtk {
namespace {

// The page's dialog until it has its answer: cancelled when none comes.
struct HeldScriptDialog {
  WebKitScriptDialog* dialog;
  std::string text;  // what the prompt's entry holds

  explicit HeldScriptDialog(WebKitScriptDialog* d) : dialog(webkit_script_dialog_ref(d)) {}
  HeldScriptDialog(const HeldScriptDialog&) = delete;
  HeldScriptDialog& operator=(const HeldScriptDialog&) = delete;
  ~HeldScriptDialog() { answer(false); }

  void answer(bool accepted) {
    if (!dialog) return;
    if (accepted) {
      switch (webkit_script_dialog_get_dialog_type(dialog)) {
        case WEBKIT_SCRIPT_DIALOG_CONFIRM:
          webkit_script_dialog_confirm_set_confirmed(dialog, TRUE);
          break;
        case WEBKIT_SCRIPT_DIALOG_PROMPT:
          webkit_script_dialog_prompt_set_text(dialog, text.c_str());
          break;
        default:
          break;
      }
    }
    webkit_script_dialog_close(dialog);
    webkit_script_dialog_unref(dialog);
    dialog = nullptr;
  }
};

// The host the page came from; nothing for an address without one (the
// window's own title is used then).
std::string page_host(WebKitWebView* view) {
  const char* uri = webkit_web_view_get_uri(view);
  if (!uri) return {};
  const std::optional<SiteOrigin> origin = site_origin_of(std::string_view(uri));
  return origin ? origin->host : std::string();
}

std::string text_or_empty(const char* text) { return text ? text : ""; }

// The first label of the message area: the page's message.
GtkWidget* message_label(GtkWidget* dialog) {
  GtkWidget* area = gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(dialog));
  GList* children = gtk_container_get_children(GTK_CONTAINER(area));
  GtkWidget* found = nullptr;
  for (GList* child = children; child && !found; child = child->next) {
    if (GTK_IS_LABEL(child->data)) found = GTK_WIDGET(child->data);
  }
  g_list_free(children);
  return found;
}

}  // namespace

bool is_page_dialog(WebKitScriptDialog* dialog) {
  switch (webkit_script_dialog_get_dialog_type(dialog)) {
    case WEBKIT_SCRIPT_DIALOG_ALERT:
    case WEBKIT_SCRIPT_DIALOG_CONFIRM:
    case WEBKIT_SCRIPT_DIALOG_PROMPT:
      return true;
    default:
      return false;
  }
}

GtkWidget* show_page_dialog(GtkWindow* parent, WebKitWebView* view, WebKitScriptDialog* dialog,
                            const WindowQuestions& questions) {
  const WebKitScriptDialogType type = webkit_script_dialog_get_dialog_type(dialog);
  auto held = std::make_shared<HeldScriptDialog>(dialog);
  const std::string message = text_or_empty(webkit_script_dialog_get_message(dialog));
  Question question{message, questions.prompt_cancel, questions.prompt_accept};
  DialogLook look;
  look.title = page_host(view);
  if (type == WEBKIT_SCRIPT_DIALOG_ALERT) {
    question.keep.clear();
    look.type = GTK_MESSAGE_INFO;
  }
  look.proceed_by_default = type == WEBKIT_SCRIPT_DIALOG_PROMPT;
  GtkWidget* shown = ask(parent, question, [held](bool accepted) { held->answer(accepted); }, look);
  if (type == WEBKIT_SCRIPT_DIALOG_PROMPT) {
    held->text = text_or_empty(webkit_script_dialog_prompt_get_default_text(dialog));
    GtkWidget* entry = gtk_entry_new();
    gtk_entry_set_text(GTK_ENTRY(entry), held->text.c_str());
    gtk_entry_set_activates_default(GTK_ENTRY(entry), TRUE);
    // Read as it changes: the dialog, with its entry, is gone by the time
    // the answer comes. The entry keeps the page's dialog as long as it lives.
    g_object_set_data_full(G_OBJECT(entry), "cadre-page-dialog", new std::shared_ptr<HeldScriptDialog>(held),
                           [](gpointer p) { delete static_cast<std::shared_ptr<HeldScriptDialog>*>(p); });
    g_signal_connect(entry, "changed", G_CALLBACK(+[](GtkEditable* self, gpointer) {
                       auto* kept = static_cast<std::shared_ptr<HeldScriptDialog>*>(
                           g_object_get_data(G_OBJECT(self), "cadre-page-dialog"));
                       if (kept) (*kept)->text = gtk_entry_get_text(GTK_ENTRY(self));
                     }),
                     nullptr);
    GtkWidget* area = gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(shown));
    gtk_box_pack_start(GTK_BOX(area), entry, FALSE, FALSE, 0);
    // The message names the entry for a screen reader.
    if (GtkWidget* label = message_label(shown)) gtk_label_set_mnemonic_widget(GTK_LABEL(label), entry);
    atk_object_set_name(gtk_widget_get_accessible(entry), message.c_str());
    gtk_widget_show(entry);
    gtk_widget_grab_focus(entry);
  }
  return shown;
}

}  // namespace cadre::gtk
