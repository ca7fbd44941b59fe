#pragma once
// The origin the WebView2 backend serves the embedded files from, and so the
// one the page bridge counts as local there.
//
// An https host under .localhost: a secure context with an ordinary tuple
// origin (a remote server's CORS rules accept it as they would any site's),
// served through the runtime's request notification on every runtime
// version (a custom scheme needs a registration older runtimes lack, and its
// origin is one many servers refuse), and never sent to the network, since
// every request to it is answered.
#include <string_view>

namespace cadre {

inline constexpr std::string_view webview2_embedded_origin = "https://cadre.localhost";

}  // namespace cadre
