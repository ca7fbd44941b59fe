#include "cadre/window_geometry.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace {

using cadre::FrameInsets;
using cadre::PixelRect;
using cadre::PixelSize;

// A frame like a captioned, resizable window's at 150 %.
constexpr FrameInsets frame{12, 45, 12, 12};

TEST(WindowGeometry, LogicalSizesScaleByTheMonitorsFactor) {
  EXPECT_EQ(cadre::device_size(1280, 800, cadre::scale_for_dpi(144)), (PixelSize{1920, 1200}));
  EXPECT_EQ(cadre::device_size(1280, 800, cadre::scale_for_dpi(120)), (PixelSize{1600, 1000}));
  EXPECT_EQ(cadre::device_size(900, 600, cadre::scale_for_dpi(96)), (PixelSize{900, 600}));
  // 0 is what a failed DPI query gives: no scaling rather than no window.
  EXPECT_EQ(cadre::scale_for_dpi(0), 1.0);
  EXPECT_EQ(cadre::device_pixels(std::numeric_limits<double>::quiet_NaN(), 1.5), 0);
  EXPECT_EQ(cadre::device_pixels(-5, 1.5), 0);
}

struct Placement {
  const char* what;
  PixelSize client;
  PixelRect work;
  PixelRect expected;
};

TEST(WindowGeometry, CentredWindowsFitTheWorkAreaWithTheirTitleBarOnScreen) {
  const PixelSize min_client{1350, 900};  // 900 x 600 at 150 %
  const Placement cases[] = {
      {"fits: centred", {1920, 1200}, {0, 0, 3840, 2100}, {948, 421, 2892, 1678}},
      {"1920x1200 at 150 % on 1920x1080: clamped to the work area", {1920, 1200}, {0, 0, 1920, 1040},
       {0, 0, 1920, 1040}},
      {"taller only: the height is clamped, the width kept and centred", {1600, 1200}, {0, 0, 2560, 1040},
       {468, 0, 2092, 1040}},
      {"a work area that does not start at the origin (taskbar on top, second monitor)", {1920, 1200},
       {1920, 40, 3840, 1080}, {1920, 40, 3840, 1080}},
  };
  for (const Placement& c : cases) {
    EXPECT_EQ(cadre::place_window(c.client, min_client, frame, c.work, true), c.expected) << c.what;
  }
}

TEST(WindowGeometry, TheMinimumHoldsWhereItFitsAndGivesWayWhereItDoesNot) {
  const PixelRect work{0, 0, 1366, 728};
  // A client smaller than the minimum grows to it.
  EXPECT_EQ(cadre::place_window({400, 300}, PixelSize{900, 600}, frame, work, true), (PixelRect{221, 35, 1145, 692}));
  // A minimum larger than the work area is cut to it, so the window fits.
  EXPECT_EQ(cadre::minimum_outer_size({1350, 900}, frame, work), (PixelSize{1366, 728}));
  EXPECT_EQ(cadre::minimum_outer_size({900, 600}, frame, work), (PixelSize{924, 657}));
  EXPECT_EQ(cadre::place_window({1920, 1200}, PixelSize{1350, 900}, frame, work, true), work);
}

TEST(WindowGeometry, AnUncentredWindowIsMovedBackOntoTheWorkArea) {
  const PixelRect work{0, 30, 1920, 1080};
  // Off the bottom right: pulled back in.
  EXPECT_EQ(cadre::place_window({800, 600}, std::nullopt, frame, work, false, {1500, 900}),
            (PixelRect{1096, 423, 1920, 1080}));
  // Above the top edge: the title bar comes back below it.
  EXPECT_EQ(cadre::place_window({800, 600}, std::nullopt, frame, work, false, {100, -200}),
            (PixelRect{100, 30, 924, 687}));
}

}  // namespace
