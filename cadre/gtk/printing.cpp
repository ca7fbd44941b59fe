// WebKitGTK's own print path loses the page's geometry twice: it lays a
// page narrower than the paper out at 1.25 CSS pixels to the point and
// stretches it onto the printable area (a 100 mm square prints 106.7 mm),
// and it takes the printable area from the GTK page setup, whose default
// margins (6.35 mm) replace those of the page's `@page` rule (190 mm of
// content stretched onto 197.3 mm: 110.8 mm in all). So the window runs
// the dialog itself, then hands the engine a page setup made of the page's
// `@page` size and margins (the dialog's choice where the page says
// nothing), and a print-only user style sheet keeps the document at least
// as wide as the printed content, which the engine then prints unscaled.
#include "printing.hpp"

#include <gtk/gtkunixprint.h>

#include <cmath>
#include <memory>
#include <string>

#include "cadre/decimal.hpp"
#include "cadre/page_geometry.hpp"
#include "gobject_ptr.hpp"

namespace cadre::gtk {
namespace {

constexpr const char* print_world = "cadre-print";
constexpr const char* handler_name = "cadrePageRule";
const char* const print_state_key = "cadre-print-state";

// The page's plain `@page` declarations, later rules winning, from every
// style sheet that applies to print; style sheets of another origin cannot
// be read and are passed over. Runs in a world of its own.
constexpr const char* page_rule_reader = R"JS((() => {
  const names = ["size", "margin-top", "margin-right", "margin-bottom", "margin-left"];
  const rule = {};
  const forPrint = (media) => {
    const text = (media && media.mediaText || "").trim().toLowerCase();
    return text === "" || text.split(",").some((q) => /^(only\s+)?(print|all)\b/.test(q.trim()) || /^\(/.test(q.trim()));
  };
  const visit = (rules, depth) => {
    if (!rules || depth > 8) return;
    for (const r of rules) {
      if (r instanceof CSSPageRule) {
        if ((r.selectorText || "").trim() !== "") continue;
        for (const name of names) {
          const value = r.style.getPropertyValue(name);
          if (value) rule[name] = value;
        }
      } else if (r instanceof CSSMediaRule) {
        if (forPrint(r.media)) visit(r.cssRules, depth + 1);
      } else if (r instanceof CSSImportRule) {
        if (forPrint(r.media)) { try { visit(r.styleSheet && r.styleSheet.cssRules, depth + 1); } catch (e) {} }
      } else if (r.cssRules) {
        visit(r.cssRules, depth + 1);
      }
    }
  };
  for (const sheet of document.styleSheets) {
    if (sheet.disabled || !forPrint(sheet.media)) continue;
    try { visit(sheet.cssRules, 0); } catch (e) {}
  }
  return JSON.stringify(rule);
})())JS";

struct StyleSheetUnref {
  void operator()(WebKitUserStyleSheet* sheet) const { webkit_user_style_sheet_unref(sheet); }
};
using StyleSheetPtr = std::unique_ptr<WebKitUserStyleSheet, StyleSheetUnref>;

struct PrintState {
  WebKitWebView* view = nullptr;
  GObjectPtr<WebKitUserContentManager> content;
  PageRule rule;  // as the page last showed it
  StyleSheetPtr width_sheet;
  double sheet_width_mm = -1;
  GObjectPtr<GtkPrintSettings> settings;  // the last print's, offered again
  GObjectPtr<GtkPageSetup> page_setup;
  gulong message_handler = 0;
  // The print dialog while it is up: one at a time.
  GtkWidget* dialog = nullptr;

  ~PrintState() {
    if (dialog) {
      g_object_remove_weak_pointer(G_OBJECT(dialog), reinterpret_cast<gpointer*>(&dialog));
      gtk_widget_destroy(dialog);
    }
    if (width_sheet) webkit_user_content_manager_remove_style_sheet(content.get(), width_sheet.get());
  }
};

PrintState* state_of(WebKitWebView* view) {
  return static_cast<PrintState*>(g_object_get_data(G_OBJECT(view), print_state_key));
}

PageGeometry geometry_of(GtkPageSetup* setup) {
  PageGeometry geometry;
  GtkPaperSize* paper = gtk_page_setup_get_paper_size(setup);
  geometry.paper.width_mm = gtk_paper_size_get_width(paper, GTK_UNIT_MM);
  geometry.paper.height_mm = gtk_paper_size_get_height(paper, GTK_UNIT_MM);
  if (!gtk_paper_size_is_custom(paper)) geometry.paper.standard_name = gtk_paper_size_get_name(paper);
  const GtkPageOrientation orientation = gtk_page_setup_get_orientation(setup);
  geometry.landscape = orientation == GTK_PAGE_ORIENTATION_LANDSCAPE ||
                       orientation == GTK_PAGE_ORIENTATION_REVERSE_LANDSCAPE;
  geometry.margins = {gtk_page_setup_get_top_margin(setup, GTK_UNIT_MM),
                      gtk_page_setup_get_right_margin(setup, GTK_UNIT_MM),
                      gtk_page_setup_get_bottom_margin(setup, GTK_UNIT_MM),
                      gtk_page_setup_get_left_margin(setup, GTK_UNIT_MM)};
  return geometry;
}

GtkPaperSize* paper_size_for(const PaperSize& paper) {
  if (!paper.standard_name.empty()) {
    GtkPaperSize* named = gtk_paper_size_new(paper.standard_name.c_str());
    if (std::abs(gtk_paper_size_get_width(named, GTK_UNIT_MM) - paper.width_mm) < 0.5 &&
        std::abs(gtk_paper_size_get_height(named, GTK_UNIT_MM) - paper.height_mm) < 0.5) {
      return named;
    }
    gtk_paper_size_free(named);
  }
  const std::string name = "custom_" + decimal(paper.width_mm, 1) + "x" + decimal(paper.height_mm, 1) + "mm";
  return gtk_paper_size_new_custom(name.c_str(), name.c_str(), paper.width_mm, paper.height_mm, GTK_UNIT_MM);
}

GObjectPtr<GtkPageSetup> page_setup_for(const PageGeometry& geometry) {
  auto setup = GObjectPtr<GtkPageSetup>::adopt(gtk_page_setup_new());
  GtkPaperSize* paper = paper_size_for(geometry.paper);
  gtk_page_setup_set_paper_size(setup.get(), paper);
  gtk_paper_size_free(paper);
  gtk_page_setup_set_orientation(setup.get(),
                                 geometry.landscape ? GTK_PAGE_ORIENTATION_LANDSCAPE : GTK_PAGE_ORIENTATION_PORTRAIT);
  gtk_page_setup_set_top_margin(setup.get(), geometry.margins.top_mm, GTK_UNIT_MM);
  gtk_page_setup_set_right_margin(setup.get(), geometry.margins.right_mm, GTK_UNIT_MM);
  gtk_page_setup_set_bottom_margin(setup.get(), geometry.margins.bottom_mm, GTK_UNIT_MM);
  gtk_page_setup_set_left_margin(setup.get(), geometry.margins.left_mm, GTK_UNIT_MM);
  return setup;
}

// The last print's page setup, or the locale's paper with its usual margins.
PageGeometry default_geometry(const PrintState& state) {
  if (state.page_setup) return geometry_of(state.page_setup.get());
  auto setup = GObjectPtr<GtkPageSetup>::adopt(gtk_page_setup_new());
  return geometry_of(setup.get());
}

void keep_content_width(PrintState& state, double width_mm) {
  if (std::abs(width_mm - state.sheet_width_mm) < 0.001) return;
  if (state.width_sheet) webkit_user_content_manager_remove_style_sheet(state.content.get(), state.width_sheet.get());
  const std::string css = true_scale_style_sheet(width_mm);
  state.width_sheet.reset(webkit_user_style_sheet_new(css.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr));
  webkit_user_content_manager_add_style_sheet(state.content.get(), state.width_sheet.get());
  state.sheet_width_mm = width_mm;
}

// `window.print()` waits for the print, and the engine reads no style sheet
// meanwhile: the width must be in place before the page asks.
void take_page_rule(PrintState& state, PageRule rule) {
  state.rule = std::move(rule);
  keep_content_width(state, resolve_page_geometry(state.rule, default_geometry(state)).content_width_mm());
}

void on_print_finished(WebKitPrintOperation* operation, gpointer) {
  g_signal_handlers_disconnect_by_func(operation, reinterpret_cast<gpointer>(on_print_finished), nullptr);
  g_object_unref(operation);
}

// What a print dialog that is up needs when it is answered; it holds the
// view, so that the page's state outlives the dialog.
struct DialogRun {
  GObjectPtr<WebKitWebView> view;
  GObjectPtr<WebKitPrintOperation> operation;
  PageGeometry offered;
};

void on_dialog_response(GtkDialog* dialog, gint response, gpointer data) {
  auto& run = *static_cast<DialogRun*>(data);
  auto* print_dialog = GTK_PRINT_UNIX_DIALOG(dialog);
  GObjectPtr<GtkPrintSettings> settings;
  PageGeometry chosen = run.offered;
  if (response == GTK_RESPONSE_OK) {
    settings = GObjectPtr<GtkPrintSettings>::adopt(gtk_print_unix_dialog_get_settings(print_dialog));
    chosen = geometry_of(gtk_print_unix_dialog_get_page_setup(print_dialog));
  }
  // Kept alive past the dialog, whose end frees `run`.
  const GObjectPtr<WebKitWebView> view = run.view;
  const GObjectPtr<WebKitPrintOperation> operation = run.operation;
  gtk_widget_destroy(GTK_WIDGET(dialog));
  PrintState* state = state_of(view.get());
  if (response != GTK_RESPONSE_OK || !settings || !state) return;

  state->settings = settings;
  state->page_setup = page_setup_for(chosen);
  const PageGeometry printed = resolve_page_geometry(state->rule, chosen);
  keep_content_width(*state, printed.content_width_mm());
  webkit_print_operation_set_print_settings(operation.get(), settings.get());
  webkit_print_operation_set_page_setup(operation.get(), page_setup_for(printed).get());
  // Held until the engine is done with it.
  g_signal_connect(g_object_ref(operation.get()), "finished", G_CALLBACK(on_print_finished), nullptr);
  webkit_print_operation_print(operation.get());
}

// Shows the dialog, and prints with `operation` once it is confirmed; a
// cancelled or dismissed dialog changes nothing, so the page hears of no
// print at all. No nested main loop: the window goes on answering (its
// close among the rest), and the dialog goes with it. While a dialog is up,
// another print request brings it forward instead of a second one.
void run_print(PrintState& state, WebKitPrintOperation* operation) {
  if (state.dialog) {
    gtk_window_present(GTK_WINDOW(state.dialog));
    return;
  }
  GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(state.view));
  GtkWidget* dialog = gtk_print_unix_dialog_new(nullptr, GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr);
  auto* print_dialog = GTK_PRINT_UNIX_DIALOG(dialog);
  // What the engine does itself when it lays the pages out.
  gtk_print_unix_dialog_set_manual_capabilities(
      print_dialog, static_cast<GtkPrintCapabilities>(
                        GTK_PRINT_CAPABILITY_NUMBER_UP | GTK_PRINT_CAPABILITY_NUMBER_UP_LAYOUT |
                        GTK_PRINT_CAPABILITY_PAGE_SET | GTK_PRINT_CAPABILITY_REVERSE | GTK_PRINT_CAPABILITY_COPIES |
                        GTK_PRINT_CAPABILITY_COLLATE | GTK_PRINT_CAPABILITY_SCALE));
  gtk_print_unix_dialog_set_embed_page_setup(print_dialog, TRUE);
  if (state.settings) gtk_print_unix_dialog_set_settings(print_dialog, state.settings.get());
  const PageGeometry offered = resolve_page_geometry(state.rule, default_geometry(state));
  gtk_print_unix_dialog_set_page_setup(print_dialog, page_setup_for(offered).get());
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);

  auto* run = new DialogRun{GObjectPtr<WebKitWebView>::retain(state.view),
                            GObjectPtr<WebKitPrintOperation>::retain(operation), offered};
  g_signal_connect_data(dialog, "response", G_CALLBACK(on_dialog_response), run,
                        [](gpointer data, GClosure*) { delete static_cast<DialogRun*>(data); },
                        static_cast<GConnectFlags>(0));
  state.dialog = dialog;
  g_object_add_weak_pointer(G_OBJECT(dialog), reinterpret_cast<gpointer*>(&state.dialog));
  gtk_widget_show(dialog);
}

// The page's `window.print()` returns at once: the engine ends a print
// operation of the page's own when this returns, so the window's print
// starts, as the print key's does, once the page is free again.
gboolean on_print(WebKitWebView* view, WebKitPrintOperation*, gpointer) {
  if (!state_of(view)) return FALSE;  // the engine's own dialog
  print_page(view);
  return TRUE;
}

gboolean on_page_rule(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                      gpointer user_data) {
  auto* state = static_cast<PrintState*>(user_data);
  if (jsc_value_is_string(value)) {
    GCharPtr text(jsc_value_to_string(value));
    take_page_rule(*state, page_rule_from_json(text.get()));
  }
  auto nothing = GObjectPtr<JSCValue>::adopt(jsc_value_new_undefined(jsc_value_get_context(value)));
  webkit_script_message_reply_return_value(reply, nothing.get());
  return TRUE;
}

// The new document's own rule, if it has one, comes after this: the engine
// reports the commit before anything the document's scripts send.
void on_document_committed(WebKitWebView*, WebKitLoadEvent event, gpointer user_data) {
  if (event == WEBKIT_LOAD_COMMITTED) take_page_rule(*static_cast<PrintState*>(user_data), PageRule{});
}

void on_rule_read(GObject* source, GAsyncResult* result, gpointer) {
  auto view = GObjectPtr<WebKitWebView>::adopt(WEBKIT_WEB_VIEW(source));  // the reference print_page took
  GError* error = nullptr;
  auto value = GObjectPtr<JSCValue>::adopt(webkit_web_view_evaluate_javascript_finish(view.get(), result, &error));
  GErrorPtr owned_error(error);
  PrintState* state = state_of(view.get());
  if (!state) return;
  // A page whose rules cannot be read prints as the dialog says.
  PageRule rule;
  if (value && jsc_value_is_string(value.get())) {
    GCharPtr text(jsc_value_to_string(value.get()));
    rule = page_rule_from_json(text.get());
  }
  take_page_rule(*state, std::move(rule));
  auto operation = GObjectPtr<WebKitPrintOperation>::adopt(webkit_print_operation_new(view.get()));
  run_print(*state, operation.get());
}

}  // namespace

void install_printing(WebKitWebView* view, WebKitUserContentManager* content) {
  auto* state = new PrintState;
  state->view = view;
  state->content = GObjectPtr<WebKitUserContentManager>::retain(content);
  g_object_set_data_full(G_OBJECT(view), print_state_key, state, [](gpointer p) {
    auto* dying = static_cast<PrintState*>(p);
    g_signal_handler_disconnect(dying->content.get(), dying->message_handler);
    webkit_user_content_manager_unregister_script_message_handler_in_world(dying->content.get(), handler_name,
                                                                           print_world);
    delete dying;
  });
  // Each page tells its rule once its style sheets are in, and only when it
  // differs from what the window holds: a new document starts from no rule
  // (see on_document_committed), as does one shown again from the
  // back-forward cache. A message wakes the engine's script context in this
  // process, which it tears down ten seconds later: a page without a rule
  // sends none.
  const std::string report =
      std::string("(() => { let told = \"{}\"; const send = () => { try { const rule = ") + page_rule_reader +
      "; if (rule !== told) { told = rule; window.webkit.messageHandlers." + handler_name +
      ".postMessage(rule); } } catch (e) {} }; addEventListener(\"DOMContentLoaded\", send); "
      "addEventListener(\"load\", send); addEventListener(\"pageshow\", (e) => { if (e.persisted) { "
      "told = \"{}\"; send(); } }); })();";
  WebKitUserScript* script = webkit_user_script_new_for_world(
      report.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, print_world,
      nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, handler_name, print_world);
  const std::string signal = std::string("script-message-with-reply-received::") + handler_name;
  state->message_handler = g_signal_connect(content, signal.c_str(), G_CALLBACK(on_page_rule), state);
  take_page_rule(*state, PageRule{});
  g_signal_connect(view, "load-changed", G_CALLBACK(on_document_committed), state);
  g_signal_connect(view, "print", G_CALLBACK(on_print), nullptr);
}

void dismiss_print_dialog(WebKitWebView* view) {
  PrintState* state = state_of(view);
  if (state && state->dialog) gtk_widget_destroy(state->dialog);
}

void print_page(WebKitWebView* view) {
  if (!state_of(view)) {
    auto operation = GObjectPtr<WebKitPrintOperation>::adopt(webkit_print_operation_new(view));
    webkit_print_operation_run_dialog(operation.get(), nullptr);
    return;
  }
  // The rule as it is now, which the page may have changed since it loaded.
  webkit_web_view_evaluate_javascript(view, page_rule_reader, -1, print_world, nullptr, nullptr, on_rule_read,
                                      g_object_ref(view));
}

}  // namespace cadre::gtk
