#pragma once
// What every part of the stand-in runtime shares: reference counting, the
// owner of a COM pointer, strings handed across the boundary, the record file,
// and the queue of work that runs later on the thread that created the
// environment, as the runtime's own notifications do.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "webview2.hpp"

namespace standin {

// Objects alive in this module; DllCanUnloadNow answers from it.
extern std::atomic<long> live_objects;

// Owns one reference.
template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(T* p) : p_(p) {  // NOLINT: takes a new reference, like the runtime's own smart pointers
    if (p_) p_->AddRef();
  }
  ComPtr(const ComPtr& other) : ComPtr(other.p_) {}
  ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(p_, other.p_);
    return *this;
  }
  ~ComPtr() {
    if (p_) p_->Release();
  }
  static ComPtr adopt(T* p) {
    ComPtr result;
    result.p_ = p;
    return result;
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  T** put() {
    *this = ComPtr();
    return &p_;
  }
  // Hands a new reference to an out parameter (of T or a base of it).
  template <class U>
  HRESULT copy_to(U** out) const {
    if (!out) return E_POINTER;
    *out = p_;
    if (p_) p_->AddRef();
    return S_OK;
  }

 private:
  T* p_ = nullptr;
};

// Whether the scenario makes this runtime lack the interface (an older
// runtime's objects do not answer for it).
bool interface_withheld(REFIID iid);

// IUnknown for an object whose interfaces form one chain, `Stubs` being the
// generated class for the last one (it knows the chain's IIDs).
template <class Stubs>
class Object : public Stubs {
 public:
  Object() { ++live_objects; }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { --live_objects; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (!Stubs::answers(iid) || interface_withheld(iid)) {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    *out = static_cast<Stubs*>(this);
    this->AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 private:
  std::atomic<ULONG> references_{1};
};

// A new object with its first reference owned by the result.
template <class T, class... Args>
ComPtr<T> make(Args&&... args) {
  return ComPtr<T>::adopt(new T(std::forward<Args>(args)...));
}

std::string utf8(std::wstring_view text);
std::wstring wide(std::string_view text);

// A copy for an out parameter, allocated with CoTaskMemAlloc as the caller
// frees it with CoTaskMemFree.
HRESULT co_string(std::wstring_view text, LPWSTR* out);
// Takes a string the host allocated for us, freeing it as the contract says.
std::wstring take_co_string(LPWSTR text);

// One line of the record file: a JSON object written when `write` is called.
class Record {
 public:
  explicit Record(std::string_view event);
  Record& text(std::string_view key, std::string_view value);
  Record& text(std::string_view key, std::wstring_view value) { return text(key, utf8(value)); }
  Record& number(std::string_view key, long long value);
  Record& flag(std::string_view key, bool value);
  Record& raw(std::string_view key, std::string_view json);
  void write();

 private:
  std::string line_;
};
std::string json_string(std::string_view text);
std::string base64(std::string_view bytes);

// Records a call to a method the stand-in does not implement.
HRESULT not_implemented(const char* method);

// Runs `work` later from the message loop of the thread that created the
// environment.
void post(std::function<void()> work);
// Creates the message-only window that `post` uses; on that thread.
bool start_queue(HINSTANCE module);

// The scenario's address of the folder downloads go to.
std::wstring known_downloads_folder();

// The runtime queues its notifications and raises them from the message
// loop, never inside a call the host is making (the WebView2 threading
// model: "events are raised ... through the message loop"; a host that
// relies on a handler running inside its own call works here only by
// chance). The stand-in checks every dispatch: one raised outside a task of
// its queue (inside a host's call from its own code), or inside a handler
// of the same task (inside a host's call made from a handler), is recorded
// as `reentrant-dispatch`, which fails the test.
class DispatchScope {
 public:
  explicit DispatchScope(std::string_view event);
  ~DispatchScope();
  DispatchScope(const DispatchScope&) = delete;
  DispatchScope& operator=(const DispatchScope&) = delete;

 private:
  long long outer_;
};

// Handlers registered with add_*, by event name, with their tokens.
class Events {
 public:
  template <class Handler>
  HRESULT add(const char* event, Handler* handler, EventRegistrationToken* token) {
    if (!handler || !token) return E_POINTER;
    token->value = ++last_token_;
    entries_.push_back({event, token->value, ComPtr<IUnknown>(handler)});
    Record("handler-added").text("name", event).write();
    return S_OK;
  }
  HRESULT remove(const char* event, EventRegistrationToken token);
  // Handlers of `event` in registration order, held while they run.
  template <class Handler>
  std::vector<ComPtr<Handler>> of(std::string_view event) const {
    std::vector<ComPtr<Handler>> result;
    for (const Entry& entry : entries_) {
      if (entry.event == event) result.emplace_back(static_cast<Handler*>(entry.handler.get()));
    }
    return result;
  }
  bool any(std::string_view event) const;
  void clear() { entries_.clear(); }

  // Calls `invoke` with each handler of `event`, checking first that the
  // event is raised as the runtime raises them; returns how many ran.
  template <class Handler, class Invoke>
  long long raise(std::string_view event, Invoke invoke) const {
    auto handlers = of<Handler>(event);
    DispatchScope scope(event);
    for (const auto& handler : handlers) invoke(handler.get());
    return static_cast<long long>(handlers.size());
  }

 private:
  struct Entry {
    std::string event;
    long long token;
    ComPtr<IUnknown> handler;
  };
  std::vector<Entry> entries_;
  long long last_token_ = 0;
};

}  // namespace standin
