// The program's WebView2 declarations against the published facts: every
// method at its published vtable slot with its published signature (the
// table does not compile otherwise), every interface's IID and parent, every
// enumerator's value.
#include "webview2.hpp"
#include "webview2_loader.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>

namespace {

// A pointer to a virtual member function holds 1 + the byte offset of its
// vtable entry (the Itanium C++ ABI, which GCC follows on Windows too).
template <class Member>
long slot_of(Member member) {
  static_assert(sizeof(Member) == 2 * sizeof(void*));
  std::uintptr_t word = 0;
  std::memcpy(&word, &member, sizeof word);
  if ((word & 1u) == 0) return -1;  // not a virtual function
  return static_cast<long>((word - 1) / sizeof(void*));
}

struct MethodFact {
  const char* interface_name;
  const char* method;
  long published_slot;
  long declared_slot;
};

struct InterfaceFact {
  const char* name;
  const char* published_iid;
  const IID& uuidof;
  const IID& constant;
  bool derives_from_published_parent;
};

struct EnumFact {
  const char* member;
  std::uint32_t published_value;
  std::uint32_t declared_value;
  std::size_t size;
};

#include "webview2_abi_facts.inc"

std::string iid_text(const IID& iid) {
  char text[40];
  std::snprintf(text, sizeof text, "%08lx-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                static_cast<unsigned long>(iid.Data1), iid.Data2, iid.Data3, iid.Data4[0], iid.Data4[1],
                iid.Data4[2], iid.Data4[3], iid.Data4[4], iid.Data4[5], iid.Data4[6], iid.Data4[7]);
  return text;
}

// The decoding itself, on a layout whose slots are known without the facts.
struct ThreeSlots {
  virtual void a() = 0;
  virtual void b() = 0;
  virtual void c() = 0;

 protected:
  ~ThreeSlots() = default;
};

TEST(WebView2Declarations, SlotDecodingReadsTheVtableIndex) {
  EXPECT_EQ(slot_of(&ThreeSlots::a), 0);
  EXPECT_EQ(slot_of(&ThreeSlots::c), 2);
}

TEST(WebView2Declarations, EveryMethodSitsAtItsPublishedSlot) {
  EXPECT_GT(std::size(method_facts), 400u);
  for (const MethodFact& fact : method_facts) {
    EXPECT_EQ(fact.declared_slot, fact.published_slot) << fact.interface_name << "::" << fact.method;
  }
}

TEST(WebView2Declarations, EnvironmentCompletedHandlerHasTheShapeOfTheControllerOne) {
  EXPECT_EQ(slot_of(&ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler::Invoke),
            slot_of(&ICoreWebView2CreateCoreWebView2ControllerCompletedHandler::Invoke));
  EXPECT_EQ(iid_text(IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler),
            "4e8a3389-c9d8-4bd2-b6b5-124fee6cc14d");
}

TEST(WebView2Declarations, EveryInterfaceHasItsPublishedIidAndParent) {
  for (const InterfaceFact& fact : interface_facts) {
    EXPECT_EQ(iid_text(fact.uuidof), fact.published_iid) << fact.name;
    EXPECT_TRUE(IsEqualIID(fact.uuidof, fact.constant)) << fact.name;
    EXPECT_TRUE(fact.derives_from_published_parent) << fact.name;
  }
}

TEST(WebView2Declarations, EveryEnumeratorHasItsPublishedValueIn32Bits) {
  for (const EnumFact& fact : enum_facts) {
    EXPECT_EQ(fact.declared_value, fact.published_value) << fact.member;
    EXPECT_EQ(fact.size, 4u) << fact.member;
  }
}

TEST(WebView2Declarations, StructsHaveTheirPublishedLayout) {
  EXPECT_EQ(sizeof(COREWEBVIEW2_COLOR), 4u);
  EXPECT_EQ(offsetof(COREWEBVIEW2_COLOR, B), 3u);
  EXPECT_EQ(sizeof(COREWEBVIEW2_PHYSICAL_KEY_STATUS), 24u);
  EXPECT_EQ(offsetof(COREWEBVIEW2_PHYSICAL_KEY_STATUS, IsKeyReleased), 20u);
  EXPECT_EQ(sizeof(EventRegistrationToken), 8u);
}

}  // namespace
