#pragma once
// The page's side of the bridge, the same text for every backend.
#include <string_view>

namespace cadre::bridge {

// Injected into the top frame of every page, in the page's own script
// world, before the page's scripts run. Defines `window.__cadre_ipc(key,
// args)`, which returns a promise per call; function arguments become
// callback ids, so that events can reach them later.
//
// Its contract with the backend's relay, which lives beside the backend:
//   - each call is dispatched on `window` as a CustomEvent "__cadre_call"
//     whose detail is the message text "<id>\n<json>" (endpoint.hpp); the
//     relay carries it to Endpoint::receive;
//   - every answer and every callback comes back as a CustomEvent
//     "__cadre_reply" on `window` whose detail is the text the bridge made
//     (Endpoint::receive's answer, or Backend::deliver's text).
extern const std::string_view entry_point_script;

}  // namespace cadre::bridge
