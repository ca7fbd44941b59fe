/*
 * Binds one HWND to the bridge::Backend interface, so the page bridge can query and steer a native
 * window without knowing Win32. Questions are const methods, and those that may have no answer
 * return a Result or an optional; the commands are non-const. The web view is reached through two
 * callables supplied at construction.
 */
#pragma once
// Win32's answers to the page bridge's questions about a window and its web
// view.
#include <windows.h>

#include <functional>
#include <string_view>

#include "cadre/bridge/backend.hpp"

namespace cadre::win32 {

class Win32BridgeWindow final : public bridge::Backend {
 public:
  // `deliver` and `open_devtools` reach the web view (the transport's).
  Win32BridgeWindow(HWND window, std::function<void(std::string_view)> deliver, std::function<void()> open_devtools)
      : window_(window), deliver_(std::move(deliver)), open_devtools_(std::move(open_devtools)) {}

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
  void deliver(std::string_view text) override;

 private:
  // A plain handle: the class declares no destructor, so dropping this object leaves the window
  // standing.
  HWND window_;
  // Both callables are held by value, so whatever they capture lives as long as this object.
  std::function<void(std::string_view)> deliver_;
  std::function<void()> open_devtools_;
};

}  // namespace cadre::win32
