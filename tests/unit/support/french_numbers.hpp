#pragma once
// Sets LC_NUMERIC to a French locale for the scope of a test, as GTK does on
// a French desktop, and puts it back after.
#include <clocale>
#include <string>

namespace test_support {

class FrenchNumbers {
 public:
  FrenchNumbers() {
    const char* before = std::setlocale(LC_NUMERIC, nullptr);
    if (before) before_ = before;
    for (const char* name : {"fr_FR.UTF-8", "fr_FR.utf8", "French_France.1252"}) {
      if (std::setlocale(LC_NUMERIC, name) && *std::localeconv()->decimal_point == ',') {
        active_ = true;
        return;
      }
    }
    std::setlocale(LC_NUMERIC, before_.c_str());
  }
  ~FrenchNumbers() { std::setlocale(LC_NUMERIC, before_.c_str()); }
  FrenchNumbers(const FrenchNumbers&) = delete;
  FrenchNumbers& operator=(const FrenchNumbers&) = delete;

  // False when no French locale is installed (scripts/deps.sh test makes one).
  bool active() const { return active_; }

 private:
  std::string before_ = "C";
  bool active_ = false;
};

}  // namespace test_support
