#pragma once
// COM at the WebView2 boundary: an owning interface pointer, and handler
// objects made from a callable.
#include <windows.h>
#include <unknwn.h>

#include <atomic>
#include <functional>
#include <utility>

namespace cadre::win32 {

// Holds one reference to a COM object.
template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(std::nullptr_t) {}
  // Takes over a reference the caller owns.
  static ComPtr adopt(T* raw) {
    ComPtr p;
    p.raw_ = raw;
    return p;
  }
  // Adds a reference of its own.
  static ComPtr share(T* raw) {
    if (raw) raw->AddRef();
    return adopt(raw);
  }
  ComPtr(const ComPtr& other) : raw_(other.raw_) {
    if (raw_) raw_->AddRef();
  }
  ComPtr(ComPtr&& other) noexcept : raw_(std::exchange(other.raw_, nullptr)) {}
  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(raw_, other.raw_);
    return *this;
  }
  ~ComPtr() { reset(); }

  void reset() {
    if (T* old = std::exchange(raw_, nullptr)) old->Release();
  }
  T* get() const { return raw_; }
  T* operator->() const { return raw_; }
  explicit operator bool() const { return raw_ != nullptr; }
  // For an out parameter: releases what is held first.
  T** put() {
    reset();
    return &raw_;
  }

  // The same object under another interface; empty when it has none.
  template <class U>
  ComPtr<U> as() const {
    ComPtr<U> other;
    if (raw_) raw_->QueryInterface(__uuidof(U), reinterpret_cast<void**>(other.put()));
    return other;
  }

 private:
  T* raw_ = nullptr;
};

// A handler interface (one Invoke after IUnknown's slots) implemented by a
// callable; the runtime holds it by reference count.
template <class Interface, class Signature = decltype(&Interface::Invoke)>
class Callback;

template <class Interface, class Declaring, class... Args>
class Callback<Interface, HRESULT (STDMETHODCALLTYPE Declaring::*)(Args...)> final : public Interface {
 public:
  using Function = std::function<HRESULT(Args...)>;
  explicit Callback(Function function) : function_(std::move(function)) {}
  Callback(const Callback&) = delete;
  Callback& operator=(const Callback&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, __uuidof(Interface))) {
      *object = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE Invoke(Args... args) override { return function_(args...); }

 private:
  virtual ~Callback() = default;
  Function function_;
  std::atomic<ULONG> references_{1};
};

template <class Interface, class Callable>
ComPtr<Interface> make_callback(Callable&& callable) {
  return ComPtr<Interface>::adopt(new Callback<Interface>(std::forward<Callable>(callable)));
}

}  // namespace cadre::win32
