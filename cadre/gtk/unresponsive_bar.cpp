#include "unresponsive_bar.hpp"

#include <cstdio>

#include "bar_access.hpp"
#include "cadre/unresponsive.hpp"
#include "question.hpp"

namespace cadre::gtk {
namespace {

const char* const bar_state_key = "cadre-unresponsive-state";

struct BarState {
  WebKitWebView* view = nullptr;
  GtkWidget* bar = nullptr;
  GtkWidget* wait = nullptr;
  UnresponsivePolicy policy;
  guint timer = 0;

  ~BarState() {
    // A timer left pending would call on_due with a deleted state.
    if (timer) g_source_remove(timer);
    g_object_unref(bar);
  }
};

void carry_out(BarState& state, UnresponsiveAction action);

gboolean on_due(gpointer data) {
  auto& state = *static_cast<BarState*>(data);
  // Cleared before carry_out, because rearm would otherwise remove the source that is now running,
  // and may store a new id here.
  state.timer = 0;
  carry_out(state, state.policy.tick(UnresponsivePolicy::Clock::now()));
  return G_SOURCE_REMOVE;
}

void rearm(BarState& state) {
  if (state.timer) g_source_remove(state.timer);
  state.timer = 0;
  if (auto due = state.policy.next_tick()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*due - UnresponsivePolicy::Clock::now());
    // A due time 1500 ms ahead gives 1500; one 20 ms past gives -20, which becomes 0 instead of
    // wrapping to a huge unsigned delay.
    state.timer = g_timeout_add(static_cast<guint>(left.count() > 0 ? left.count() : 0), on_due, &state);
  }
}

void carry_out(BarState& state, UnresponsiveAction action) {
  switch (action) {
    case UnresponsiveAction::show_question:
      std::fprintf(stderr, "cadre: the page has not answered for a while; asking the user\n");
      gtk_widget_show(state.bar);
      // The silent page takes no keys anyway: the keyboard goes to the
      // answer that changes nothing, and screen readers speak the bar
      // with it.
      if (GtkWidget* top = gtk_widget_get_toplevel(state.bar); GTK_IS_WINDOW(top)) {
        GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(top));
        if (!focus || focus == GTK_WIDGET(state.view)) gtk_widget_grab_focus(state.wait);
      }
      break;
    case UnresponsiveAction::hide_question:
      gtk_widget_hide(state.bar);
      break;
    case UnresponsiveAction::nothing:
      break;
  }
  rearm(state);
}

void on_responsive_changed(WebKitWebView* view, GParamSpec*, gpointer data) {
  auto& state = *static_cast<BarState*>(data);
  const auto now = UnresponsivePolicy::Clock::now();
  carry_out(state, webkit_web_view_get_is_web_process_responsive(view) ? state.policy.answering_again()
                                                                       : state.policy.stopped_answering(now));
}

void on_terminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
  // A new process will serve the page: the old one's silence is over.
  auto& state = *static_cast<BarState*>(data);
  carry_out(state, state.policy.answering_again());
}

void on_response(GtkInfoBar*, gint response, gpointer data) {
  auto& state = *static_cast<BarState*>(data);
  if (response == answer_proceed) {
    // The policy learns of the reload and the bar is hidden before the termination brings its own
    // signal to on_terminated.
    carry_out(state, state.policy.reload());
    // The silent process would never get to a reload of its own.
    webkit_web_view_terminate_web_process(state.view);
    webkit_web_view_reload(state.view);
  } else {
    // Any response other than answer_proceed counts as a wish to wait.
    carry_out(state, state.policy.wait(UnresponsivePolicy::Clock::now()));
  }
}

}  // namespace

GtkWidget* with_unresponsive_bar(WebKitWebView* view, const Question& question) {
  // An overlay, so that showing the bar does not resize the silent page.
  GtkWidget* overlay = gtk_overlay_new();
  gtk_container_add(GTK_CONTAINER(overlay), GTK_WIDGET(view));

  GtkWidget* bar = gtk_info_bar_new();
  gtk_info_bar_set_message_type(GTK_INFO_BAR(bar), GTK_MESSAGE_WARNING);
  GtkWidget* label = gtk_label_new(question.message.c_str());
  gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
  gtk_container_add(GTK_CONTAINER(gtk_info_bar_get_content_area(GTK_INFO_BAR(bar))), label);
  GtkWidget* wait = gtk_info_bar_add_button(GTK_INFO_BAR(bar), bar_button_label(view, question.keep).c_str(), answer_keep);
  gtk_info_bar_add_button(GTK_INFO_BAR(bar), bar_button_label(view, question.proceed).c_str(), answer_proceed);
  name_bar(bar, question.message);
  gtk_widget_set_valign(bar, GTK_ALIGN_START);
  gtk_widget_set_halign(bar, GTK_ALIGN_FILL);
  gtk_widget_show_all(bar);
  gtk_widget_hide(bar);
  gtk_widget_set_no_show_all(bar, TRUE);
  gtk_overlay_add_overlay(GTK_OVERLAY(overlay), bar);
  add_bar_to_focus_cycle(view, bar, wait);

  // The state goes with the view, whose notifications it serves; it keeps
  // the bar alive as long as it may touch it.
  auto* state = new BarState;
  state->view = view;
  state->bar = GTK_WIDGET(g_object_ref(bar));
  state->wait = wait;
  g_object_set_data_full(G_OBJECT(view), bar_state_key, state, [](gpointer p) { delete static_cast<BarState*>(p); });
  g_signal_connect(view, "notify::is-web-process-responsive", G_CALLBACK(on_responsive_changed), state);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_terminated), state);
  g_signal_connect(bar, "response", G_CALLBACK(on_response), state);
  return overlay;
}

}  // namespace cadre::gtk
