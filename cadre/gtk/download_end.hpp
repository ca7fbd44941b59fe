#pragma once
// How a window's end stops the downloads it does not wait for (window.cpp
// holds each download's state and its hook).
#include <webkit2/webkit2.h>

namespace cadre::gtk {

// Cancels `download`: its end reaches the hook as a failure, as usual, but
// brings no notice, since the user chose to close.
void cancel_download_at_close(WebKitDownload* download);

// Reports `download` as ended, failed, to its hook at once, for a download
// whose own end will not be heard of before the program ends; its later
// end, if any, is not reported again.
void abandon_download(WebKitDownload* download);

}  // namespace cadre::gtk
