#include "cadre/bridge/scripts.hpp"

namespace cadre::bridge {

// Keeps its own references to what it uses, so that a page that replaces
// JSON or dispatchEvent later cannot reach into the calls.
const std::string_view entry_point_script = R"JS((() => {
  if (Object.getOwnPropertyDescriptor(window, "__cadre_ipc")) return;
  const pending = new Map();
  const callbacks = new Map();
  let next = 1;
  const stringify = JSON.stringify;
  const parse = JSON.parse;
  const Custom = CustomEvent;
  const dispatch = window.dispatchEvent.bind(window);
  window.addEventListener("__cadre_reply", (event) => {
    if (typeof event.detail !== "string") return;
    let answer;
    try { answer = parse(event.detail); } catch (error) { return; }
    if (!answer || typeof answer !== "object") return;
    if ("callback" in answer) {
      const callback = callbacks.get(answer.callback);
      if (callback) {
        try { callback(answer.payload); } catch (error) { setTimeout(() => { throw error; }); }
      }
      return;
    }
    const call = pending.get(answer.id);
    if (!call) return;
    pending.delete(answer.id);
    if (answer.ok) call.resolve(answer.value);
    else call.reject(new Error(String(answer.error)));
  });
  const invoke = (key, args) => new Promise((resolve, reject) => {
    const id = next++;
    let text;
    try {
      text = stringify({key, args: args === undefined ? {} : args}, (name, value) => {
        if (typeof value !== "function") return value;
        const handle = next++;
        callbacks.set(handle, value);
        return handle;
      });
    } catch (error) {
      reject(new Error("the arguments cannot be sent: " + error.message));
      return;
    }
    pending.set(id, {resolve, reject});
    dispatch(new Custom("__cadre_call", {detail: id + "\n" + text}));
  });
  Object.defineProperty(window, "__cadre_ipc", {value: invoke});
})();)JS";

}  // namespace cadre::bridge
