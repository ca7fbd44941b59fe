// A crash report read back at start-up (from a file that may be damaged or
// cut short): any input either fails or gives a report whose text form
// reads back to the same text, every frame naming a module of the report.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "cadre/crash_report.hpp"
#include "fuzz_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const cadre::Result<cadre::crash::Report> report = cadre::crash::parse(text);
  if (!report) return 0;

  for (const cadre::crash::Thread& thread : report.value().threads) {
    for (const cadre::crash::Frame& frame : thread.frames) {
      FUZZ_CHECK(frame.module >= -1 && frame.module < static_cast<int>(report.value().modules.size()),
                 "a frame names one of the report's modules or none");
    }
  }
  const std::string written = cadre::crash::serialise(report.value());
  const cadre::Result<cadre::crash::Report> again = cadre::crash::parse(written);
  FUZZ_CHECK(static_cast<bool>(again), "the text form reads");
  FUZZ_CHECK(cadre::crash::serialise(again.value()) == written, "the same text form");
  FUZZ_CHECK(again.value().threads.size() == report.value().threads.size(), "the same threads");
  return 0;
}
