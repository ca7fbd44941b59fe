/*
 * Adapts one GTK window and its web view to the toolkit-neutral backend that the page bridge talks
 * to. Queries read the live widgets on each call and nothing is cached here. Those that return a
 * Result or an optional can come back without a value, for instance before the window is realized.
 */
#pragma once
// GTK's answers to the page bridge's questions about a window and its web
// view.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "cadre/bridge/backend.hpp"

namespace cadre::gtk {

class GtkBridgeWindow final : public bridge::Backend {
 public:
  GtkBridgeWindow(WebKitWebView* view, GtkWindow* window) : view_(view), window_(window) {}

  std::string title() const override;
  Result<bridge::Point> inner_position() const override;
  Result<bridge::Point> outer_position() const override;
  bridge::Size inner_size() const override;
  Result<bridge::Size> outer_size() const override;
  double scale_factor() const override;
  bool flag(bridge::WindowFlag which) const override;
  bridge::Theme theme() const override;
  Result<bridge::Point> cursor_position() const override;
  std::optional<bridge::Monitor> current_monitor() const override;
  std::optional<bridge::Monitor> primary_monitor() const override;
  std::vector<bridge::Monitor> monitors() const override;
  bridge::Point webview_position() const override;
  bridge::Size webview_size() const override;
  void set_title(std::string_view title) override;
  void set_maximized(bool maximized) override;
  void toggle_devtools() override;
  void close() override;
  // With the transport, in bridge.cpp.
  void deliver(std::string_view text) override;

 private:
  // Both pointers are borrowed: the constructor takes no reference and nothing here releases one,
  // so the widgets must outlive this object.
  WebKitWebView* view_;
  GtkWindow* window_;
};

}  // namespace cadre::gtk
