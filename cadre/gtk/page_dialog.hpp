#pragma once
// A page's alert(), confirm() and prompt() as dialogs of the window's own,
// rather than the engine's, which it draws inside the page and answers in
// English: modal over the window without a loop of their own, titled with
// the page's host so that no page passes its words off as the program's.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "cadre/questions.hpp"

namespace cadre::gtk {

// Whether `dialog` is one of the page's alert, confirm or prompt.
bool is_page_dialog(WebKitScriptDialog* dialog);

// Shows the page's `dialog` of `view` over `parent` and returns the window's
// dialog at once; the page waits for the answer. A confirm's default answer
// is cancel, the one that changes nothing; a prompt's is OK, with the page's
// text in its entry. The window's dialog destroyed unanswered (or with its
// parent) answers the page as cancelled: the alert dismissed, the confirm
// false, the prompt null.
GtkWidget* show_page_dialog(GtkWindow* parent, WebKitWebView* view, WebKitScriptDialog* dialog,
                            const WindowQuestions& questions);

}  // namespace cadre::gtk
