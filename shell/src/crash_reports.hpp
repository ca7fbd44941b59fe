#pragma once
// Ourdin's crash reports: the reports' folder, the handler that writes
// them, and at start the question about the last crash's report.
#include "cadre/app.hpp"
#include "cadre/crash_consent.hpp"

namespace ourdin {

// The question's French texts.
cadre::CrashQuestion crash_question();

// Call before the first window: whether the web engine's own dumps are
// kept for these reports.
void choose_engine_crash_reports();

// Call once the first window (and with it the web engine) is up.
void start_crash_reports(cadre::App& app);

}  // namespace ourdin
