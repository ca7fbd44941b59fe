// Declarations of the WebView2 COM interfaces, enumerations and structs this
// program and its test runtime use: published names, IIDs and vtable slots.
// Generated once by tools/webview2_abi.py from tests/windows/webview2-*.tsv;
// the Windows unit test checks every IID and slot against those facts.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <oaidl.h>
#include <eventtoken.h>

// Enumerations (32-bit, as MIDL v1_enum).
enum COREWEBVIEW2_BOUNDS_MODE : INT32 {
  // With raw pixels, the RECT given to ICoreWebView2Controller counts physical pixels; with the
  // rasterization scale, the same numbers are multiplied by RasterizationScale. A width of 800 at
  // scale 1.5 covers 800 pixels in the first mode and 1200 in the second, so changing the mode
  // without converting the bounds changes the size on screen. Enumerators here are unscoped and
  // land in the global namespace, so each carries its whole type name as a prefix.
  COREWEBVIEW2_BOUNDS_MODE_USE_RAW_PIXELS = 0,
  COREWEBVIEW2_BOUNDS_MODE_USE_RASTERIZATION_SCALE = 1,
};
// CapturePreview takes this by value to choose the encoder for the caller's stream.
// COREWEBVIEW2_FAVICON_IMAGE_FORMAT has the same two numbers but is a separate type, and C++ does
// not convert one enum to another implicitly, so passing the wrong one does not compile.
enum COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT : INT32 {
  COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT_PNG = 0,
  COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT_JPEG = 1,
};
// Gives the direction of the search through installed browser channels, while
// COREWEBVIEW2_RELEASE_CHANNELS gives the set to be searched. With stable and dev in the set, 0
// tries stable first and 1 tries dev first.
enum COREWEBVIEW2_CHANNEL_SEARCH_KIND : INT32 {
  COREWEBVIEW2_CHANNEL_SEARCH_KIND_MOST_STABLE = 0,
  COREWEBVIEW2_CHANNEL_SEARCH_KIND_LEAST_STABLE = 1,
};
// Fixes the nature of a custom item when ICoreWebView2Environment9::CreateContextMenuItem makes
// it. The kind is an argument of the creating call, so a plain command is not turned into a check
// box later; a new item is created instead.
enum COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND : INT32 {
  COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND_COMMAND = 0,
  COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND_CHECK_BOX = 1,
  COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND_RADIO = 2,
  COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND_SEPARATOR = 3,
  COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND_SUBMENU = 4,
};
// The numbers form a small two-bit pattern: bit 0 selects right over left and bit 1 selects bottom
// over top. Bottom right is therefore 2 + 1 = 3. The dialog margin in ICoreWebView2_9 is measured
// from the corner chosen here.
enum COREWEBVIEW2_DEFAULT_DOWNLOAD_DIALOG_CORNER_ALIGNMENT : INT32 {
  COREWEBVIEW2_DEFAULT_DOWNLOAD_DIALOG_CORNER_ALIGNMENT_TOP_LEFT = 0,
  COREWEBVIEW2_DEFAULT_DOWNLOAD_DIALOG_CORNER_ALIGNMENT_TOP_RIGHT = 1,
  COREWEBVIEW2_DEFAULT_DOWNLOAD_DIALOG_CORNER_ALIGNMENT_BOTTOM_LEFT = 2,
  COREWEBVIEW2_DEFAULT_DOWNLOAD_DIALOG_CORNER_ALIGNMENT_BOTTOM_RIGHT = 3,
};
// Says why a download is in the interrupted state. The codes run in blocks: 1 to 11 concern the
// file, 12 to 16 the network, 17 to 25 the server, 26 to 28 the user or host, and 29 a crashed
// download process. Code that groups reasons by range depends on these borders.
enum COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON : INT32 {
  COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_NONE = 0,
  COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_FILE_FAILED = 1,
  COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_FILE_ACCESS_DENIED = 2,
  COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_FILE_NO_SPACE = 3,
  COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_FILE_NAME_TOO_LONG = 4,
  COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_FILE_TOO_LARGE = 5,
  COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_FILE_MALICIOUS = 6,
  COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_FILE_TRANSIENT_ERROR = 7,
  COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_FILE_BLOCKED_BY_POLICY = 8,
  COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_FILE_SECURITY_CHECK_FAILED = 9,
  COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_FILE_TOO_SHORT = 10,
  COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_FILE_HASH_MISMATCH = 11,
  COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_NETWORK_FAILED = 12,
  COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_NETWORK_TIMEOUT = 13,
  COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_NETWORK_DISCONNECTED = 14,
  COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_NETWORK_SERVER_DOWN = 15,
  COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_NETWORK_INVALID_REQUEST = 16,
  COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_SERVER_FAILED = 17,
  COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_SERVER_NO_RANGE = 18,
  COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_SERVER_BAD_CONTENT = 19,
  COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_SERVER_UNAUTHORIZED = 20,
  COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_SERVER_CERTIFICATE_PROBLEM = 21,
  COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_SERVER_FORBIDDEN = 22,
  COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_SERVER_UNEXPECTED_RESPONSE = 23,
  COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_SERVER_CONTENT_LENGTH_MISMATCH = 24,
  COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_SERVER_CROSS_ORIGIN_REDIRECT = 25,
  // Cancel on the download operation ends up here: the state becomes interrupted, not a state of
  // its own, and this reason tells a deliberate stop apart from a failure.
  COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_USER_CANCELED = 26,
  COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_USER_SHUTDOWN = 27,
  // A paused download also reports the interrupted state. Treating interrupted as failed without
  // looking for 28 would show an error for a download that Resume can carry on.
  COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_USER_PAUSED = 28,
  COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_DOWNLOAD_PROCESS_CRASHED = 29,
};
// There are three states and none for cancelled or paused; both are reported as interrupted, with
// the difference held in the interrupt reason. A state handler therefore reads get_State first and
// get_InterruptReason when the answer is 1.
enum COREWEBVIEW2_DOWNLOAD_STATE : INT32 {
  COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS = 0,
  COREWEBVIEW2_DOWNLOAD_STATE_INTERRUPTED = 1,
  COREWEBVIEW2_DOWNLOAD_STATE_COMPLETED = 2,
};
// Used by ICoreWebView2_15::GetFavicon to choose how the icon is encoded in the stream handed to
// the completion handler. It mirrors the capture format in value but not in type.
enum COREWEBVIEW2_FAVICON_IMAGE_FORMAT : INT32 {
  COREWEBVIEW2_FAVICON_IMAGE_FORMAT_PNG = 0,
  COREWEBVIEW2_FAVICON_IMAGE_FORMAT_JPEG = 1,
};
// Rules how pages of other origins may use a virtual host mapped to a folder. The numbers are not
// a scale of strictness: 2 lies between 0 and 1 in effect, since it refuses cross-origin requests
// made under CORS while still letting a page load such things as images and scripts. Comparing
// these values with less-than gives wrong answers.
enum COREWEBVIEW2_HOST_RESOURCE_ACCESS_KIND : INT32 {
  COREWEBVIEW2_HOST_RESOURCE_ACCESS_KIND_DENY = 0,
  COREWEBVIEW2_HOST_RESOURCE_ACCESS_KIND_ALLOW = 1,
  COREWEBVIEW2_HOST_RESOURCE_ACCESS_KIND_DENY_CORS = 2,
};
// The four values match the window messages WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN and WM_SYSKEYUP.
// Combinations with Alt arrive as the system kinds, so a shortcut handler that tests only for 0
// misses Alt shortcuts, and one that ignores the kind runs twice, on press and on release.
enum COREWEBVIEW2_KEY_EVENT_KIND : INT32 {
  COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN = 0,
  COREWEBVIEW2_KEY_EVENT_KIND_KEY_UP = 1,
  COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_DOWN = 2,
  COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_UP = 3,
};
// A hint to the browser, not a limit in bytes. A host may ask for the low level when a view is in
// the background, and has to ask for the normal level again when the view is back in use, since
// the two settings stay until changed.
enum COREWEBVIEW2_MEMORY_USAGE_TARGET_LEVEL : INT32 {
  COREWEBVIEW2_MEMORY_USAGE_TARGET_LEVEL_NORMAL = 0,
  COREWEBVIEW2_MEMORY_USAGE_TARGET_LEVEL_LOW = 1,
};
// Travels in both directions. The host passes it to MoveFocus when focus enters the page, and gets
// it back from the MoveFocusRequested arguments when focus wants to leave. Next corresponds to Tab
// and previous to Shift+Tab, so the page or host can start at its first or last control.
enum COREWEBVIEW2_MOVE_FOCUS_REASON : INT32 {
  COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC = 0,
  COREWEBVIEW2_MOVE_FOCUS_REASON_NEXT = 1,
  COREWEBVIEW2_MOVE_FOCUS_REASON_PREVIOUS = 2,
};
// Read from ICoreWebView2NavigationStartingEventArgs3. Zero is a real answer, reload, so a
// variable set to 0 beforehand cannot show whether the call filled it in; the HRESULT has to be
// checked.
enum COREWEBVIEW2_NAVIGATION_KIND : INT32 {
  COREWEBVIEW2_NAVIGATION_KIND_RELOAD = 0,
  COREWEBVIEW2_NAVIGATION_KIND_BACK_OR_FORWARD = 1,
  COREWEBVIEW2_NAVIGATION_KIND_NEW_DOCUMENT = 2,
};
// Bit flags naming the buttons to hide. Each nonzero value is a power of two, so a set is made
// with bitwise or: save, print and save as give 1 + 2 + 4 = 7. C++ yields a plain int from that
// expression, and it must be cast back to this type before it is passed to
// put_HiddenPdfToolbarItems.
enum COREWEBVIEW2_PDF_TOOLBAR_ITEMS : INT32 {
  COREWEBVIEW2_PDF_TOOLBAR_ITEMS_NONE = 0,
  COREWEBVIEW2_PDF_TOOLBAR_ITEMS_SAVE = 1,
  COREWEBVIEW2_PDF_TOOLBAR_ITEMS_PRINT = 2,
  COREWEBVIEW2_PDF_TOOLBAR_ITEMS_SAVE_AS = 4,
  COREWEBVIEW2_PDF_TOOLBAR_ITEMS_ZOOM_IN = 8,
  COREWEBVIEW2_PDF_TOOLBAR_ITEMS_ZOOM_OUT = 16,
  COREWEBVIEW2_PDF_TOOLBAR_ITEMS_ROTATE = 32,
  COREWEBVIEW2_PDF_TOOLBAR_ITEMS_FIT_PAGE = 64,
  COREWEBVIEW2_PDF_TOOLBAR_ITEMS_PAGE_LAYOUT = 128,
  COREWEBVIEW2_PDF_TOOLBAR_ITEMS_BOOKMARKS = 256,
  COREWEBVIEW2_PDF_TOOLBAR_ITEMS_PAGE_SELECTOR = 512,
  COREWEBVIEW2_PDF_TOOLBAR_ITEMS_SEARCH = 1024,
  COREWEBVIEW2_PDF_TOOLBAR_ITEMS_FULL_SCREEN = 2048,
  COREWEBVIEW2_PDF_TOOLBAR_ITEMS_MORE_SETTINGS = 4096,
};
// Belongs to the profile, so a change made through one view reaches the other views that share its
// profile. Auto follows the system setting rather than naming a theme itself.
enum COREWEBVIEW2_PREFERRED_COLOR_SCHEME : INT32 {
  COREWEBVIEW2_PREFERRED_COLOR_SCHEME_AUTO = 0,
  COREWEBVIEW2_PREFERRED_COLOR_SCHEME_LIGHT = 1,
  COREWEBVIEW2_PREFERRED_COLOR_SCHEME_DARK = 2,
};
// Chooses between the browser's print preview and the system print dialog for ShowPrintUI.
// Printing without a dialog goes through Print in the same interface, which does not take this
// value.
enum COREWEBVIEW2_PRINT_DIALOG_KIND : INT32 {
  COREWEBVIEW2_PRINT_DIALOG_KIND_BROWSER = 0,
  COREWEBVIEW2_PRINT_DIALOG_KIND_SYSTEM = 1,
};
// The second of two results in the print completion handler. An error HRESULT says the operation
// itself failed; when it succeeds, this value still has to be checked, because an unavailable
// printer is reported here as 1.
enum COREWEBVIEW2_PRINT_STATUS : INT32 {
  COREWEBVIEW2_PRINT_STATUS_SUCCEEDED = 0,
  COREWEBVIEW2_PRINT_STATUS_PRINTER_UNAVAILABLE = 1,
  COREWEBVIEW2_PRINT_STATUS_OTHER_ERROR = 2,
};
// The kind decides how a host can recover. After the browser process exits the view is closed and
// must be created anew; after the main render process exits a reload can bring the page back. Most
// of the others concern helper processes, which the browser can restart by itself.
enum COREWEBVIEW2_PROCESS_FAILED_KIND : INT32 {
  COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED = 0,
  COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED = 1,
  // The only kind here that is not an exit: the renderer is still running but does not answer. The
  // event can come again while this lasts, so a handler should not assume a single call per
  // incident.
  COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE = 2,
  COREWEBVIEW2_PROCESS_FAILED_KIND_FRAME_RENDER_PROCESS_EXITED = 3,
  COREWEBVIEW2_PROCESS_FAILED_KIND_UTILITY_PROCESS_EXITED = 4,
  COREWEBVIEW2_PROCESS_FAILED_KIND_SANDBOX_HELPER_PROCESS_EXITED = 5,
  COREWEBVIEW2_PROCESS_FAILED_KIND_GPU_PROCESS_EXITED = 6,
  COREWEBVIEW2_PROCESS_FAILED_KIND_PPAPI_PLUGIN_PROCESS_EXITED = 7,
  COREWEBVIEW2_PROCESS_FAILED_KIND_PPAPI_BROKER_PROCESS_EXITED = 8,
  COREWEBVIEW2_PROCESS_FAILED_KIND_UNKNOWN_PROCESS_EXITED = 9,
};
// Adds a cause to the kind above, and is available when the event arguments support
// ICoreWebView2ProcessFailedEventArgs2. Zero means an unexpected failure, not the absence of one.
enum COREWEBVIEW2_PROCESS_FAILED_REASON : INT32 {
  COREWEBVIEW2_PROCESS_FAILED_REASON_UNEXPECTED = 0,
  COREWEBVIEW2_PROCESS_FAILED_REASON_UNRESPONSIVE = 1,
  COREWEBVIEW2_PROCESS_FAILED_REASON_TERMINATED = 2,
  COREWEBVIEW2_PROCESS_FAILED_REASON_CRASHED = 3,
  COREWEBVIEW2_PROCESS_FAILED_REASON_LAUNCH_FAILED = 4,
  COREWEBVIEW2_PROCESS_FAILED_REASON_OUT_OF_MEMORY = 5,
  COREWEBVIEW2_PROCESS_FAILED_REASON_PROFILE_DELETED = 6,
};
// Bit flags for the channels that may be searched, again with powers of two: stable and dev
// together are 1 + 4 = 5, and the four named channels together are 15. The direction of the search
// is a separate setting.
enum COREWEBVIEW2_RELEASE_CHANNELS : INT32 {
  COREWEBVIEW2_RELEASE_CHANNELS_NONE = 0,
  COREWEBVIEW2_RELEASE_CHANNELS_STABLE = 1,
  COREWEBVIEW2_RELEASE_CHANNELS_BETA = 2,
  COREWEBVIEW2_RELEASE_CHANNELS_DEV = 4,
  COREWEBVIEW2_RELEASE_CHANNELS_CANARY = 8,
};
// Tells a ScriptDialogOpening handler which reply the page is waiting for. An alert has nothing to
// decide, confirm and beforeunload need a yes or no, and prompt also carries text, which is why
// the default and result text matter just for kind 2.
enum COREWEBVIEW2_SCRIPT_DIALOG_KIND : INT32 {
  COREWEBVIEW2_SCRIPT_DIALOG_KIND_ALERT = 0,
  COREWEBVIEW2_SCRIPT_DIALOG_KIND_CONFIRM = 1,
  COREWEBVIEW2_SCRIPT_DIALOG_KIND_PROMPT = 2,
  COREWEBVIEW2_SCRIPT_DIALOG_KIND_BEFOREUNLOAD = 3,
};
// Set through ICoreWebView2EnvironmentOptions8, so it is settled when the environment is created
// and not per view or per page.
enum COREWEBVIEW2_SCROLLBAR_STYLE : INT32 {
  COREWEBVIEW2_SCROLLBAR_STYLE_DEFAULT = 0,
  COREWEBVIEW2_SCROLLBAR_STYLE_FLUENT_OVERLAY = 1,
};
// Sets what script may do with a shared buffer that the host posts to it. Memory is shared and not
// copied, so with value 1 the page can change bytes while the host still holds the buffer.
enum COREWEBVIEW2_SHARED_BUFFER_ACCESS : INT32 {
  COREWEBVIEW2_SHARED_BUFFER_ACCESS_READ_ONLY = 0,
  COREWEBVIEW2_SHARED_BUFFER_ACCESS_READ_WRITE = 1,
};
// Zero means an unknown error, not success. Whether a navigation worked is read from
// get_IsSuccess, and this code explains a failure. Testing the status against 0 as though it were
// an HRESULT would turn an unknown failure into a success.
enum COREWEBVIEW2_WEB_ERROR_STATUS : INT32 {
  COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN = 0,
  COREWEBVIEW2_WEB_ERROR_STATUS_CERTIFICATE_COMMON_NAME_IS_INCORRECT = 1,
  COREWEBVIEW2_WEB_ERROR_STATUS_CERTIFICATE_EXPIRED = 2,
  COREWEBVIEW2_WEB_ERROR_STATUS_CLIENT_CERTIFICATE_CONTAINS_ERRORS = 3,
  COREWEBVIEW2_WEB_ERROR_STATUS_CERTIFICATE_REVOKED = 4,
  COREWEBVIEW2_WEB_ERROR_STATUS_CERTIFICATE_IS_INVALID = 5,
  COREWEBVIEW2_WEB_ERROR_STATUS_SERVER_UNREACHABLE = 6,
  COREWEBVIEW2_WEB_ERROR_STATUS_TIMEOUT = 7,
  COREWEBVIEW2_WEB_ERROR_STATUS_ERROR_HTTP_INVALID_SERVER_RESPONSE = 8,
  COREWEBVIEW2_WEB_ERROR_STATUS_CONNECTION_ABORTED = 9,
  COREWEBVIEW2_WEB_ERROR_STATUS_CONNECTION_RESET = 10,
  COREWEBVIEW2_WEB_ERROR_STATUS_DISCONNECTED = 11,
  COREWEBVIEW2_WEB_ERROR_STATUS_CANNOT_CONNECT = 12,
  COREWEBVIEW2_WEB_ERROR_STATUS_HOST_NAME_NOT_RESOLVED = 13,
  COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED = 14,
  COREWEBVIEW2_WEB_ERROR_STATUS_REDIRECT_FAILED = 15,
  COREWEBVIEW2_WEB_ERROR_STATUS_UNEXPECTED_ERROR = 16,
  COREWEBVIEW2_WEB_ERROR_STATUS_VALID_AUTHENTICATION_CREDENTIALS_REQUIRED = 17,
  COREWEBVIEW2_WEB_ERROR_STATUS_VALID_PROXY_AUTHENTICATION_REQUIRED = 18,
};
// These are consecutive numbers, not flags: 1 combined with 2 by bitwise or gives 3, which is
// image and not document plus stylesheet. To watch two kinds of resource, add two filters, or use
// 0, which matches the lot.
enum COREWEBVIEW2_WEB_RESOURCE_CONTEXT : INT32 {
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL = 0,
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT = 1,
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_STYLESHEET = 2,
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_IMAGE = 3,
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_MEDIA = 4,
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_FONT = 5,
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_SCRIPT = 6,
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_XML_HTTP_REQUEST = 7,
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_FETCH = 8,
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_TEXT_TRACK = 9,
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_EVENT_SOURCE = 10,
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_WEBSOCKET = 11,
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_MANIFEST = 12,
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_SIGNED_EXCHANGE = 13,
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_PING = 14,
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_CSP_VIOLATION_REPORT = 15,
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_OTHER = 16,
};
// Unsigned, unlike the other enumerations here, because the last value, 0xffffffff, does not fit
// in a signed 32-bit type and would be an ill-formed enumerator with INT32. The values are flags:
// document and service worker together are 1 + 4 = 5.
enum COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS : UINT32 {
  COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_NONE = 0x00000000,
  COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_DOCUMENT = 0x00000001,
  COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_SHARED_WORKER = 0x00000002,
  COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_SERVICE_WORKER = 0x00000004,
  // Has the 32 bits set, not just the three named above, so it also covers bits that have no name
  // here. Test a source with bitwise and; an equality test against this value does not recognise a
  // single source.
  COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_ALL = 0xffffffff,
};

// Structs passed by value.
struct COREWEBVIEW2_COLOR {
  // Alpha comes first in memory, then red, green and blue, so the order differs from that of a
  // Win32 COLORREF. The bytes FF 11 22 33 mean opaque with red 11, green 22 and blue 33, and read
  // as a little-endian integer they are 0x332211FF. The struct is four bytes with no padding and
  // crosses the interface by value, so its layout is part of the binary contract.
  BYTE A;
  BYTE R;
  BYTE G;
  BYTE B;
};
struct COREWEBVIEW2_PHYSICAL_KEY_STATUS {
  // Holds the fields packed in the lParam of a Win32 key message, already taken apart. For lParam
  // 0x001E0001 the repeat count is 1 from the low 16 bits, the scan code is 0x1E from bits 16 to
  // 23, and the four flags are zero. Six fields of four bytes make 24 bytes, which the callee
  // writes through a pointer, so the layout must not change.
  UINT32 RepeatCount;
  UINT32 ScanCode;
  // Bit 24 of lParam. It separates keys that share a scan code, such as the right Ctrl key from
  // the left one, so a handler that cares about the side needs it along with ScanCode.
  BOOL IsExtendedKey;
  BOOL IsMenuKeyDown;
  // Bit 30 of lParam, the state before this message. On a key-down event TRUE means auto-repeat,
  // which lets a handler act once for a key held down. IsKeyReleased is bit 31, the transition
  // itself.
  BOOL WasKeyDown;
  BOOL IsKeyReleased;
};

// Interfaces named in a signature; those without a declaration below are
// never called through by this program.
struct ICoreWebView2;
// Forward declarations let the method signatures below name interfaces in whatever order they
// come. A pointer to an incomplete type can be stored and passed on, but until the full struct
// appears the compiler does not know that it derives from IUnknown, so it can neither call AddRef
// or Release on it nor convert it to an IUnknown pointer.
struct ICoreWebView2AcceleratorKeyPressedEventArgs;
struct ICoreWebView2AcceleratorKeyPressedEventArgs2;
struct ICoreWebView2AcceleratorKeyPressedEventHandler;
struct ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler;
// Stays incomplete in this header, so the matching handler can be implemented and called but its
// arguments cannot be read. To use them, the full interface has to be added with its IID and its
// slots in order.
struct ICoreWebView2BasicAuthenticationRequestedEventArgs;
struct ICoreWebView2BasicAuthenticationRequestedEventHandler;
struct ICoreWebView2BrowserProcessExitedEventArgs;
struct ICoreWebView2BrowserProcessExitedEventHandler;
struct ICoreWebView2BytesReceivedChangedEventHandler;
struct ICoreWebView2CallDevToolsProtocolMethodCompletedHandler;
struct ICoreWebView2CapturePreviewCompletedHandler;
struct ICoreWebView2ClearServerCertificateErrorActionsCompletedHandler;
struct ICoreWebView2ClientCertificateRequestedEventArgs;
struct ICoreWebView2ClientCertificateRequestedEventHandler;
// Just a name here. The creation methods and their completion handler mention it, and it has no
// visible base, so it does not convert to ICoreWebView2Controller either.
struct ICoreWebView2CompositionController;
struct ICoreWebView2ContainsFullScreenElementChangedEventHandler;
struct ICoreWebView2ContentLoadingEventArgs;
struct ICoreWebView2ContentLoadingEventHandler;
struct ICoreWebView2ContextMenuItem;
struct ICoreWebView2ContextMenuRequestedEventArgs;
struct ICoreWebView2ContextMenuRequestedEventHandler;
struct ICoreWebView2Controller;
struct ICoreWebView2Controller2;
struct ICoreWebView2Controller3;
struct ICoreWebView2Controller4;
struct ICoreWebView2ControllerOptions;
struct ICoreWebView2ControllerOptions2;
struct ICoreWebView2ControllerOptions3;
struct ICoreWebView2ControllerOptions4;
// Incomplete as well: get_CookieManager in ICoreWebView2_2 can be declared with it and keeps its
// slot, which the later methods need in order to have the right numbers, but the object it returns
// has no callable methods here.
struct ICoreWebView2CookieManager;
struct ICoreWebView2CreateCoreWebView2CompositionControllerCompletedHandler;
struct ICoreWebView2CreateCoreWebView2ControllerCompletedHandler;
struct ICoreWebView2CustomSchemeRegistration;
struct ICoreWebView2DOMContentLoadedEventArgs;
struct ICoreWebView2DOMContentLoadedEventHandler;
struct ICoreWebView2Deferral;
struct ICoreWebView2DevToolsProtocolEventReceiver;
struct ICoreWebView2DocumentTitleChangedEventHandler;
struct ICoreWebView2DownloadOperation;
struct ICoreWebView2DownloadStartingEventArgs;
struct ICoreWebView2DownloadStartingEventHandler;
struct ICoreWebView2Environment;
// The list is sorted as text, which puts 10 and 11 before 2. The inheritance chain below follows
// the numbers instead: Environment9 is the base of Environment10, which is the base of
// Environment11.
struct ICoreWebView2Environment10;
struct ICoreWebView2Environment11;
struct ICoreWebView2Environment2;
struct ICoreWebView2Environment3;
struct ICoreWebView2Environment4;
struct ICoreWebView2Environment5;
struct ICoreWebView2Environment6;
struct ICoreWebView2Environment7;
struct ICoreWebView2Environment8;
struct ICoreWebView2Environment9;
struct ICoreWebView2EnvironmentOptions;
struct ICoreWebView2EnvironmentOptions2;
struct ICoreWebView2EnvironmentOptions3;
struct ICoreWebView2EnvironmentOptions4;
struct ICoreWebView2EnvironmentOptions5;
struct ICoreWebView2EnvironmentOptions6;
struct ICoreWebView2EnvironmentOptions7;
struct ICoreWebView2EnvironmentOptions8;
struct ICoreWebView2EstimatedEndTimeChangedEventHandler;
struct ICoreWebView2ExecuteScriptCompletedHandler;
struct ICoreWebView2ExecuteScriptResult;
struct ICoreWebView2ExecuteScriptWithResultCompletedHandler;
struct ICoreWebView2FaviconChangedEventHandler;
struct ICoreWebView2FocusChangedEventHandler;
struct ICoreWebView2Frame;
struct ICoreWebView2Frame2;
struct ICoreWebView2Frame3;
struct ICoreWebView2Frame4;
struct ICoreWebView2Frame5;
struct ICoreWebView2Frame6;
struct ICoreWebView2Frame7;
struct ICoreWebView2FrameChildFrameCreatedEventHandler;
struct ICoreWebView2FrameContentLoadingEventHandler;
struct ICoreWebView2FrameCreatedEventArgs;
struct ICoreWebView2FrameCreatedEventHandler;
struct ICoreWebView2FrameDOMContentLoadedEventHandler;
struct ICoreWebView2FrameDestroyedEventHandler;
struct ICoreWebView2FrameInfo;
struct ICoreWebView2FrameInfoCollection;
struct ICoreWebView2FrameNameChangedEventHandler;
struct ICoreWebView2FrameNavigationCompletedEventHandler;
struct ICoreWebView2FrameNavigationStartingEventHandler;
struct ICoreWebView2FramePermissionRequestedEventHandler;
struct ICoreWebView2FrameScreenCaptureStartingEventHandler;
struct ICoreWebView2FrameWebMessageReceivedEventHandler;
struct ICoreWebView2GetFaviconCompletedHandler;
struct ICoreWebView2HistoryChangedEventHandler;
struct ICoreWebView2HttpHeadersCollectionIterator;
struct ICoreWebView2HttpRequestHeaders;
struct ICoreWebView2HttpResponseHeaders;
struct ICoreWebView2IsDefaultDownloadDialogOpenChangedEventHandler;
struct ICoreWebView2IsDocumentPlayingAudioChangedEventHandler;
struct ICoreWebView2IsMutedChangedEventHandler;
struct ICoreWebView2LaunchingExternalUriSchemeEventArgs;
struct ICoreWebView2LaunchingExternalUriSchemeEventHandler;
struct ICoreWebView2MoveFocusRequestedEventArgs;
struct ICoreWebView2MoveFocusRequestedEventHandler;
struct ICoreWebView2NavigationCompletedEventArgs;
struct ICoreWebView2NavigationCompletedEventArgs2;
struct ICoreWebView2NavigationCompletedEventHandler;
struct ICoreWebView2NavigationStartingEventArgs;
struct ICoreWebView2NavigationStartingEventArgs2;
struct ICoreWebView2NavigationStartingEventArgs3;
struct ICoreWebView2NavigationStartingEventHandler;
struct ICoreWebView2NewBrowserVersionAvailableEventHandler;
struct ICoreWebView2NewWindowRequestedEventArgs;
struct ICoreWebView2NewWindowRequestedEventArgs2;
struct ICoreWebView2NewWindowRequestedEventArgs3;
struct ICoreWebView2NewWindowRequestedEventHandler;
struct ICoreWebView2ObjectCollectionView;
struct ICoreWebView2PermissionRequestedEventArgs;
// Both this type and the one before it are incomplete, so the compiler sees no relation between
// them. A pointer to one does not convert to the other, and the handlers for the page and for a
// frame, which take different ones, cannot share a single Invoke.
struct ICoreWebView2PermissionRequestedEventArgs2;
struct ICoreWebView2PermissionRequestedEventHandler;
struct ICoreWebView2PointerInfo;
struct ICoreWebView2PrintCompletedHandler;
// Incomplete, but still usable as an argument: a null pointer of this type can be passed to the
// print methods, which then use default settings.
struct ICoreWebView2PrintSettings;
struct ICoreWebView2PrintToPdfCompletedHandler;
struct ICoreWebView2PrintToPdfStreamCompletedHandler;
struct ICoreWebView2ProcessFailedEventArgs;
struct ICoreWebView2ProcessFailedEventArgs2;
struct ICoreWebView2ProcessFailedEventArgs3;
struct ICoreWebView2ProcessFailedEventHandler;
struct ICoreWebView2ProcessInfoCollection;
struct ICoreWebView2ProcessInfosChangedEventHandler;
struct ICoreWebView2Profile;
struct ICoreWebView2RasterizationScaleChangedEventHandler;
struct ICoreWebView2ScreenCaptureStartingEventArgs;
struct ICoreWebView2ScriptDialogOpeningEventArgs;
struct ICoreWebView2ScriptDialogOpeningEventHandler;
struct ICoreWebView2ServerCertificateErrorDetectedEventArgs;
struct ICoreWebView2ServerCertificateErrorDetectedEventHandler;
struct ICoreWebView2Settings;
struct ICoreWebView2Settings2;
struct ICoreWebView2Settings3;
struct ICoreWebView2Settings4;
struct ICoreWebView2Settings5;
struct ICoreWebView2Settings6;
struct ICoreWebView2Settings7;
struct ICoreWebView2Settings8;
struct ICoreWebView2Settings9;
struct ICoreWebView2SharedBuffer;
struct ICoreWebView2SourceChangedEventArgs;
struct ICoreWebView2SourceChangedEventHandler;
struct ICoreWebView2StateChangedEventHandler;
struct ICoreWebView2StatusBarTextChangedEventHandler;
struct ICoreWebView2TrySuspendCompletedHandler;
struct ICoreWebView2WebMessageReceivedEventArgs;
struct ICoreWebView2WebMessageReceivedEventArgs2;
struct ICoreWebView2WebMessageReceivedEventHandler;
struct ICoreWebView2WebResourceRequest;
struct ICoreWebView2WebResourceRequestedEventArgs;
struct ICoreWebView2WebResourceRequestedEventArgs2;
struct ICoreWebView2WebResourceRequestedEventHandler;
struct ICoreWebView2WebResourceResponse;
struct ICoreWebView2WebResourceResponseReceivedEventArgs;
struct ICoreWebView2WebResourceResponseReceivedEventHandler;
struct ICoreWebView2WindowCloseRequestedEventHandler;
struct ICoreWebView2WindowFeatures;
struct ICoreWebView2ZoomFactorChangedEventHandler;
// Here too the order is textual, with _10 before _2. The derived structs further down must still
// be defined in numeric order, because a base class has to be complete before something derives
// from it.
struct ICoreWebView2_10;
struct ICoreWebView2_11;
struct ICoreWebView2_12;
struct ICoreWebView2_13;
struct ICoreWebView2_14;
struct ICoreWebView2_15;
struct ICoreWebView2_16;
struct ICoreWebView2_17;
struct ICoreWebView2_18;
struct ICoreWebView2_19;
struct ICoreWebView2_2;
struct ICoreWebView2_20;
struct ICoreWebView2_21;
struct ICoreWebView2_22;
struct ICoreWebView2_3;
struct ICoreWebView2_4;
struct ICoreWebView2_5;
struct ICoreWebView2_6;
struct ICoreWebView2_7;
struct ICoreWebView2_8;
struct ICoreWebView2_9;
// Names a type that the included Windows headers have already defined. Repeating a declaration of
// a struct is legal and leaves the complete definition in force.
struct IUnknown;

// IUnknown's destructor is public (the system's declaration); ours are
// protected, so implementations need no virtual destructor.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

// {76eceacb-0462-4d94-ac83-423a6793775e}
struct ICoreWebView2 : public IUnknown {
  // The trailing number is the method's index in the vtable. IUnknown fills 0 to 2, so the first
  // own method is 3, which is byte offset 24 with 8-byte pointers. Calls go by position alone:
  // moving, adding or removing a line shifts the ones after it, and callers would reach the wrong
  // function with no error at build time. An interface returned through a double pointer carries a
  // reference that the caller must Release.
  virtual HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings **settings) = 0;  // 3
  // A string returned through LPWSTR * is allocated with CoTaskMemAlloc and becomes the caller's
  // to free with CoTaskMemFree. This holds for the other string getters in this header as well.
  // Freeing it with delete or free would use the wrong allocator, and not freeing it leaks on
  // every call.
  virtual HRESULT STDMETHODCALLTYPE get_Source(LPWSTR *uri) = 0;  // 4
  // The string must be a full URI with its scheme; a bare host name is refused. A successful
  // HRESULT means that the navigation was accepted, not that the page loaded. The outcome arrives
  // later through the NavigationCompleted event.
  virtual HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) = 0;  // 5
  // Loads a page from memory, with a limit of 2 MB on the content. At two bytes per UTF-16 unit
  // that is about one million units. Larger pages need another route, such as a mapped folder or a
  // response supplied for a requested resource.
  virtual HRESULT STDMETHODCALLTYPE NavigateToString(LPCWSTR htmlContent) = 0;  // 6
  // Pattern for the add methods: the object takes its own reference on the handler and writes a
  // token through the second pointer. Keep that token, since it is the sole key for the matching
  // remove call. The held reference can form a cycle when the handler in turn owns the view, and
  // such a cycle lasts until the handler is removed or the view is closed.
  virtual HRESULT STDMETHODCALLTYPE add_NavigationStarting(ICoreWebView2NavigationStartingEventHandler *eventHandler, EventRegistrationToken *token) = 0;  // 7
  // Takes the token by value, and it must be one issued by the matching add method on the same
  // object. Tokens of other events have the same C++ type, so the compiler does not notice when
  // they are mixed up.
  virtual HRESULT STDMETHODCALLTYPE remove_NavigationStarting(EventRegistrationToken token) = 0;  // 8
  virtual HRESULT STDMETHODCALLTYPE add_ContentLoading(ICoreWebView2ContentLoadingEventHandler *eventHandler, EventRegistrationToken *token) = 0;  // 9
  virtual HRESULT STDMETHODCALLTYPE remove_ContentLoading(EventRegistrationToken token) = 0;  // 10
  virtual HRESULT STDMETHODCALLTYPE add_SourceChanged(ICoreWebView2SourceChangedEventHandler *eventHandler, EventRegistrationToken *token) = 0;  // 11
  virtual HRESULT STDMETHODCALLTYPE remove_SourceChanged(EventRegistrationToken token) = 0;  // 12
  // History changes are reported apart from source changes because the two do not coincide: the
  // handler reads get_CanGoBack and get_CanGoForward from the sender to refresh its navigation
  // buttons.
  virtual HRESULT STDMETHODCALLTYPE add_HistoryChanged(ICoreWebView2HistoryChangedEventHandler *eventHandler, EventRegistrationToken *token) = 0;  // 13
  virtual HRESULT STDMETHODCALLTYPE remove_HistoryChanged(EventRegistrationToken token) = 0;  // 14
  virtual HRESULT STDMETHODCALLTYPE add_NavigationCompleted(ICoreWebView2NavigationCompletedEventHandler *eventHandler, EventRegistrationToken *token) = 0;  // 15
  virtual HRESULT STDMETHODCALLTYPE remove_NavigationCompleted(EventRegistrationToken token) = 0;  // 16
  // Uses the same handler type as the main-page event at slot 7, and the sender is the view, not
  // the frame. An object registered for both events gets identical calls and cannot tell them
  // apart from its parameters, so use two objects when the difference matters. ICoreWebView2Frame2
  // has an event whose sender is the frame itself.
  virtual HRESULT STDMETHODCALLTYPE add_FrameNavigationStarting(ICoreWebView2NavigationStartingEventHandler *eventHandler, EventRegistrationToken *token) = 0;  // 17
  virtual HRESULT STDMETHODCALLTYPE remove_FrameNavigationStarting(EventRegistrationToken token) = 0;  // 18
  // Shares its handler type with slot 15 in the same way, so a single handler object on both
  // events would mix frame results with those of the main page.
  virtual HRESULT STDMETHODCALLTYPE add_FrameNavigationCompleted(ICoreWebView2NavigationCompletedEventHandler *eventHandler, EventRegistrationToken *token) = 0;  // 19
  virtual HRESULT STDMETHODCALLTYPE remove_FrameNavigationCompleted(EventRegistrationToken token) = 0;  // 20
  // This event is tied to a setting: it is raised when the default script dialogs have been turned
  // off through ICoreWebView2Settings. With the defaults on, the browser shows its own dialogs and
  // a handler added here stays silent.
  virtual HRESULT STDMETHODCALLTYPE add_ScriptDialogOpening(ICoreWebView2ScriptDialogOpeningEventHandler *eventHandler, EventRegistrationToken *token) = 0;  // 21
  virtual HRESULT STDMETHODCALLTYPE remove_ScriptDialogOpening(EventRegistrationToken token) = 0;  // 22
  virtual HRESULT STDMETHODCALLTYPE add_PermissionRequested(ICoreWebView2PermissionRequestedEventHandler *eventHandler, EventRegistrationToken *token) = 0;  // 23
  virtual HRESULT STDMETHODCALLTYPE remove_PermissionRequested(EventRegistrationToken token) = 0;  // 24
  // Register this early, before navigating, because a process can fail at a time unrelated to any
  // call by the host. The arguments start with just the kind of failure; the later versions of the
  // interface add the reason and exit code.
  virtual HRESULT STDMETHODCALLTYPE add_ProcessFailed(ICoreWebView2ProcessFailedEventHandler *eventHandler, EventRegistrationToken *token) = 0;  // 25
  virtual HRESULT STDMETHODCALLTYPE remove_ProcessFailed(EventRegistrationToken token) = 0;  // 26
  // Asynchronous: the identifier that slot 28 needs is delivered to the handler and not returned
  // here. The script applies to documents created afterwards, so a page already loaded is not
  // affected, and a host that needs it in its first page should wait for completion before it
  // navigates.
  virtual HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(LPCWSTR javaScript, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler *handler) = 0;  // 27
  // Expects the identifier received in the completion handler of the add call, not the script
  // text. Removing a script stops it for later documents and does not undo what it has done in the
  // current one.
  virtual HRESULT STDMETHODCALLTYPE RemoveScriptToExecuteOnDocumentCreated(LPCWSTR id) = 0;  // 28
  // Runs script in the current top-level document and reports the result as JSON text through the
  // handler. Because the call returns before the script has run, code that depends on its effect
  // belongs in the handler.
  virtual HRESULT STDMETHODCALLTYPE ExecuteScript(LPCWSTR javaScript, ICoreWebView2ExecuteScriptCompletedHandler *handler) = 0;  // 29
  // Writes the image into a stream that the caller supplies. The bytes are complete when the
  // handler is invoked, so reading the stream straight after this call can find it empty or partly
  // written. Afterwards the stream position is usually at the end, so seek back before reading.
  virtual HRESULT STDMETHODCALLTYPE CapturePreview(COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT imageFormat, IStream *imageStream, ICoreWebView2CapturePreviewCompletedHandler *handler) = 0;  // 30
  virtual HRESULT STDMETHODCALLTYPE Reload() = 0;  // 31
  // The text must be valid JSON, otherwise the call fails. Sending a plain word needs the
  // quotation marks inside the string, or the next method, which takes the text as it is. Web
  // messages must also be enabled in the settings.
  virtual HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR webMessageAsJson) = 0;  // 32
  // The page receives a string with exactly this text. Passing JSON here does not give the page an
  // object; it would have to parse the string itself.
  virtual HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR webMessageAsString) = 0;  // 33
  // Receives what page script posts to the host. Since content can navigate, a handler should look
  // at the source in the arguments before it acts on a message. The handler parameter has a
  // different name here from the other add methods, which does not affect the call.
  virtual HRESULT STDMETHODCALLTYPE add_WebMessageReceived(ICoreWebView2WebMessageReceivedEventHandler *handler, EventRegistrationToken *token) = 0;  // 34
  virtual HRESULT STDMETHODCALLTYPE remove_WebMessageReceived(EventRegistrationToken token) = 0;  // 35
  // Sends one DevTools protocol command, with its parameters as a JSON object in text form; a
  // command without parameters takes an empty object. The reply, also JSON, comes to the handler,
  // and protocol events need the receiver from slot 42 instead.
  virtual HRESULT STDMETHODCALLTYPE CallDevToolsProtocolMethod(LPCWSTR methodName, LPCWSTR parametersAsJson, ICoreWebView2CallDevToolsProtocolMethodCompletedHandler *handler) = 0;  // 36
  // Identifies the browser process behind the view, which other views may share. The number can be
  // reused by the system after that process ends, so it should not be kept as a lasting identity.
  virtual HRESULT STDMETHODCALLTYPE get_BrowserProcessId(UINT32 *value) = 0;  // 37
  // A snapshot of the state at the time of the call. The HistoryChanged event tells when it is
  // worth asking again.
  virtual HRESULT STDMETHODCALLTYPE get_CanGoBack(BOOL *canGoBack) = 0;  // 38
  virtual HRESULT STDMETHODCALLTYPE get_CanGoForward(BOOL *canGoForward) = 0;  // 39
  virtual HRESULT STDMETHODCALLTYPE GoBack() = 0;  // 40
  virtual HRESULT STDMETHODCALLTYPE GoForward() = 0;  // 41
  // Gives one receiver per protocol event name. The receiver type is incomplete here, so the
  // pointer can be obtained but neither subscribed to nor released through this header's types
  // alone.
  virtual HRESULT STDMETHODCALLTYPE GetDevToolsProtocolEventReceiver(LPCWSTR eventName, ICoreWebView2DevToolsProtocolEventReceiver **receiver) = 0;  // 42
  virtual HRESULT STDMETHODCALLTYPE Stop() = 0;  // 43
  // Raised when a page wants another window. Without a handler that takes charge, the browser
  // opens a window of its own, outside the control of the host.
  virtual HRESULT STDMETHODCALLTYPE add_NewWindowRequested(ICoreWebView2NewWindowRequestedEventHandler *eventHandler, EventRegistrationToken *token) = 0;  // 44
  virtual HRESULT STDMETHODCALLTYPE remove_NewWindowRequested(EventRegistrationToken token) = 0;  // 45
  // The handler's second argument carries nothing. The new title is read from the sender with
  // get_DocumentTitle at slot 48, which returns a string the caller must free.
  virtual HRESULT STDMETHODCALLTYPE add_DocumentTitleChanged(ICoreWebView2DocumentTitleChangedEventHandler *eventHandler, EventRegistrationToken *token) = 0;  // 46
  virtual HRESULT STDMETHODCALLTYPE remove_DocumentTitleChanged(EventRegistrationToken token) = 0;  // 47
  virtual HRESULT STDMETHODCALLTYPE get_DocumentTitle(LPWSTR *title) = 0;  // 48
  // Exposes a COM object to page script under a name. The VARIANT is passed by pointer and
  // typically holds an IDispatch reference. Script in the page can call what the object offers, so
  // the host should remove it with the next method before it lets unrelated content load.
  virtual HRESULT STDMETHODCALLTYPE AddHostObjectToScript(LPCWSTR name, VARIANT *object) = 0;  // 49
  virtual HRESULT STDMETHODCALLTYPE RemoveHostObjectFromScript(LPCWSTR name) = 0;  // 50
  virtual HRESULT STDMETHODCALLTYPE OpenDevToolsWindow() = 0;  // 51
  // Signals that a page element has entered or left full screen; the event does not resize
  // anything by itself. The handler asks slot 54 for the present state and then adapts the host
  // window.
  virtual HRESULT STDMETHODCALLTYPE add_ContainsFullScreenElementChanged(ICoreWebView2ContainsFullScreenElementChangedEventHandler *eventHandler, EventRegistrationToken *token) = 0;  // 52
  virtual HRESULT STDMETHODCALLTYPE remove_ContainsFullScreenElementChanged(EventRegistrationToken token) = 0;  // 53
  virtual HRESULT STDMETHODCALLTYPE get_ContainsFullScreenElement(BOOL *containsFullScreenElement) = 0;  // 54
  // Registering a handler is not enough: the event is raised for requests that match a filter
  // added with slot 57. With a handler but no filter nothing arrives, and both steps should be
  // done before the navigation whose requests are to be seen.
  virtual HRESULT STDMETHODCALLTYPE add_WebResourceRequested(ICoreWebView2WebResourceRequestedEventHandler *eventHandler, EventRegistrationToken *token) = 0;  // 55
  virtual HRESULT STDMETHODCALLTYPE remove_WebResourceRequested(EventRegistrationToken token) = 0;  // 56
  // The pattern is matched against the request URI and may contain the wildcards * and ?. The two
  // parameters are const by value, which is not part of a C++ function's signature, so an
  // implementation may leave const out and still override this method.
  virtual HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(const LPCWSTR uri, const COREWEBVIEW2_WEB_RESOURCE_CONTEXT resourceContext) = 0;  // 57
  // Takes the same pair of pattern and context as was given when the filter was added. A filter
  // added with context 0 is not narrowed by removing the same pattern for images; the pair has to
  // match as a whole.
  virtual HRESULT STDMETHODCALLTYPE RemoveWebResourceRequestedFilter(const LPCWSTR uri, const COREWEBVIEW2_WEB_RESOURCE_CONTEXT resourceContext) = 0;  // 58
  // Raised when page script asks for its window to be closed. The view does not close its host, so
  // without a handler that acts on it nothing visible happens.
  virtual HRESULT STDMETHODCALLTYPE add_WindowCloseRequested(ICoreWebView2WindowCloseRequestedEventHandler *eventHandler, EventRegistrationToken *token) = 0;  // 59
  virtual HRESULT STDMETHODCALLTYPE remove_WindowCloseRequested(EventRegistrationToken token) = 0;  // 60

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2() = default;
};
// Ties the IID to the C++ type so that __uuidof works with MinGW headers. The text in braces above
// splits into one group of 32 bits, two of 16 and eight single bytes: ac83-423a6793775e becomes
// 0xac, 0x83, 0x42, 0x3a and so on. The macro must stand at global scope after the type is known
// and before __uuidof uses it in the constant below.
__CRT_UUID_DECL(ICoreWebView2, 0x76eceacb, 0x0462, 0x4d94, 0xac, 0x83, 0x42, 0x3a, 0x67, 0x93, 0x77, 0x5e)
inline constexpr IID IID_ICoreWebView2 = __uuidof(ICoreWebView2);

// {9f760f8a-fb79-42be-9990-7b56900fa9c7}
struct ICoreWebView2AcceleratorKeyPressedEventArgs : public IUnknown {
  // Read this before acting on a key, since press and release both raise the event. The arguments
  // object describes one event; read what is needed during Invoke rather than keeping the pointer
  // for later.
  virtual HRESULT STDMETHODCALLTYPE get_KeyEventKind(COREWEBVIEW2_KEY_EVENT_KIND *keyEventKind) = 0;  // 3
  virtual HRESULT STDMETHODCALLTYPE get_VirtualKey(UINT *virtualKey) = 0;  // 4
  // Delivers the lParam of the key message as a 32-bit INT although LPARAM has 64 bits in 64-bit
  // programs. The key data occupies the low 32 bits, so nothing is lost. With bit 31 set on a key
  // release the value is negative, so mask it rather than compare it.
  virtual HRESULT STDMETHODCALLTYPE get_KeyEventLParam(INT *lParam) = 0;  // 5
  virtual HRESULT STDMETHODCALLTYPE get_PhysicalKeyStatus(COREWEBVIEW2_PHYSICAL_KEY_STATUS *physicalKeyStatus) = 0;  // 6
  virtual HRESULT STDMETHODCALLTYPE get_Handled(BOOL *handled) = 0;  // 7
  // TRUE keeps the key from being handled further by the view, so both the page and the browser's
  // own shortcut miss it. It has to be set before Invoke returns, because the browser acts on the
  // answer at that point.
  virtual HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) = 0;  // 8

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2AcceleratorKeyPressedEventArgs() = default;
};
__CRT_UUID_DECL(ICoreWebView2AcceleratorKeyPressedEventArgs, 0x9f760f8a, 0xfb79, 0x42be, 0x99, 0x90, 0x7b, 0x56, 0x90, 0x0f, 0xa9, 0xc7)
inline constexpr IID IID_ICoreWebView2AcceleratorKeyPressedEventArgs = __uuidof(ICoreWebView2AcceleratorKeyPressedEventArgs);

// {03b2c8c8-7799-4e34-bd66-ed26aa85f2bf}
struct ICoreWebView2AcceleratorKeyPressedEventArgs2 : public ICoreWebView2AcceleratorKeyPressedEventArgs {
  // Numbered interfaces extend the one before by appending slots, here 9 and 10 after the base's
  // 8. Get this version by calling QueryInterface on the arguments pointer and be ready for it to
  // fail, since an older runtime has no such interface. A plain cast would compile but could call
  // past the end of a shorter vtable.
  virtual HRESULT STDMETHODCALLTYPE get_IsBrowserAcceleratorKeyEnabled(BOOL *value) = 0;  // 9
  // Switches off the browser's own function for this one key press, while the page can still
  // receive the key. That is the difference from put_Handled, which also keeps the key from the
  // page.
  virtual HRESULT STDMETHODCALLTYPE put_IsBrowserAcceleratorKeyEnabled(BOOL value) = 0;  // 10

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2AcceleratorKeyPressedEventArgs2() = default;
};
// A later version has an IID of its own, unrelated to that of its base. Published interfaces do
// not change, so new methods come with a new identifier, and an implementation must answer
// QueryInterface for the base IID as well as this one.
__CRT_UUID_DECL(ICoreWebView2AcceleratorKeyPressedEventArgs2, 0x03b2c8c8, 0x7799, 0x4e34, 0xbd, 0x66, 0xed, 0x26, 0xaa, 0x85, 0xf2, 0xbf)
inline constexpr IID IID_ICoreWebView2AcceleratorKeyPressedEventArgs2 = __uuidof(ICoreWebView2AcceleratorKeyPressedEventArgs2);

// {b29c7e28-fa79-41a8-8e44-65811c76dcb2}
struct ICoreWebView2AcceleratorKeyPressedEventHandler : public IUnknown {
  // Handlers are implemented by the host and called by the runtime. The sender is the controller
  // here, not the view, since key input belongs to the hosting side. The browser waits for the
  // answer, so long work or a nested message loop in this method delays keyboard input.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2Controller *sender, ICoreWebView2AcceleratorKeyPressedEventArgs *args) = 0;  // 3

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2AcceleratorKeyPressedEventHandler() = default;
};
__CRT_UUID_DECL(ICoreWebView2AcceleratorKeyPressedEventHandler, 0xb29c7e28, 0xfa79, 0x41a8, 0x8e, 0x44, 0x65, 0x81, 0x1c, 0x76, 0xdc, 0xb2)
inline constexpr IID IID_ICoreWebView2AcceleratorKeyPressedEventHandler = __uuidof(ICoreWebView2AcceleratorKeyPressedEventHandler);

// {b99369f3-9b11-47b5-bc6f-8e7895fcea17}
struct ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler : public IUnknown {
  // Completion handlers take a status first and a result second, and are called once per request,
  // unlike event handlers with a sender and arguments. The result here is the script identifier to
  // keep for later removal. The string belongs to the caller of Invoke, so copy it; do not free it
  // or store the pointer.
  virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT errorCode, LPCWSTR result) = 0;  // 3

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler() = default;
};
__CRT_UUID_DECL(ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler, 0xb99369f3, 0x9b11, 0x47b5, 0xbc, 0x6f, 0x8e, 0x78, 0x95, 0xfc, 0xea, 0x17)
inline constexpr IID IID_ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler = __uuidof(ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler);

// {58b4d6c2-18d4-497e-b39b-9a96533fa278}
struct ICoreWebView2BasicAuthenticationRequestedEventHandler : public IUnknown {
  // The arguments type is incomplete in this header, so an implementation can learn that
  // credentials are wanted and by which view, but cannot answer through it. Returning without an
  // answer leaves the browser's own prompt in charge.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2 *sender, ICoreWebView2BasicAuthenticationRequestedEventArgs *args) = 0;  // 3

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2BasicAuthenticationRequestedEventHandler() = default;
};
__CRT_UUID_DECL(ICoreWebView2BasicAuthenticationRequestedEventHandler, 0x58b4d6c2, 0x18d4, 0x497e, 0xb3, 0x9b, 0x9a, 0x96, 0x53, 0x3f, 0xa2, 0x78)
inline constexpr IID IID_ICoreWebView2BasicAuthenticationRequestedEventHandler = __uuidof(ICoreWebView2BasicAuthenticationRequestedEventHandler);

// {fa504257-a216-4911-a860-fe8825712861}
struct ICoreWebView2BrowserProcessExitedEventHandler : public IUnknown {
  // The sender is the environment, because the process that ended may have served several views.
  // One use is to wait for this before deleting or replacing the user data folder, whose files the
  // browser process keeps open.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2Environment *sender, ICoreWebView2BrowserProcessExitedEventArgs *args) = 0;  // 3

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2BrowserProcessExitedEventHandler() = default;
};
__CRT_UUID_DECL(ICoreWebView2BrowserProcessExitedEventHandler, 0xfa504257, 0xa216, 0x4911, 0xa8, 0x60, 0xfe, 0x88, 0x25, 0x71, 0x28, 0x61)
inline constexpr IID IID_ICoreWebView2BrowserProcessExitedEventHandler = __uuidof(ICoreWebView2BrowserProcessExitedEventHandler);

// {828e8ab6-d94c-4264-9cef-5217170d6251}
struct ICoreWebView2BytesReceivedChangedEventHandler : public IUnknown {
  // The plain IUnknown argument of such events carries no data and may be null, so do not call
  // through it. The handler reads the new count from the sender with get_BytesReceived at slot 13.
  // Notices can come often during a large download, so the work done here should be small.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2DownloadOperation *sender, IUnknown *args) = 0;  // 3

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2BytesReceivedChangedEventHandler() = default;
};
__CRT_UUID_DECL(ICoreWebView2BytesReceivedChangedEventHandler, 0x828e8ab6, 0xd94c, 0x4264, 0x9c, 0xef, 0x52, 0x17, 0x17, 0x0d, 0x62, 0x51)
inline constexpr IID IID_ICoreWebView2BytesReceivedChangedEventHandler = __uuidof(ICoreWebView2BytesReceivedChangedEventHandler);

// {5c4889f0-5ef6-4c5a-952c-d8f1b92d0574}
struct ICoreWebView2CallDevToolsProtocolMethodCompletedHandler : public IUnknown {
  // Has the same Invoke signature as the handler for ExecuteScript, yet the IID differs. In a C++
  // class derived from both, one Invoke would override the two of them and could not tell which
  // operation had finished. Separate objects avoid that.
  virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT errorCode, LPCWSTR result) = 0;  // 3

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2CallDevToolsProtocolMethodCompletedHandler() = default;
};
__CRT_UUID_DECL(ICoreWebView2CallDevToolsProtocolMethodCompletedHandler, 0x5c4889f0, 0x5ef6, 0x4c5a, 0x95, 0x2c, 0xd8, 0xf1, 0xb9, 0x2d, 0x05, 0x74)
inline constexpr IID IID_ICoreWebView2CallDevToolsProtocolMethodCompletedHandler = __uuidof(ICoreWebView2CallDevToolsProtocolMethodCompletedHandler);

// {697e05e9-3d8f-45fa-96f4-8ffe1ededaf5}
struct ICoreWebView2CapturePreviewCompletedHandler : public IUnknown {
  // Brings only a status, since the image went into the stream the host passed to CapturePreview.
  // The stream must therefore be kept reachable, for instance by this handler, until the call
  // comes.
  virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT errorCode) = 0;  // 3

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2CapturePreviewCompletedHandler() = default;
};
__CRT_UUID_DECL(ICoreWebView2CapturePreviewCompletedHandler, 0x697e05e9, 0x3d8f, 0x45fa, 0x96, 0xf4, 0x8f, 0xfe, 0x1e, 0xde, 0xda, 0xf5)
inline constexpr IID IID_ICoreWebView2CapturePreviewCompletedHandler = __uuidof(ICoreWebView2CapturePreviewCompletedHandler);

// {3b40aac6-acfe-4ffd-8211-f607b96e2d5b}
struct ICoreWebView2ClearServerCertificateErrorActionsCompletedHandler : public IUnknown {
  // Reports that earlier decisions about certificate errors have been cleared. A host that wants
  // the next request judged afresh should start it from here and not right after making the call.
  virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT errorCode) = 0;  // 3

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2ClearServerCertificateErrorActionsCompletedHandler() = default;
};
__CRT_UUID_DECL(ICoreWebView2ClearServerCertificateErrorActionsCompletedHandler, 0x3b40aac6, 0xacfe, 0x4ffd, 0x82, 0x11, 0xf6, 0x07, 0xb9, 0x6e, 0x2d, 0x5b)
inline constexpr IID IID_ICoreWebView2ClearServerCertificateErrorActionsCompletedHandler = __uuidof(ICoreWebView2ClearServerCertificateErrorActionsCompletedHandler);

// {d7175ba2-bcc3-11eb-8529-0242ac130003}
struct ICoreWebView2ClientCertificateRequestedEventHandler : public IUnknown {
  // The arguments type is incomplete here, so no certificate can be chosen through it. If the
  // handler does nothing, the browser goes on with its default way of choosing.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2 *sender, ICoreWebView2ClientCertificateRequestedEventArgs *args) = 0;  // 3

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2ClientCertificateRequestedEventHandler() = default;
};
__CRT_UUID_DECL(ICoreWebView2ClientCertificateRequestedEventHandler, 0xd7175ba2, 0xbcc3, 0x11eb, 0x85, 0x29, 0x02, 0x42, 0xac, 0x13, 0x00, 0x03)
inline constexpr IID IID_ICoreWebView2ClientCertificateRequestedEventHandler = __uuidof(ICoreWebView2ClientCertificateRequestedEventHandler);

// {e45d98b1-afef-45be-8baf-6c7728867f73}
struct ICoreWebView2ContainsFullScreenElementChangedEventHandler : public IUnknown {
  // The new state is not in the arguments. Ask the sender with get_ContainsFullScreenElement,
  // which also makes repeated notices harmless because the handler sets the window to match the
  // answer instead of toggling it.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2 *sender, IUnknown *args) = 0;  // 3

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2ContainsFullScreenElementChangedEventHandler() = default;
};
__CRT_UUID_DECL(ICoreWebView2ContainsFullScreenElementChangedEventHandler, 0xe45d98b1, 0xafef, 0x45be, 0x8b, 0xaf, 0x6c, 0x77, 0x28, 0x86, 0x7f, 0x73)
inline constexpr IID IID_ICoreWebView2ContainsFullScreenElementChangedEventHandler = __uuidof(ICoreWebView2ContainsFullScreenElementChangedEventHandler);

// {364471e7-f2be-4910-bdba-d72077d51c4b}
struct ICoreWebView2ContentLoadingEventHandler : public IUnknown {
  // Comes between NavigationStarting and NavigationCompleted. The arguments type is incomplete
  // here, so the handler can use the moment and the sender but not the details.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2 *sender, ICoreWebView2ContentLoadingEventArgs *args) = 0;  // 3

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2ContentLoadingEventHandler() = default;
};
__CRT_UUID_DECL(ICoreWebView2ContentLoadingEventHandler, 0x364471e7, 0xf2be, 0x4910, 0xbd, 0xba, 0xd7, 0x20, 0x77, 0xd5, 0x1c, 0x4b)
inline constexpr IID IID_ICoreWebView2ContentLoadingEventHandler = __uuidof(ICoreWebView2ContentLoadingEventHandler);

// {04d3fe1d-ab87-42fb-a898-da241d35b63c}
struct ICoreWebView2ContextMenuRequestedEventHandler : public IUnknown {
  // The menu data is out of reach because the arguments type is incomplete in this header. Items
  // for such a menu are created by ICoreWebView2Environment9.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2 *sender, ICoreWebView2ContextMenuRequestedEventArgs *args) = 0;  // 3

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2ContextMenuRequestedEventHandler() = default;
};
__CRT_UUID_DECL(ICoreWebView2ContextMenuRequestedEventHandler, 0x04d3fe1d, 0xab87, 0x42fb, 0xa8, 0x98, 0xda, 0x24, 0x1d, 0x35, 0xb6, 0x3c)
inline constexpr IID IID_ICoreWebView2ContextMenuRequestedEventHandler = __uuidof(ICoreWebView2ContextMenuRequestedEventHandler);

// {4d00c0d1-9434-4eb6-8078-8697a560334f}
struct ICoreWebView2Controller : public IUnknown {
  // The controller stands for the view as a window child: visibility, bounds, zoom, focus and
  // lifetime. Page content is handled by the ICoreWebView2 that slot 25 returns. Hiding the host
  // window does not change this flag by itself, so the host has to keep the two in step.
  virtual HRESULT STDMETHODCALLTYPE get_IsVisible(BOOL *isVisible) = 0;  // 3
  // Besides hiding the view, FALSE allows the browser to save work on rendering, and it is a
  // precondition for TrySuspend. When a host window is minimized, set it to FALSE, and set it back
  // to TRUE on restore.
  virtual HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL isVisible) = 0;  // 4
  virtual HRESULT STDMETHODCALLTYPE get_Bounds(RECT *bounds) = 0;  // 5
  // The rectangle is relative to the parent window's client area, and right and bottom are edges,
  // not sizes: {10, 20, 810, 620} is 800 wide and 600 high. The view does not follow the parent's
  // size, so the host calls this on every resize. RECT is passed by value and must stay so in
  // implementations.
  virtual HRESULT STDMETHODCALLTYPE put_Bounds(RECT bounds) = 0;  // 6
  virtual HRESULT STDMETHODCALLTYPE get_ZoomFactor(double *zoomFactor) = 0;  // 7
  // A factor of 1.0 means 100 percent and 1.5 means 150 percent. The user can change the zoom too,
  // so a value kept by the host goes stale unless it listens to ZoomFactorChanged.
  virtual HRESULT STDMETHODCALLTYPE put_ZoomFactor(double zoomFactor) = 0;  // 8
  // The event carries no number; the handler reads slot 7 from the sender. A handler that itself
  // sets the zoom should compare first, or it may trigger its own event again.
  virtual HRESULT STDMETHODCALLTYPE add_ZoomFactorChanged(ICoreWebView2ZoomFactorChangedEventHandler *eventHandler, EventRegistrationToken *token) = 0;  // 9
  virtual HRESULT STDMETHODCALLTYPE remove_ZoomFactorChanged(EventRegistrationToken token) = 0;  // 10
  // Changes size and zoom as one step. Doing it with slots 6 and 8 in turn would let the page lay
  // itself out once for the new size at the old zoom and once more for the final state, which can
  // be seen as flicker.
  virtual HRESULT STDMETHODCALLTYPE SetBoundsAndZoomFactor(RECT bounds, double zoomFactor) = 0;  // 11
  // Moves keyboard focus into the page. Giving focus to the parent window is not enough, so a host
  // typically calls this from its own focus handling, with next or previous when the user tabs
  // into the view.
  virtual HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) = 0;  // 12
  // Raised when Tab runs past the last control in the page, or Shift+Tab past the first. The
  // handler moves focus to a neighbour in the host and marks the event as handled; otherwise focus
  // stays within the page.
  virtual HRESULT STDMETHODCALLTYPE add_MoveFocusRequested(ICoreWebView2MoveFocusRequestedEventHandler *eventHandler, EventRegistrationToken *token) = 0;  // 13
  virtual HRESULT STDMETHODCALLTYPE remove_MoveFocusRequested(EventRegistrationToken token) = 0;  // 14
  // Uses the same handler type as LostFocus at slot 17, with nothing in the arguments to tell the
  // two apart. Register separate handler objects, each knowing which of the events it serves.
  virtual HRESULT STDMETHODCALLTYPE add_GotFocus(ICoreWebView2FocusChangedEventHandler *eventHandler, EventRegistrationToken *token) = 0;  // 15
  virtual HRESULT STDMETHODCALLTYPE remove_GotFocus(EventRegistrationToken token) = 0;  // 16
  virtual HRESULT STDMETHODCALLTYPE add_LostFocus(ICoreWebView2FocusChangedEventHandler *eventHandler, EventRegistrationToken *token) = 0;  // 17
  virtual HRESULT STDMETHODCALLTYPE remove_LostFocus(EventRegistrationToken token) = 0;  // 18
  // Lets the host see shortcut keys that the page would otherwise take, because the keyboard input
  // goes to the browser's window and does not pass through the host's message loop.
  virtual HRESULT STDMETHODCALLTYPE add_AcceleratorKeyPressed(ICoreWebView2AcceleratorKeyPressedEventHandler *eventHandler, EventRegistrationToken *token) = 0;  // 19
  virtual HRESULT STDMETHODCALLTYPE remove_AcceleratorKeyPressed(EventRegistrationToken token) = 0;  // 20
  virtual HRESULT STDMETHODCALLTYPE get_ParentWindow(HWND *parentWindow) = 0;  // 21
  // Moves the view to another window of the host. Bounds are relative to the parent, so they
  // normally need to be set again for the new client area.
  virtual HRESULT STDMETHODCALLTYPE put_ParentWindow(HWND parentWindow) = 0;  // 22
  // Call it when the parent window moves. The bounds are relative and stay the same in a move, so
  // without this notice popups that the browser positions on the screen, such as drop-down lists,
  // could appear at the old place.
  virtual HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() = 0;  // 23
  // Ends the view at a definite moment, which releasing pointers does not do while other
  // references exist. Later calls on the view fail, though the interface pointers are still valid
  // objects that need their Release. Closing also lets go of registered handlers and so breaks
  // reference cycles with the host.
  virtual HRESULT STDMETHODCALLTYPE Close() = 0;  // 24
  // The way from the controller to the page: creation delivers a controller, and this returns its
  // ICoreWebView2 with a reference for the caller. Newer versions of the view are then reached
  // through QueryInterface.
  virtual HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2 **coreWebView2) = 0;  // 25

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2Controller() = default;
};
__CRT_UUID_DECL(ICoreWebView2Controller, 0x4d00c0d1, 0x9434, 0x4eb6, 0x80, 0x78, 0x86, 0x97, 0xa5, 0x60, 0x33, 0x4f)
inline constexpr IID IID_ICoreWebView2Controller = __uuidof(ICoreWebView2Controller);

// {c979903e-d4ca-4228-92eb-47ee3fa96eab}
struct ICoreWebView2Controller2 : public ICoreWebView2Controller {
  // Continues at 26 because the base ends at 25. Single inheritance keeps one vtable for the
  // chain, so a pointer to this version can be used wherever an ICoreWebView2Controller is
  // expected.
  virtual HRESULT STDMETHODCALLTYPE get_DefaultBackgroundColor(COREWEBVIEW2_COLOR *value) = 0;  // 26
  // The colour is seen before a page paints and where a page has no background. An alpha of 0
  // gives a transparent view and 255 an opaque one; values between are refused. Passing {0, 255,
  // 255, 255} therefore gives transparent and not white.
  virtual HRESULT STDMETHODCALLTYPE put_DefaultBackgroundColor(COREWEBVIEW2_COLOR value) = 0;  // 27

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2Controller2() = default;
};
__CRT_UUID_DECL(ICoreWebView2Controller2, 0xc979903e, 0xd4ca, 0x4228, 0x92, 0xeb, 0x47, 0xee, 0x3f, 0xa9, 0x6e, 0xab)
inline constexpr IID IID_ICoreWebView2Controller2 = __uuidof(ICoreWebView2Controller2);

// {f9614724-5d2b-41dc-aef7-73d62b51543b}
struct ICoreWebView2Controller3 : public ICoreWebView2Controller2 {
  // The factor between the page's units and physical pixels, including the monitor's scale. It is
  // separate from the zoom factor: at a scale of 2.0 and a zoom of 1.5, a CSS length of 100 covers
  // 100 x 2.0 x 1.5 = 300 pixels.
  virtual HRESULT STDMETHODCALLTYPE get_RasterizationScale(double *scale) = 0;  // 28
  virtual HRESULT STDMETHODCALLTYPE put_RasterizationScale(double scale) = 0;  // 29
  virtual HRESULT STDMETHODCALLTYPE get_ShouldDetectMonitorScaleChanges(BOOL *value) = 0;  // 30
  // While this is TRUE the view follows the scale of its monitor, and a scale the host has set by
  // slot 29 can be replaced when the window moves to another monitor. Set it to FALSE first when
  // the host wants to manage the scale itself.
  virtual HRESULT STDMETHODCALLTYPE put_ShouldDetectMonitorScaleChanges(BOOL value) = 0;  // 31
  // Raised when the scale changes, also by detection of a new monitor. With bounds in raw pixels
  // the rectangle keeps its pixel size, so this is the moment to compute new bounds if the layout
  // depends on the scale.
  virtual HRESULT STDMETHODCALLTYPE add_RasterizationScaleChanged(ICoreWebView2RasterizationScaleChangedEventHandler *eventHandler, EventRegistrationToken *token) = 0;  // 32
  virtual HRESULT STDMETHODCALLTYPE remove_RasterizationScaleChanged(EventRegistrationToken token) = 0;  // 33
  virtual HRESULT STDMETHODCALLTYPE get_BoundsMode(COREWEBVIEW2_BOUNDS_MODE *boundsMode) = 0;  // 34
  // Says how the numbers in the bounds are to be read from now on. Set the mode before the bounds;
  // in the other order the rectangle is applied once with the wrong meaning.
  virtual HRESULT STDMETHODCALLTYPE put_BoundsMode(COREWEBVIEW2_BOUNDS_MODE boundsMode) = 0;  // 35

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2Controller3() = default;
};
__CRT_UUID_DECL(ICoreWebView2Controller3, 0xf9614724, 0x5d2b, 0x41dc, 0xae, 0xf7, 0x73, 0xd6, 0x2b, 0x51, 0x54, 0x3b)
inline constexpr IID IID_ICoreWebView2Controller3 = __uuidof(ICoreWebView2Controller3);

// {97d418d5-a426-4e49-a151-e1a10f327d9e}
struct ICoreWebView2Controller4 : public ICoreWebView2Controller3 {
  virtual HRESULT STDMETHODCALLTYPE get_AllowExternalDrop(BOOL *value) = 0;  // 36
  // Governs dropping files and other data from outside onto the view. With FALSE such drops are
  // refused by the view, while dragging within the page is a separate matter.
  virtual HRESULT STDMETHODCALLTYPE put_AllowExternalDrop(BOOL value) = 0;  // 37

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2Controller4() = default;
};
__CRT_UUID_DECL(ICoreWebView2Controller4, 0x97d418d5, 0xa426, 0x4e49, 0xa1, 0x51, 0xe1, 0xa1, 0x0f, 0x32, 0x7d, 0x9e)
inline constexpr IID IID_ICoreWebView2Controller4 = __uuidof(ICoreWebView2Controller4);

// {12aae616-8ccb-44ec-bcb3-eb1831881635}
struct ICoreWebView2ControllerOptions : public IUnknown {
  // An options object is made by ICoreWebView2Environment10, filled in and then passed to one of
  // its creation methods. The values count at creation; changing the object afterwards does not
  // alter a controller that already exists.
  virtual HRESULT STDMETHODCALLTYPE get_ProfileName(LPWSTR *value) = 0;  // 3
  // The name picks one of several profiles in the same user data folder, each with its own cookies
  // and storage. Views with the same name share that data. An unsuitable name can be refused, so
  // check the result before going on.
  virtual HRESULT STDMETHODCALLTYPE put_ProfileName(LPCWSTR value) = 0;  // 4
  virtual HRESULT STDMETHODCALLTYPE get_IsInPrivateModeEnabled(BOOL *value) = 0;  // 5
  // Asks for a private profile whose browsing data is not kept once it is closed. It applies
  // together with the profile name, so the same name with and without this flag does not mean the
  // same store.
  virtual HRESULT STDMETHODCALLTYPE put_IsInPrivateModeEnabled(BOOL value) = 0;  // 6

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2ControllerOptions() = default;
};
__CRT_UUID_DECL(ICoreWebView2ControllerOptions, 0x12aae616, 0x8ccb, 0x44ec, 0xbc, 0xb3, 0xeb, 0x18, 0x31, 0x88, 0x16, 0x35)
inline constexpr IID IID_ICoreWebView2ControllerOptions = __uuidof(ICoreWebView2ControllerOptions);

// {06c991d8-9e7e-11ed-a8fc-0242ac120002}
struct ICoreWebView2ControllerOptions2 : public ICoreWebView2ControllerOptions {
  // The slots continue at 7 after the base's 6. To set this value, query the options object for
  // this interface before creation; if that fails, the controller can still be created without the
  // setting.
  virtual HRESULT STDMETHODCALLTYPE get_ScriptLocale(LPWSTR *value) = 0;  // 7
  // Sets the default locale that page script sees when it formats dates and numbers. It is
  // separate from the environment's language, which concerns the browser's interface and the
  // languages asked of servers.
  virtual HRESULT STDMETHODCALLTYPE put_ScriptLocale(LPCWSTR value) = 0;  // 8

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2ControllerOptions2() = default;
};
__CRT_UUID_DECL(ICoreWebView2ControllerOptions2, 0x06c991d8, 0x9e7e, 0x11ed, 0xa8, 0xfc, 0x02, 0x42, 0xac, 0x12, 0x00, 0x02)
inline constexpr IID IID_ICoreWebView2ControllerOptions2 = __uuidof(ICoreWebView2ControllerOptions2);

// {b32b191a-8998-57ca-b7cb-e04617e4ce4a}
struct ICoreWebView2ControllerOptions3 : public ICoreWebView2ControllerOptions2 {
  virtual HRESULT STDMETHODCALLTYPE get_DefaultBackgroundColor(COREWEBVIEW2_COLOR *value) = 0;  // 9
  // The same property exists on ICoreWebView2Controller2, where it can be set only after the
  // controller has been made. Setting it here puts the colour in force from the start, so that a
  // white area is not shown first in a dark window.
  virtual HRESULT STDMETHODCALLTYPE put_DefaultBackgroundColor(COREWEBVIEW2_COLOR value) = 0;  // 10

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2ControllerOptions3() = default;
};
__CRT_UUID_DECL(ICoreWebView2ControllerOptions3, 0xb32b191a, 0x8998, 0x57ca, 0xb7, 0xcb, 0xe0, 0x46, 0x17, 0xe4, 0xce, 0x4a)
inline constexpr IID IID_ICoreWebView2ControllerOptions3 = __uuidof(ICoreWebView2ControllerOptions3);

// {21eb052f-ad39-555e-824a-c87b091d4d36}
struct ICoreWebView2ControllerOptions4 : public ICoreWebView2ControllerOptions3 {
  virtual HRESULT STDMETHODCALLTYPE get_AllowHostInputProcessing(BOOL *value) = 0;  // 11
  // Lets input for the view pass through the host before it reaches the browser. Like the other
  // options it must be chosen before the controller is created.
  virtual HRESULT STDMETHODCALLTYPE put_AllowHostInputProcessing(BOOL value) = 0;  // 12

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2ControllerOptions4() = default;
};
__CRT_UUID_DECL(ICoreWebView2ControllerOptions4, 0x21eb052f, 0xad39, 0x555e, 0x82, 0x4a, 0xc8, 0x7b, 0x09, 0x1d, 0x4d, 0x36)
inline constexpr IID IID_ICoreWebView2ControllerOptions4 = __uuidof(ICoreWebView2ControllerOptions4);

// {02fab84b-1428-4fb7-ad45-1b2e64736184}
struct ICoreWebView2CreateCoreWebView2CompositionControllerCompletedHandler : public IUnknown {
  // The result type is incomplete here, so the handler can be implemented but the controller it
  // receives cannot be called through this header.
  virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT errorCode, ICoreWebView2CompositionController *result) = 0;  // 3

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2CreateCoreWebView2CompositionControllerCompletedHandler() = default;
};
__CRT_UUID_DECL(ICoreWebView2CreateCoreWebView2CompositionControllerCompletedHandler, 0x02fab84b, 0x1428, 0x4fb7, 0xad, 0x45, 0x1b, 0x2e, 0x64, 0x73, 0x61, 0x84)
inline constexpr IID IID_ICoreWebView2CreateCoreWebView2CompositionControllerCompletedHandler = __uuidof(ICoreWebView2CreateCoreWebView2CompositionControllerCompletedHandler);

// {6c4819f3-c9b7-4260-8127-c9f5bde7f68c}
struct ICoreWebView2CreateCoreWebView2ControllerCompletedHandler : public IUnknown {
  // The result is lent for the duration of the call: take a reference with AddRef before storing
  // it, or the controller goes away after Invoke returns. Check the error code first, since on
  // failure there is no controller. From here the host usually sets bounds, fetches the view, adds
  // its handlers and then navigates, in that order.
  virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT errorCode, ICoreWebView2Controller *result) = 0;  // 3

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2CreateCoreWebView2ControllerCompletedHandler() = default;
};
__CRT_UUID_DECL(ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, 0x6c4819f3, 0xc9b7, 0x4260, 0x81, 0x27, 0xc9, 0xf5, 0xbd, 0xe7, 0xf6, 0x8c)
inline constexpr IID IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler = __uuidof(ICoreWebView2CreateCoreWebView2ControllerCompletedHandler);

// {d60ac92c-37a6-4b26-a39e-95cfe59047bb}
struct ICoreWebView2CustomSchemeRegistration : public IUnknown {
  // This object is implemented by the host and read by the runtime, so the roles are reversed: the
  // getter must return a fresh string from CoTaskMemAlloc, which the caller then frees. There is
  // no setter for the name, so an implementation has to take it at construction.
  virtual HRESULT STDMETHODCALLTYPE get_SchemeName(LPWSTR *schemeName) = 0;  // 3
  virtual HRESULT STDMETHODCALLTYPE get_TreatAsSecure(BOOL *treatAsSecure) = 0;  // 4
  // TRUE makes pages of the scheme count as a secure context, like https pages, which some web
  // features require. It does not encrypt or check anything about the content.
  virtual HRESULT STDMETHODCALLTYPE put_TreatAsSecure(BOOL value) = 0;  // 5
  // Returns an array of strings with a nested allocation. For two origins the implementation
  // allocates three blocks with CoTaskMemAlloc, one for the two pointers and one for each string,
  // and the caller frees the strings and then the array. With a count of 0 the array pointer
  // should be null.
  virtual HRESULT STDMETHODCALLTYPE GetAllowedOrigins(UINT32 *allowedOriginsCount, LPWSTR **allowedOrigins) = 0;  // 6
  // The strings belong to the caller, so an implementation has to copy them and drop the earlier
  // set. The list names the origins that may issue requests for the scheme; it does not name the
  // hosts that can be requested.
  virtual HRESULT STDMETHODCALLTYPE SetAllowedOrigins(UINT32 allowedOriginsCount, LPCWSTR *allowedOrigins) = 0;  // 7
  virtual HRESULT STDMETHODCALLTYPE get_HasAuthorityComponent(BOOL *hasAuthorityComponent) = 0;  // 8
  // TRUE means that URIs of the scheme have a host part after two slashes, and that host then
  // takes part in the origin. With FALSE the URIs have no host, so the scheme's pages are not told
  // apart by one.
  virtual HRESULT STDMETHODCALLTYPE put_HasAuthorityComponent(BOOL hasAuthorityComponent) = 0;  // 9

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2CustomSchemeRegistration() = default;
};
__CRT_UUID_DECL(ICoreWebView2CustomSchemeRegistration, 0xd60ac92c, 0x37a6, 0x4b26, 0xa3, 0x9e, 0x95, 0xcf, 0xe5, 0x90, 0x47, 0xbb)
inline constexpr IID IID_ICoreWebView2CustomSchemeRegistration = __uuidof(ICoreWebView2CustomSchemeRegistration);

// {4bac7e9c-199e-49ed-87ed-249303acf019}
struct ICoreWebView2DOMContentLoadedEventHandler : public IUnknown {
  // Raised once the main document has been parsed, which can be before images and other resources
  // have finished. Script that only needs the document's elements can run from here instead of
  // waiting for NavigationCompleted.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2 *sender, ICoreWebView2DOMContentLoadedEventArgs *args) = 0;  // 3

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2DOMContentLoadedEventHandler() = default;
};
__CRT_UUID_DECL(ICoreWebView2DOMContentLoadedEventHandler, 0x4bac7e9c, 0x199e, 0x49ed, 0x87, 0xed, 0x24, 0x93, 0x03, 0xac, 0xf0, 0x19)
inline constexpr IID IID_ICoreWebView2DOMContentLoadedEventHandler = __uuidof(ICoreWebView2DOMContentLoadedEventHandler);

// {c10e7f7b-b585-46f0-a623-8befbf3e4ee0}
struct ICoreWebView2Deferral : public IUnknown {
  // Ends the wait that GetDeferral on the event arguments began. Until it is called the browser
  // holds the operation open, so every path after taking a deferral, errors included, must reach
  // it. Releasing the pointer is a separate duty that comes after.
  virtual HRESULT STDMETHODCALLTYPE Complete() = 0;  // 3

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2Deferral() = default;
};
__CRT_UUID_DECL(ICoreWebView2Deferral, 0xc10e7f7b, 0xb585, 0x46f0, 0xa6, 0x23, 0x8b, 0xef, 0xbf, 0x3e, 0x4e, 0xe0)
inline constexpr IID IID_ICoreWebView2Deferral = __uuidof(ICoreWebView2Deferral);

// {f5f2b923-953e-4042-9f95-f3a118e1afd4}
struct ICoreWebView2DocumentTitleChangedEventHandler : public IUnknown {
  // Reads the title from the sender at slot 48. Titles can change many times in one document,
  // since script may set them, so this is not a sign that a page has loaded.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2 *sender, IUnknown *args) = 0;  // 3

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2DocumentTitleChangedEventHandler() = default;
};
__CRT_UUID_DECL(ICoreWebView2DocumentTitleChangedEventHandler, 0xf5f2b923, 0x953e, 0x4042, 0x9f, 0x95, 0xf3, 0xa1, 0x18, 0xe1, 0xaf, 0xd4)
inline constexpr IID IID_ICoreWebView2DocumentTitleChangedEventHandler = __uuidof(ICoreWebView2DocumentTitleChangedEventHandler);

// {3d6b6cf2-afe1-44c7-a995-c65117714336}
struct ICoreWebView2DownloadOperation : public IUnknown {
  // The progress events come without data; the operation is the sender and its getters give the
  // current numbers. Keep a reference to the operation for as long as the host wants to follow or
  // steer the download, because the starting event that supplied it ends long before the download
  // does.
  virtual HRESULT STDMETHODCALLTYPE add_BytesReceivedChanged(ICoreWebView2BytesReceivedChangedEventHandler *eventHandler, EventRegistrationToken *token) = 0;  // 3
  virtual HRESULT STDMETHODCALLTYPE remove_BytesReceivedChanged(EventRegistrationToken token) = 0;  // 4
  virtual HRESULT STDMETHODCALLTYPE add_EstimatedEndTimeChanged(ICoreWebView2EstimatedEndTimeChangedEventHandler *eventHandler, EventRegistrationToken *token) = 0;  // 5
  virtual HRESULT STDMETHODCALLTYPE remove_EstimatedEndTimeChanged(EventRegistrationToken token) = 0;  // 6
  // Tells of a move between in progress, interrupted and completed. Read the state in the handler;
  // an interrupted download may go back to in progress after Resume, so the first interruption is
  // not a reason to drop the handler.
  virtual HRESULT STDMETHODCALLTYPE add_StateChanged(ICoreWebView2StateChangedEventHandler *eventHandler, EventRegistrationToken *token) = 0;  // 7
  virtual HRESULT STDMETHODCALLTYPE remove_StateChanged(EventRegistrationToken token) = 0;  // 8
  virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR *uri) = 0;  // 9
  virtual HRESULT STDMETHODCALLTYPE get_ContentDisposition(LPWSTR *contentDisposition) = 0;  // 10
  virtual HRESULT STDMETHODCALLTYPE get_MimeType(LPWSTR *mimeType) = 0;  // 11
  // Taken from the length announced by the server, and -1 when that is unknown. Test for values
  // above 0 before dividing to get a percentage: 250 of 1000 bytes is 25 percent, while 250 of -1
  // has no meaning.
  virtual HRESULT STDMETHODCALLTYPE get_TotalBytesToReceive(INT64 *totalBytesToReceive) = 0;  // 12
  // Signed 64-bit like the total, so files over 4 GB are counted correctly. Storing it in a 32-bit
  // variable would cut the number short.
  virtual HRESULT STDMETHODCALLTYPE get_BytesReceived(INT64 *bytesReceived) = 0;  // 13
  // A date and time as text, not a number of seconds, so it must be parsed before a remaining time
  // can be worked out. It is an estimate and moves as the speed changes.
  virtual HRESULT STDMETHODCALLTYPE get_EstimatedEndTime(LPWSTR *estimatedEndTime) = 0;  // 14
  // The path where the file will be or has been written. The host chooses it in the starting
  // event; this interface has no setter, so it cannot be changed once the download runs.
  virtual HRESULT STDMETHODCALLTYPE get_ResultFilePath(LPWSTR *resultFilePath) = 0;  // 15
  virtual HRESULT STDMETHODCALLTYPE get_State(COREWEBVIEW2_DOWNLOAD_STATE *downloadState) = 0;  // 16
  // Meaningful together with the interrupted state. When it is one of the user reasons, 26 to 28,
  // no error needs to be shown.
  virtual HRESULT STDMETHODCALLTYPE get_InterruptReason(COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON *interruptReason) = 0;  // 17
  // Stops the download for good and leaves it interrupted with reason 26. The state handler runs
  // for this too, so cleaning up in both places would do it twice.
  virtual HRESULT STDMETHODCALLTYPE Cancel() = 0;  // 18
  virtual HRESULT STDMETHODCALLTYPE Pause() = 0;  // 19
  // Works on an interrupted download that can go on. Ask slot 21 first: whether it can continue
  // depends on the cause of the stop and on the server, and without that a new download has to be
  // started.
  virtual HRESULT STDMETHODCALLTYPE Resume() = 0;  // 20
  virtual HRESULT STDMETHODCALLTYPE get_CanResume(BOOL *canResume) = 0;  // 21

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2DownloadOperation() = default;
};
__CRT_UUID_DECL(ICoreWebView2DownloadOperation, 0x3d6b6cf2, 0xafe1, 0x44c7, 0xa9, 0x95, 0xc6, 0x51, 0x17, 0x71, 0x43, 0x36)
inline constexpr IID IID_ICoreWebView2DownloadOperation = __uuidof(ICoreWebView2DownloadOperation);

// {e99bbe21-43e9-4544-a732-282764eafa60}
struct ICoreWebView2DownloadStartingEventArgs : public IUnknown {
  // Gives the object that lives on after this event. Add progress handlers to it here, during the
  // starting event, so that early state changes are not missed.
  virtual HRESULT STDMETHODCALLTYPE get_DownloadOperation(ICoreWebView2DownloadOperation **downloadOperation) = 0;  // 3
  virtual HRESULT STDMETHODCALLTYPE get_Cancel(BOOL *cancel) = 0;  // 4
  // TRUE stops the download before it begins. This is stronger than put_Handled, which affects
  // just what the user sees.
  virtual HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) = 0;  // 5
  virtual HRESULT STDMETHODCALLTYPE get_ResultFilePath(LPWSTR *resultFilePath) = 0;  // 6
  // Expects a full path including the file name. The suggested path from slot 6 can be taken apart
  // to keep the name and replace the folder. It has to be set before the handler returns or, with
  // a deferral, before Complete is called.
  virtual HRESULT STDMETHODCALLTYPE put_ResultFilePath(LPCWSTR resultFilePath) = 0;  // 7
  virtual HRESULT STDMETHODCALLTYPE get_Handled(BOOL *handled) = 0;  // 8
  // TRUE hides the browser's default download dialog while the download itself carries on. Use it
  // when the host shows its own progress; setting it without any such display leaves the user with
  // no sign of the download.
  virtual HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) = 0;  // 9
  // Needed when the choice takes longer than the handler, for example while a save dialog is open.
  // Take the deferral, return from Invoke, set the path or cancel later on the arguments, and then
  // call Complete. Hold a reference to the arguments meanwhile.
  virtual HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral **deferral) = 0;  // 10

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2DownloadStartingEventArgs() = default;
};
__CRT_UUID_DECL(ICoreWebView2DownloadStartingEventArgs, 0xe99bbe21, 0x43e9, 0x4544, 0xa7, 0x32, 0x28, 0x27, 0x64, 0xea, 0xfa, 0x60)
inline constexpr IID IID_ICoreWebView2DownloadStartingEventArgs = __uuidof(ICoreWebView2DownloadStartingEventArgs);

// {efedc989-c396-41ca-83f7-07f845a55724}
struct ICoreWebView2DownloadStartingEventHandler : public IUnknown {
  // The place to decide on cancelling, the target path and the dialog. These choices sit on the
  // arguments, not on the download operation, so they cannot be made after the event is over.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2 *sender, ICoreWebView2DownloadStartingEventArgs *args) = 0;  // 3

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2DownloadStartingEventHandler() = default;
};
__CRT_UUID_DECL(ICoreWebView2DownloadStartingEventHandler, 0xefedc989, 0xc396, 0x41ca, 0x83, 0xf7, 0x07, 0xf8, 0x45, 0xa5, 0x57, 0x24)
inline constexpr IID IID_ICoreWebView2DownloadStartingEventHandler = __uuidof(ICoreWebView2DownloadStartingEventHandler);

// {b96d755e-0319-4e92-a296-23436f46a1fc}
struct ICoreWebView2Environment : public IUnknown {
  // Returns before the controller exists; the handler delivers it or an error. The calling thread
  // must run a message loop, because that is how the callback arrives. Blocking the thread to wait
  // for the handler would keep the handler from being called.
  virtual HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(HWND parentWindow, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler *handler) = 0;  // 3
  // Builds a response for put_Response in the WebResourceRequested event. The headers are one
  // string with a line per header. The stream is read after this call returns, so its content must
  // stay unchanged and its position must be at the first byte to send.
  virtual HRESULT STDMETHODCALLTYPE CreateWebResourceResponse(IStream *content, int statusCode, LPCWSTR reasonPhrase, LPCWSTR headers, ICoreWebView2WebResourceResponse **response) = 0;  // 4
  // Version text with numbers separated by dots, and possibly a channel name after them. Compare
  // the parts as numbers: as text, 99 sorts after 120.
  virtual HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR *versionInfo) = 0;  // 5
  // A newer browser has been installed while this environment still runs the old one. Running
  // views do not switch by themselves; the host has to close them and create a new environment.
  virtual HRESULT STDMETHODCALLTYPE add_NewBrowserVersionAvailable(ICoreWebView2NewBrowserVersionAvailableEventHandler *eventHandler, EventRegistrationToken *token) = 0;  // 6
  virtual HRESULT STDMETHODCALLTYPE remove_NewBrowserVersionAvailable(EventRegistrationToken token) = 0;  // 7

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2Environment() = default;
};
__CRT_UUID_DECL(ICoreWebView2Environment, 0xb96d755e, 0x0319, 0x4e92, 0xa2, 0x96, 0x23, 0x43, 0x6f, 0x46, 0xa1, 0xfc)
inline constexpr IID IID_ICoreWebView2Environment = __uuidof(ICoreWebView2Environment);

// {41f3632b-5ef4-404f-ad82-2d606c5a9a21}
struct ICoreWebView2Environment2 : public ICoreWebView2Environment {
  // Makes a request that can carry a method, a body and headers, which Navigate cannot. It is
  // meant for NavigateWithWebResourceRequest in ICoreWebView2_2, for instance to open a page by
  // POST. The slot follows the base's last one, 7.
  virtual HRESULT STDMETHODCALLTYPE CreateWebResourceRequest(LPCWSTR uri, LPCWSTR Method, IStream *postData, LPCWSTR Headers, ICoreWebView2WebResourceRequest **value) = 0;  // 8

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2Environment2() = default;
};
__CRT_UUID_DECL(ICoreWebView2Environment2, 0x41f3632b, 0x5ef4, 0x404f, 0xad, 0x82, 0x2d, 0x60, 0x6c, 0x5a, 0x9a, 0x21)
inline constexpr IID IID_ICoreWebView2Environment2 = __uuidof(ICoreWebView2Environment2);

// {80a22ae3-be7c-4ce2-afe1-5a50056cdeeb}
struct ICoreWebView2Environment3 : public ICoreWebView2Environment2 {
  // For hosts that draw the view in their own visual tree instead of a child window. The handler's
  // result type is incomplete here, so this declaration mainly keeps slot 9 occupied, which the
  // methods after it rely on.
  virtual HRESULT STDMETHODCALLTYPE CreateCoreWebView2CompositionController(HWND ParentWindow, ICoreWebView2CreateCoreWebView2CompositionControllerCompletedHandler *handler) = 0;  // 9
  virtual HRESULT STDMETHODCALLTYPE CreateCoreWebView2PointerInfo(ICoreWebView2PointerInfo **value) = 0;  // 10

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2Environment3() = default;
};
__CRT_UUID_DECL(ICoreWebView2Environment3, 0x80a22ae3, 0xbe7c, 0x4ce2, 0xaf, 0xe1, 0x5a, 0x50, 0x05, 0x6c, 0xde, 0xeb)
inline constexpr IID IID_ICoreWebView2Environment3 = __uuidof(ICoreWebView2Environment3);

// {20944379-6dcf-41d6-a0a0-abc0fc50de0d}
struct ICoreWebView2Environment4 : public ICoreWebView2Environment3 {
  // Returns a plain IUnknown, from which the caller must query the UI Automation interface it
  // wants. The window must be one that belongs to a view of this environment.
  virtual HRESULT STDMETHODCALLTYPE GetAutomationProviderForWindow(HWND hwnd, IUnknown **value) = 0;  // 11

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2Environment4() = default;
};
__CRT_UUID_DECL(ICoreWebView2Environment4, 0x20944379, 0x6dcf, 0x41d6, 0xa0, 0xa0, 0xab, 0xc0, 0xfc, 0x50, 0xde, 0x0d)
inline constexpr IID IID_ICoreWebView2Environment4 = __uuidof(ICoreWebView2Environment4);

// {319e423d-e0d7-4b8d-9254-ae9475de9b17}
struct ICoreWebView2Environment5 : public ICoreWebView2Environment4 {
  // Lets a host wait until the browser process and the files it holds are gone. Closing the last
  // controller only begins that, so tidying the user data folder right after Close can meet locked
  // files.
  virtual HRESULT STDMETHODCALLTYPE add_BrowserProcessExited(ICoreWebView2BrowserProcessExitedEventHandler *eventHandler, EventRegistrationToken *token) = 0;  // 12
  virtual HRESULT STDMETHODCALLTYPE remove_BrowserProcessExited(EventRegistrationToken token) = 0;  // 13

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2Environment5() = default;
};
__CRT_UUID_DECL(ICoreWebView2Environment5, 0x319e423d, 0xe0d7, 0x4b8d, 0x92, 0x54, 0xae, 0x94, 0x75, 0xde, 0x9b, 0x17)
inline constexpr IID IID_ICoreWebView2Environment5 = __uuidof(ICoreWebView2Environment5);

// {e59ee362-acbd-4857-9a8e-d3644d9459a9}
struct ICoreWebView2Environment6 : public ICoreWebView2Environment5 {
  // Settings objects come from the environment and are passed to the print methods of the view.
  // The type is incomplete here, so the defaults in a new object cannot be adjusted through this
  // header.
  virtual HRESULT STDMETHODCALLTYPE CreatePrintSettings(ICoreWebView2PrintSettings **value) = 0;  // 14

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2Environment6() = default;
};
__CRT_UUID_DECL(ICoreWebView2Environment6, 0xe59ee362, 0xacbd, 0x4857, 0x9a, 0x8e, 0xd3, 0x64, 0x4d, 0x94, 0x59, 0xa9)
inline constexpr IID IID_ICoreWebView2Environment6 = __uuidof(ICoreWebView2Environment6);

// {43c22296-3bbd-43a4-9c00-5c0df6dd29a2}
struct ICoreWebView2Environment7 : public ICoreWebView2Environment6 {
  // The folder in use, also when the host left the choice to the runtime. It holds cookies and
  // other profile data, and environments that share it share the browser process.
  virtual HRESULT STDMETHODCALLTYPE get_UserDataFolder(LPWSTR *value) = 0;  // 15

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2Environment7() = default;
};
__CRT_UUID_DECL(ICoreWebView2Environment7, 0x43c22296, 0x3bbd, 0x43a4, 0x9c, 0x00, 0x5c, 0x0d, 0xf6, 0xdd, 0x29, 0xa2)
inline constexpr IID IID_ICoreWebView2Environment7 = __uuidof(ICoreWebView2Environment7);

// {d6eb91dd-c3d2-45e5-bd29-6dc2bc4de9cf}
struct ICoreWebView2Environment8 : public ICoreWebView2Environment7 {
  // Says that the set of processes has changed, without saying how. The handler calls
  // GetProcessInfos on the sender for a new list, since an earlier list does not update itself.
  virtual HRESULT STDMETHODCALLTYPE add_ProcessInfosChanged(ICoreWebView2ProcessInfosChangedEventHandler *eventHandler, EventRegistrationToken *token) = 0;  // 16
  virtual HRESULT STDMETHODCALLTYPE remove_ProcessInfosChanged(EventRegistrationToken token) = 0;  // 17
  virtual HRESULT STDMETHODCALLTYPE GetProcessInfos(ICoreWebView2ProcessInfoCollection **value) = 0;  // 18

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2Environment8() = default;
};
__CRT_UUID_DECL(ICoreWebView2Environment8, 0xd6eb91dd, 0xc3d2, 0x45e5, 0xbd, 0x29, 0x6d, 0xc2, 0xbc, 0x4d, 0xe9, 0xcf)
inline constexpr IID IID_ICoreWebView2Environment8 = __uuidof(ICoreWebView2Environment8);

// {f06f41bf-4b5a-49d8-b9f6-fa16cd29f274}
struct ICoreWebView2Environment9 : public ICoreWebView2Environment8 {
  // Makes a custom item for a context menu. The icon is read from a stream, which may be null for
  // an item without one, and the kind is fixed from here on. The same item can be used again for
  // later menus, so it need not be made for each event.
  virtual HRESULT STDMETHODCALLTYPE CreateContextMenuItem(LPCWSTR Label, IStream *iconStream, COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND Kind, ICoreWebView2ContextMenuItem **value) = 0;  // 19

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2Environment9() = default;
};
__CRT_UUID_DECL(ICoreWebView2Environment9, 0xf06f41bf, 0x4b5a, 0x49d8, 0xb9, 0xf6, 0xfa, 0x16, 0xcd, 0x29, 0xf2, 0x74)
inline constexpr IID IID_ICoreWebView2Environment9 = __uuidof(ICoreWebView2Environment9);

// {ee0eb9df-6f12-46ce-b53f-3f47b9c928e0}
struct ICoreWebView2Environment10 : public ICoreWebView2Environment9 {
  // First of three steps: make the options here, set the values while the object is still unused,
  // then pass it to slot 21 or 22. Query it for the later option versions before that last step.
  virtual HRESULT STDMETHODCALLTYPE CreateCoreWebView2ControllerOptions(ICoreWebView2ControllerOptions **value) = 0;  // 20
  // Works like slot 3 of the base interface, with the same handler type, but applies profile and
  // other options. The profile can be chosen just here, so a view made by slot 3 belongs to the
  // default one.
  virtual HRESULT STDMETHODCALLTYPE CreateCoreWebView2ControllerWithOptions(HWND ParentWindow, ICoreWebView2ControllerOptions *options, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler *handler) = 0;  // 21
  virtual HRESULT STDMETHODCALLTYPE CreateCoreWebView2CompositionControllerWithOptions(HWND ParentWindow, ICoreWebView2ControllerOptions *options, ICoreWebView2CreateCoreWebView2CompositionControllerCompletedHandler *handler) = 0;  // 22

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2Environment10() = default;
};
__CRT_UUID_DECL(ICoreWebView2Environment10, 0xee0eb9df, 0x6f12, 0x46ce, 0xb5, 0x3f, 0x3f, 0x47, 0xb9, 0xc9, 0x28, 0xe0)
inline constexpr IID IID_ICoreWebView2Environment10 = __uuidof(ICoreWebView2Environment10);

// {f0913dc6-a0ec-42ef-9805-91dff3a2966a}
struct ICoreWebView2Environment11 : public ICoreWebView2Environment10 {
  // Last in the chain, so its single method sits at slot 23 after the 20 own methods of the
  // versions before it, 3 to 22. A runtime that offers this interface therefore offers the earlier
  // ones too.
  virtual HRESULT STDMETHODCALLTYPE get_FailureReportFolderPath(LPWSTR *value) = 0;  // 23

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2Environment11() = default;
};
__CRT_UUID_DECL(ICoreWebView2Environment11, 0xf0913dc6, 0xa0ec, 0x42ef, 0x98, 0x05, 0x91, 0xdf, 0xf3, 0xa2, 0x96, 0x6a)
inline constexpr IID IID_ICoreWebView2Environment11 = __uuidof(ICoreWebView2Environment11);

// {2fde08a8-1e9a-4766-8c05-95a9ceb9d1c5}
struct ICoreWebView2EnvironmentOptions : public IUnknown {
  // Options for an environment are implemented by the host and handed over when it is created. The
  // runtime calls the getters, so each string must be a new CoTaskMemAlloc copy; returning the
  // stored pointer would let the caller free the object's own memory.
  virtual HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR *value) = 0;  // 3
  // Command-line switches for the browser process, separated by spaces. Environments that share a
  // user data folder share that process, so their options must agree; creating a second one with
  // different options fails.
  virtual HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR value) = 0;  // 4
  virtual HRESULT STDMETHODCALLTYPE get_Language(LPWSTR *value) = 0;  // 5
  virtual HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR value) = 0;  // 6
  // States the lowest browser version the host is written for. An installed browser older than
  // this is not used, and creation fails if no other is found, so an implementation has to return
  // a real version and not an empty guess.
  virtual HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR *value) = 0;  // 7
  virtual HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR value) = 0;  // 8
  virtual HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL *allow) = 0;  // 9
  // Allows sites to sign in with the account of the Windows user. It acts for the whole
  // environment, so it cannot be limited to one view.
  virtual HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL allow) = 0;  // 10

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2EnvironmentOptions() = default;
};
__CRT_UUID_DECL(ICoreWebView2EnvironmentOptions, 0x2fde08a8, 0x1e9a, 0x4766, 0x8c, 0x05, 0x95, 0xa9, 0xce, 0xb9, 0xd1, 0xc5)
inline constexpr IID IID_ICoreWebView2EnvironmentOptions = __uuidof(ICoreWebView2EnvironmentOptions);

// {ff85c98a-1ba7-4a6b-90c8-2b752c89e9e2}
struct ICoreWebView2EnvironmentOptions2 : public IUnknown {
  // Derives straight from IUnknown, not from ICoreWebView2EnvironmentOptions, and its slots start
  // again at 3. The numbered option interfaces are independent of one another. A class that
  // implements several of them has several vtables, and its QueryInterface must return the pointer
  // cast to the interface asked for; returning this unadjusted would make slot 3 call a method of
  // another interface.
  virtual HRESULT STDMETHODCALLTYPE get_ExclusiveUserDataFolderAccess(BOOL *value) = 0;  // 3
  // TRUE asks that no other environment in another process use the same user data folder. Creation
  // then fails if the folder is already in use, which the host has to handle as an ordinary
  // outcome.
  virtual HRESULT STDMETHODCALLTYPE put_ExclusiveUserDataFolderAccess(BOOL value) = 0;  // 4

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2EnvironmentOptions2() = default;
};
__CRT_UUID_DECL(ICoreWebView2EnvironmentOptions2, 0xff85c98a, 0x1ba7, 0x4a6b, 0x90, 0xc8, 0x2b, 0x75, 0x2c, 0x89, 0xe9, 0xe2)
inline constexpr IID IID_ICoreWebView2EnvironmentOptions2 = __uuidof(ICoreWebView2EnvironmentOptions2);

// {4a5c436e-a9e3-4a2e-89c3-910d3513f5cc}
struct ICoreWebView2EnvironmentOptions3 : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_IsCustomCrashReportingEnabled(BOOL *value) = 0;  // 3
  // TRUE leaves crash reports on the machine instead of sending them. The folder they are kept in
  // is given by get_FailureReportFolderPath in ICoreWebView2Environment11.
  virtual HRESULT STDMETHODCALLTYPE put_IsCustomCrashReportingEnabled(BOOL value) = 0;  // 4

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2EnvironmentOptions3() = default;
};
__CRT_UUID_DECL(ICoreWebView2EnvironmentOptions3, 0x4a5c436e, 0xa9e3, 0x4a2e, 0x89, 0xc3, 0x91, 0x0d, 0x35, 0x13, 0xf5, 0xcc)
inline constexpr IID IID_ICoreWebView2EnvironmentOptions3 = __uuidof(ICoreWebView2EnvironmentOptions3);

// {ac52d13f-0d38-475a-9dca-876580d6793e}
struct ICoreWebView2EnvironmentOptions4 : public IUnknown {
  // Three levels of pointer: the caller passes the address of a variable that receives an array of
  // interface pointers. The implementation allocates the array with CoTaskMemAlloc and calls
  // AddRef on each element, and the caller later releases the elements and frees the array. For
  // two schemes that means one block and two references.
  virtual HRESULT STDMETHODCALLTYPE GetCustomSchemeRegistrations(UINT32 *count, ICoreWebView2CustomSchemeRegistration ***schemeRegistrations) = 0;  // 3
  // The array itself belongs to the caller, so an implementation copies the pointers and takes a
  // reference on each, releasing the ones it held before. Taking the new references first keeps an
  // object alive that occurs in both sets.
  virtual HRESULT STDMETHODCALLTYPE SetCustomSchemeRegistrations(UINT32 count, ICoreWebView2CustomSchemeRegistration **schemeRegistrations) = 0;  // 4

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2EnvironmentOptions4() = default;
};
__CRT_UUID_DECL(ICoreWebView2EnvironmentOptions4, 0xac52d13f, 0x0d38, 0x475a, 0x9d, 0xca, 0x87, 0x65, 0x80, 0xd6, 0x79, 0x3e)
inline constexpr IID IID_ICoreWebView2EnvironmentOptions4 = __uuidof(ICoreWebView2EnvironmentOptions4);

// {0ae35d64-c47f-4464-814e-259c345d1501}
struct ICoreWebView2EnvironmentOptions5 : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_EnableTrackingPrevention(BOOL *value) = 0;  // 3
  // Decides for the whole environment whether tracking prevention is available. Turning it off can
  // make start-up lighter for a host that shows just its own content, but profiles cannot then
  // switch it on.
  virtual HRESULT STDMETHODCALLTYPE put_EnableTrackingPrevention(BOOL value) = 0;  // 4

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2EnvironmentOptions5() = default;
};
__CRT_UUID_DECL(ICoreWebView2EnvironmentOptions5, 0x0ae35d64, 0xc47f, 0x4464, 0x81, 0x4e, 0x25, 0x9c, 0x34, 0x5d, 0x15, 0x01)
inline constexpr IID IID_ICoreWebView2EnvironmentOptions5 = __uuidof(ICoreWebView2EnvironmentOptions5);

// {57d29cc3-c84f-42a0-b0e2-effbd5e179de}
struct ICoreWebView2EnvironmentOptions6 : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_AreBrowserExtensionsEnabled(BOOL *value) = 0;  // 3
  // Must be TRUE at creation for extensions to be usable in the environment's profiles. It permits
  // them and does not install one.
  virtual HRESULT STDMETHODCALLTYPE put_AreBrowserExtensionsEnabled(BOOL value) = 0;  // 4

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2EnvironmentOptions6() = default;
};
__CRT_UUID_DECL(ICoreWebView2EnvironmentOptions6, 0x57d29cc3, 0xc84f, 0x42a0, 0xb0, 0xe2, 0xef, 0xfb, 0xd5, 0xe1, 0x79, 0xde)
inline constexpr IID IID_ICoreWebView2EnvironmentOptions6 = __uuidof(ICoreWebView2EnvironmentOptions6);

// {c48d539f-e39f-441c-ae68-1f66e570bdc5}
struct ICoreWebView2EnvironmentOptions7 : public IUnknown {
  // Needed along with slot 5 below to choose a browser: this is the order and that is the set.
  // Since the interface stands on its own, its slots do not continue from the options before it.
  virtual HRESULT STDMETHODCALLTYPE get_ChannelSearchKind(COREWEBVIEW2_CHANNEL_SEARCH_KIND *value) = 0;  // 3
  virtual HRESULT STDMETHODCALLTYPE put_ChannelSearchKind(COREWEBVIEW2_CHANNEL_SEARCH_KIND value) = 0;  // 4
  virtual HRESULT STDMETHODCALLTYPE get_ReleaseChannels(COREWEBVIEW2_RELEASE_CHANNELS *value) = 0;  // 5
  // Takes a combination of flags, so the argument needs a cast from int when two or more are
  // joined. Channels outside the set are not considered even when they are the only ones
  // installed, in which case creation fails.
  virtual HRESULT STDMETHODCALLTYPE put_ReleaseChannels(COREWEBVIEW2_RELEASE_CHANNELS value) = 0;  // 6

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2EnvironmentOptions7() = default;
};
__CRT_UUID_DECL(ICoreWebView2EnvironmentOptions7, 0xc48d539f, 0xe39f, 0x441c, 0xae, 0x68, 0x1f, 0x66, 0xe5, 0x70, 0xbd, 0xc5)
inline constexpr IID IID_ICoreWebView2EnvironmentOptions7 = __uuidof(ICoreWebView2EnvironmentOptions7);

// {7c7ecf51-e918-5caf-853c-e9a2bcc27775}
struct ICoreWebView2EnvironmentOptions8 : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_ScrollBarStyle(COREWEBVIEW2_SCROLLBAR_STYLE *value) = 0;  // 3
  // Applies to the views of the environment from the start. Pages that style their own scrollbars
  // are a separate matter.
  virtual HRESULT STDMETHODCALLTYPE put_ScrollBarStyle(COREWEBVIEW2_SCROLLBAR_STYLE value) = 0;  // 4

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2EnvironmentOptions8() = default;
};
__CRT_UUID_DECL(ICoreWebView2EnvironmentOptions8, 0x7c7ecf51, 0xe918, 0x5caf, 0x85, 0x3c, 0xe9, 0xa2, 0xbc, 0xc2, 0x77, 0x75)
inline constexpr IID IID_ICoreWebView2EnvironmentOptions8 = __uuidof(ICoreWebView2EnvironmentOptions8);

// {28f0d425-93fe-4e63-9f8d-2aeec6d3ba1e}
struct ICoreWebView2EstimatedEndTimeChangedEventHandler : public IUnknown {
  // Reads the estimate from the sender at slot 14. It can change without any new state, so it
  // should only refresh a display.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2DownloadOperation *sender, IUnknown *args) = 0;  // 3

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2EstimatedEndTimeChangedEventHandler() = default;
};
__CRT_UUID_DECL(ICoreWebView2EstimatedEndTimeChangedEventHandler, 0x28f0d425, 0x93fe, 0x4e63, 0x9f, 0x8d, 0x2a, 0xee, 0xc6, 0xd3, 0xba, 0x1e)
inline constexpr IID IID_ICoreWebView2EstimatedEndTimeChangedEventHandler = __uuidof(ICoreWebView2EstimatedEndTimeChangedEventHandler);

// {49511172-cc67-4bca-9923-137112f4c4cc}
struct ICoreWebView2ExecuteScriptCompletedHandler : public IUnknown {
  // The result is JSON, not the bare value: a script that yields the string hi gives the four
  // characters "hi" with the quotation marks, and the number 3 gives 3. A script that throws or
  // yields undefined gives null, so this handler cannot tell those cases apart; the version with a
  // result object is meant for that.
  virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT errorCode, LPCWSTR result) = 0;  // 3

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2ExecuteScriptCompletedHandler() = default;
};
__CRT_UUID_DECL(ICoreWebView2ExecuteScriptCompletedHandler, 0x49511172, 0xcc67, 0x4bca, 0x99, 0x23, 0x13, 0x71, 0x12, 0xf4, 0xc4, 0xcc)
inline constexpr IID IID_ICoreWebView2ExecuteScriptCompletedHandler = __uuidof(ICoreWebView2ExecuteScriptCompletedHandler);

// {1bb5317b-8238-4c67-a7ff-baf6558f289d}
struct ICoreWebView2ExecuteScriptWithResultCompletedHandler : public IUnknown {
  // Delivers an object instead of text, so that a script error can be told from a null value. The
  // type is incomplete here, so the object cannot be examined through this header.
  virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT errorCode, ICoreWebView2ExecuteScriptResult *result) = 0;  // 3

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2ExecuteScriptWithResultCompletedHandler() = default;
};
__CRT_UUID_DECL(ICoreWebView2ExecuteScriptWithResultCompletedHandler, 0x1bb5317b, 0x8238, 0x4c67, 0xa7, 0xff, 0xba, 0xf6, 0x55, 0x8f, 0x28, 0x9d)
inline constexpr IID IID_ICoreWebView2ExecuteScriptWithResultCompletedHandler = __uuidof(ICoreWebView2ExecuteScriptWithResultCompletedHandler);

// {2913da94-833d-4de0-8dca-900fc524a1a4}
struct ICoreWebView2FaviconChangedEventHandler : public IUnknown {
  // Read the new address from the sender with get_FaviconUri, or ask for the picture with
  // GetFavicon. Pages without an icon give an empty address.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2 *sender, IUnknown *args) = 0;  // 3

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2FaviconChangedEventHandler() = default;
};
__CRT_UUID_DECL(ICoreWebView2FaviconChangedEventHandler, 0x2913da94, 0x833d, 0x4de0, 0x8d, 0xca, 0x90, 0x0f, 0xc5, 0x24, 0xa1, 0xa4)
inline constexpr IID IID_ICoreWebView2FaviconChangedEventHandler = __uuidof(ICoreWebView2FaviconChangedEventHandler);

// {05ea24bd-6452-4926-9014-4b82b498135d}
struct ICoreWebView2FocusChangedEventHandler : public IUnknown {
  // Serves both GotFocus and LostFocus, and the call does not say which. The object has to know
  // from its own state which registration it belongs to.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2Controller *sender, IUnknown *args) = 0;  // 3

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2FocusChangedEventHandler() = default;
};
__CRT_UUID_DECL(ICoreWebView2FocusChangedEventHandler, 0x05ea24bd, 0x6452, 0x4926, 0x90, 0x14, 0x4b, 0x82, 0xb4, 0x98, 0x13, 0x5d)
inline constexpr IID IID_ICoreWebView2FocusChangedEventHandler = __uuidof(ICoreWebView2FocusChangedEventHandler);

// {f1131a5e-9ba9-11eb-a8b3-0242ac130003}
struct ICoreWebView2Frame : public IUnknown {
  // One frame within a page. The pointer outlives the frame it stands for, so later calls can fail
  // once the frame is gone; slot 10 answers whether that has happened. The string must be freed
  // like those of the view.
  virtual HRESULT STDMETHODCALLTYPE get_Name(LPWSTR *name) = 0;  // 3
  virtual HRESULT STDMETHODCALLTYPE add_NameChanged(ICoreWebView2FrameNameChangedEventHandler *eventHandler, EventRegistrationToken *token) = 0;  // 4
  virtual HRESULT STDMETHODCALLTYPE remove_NameChanged(EventRegistrationToken token) = 0;  // 5
  // Differs from the view's AddHostObjectToScript by the list of origins that may use the object.
  // The count says how many strings the array holds, so the two must agree. An origin that is not
  // listed does not see the object, even after the frame has navigated there.
  virtual HRESULT STDMETHODCALLTYPE AddHostObjectToScriptWithOrigins(LPCWSTR name, VARIANT *object, UINT32 originsCount, LPCWSTR *origins) = 0;  // 6
  virtual HRESULT STDMETHODCALLTYPE RemoveHostObjectFromScript(LPCWSTR name) = 0;  // 7
  // The last notice from a frame. Drop stored references to it here; otherwise a list of frames
  // kept by the host grows with every page.
  virtual HRESULT STDMETHODCALLTYPE add_Destroyed(ICoreWebView2FrameDestroyedEventHandler *eventHandler, EventRegistrationToken *token) = 0;  // 8
  virtual HRESULT STDMETHODCALLTYPE remove_Destroyed(EventRegistrationToken token) = 0;  // 9
  // The method has no get_ prefix, though it acts like a getter. It remains usable after the frame
  // is gone, which is what it is for.
  virtual HRESULT STDMETHODCALLTYPE IsDestroyed(BOOL *destroyed) = 0;  // 10

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2Frame() = default;
};
__CRT_UUID_DECL(ICoreWebView2Frame, 0xf1131a5e, 0x9ba9, 0x11eb, 0xa8, 0xb3, 0x02, 0x42, 0xac, 0x13, 0x00, 0x03)
inline constexpr IID IID_ICoreWebView2Frame = __uuidof(ICoreWebView2Frame);

// {7a6a5834-d185-4dbf-b63f-4a9bc43107d4}
struct ICoreWebView2Frame2 : public ICoreWebView2Frame {
  // Slot 11 follows the 10 of the base. The handler type is the frame's own and its sender is an
  // ICoreWebView2Frame, so it does not accept the handler used for the view's events even though
  // the arguments are of the same type.
  virtual HRESULT STDMETHODCALLTYPE add_NavigationStarting(ICoreWebView2FrameNavigationStartingEventHandler *eventHandler, EventRegistrationToken *token) = 0;  // 11
  virtual HRESULT STDMETHODCALLTYPE remove_NavigationStarting(EventRegistrationToken token) = 0;  // 12
  virtual HRESULT STDMETHODCALLTYPE add_ContentLoading(ICoreWebView2FrameContentLoadingEventHandler *eventHandler, EventRegistrationToken *token) = 0;  // 13
  virtual HRESULT STDMETHODCALLTYPE remove_ContentLoading(EventRegistrationToken token) = 0;  // 14
  virtual HRESULT STDMETHODCALLTYPE add_NavigationCompleted(ICoreWebView2FrameNavigationCompletedEventHandler *eventHandler, EventRegistrationToken *token) = 0;  // 15
  virtual HRESULT STDMETHODCALLTYPE remove_NavigationCompleted(EventRegistrationToken token) = 0;  // 16
  // The frame has its own handler type for this event as well. It concerns the frame's document
  // alone, while the event in ICoreWebView2_2 is for the main page.
  virtual HRESULT STDMETHODCALLTYPE add_DOMContentLoaded(ICoreWebView2FrameDOMContentLoadedEventHandler *eventHandler, EventRegistrationToken *token) = 0;  // 17
  virtual HRESULT STDMETHODCALLTYPE remove_DOMContentLoaded(EventRegistrationToken token) = 0;  // 18
  // Runs in the frame's document, not in the page around it, and reports to the same completion
  // handler type as the view's method. A handler used for several frames needs its own note of
  // which request it answers.
  virtual HRESULT STDMETHODCALLTYPE ExecuteScript(LPCWSTR javaScript, ICoreWebView2ExecuteScriptCompletedHandler *handler) = 0;  // 19
  // Reaches just this frame. A message posted through the view goes to the top-level document, and
  // frames do not see it, so the two are not interchangeable.
  virtual HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR webMessageAsJson) = 0;  // 20
  virtual HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR webMessageAsString) = 0;  // 21
  // Handles messages posted by script in this frame. Such messages are not the ones that the
  // view's own event at slot 34 brings, so a host that wants both registers both.
  virtual HRESULT STDMETHODCALLTYPE add_WebMessageReceived(ICoreWebView2FrameWebMessageReceivedEventHandler *handler, EventRegistrationToken *token) = 0;  // 22
  virtual HRESULT STDMETHODCALLTYPE remove_WebMessageReceived(EventRegistrationToken token) = 0;  // 23

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2Frame2() = default;
};
__CRT_UUID_DECL(ICoreWebView2Frame2, 0x7a6a5834, 0xd185, 0x4dbf, 0xb6, 0x3f, 0x4a, 0x9b, 0xc4, 0x31, 0x07, 0xd4)
inline constexpr IID IID_ICoreWebView2Frame2 = __uuidof(ICoreWebView2Frame2);

// {b50d82cc-cc28-481d-9614-cb048895e6a0}
struct ICoreWebView2Frame3 : public ICoreWebView2Frame2 {
  // Gives the frame's handler a chance to answer a permission request before the view's does. The
  // handler takes the second version of the arguments directly, without a QueryInterface.
  virtual HRESULT STDMETHODCALLTYPE add_PermissionRequested(ICoreWebView2FramePermissionRequestedEventHandler *eventHandler, EventRegistrationToken *token) = 0;  // 24
  virtual HRESULT STDMETHODCALLTYPE remove_PermissionRequested(EventRegistrationToken token) = 0;  // 25

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2Frame3() = default;
};
__CRT_UUID_DECL(ICoreWebView2Frame3, 0xb50d82cc, 0xcc28, 0x481d, 0x96, 0x14, 0xcb, 0x04, 0x88, 0x95, 0xe6, 0xa0)
inline constexpr IID IID_ICoreWebView2Frame3 = __uuidof(ICoreWebView2Frame3);

// {188782dc-92aa-4732-ab3c-fcc59f6f68b9}
struct ICoreWebView2Frame4 : public ICoreWebView2Frame3 {
  // Hands a block of memory to the frame's script without copying it, plus optional data as JSON
  // text, which must be valid when it is not null. With read-only access the script must not write
  // to the memory; trying to do so ends its renderer process.
  virtual HRESULT STDMETHODCALLTYPE PostSharedBufferToScript(ICoreWebView2SharedBuffer *sharedBuffer, COREWEBVIEW2_SHARED_BUFFER_ACCESS access, LPCWSTR additionalDataAsJson) = 0;  // 26

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2Frame4() = default;
};
__CRT_UUID_DECL(ICoreWebView2Frame4, 0x188782dc, 0x92aa, 0x4732, 0xab, 0x3c, 0xfc, 0xc5, 0x9f, 0x6f, 0x68, 0xb9)
inline constexpr IID IID_ICoreWebView2Frame4 = __uuidof(ICoreWebView2Frame4);

// {99d199c4-7305-11ee-b962-0242ac120002}
struct ICoreWebView2Frame5 : public ICoreWebView2Frame4 {
  // An identifier to compare with frame numbers from other parts of the interface. It names the
  // frame, not the document in it, so it does not change with navigation, and a value of 0 stands
  // for no valid frame.
  virtual HRESULT STDMETHODCALLTYPE get_FrameId(UINT32 *value) = 0;  // 27

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2Frame5() = default;
};
__CRT_UUID_DECL(ICoreWebView2Frame5, 0x99d199c4, 0x7305, 0x11ee, 0xb9, 0x62, 0x02, 0x42, 0xac, 0x12, 0x00, 0x02)
inline constexpr IID IID_ICoreWebView2Frame5 = __uuidof(ICoreWebView2Frame5);

// {0de611fd-31e9-5ddc-9d71-95eda26eff32}
struct ICoreWebView2Frame6 : public ICoreWebView2Frame5 {
  // Raised when script in the frame starts screen capture. The arguments type is incomplete here,
  // so a handler can notice the event but not answer it.
  virtual HRESULT STDMETHODCALLTYPE add_ScreenCaptureStarting(ICoreWebView2FrameScreenCaptureStartingEventHandler *eventHandler, EventRegistrationToken *token) = 0;  // 28
  virtual HRESULT STDMETHODCALLTYPE remove_ScreenCaptureStarting(EventRegistrationToken token) = 0;  // 29

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2Frame6() = default;
};
__CRT_UUID_DECL(ICoreWebView2Frame6, 0x0de611fd, 0x31e9, 0x5ddc, 0x9d, 0x71, 0x95, 0xed, 0xa2, 0x6e, 0xff, 0x32)
inline constexpr IID IID_ICoreWebView2Frame6 = __uuidof(ICoreWebView2Frame6);

// {3598cfa2-d85d-5a9f-9228-4dde1f59ec64}
struct ICoreWebView2Frame7 : public ICoreWebView2Frame6 {
  // Reports frames directly inside this one. The frame-created event of ICoreWebView2_4 covers
  // frames of the main page, so to follow deeper nesting a host adds this handler to each frame as
  // it is created.
  virtual HRESULT STDMETHODCALLTYPE add_FrameCreated(ICoreWebView2FrameChildFrameCreatedEventHandler *eventHandler, EventRegistrationToken *token) = 0;  // 30
  virtual HRESULT STDMETHODCALLTYPE remove_FrameCreated(EventRegistrationToken token) = 0;  // 31

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2Frame7() = default;
};
__CRT_UUID_DECL(ICoreWebView2Frame7, 0x3598cfa2, 0xd85d, 0x5a9f, 0x92, 0x28, 0x4d, 0xde, 0x1f, 0x59, 0xec, 0x64)
inline constexpr IID IID_ICoreWebView2Frame7 = __uuidof(ICoreWebView2Frame7);

// {569e40e7-46b7-563d-83ae-1073155664d7}
struct ICoreWebView2FrameChildFrameCreatedEventHandler : public IUnknown {
  // The sender is the parent frame and the new one is in the arguments. Taking the sender for the
  // new frame would attach handlers to the parent a second time.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2Frame *sender, ICoreWebView2FrameCreatedEventArgs *args) = 0;  // 3

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2FrameChildFrameCreatedEventHandler() = default;
};
__CRT_UUID_DECL(ICoreWebView2FrameChildFrameCreatedEventHandler, 0x569e40e7, 0x46b7, 0x563d, 0x83, 0xae, 0x10, 0x73, 0x15, 0x56, 0x64, 0xd7)
inline constexpr IID IID_ICoreWebView2FrameChildFrameCreatedEventHandler = __uuidof(ICoreWebView2FrameChildFrameCreatedEventHandler);

// {0d6156f2-d332-49a7-9e03-7d8f2feeee54}
struct ICoreWebView2FrameContentLoadingEventHandler : public IUnknown {
  // The frame counterpart of the handler at the view. Its Invoke differs in the sender's type, so
  // one class can implement both as two overloads without a clash.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2Frame *sender, ICoreWebView2ContentLoadingEventArgs *args) = 0;  // 3

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2FrameContentLoadingEventHandler() = default;
};
__CRT_UUID_DECL(ICoreWebView2FrameContentLoadingEventHandler, 0x0d6156f2, 0xd332, 0x49a7, 0x9e, 0x03, 0x7d, 0x8f, 0x2f, 0xee, 0xee, 0x54)
inline constexpr IID IID_ICoreWebView2FrameContentLoadingEventHandler = __uuidof(ICoreWebView2FrameContentLoadingEventHandler);

// {4d6e7b5e-9baa-11eb-a8b3-0242ac130003}
struct ICoreWebView2FrameCreatedEventArgs : public IUnknown {
  // Returns the new frame with a reference for the caller. Register the frame's handlers during
  // the event, before its content gets to run.
  virtual HRESULT STDMETHODCALLTYPE get_Frame(ICoreWebView2Frame **value) = 0;  // 3

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2FrameCreatedEventArgs() = default;
};
__CRT_UUID_DECL(ICoreWebView2FrameCreatedEventArgs, 0x4d6e7b5e, 0x9baa, 0x11eb, 0xa8, 0xb3, 0x02, 0x42, 0xac, 0x13, 0x00, 0x03)
inline constexpr IID IID_ICoreWebView2FrameCreatedEventArgs = __uuidof(ICoreWebView2FrameCreatedEventArgs);

// {38059770-9baa-11eb-a8b3-0242ac130003}
struct ICoreWebView2FrameCreatedEventHandler : public IUnknown {
  // Belongs to the view: the sender is the ICoreWebView2 and the arguments lead to the new frame.
  // It shares the arguments type with the event for child frames but not the handler type.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2 *sender, ICoreWebView2FrameCreatedEventArgs *args) = 0;  // 3

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2FrameCreatedEventHandler() = default;
};
__CRT_UUID_DECL(ICoreWebView2FrameCreatedEventHandler, 0x38059770, 0x9baa, 0x11eb, 0xa8, 0xb3, 0x02, 0x42, 0xac, 0x13, 0x00, 0x03)
inline constexpr IID IID_ICoreWebView2FrameCreatedEventHandler = __uuidof(ICoreWebView2FrameCreatedEventHandler);

// {38d9520d-340f-4d1e-a775-43fce9753683}
struct ICoreWebView2FrameDOMContentLoadedEventHandler : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2Frame *sender, ICoreWebView2DOMContentLoadedEventArgs *args) = 0;  // 3

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2FrameDOMContentLoadedEventHandler() = default;
};
__CRT_UUID_DECL(ICoreWebView2FrameDOMContentLoadedEventHandler, 0x38d9520d, 0x340f, 0x4d1e, 0xa7, 0x75, 0x43, 0xfc, 0xe9, 0x75, 0x36, 0x83)
inline constexpr IID IID_ICoreWebView2FrameDOMContentLoadedEventHandler = __uuidof(ICoreWebView2FrameDOMContentLoadedEventHandler);

// {59dd7b4c-9baa-11eb-a8b3-0242ac130003}
struct ICoreWebView2FrameDestroyedEventHandler : public IUnknown {
  // Compare the sender with the stored pointers to find which frame is gone. For COM objects such
  // a comparison is reliable on the IUnknown obtained from QueryInterface.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2Frame *sender, IUnknown *args) = 0;  // 3

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2FrameDestroyedEventHandler() = default;
};
__CRT_UUID_DECL(ICoreWebView2FrameDestroyedEventHandler, 0x59dd7b4c, 0x9baa, 0x11eb, 0xa8, 0xb3, 0x02, 0x42, 0xac, 0x13, 0x00, 0x03)
inline constexpr IID IID_ICoreWebView2FrameDestroyedEventHandler = __uuidof(ICoreWebView2FrameDestroyedEventHandler);

// {da86b8a1-bdf3-4f11-9955-528cefa59727}
struct ICoreWebView2FrameInfo : public IUnknown {
  // Describes a frame as it was at the time of an event; it has no events or actions like
  // ICoreWebView2Frame. Both strings are the caller's to free.
  virtual HRESULT STDMETHODCALLTYPE get_Name(LPWSTR *value) = 0;  // 3
  virtual HRESULT STDMETHODCALLTYPE get_Source(LPWSTR *value) = 0;  // 4

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2FrameInfo() = default;
};
__CRT_UUID_DECL(ICoreWebView2FrameInfo, 0xda86b8a1, 0xbdf3, 0x4f11, 0x99, 0x55, 0x52, 0x8c, 0xef, 0xa5, 0x97, 0x27)
inline constexpr IID IID_ICoreWebView2FrameInfo = __uuidof(ICoreWebView2FrameInfo);

// {435c7dc8-9baa-11eb-a8b3-0242ac130003}
struct ICoreWebView2FrameNameChangedEventHandler : public IUnknown {
  // The new name is read from the sender at slot 3. A lookup table keyed by frame name has to be
  // updated here, since the old name is not supplied.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2Frame *sender, IUnknown *args) = 0;  // 3

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2FrameNameChangedEventHandler() = default;
};
__CRT_UUID_DECL(ICoreWebView2FrameNameChangedEventHandler, 0x435c7dc8, 0x9baa, 0x11eb, 0xa8, 0xb3, 0x02, 0x42, 0xac, 0x13, 0x00, 0x03)
inline constexpr IID IID_ICoreWebView2FrameNameChangedEventHandler = __uuidof(ICoreWebView2FrameNameChangedEventHandler);

// {609302ad-0e36-4f9a-a210-6a45272842a9}
struct ICoreWebView2FrameNavigationCompletedEventHandler : public IUnknown {
  // Uses the same arguments as the view's event, so the later version with the HTTP status can be
  // queried from them in the same way.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2Frame *sender, ICoreWebView2NavigationCompletedEventArgs *args) = 0;  // 3

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2FrameNavigationCompletedEventHandler() = default;
};
__CRT_UUID_DECL(ICoreWebView2FrameNavigationCompletedEventHandler, 0x609302ad, 0x0e36, 0x4f9a, 0xa2, 0x10, 0x6a, 0x45, 0x27, 0x28, 0x42, 0xa9)
inline constexpr IID IID_ICoreWebView2FrameNavigationCompletedEventHandler = __uuidof(ICoreWebView2FrameNavigationCompletedEventHandler);

// {e79908bf-2d5d-4968-83db-263fea2c1da3}
struct ICoreWebView2FrameNavigationStartingEventHandler : public IUnknown {
  // Cancelling through the arguments stops the frame's navigation and leaves the rest of the page
  // alone. Headers and user gesture are read as they are for the main page.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2Frame *sender, ICoreWebView2NavigationStartingEventArgs *args) = 0;  // 3

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2FrameNavigationStartingEventHandler() = default;
};
__CRT_UUID_DECL(ICoreWebView2FrameNavigationStartingEventHandler, 0xe79908bf, 0x2d5d, 0x4968, 0x83, 0xdb, 0x26, 0x3f, 0xea, 0x2c, 0x1d, 0xa3)
inline constexpr IID IID_ICoreWebView2FrameNavigationStartingEventHandler = __uuidof(ICoreWebView2FrameNavigationStartingEventHandler);

// {845d0edd-8bd8-429b-9915-4821789f23e9}
struct ICoreWebView2FramePermissionRequestedEventHandler : public IUnknown {
  // Takes version 2 of the arguments, where the view's handler takes the first version. An Invoke
  // written with the first type would not override this method, and the class would stay abstract.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2Frame *sender, ICoreWebView2PermissionRequestedEventArgs2 *args) = 0;  // 3

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2FramePermissionRequestedEventHandler() = default;
};
__CRT_UUID_DECL(ICoreWebView2FramePermissionRequestedEventHandler, 0x845d0edd, 0x8bd8, 0x429b, 0x99, 0x15, 0x48, 0x21, 0x78, 0x9f, 0x23, 0xe9)
inline constexpr IID IID_ICoreWebView2FramePermissionRequestedEventHandler = __uuidof(ICoreWebView2FramePermissionRequestedEventHandler);

// {a6c1d8ad-bb80-59c5-895b-fba1698b9309}
struct ICoreWebView2FrameScreenCaptureStartingEventHandler : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2Frame *sender, ICoreWebView2ScreenCaptureStartingEventArgs *args) = 0;  // 3

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2FrameScreenCaptureStartingEventHandler() = default;
};
__CRT_UUID_DECL(ICoreWebView2FrameScreenCaptureStartingEventHandler, 0xa6c1d8ad, 0xbb80, 0x59c5, 0x89, 0x5b, 0xfb, 0xa1, 0x69, 0x8b, 0x93, 0x09)
inline constexpr IID IID_ICoreWebView2FrameScreenCaptureStartingEventHandler = __uuidof(ICoreWebView2FrameScreenCaptureStartingEventHandler);

// {e371e005-6d1d-4517-934b-a8f1629c62a5}
struct ICoreWebView2FrameWebMessageReceivedEventHandler : public IUnknown {
  // The arguments give the source of the message as they do for the view. Check it here as well,
  // since a frame can hold content from another origin than the page.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2Frame *sender, ICoreWebView2WebMessageReceivedEventArgs *args) = 0;  // 3

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2FrameWebMessageReceivedEventHandler() = default;
};
__CRT_UUID_DECL(ICoreWebView2FrameWebMessageReceivedEventHandler, 0xe371e005, 0x6d1d, 0x4517, 0x93, 0x4b, 0xa8, 0xf1, 0x62, 0x9c, 0x62, 0xa5)
inline constexpr IID IID_ICoreWebView2FrameWebMessageReceivedEventHandler = __uuidof(ICoreWebView2FrameWebMessageReceivedEventHandler);

// {a2508329-7da8-49d7-8c05-fa125e4aee8d}
struct ICoreWebView2GetFaviconCompletedHandler : public IUnknown {
  // The stream is lent for the call, so take a reference to keep it or read it at once. A page
  // without an icon can lead to a success code with no usable stream, so test the pointer before
  // reading.
  virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT errorCode, IStream *result) = 0;  // 3

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2GetFaviconCompletedHandler() = default;
};
__CRT_UUID_DECL(ICoreWebView2GetFaviconCompletedHandler, 0xa2508329, 0x7da8, 0x49d7, 0x8c, 0x05, 0xfa, 0x12, 0x5e, 0x4a, 0xee, 0x8d)
inline constexpr IID IID_ICoreWebView2GetFaviconCompletedHandler = __uuidof(ICoreWebView2GetFaviconCompletedHandler);

// {c79a420c-efd9-4058-9295-3e8b4bcab645}
struct ICoreWebView2HistoryChangedEventHandler : public IUnknown {
  // Asks nothing of the arguments; the handler reads slots 38 and 39 of the sender. Both can
  // change in one step, so refresh the two buttons together.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2 *sender, IUnknown *args) = 0;  // 3

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2HistoryChangedEventHandler() = default;
};
__CRT_UUID_DECL(ICoreWebView2HistoryChangedEventHandler, 0xc79a420c, 0xefd9, 0x4058, 0x92, 0x95, 0x3e, 0x8b, 0x4b, 0xca, 0xb6, 0x45)
inline constexpr IID IID_ICoreWebView2HistoryChangedEventHandler = __uuidof(ICoreWebView2HistoryChangedEventHandler);

// {0702fc30-f43b-47bb-ab52-a42cb552ad9f}
struct ICoreWebView2HttpHeadersCollectionIterator : public IUnknown {
  // Gives two strings at once, both to be freed by the caller. Valid while slot 4 says there is a
  // current header; past the end the call fails.
  virtual HRESULT STDMETHODCALLTYPE GetCurrentHeader(LPWSTR *name, LPWSTR *value) = 0;  // 3
  virtual HRESULT STDMETHODCALLTYPE get_HasCurrentHeader(BOOL *hasCurrent) = 0;  // 4
  // Advances and says whether there is a header at the new position. A new iterator already stands
  // on the first entry, so the loop tests slot 4, reads, then moves. With two headers the first
  // move gives TRUE and the second FALSE. Moving before reading would skip the first header.
  virtual HRESULT STDMETHODCALLTYPE MoveNext(BOOL *hasNext) = 0;  // 5

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2HttpHeadersCollectionIterator() = default;
};
__CRT_UUID_DECL(ICoreWebView2HttpHeadersCollectionIterator, 0x0702fc30, 0xf43b, 0x47bb, 0xab, 0x52, 0xa4, 0x2c, 0xb5, 0x52, 0xad, 0x9f)
inline constexpr IID IID_ICoreWebView2HttpHeadersCollectionIterator = __uuidof(ICoreWebView2HttpHeadersCollectionIterator);

// {e86cac0e-5523-465c-b536-8fb9fc8c8c60}
struct ICoreWebView2HttpRequestHeaders : public IUnknown {
  // Fails when the header is missing, so a failure is not in itself an error of the connection;
  // ask Contains at slot 5 first. Header names are compared without regard to case.
  virtual HRESULT STDMETHODCALLTYPE GetHeader(LPCWSTR name, LPWSTR *value) = 0;  // 3
  // Gives an iterator over the entries with one name. Use it where a header may occur more than
  // once, since slot 3 returns a single string.
  virtual HRESULT STDMETHODCALLTYPE GetHeaders(LPCWSTR name, ICoreWebView2HttpHeadersCollectionIterator **value) = 0;  // 4
  virtual HRESULT STDMETHODCALLTYPE Contains(LPCWSTR name, BOOL *value) = 0;  // 5
  // Adds the header or replaces the value it had. In the WebResourceRequested event this changes
  // what is sent to the server, so it has to happen before the event or its deferral is completed.
  virtual HRESULT STDMETHODCALLTYPE SetHeader(LPCWSTR name, LPCWSTR value) = 0;  // 6
  virtual HRESULT STDMETHODCALLTYPE RemoveHeader(LPCWSTR name) = 0;  // 7
  virtual HRESULT STDMETHODCALLTYPE GetIterator(ICoreWebView2HttpHeadersCollectionIterator **value) = 0;  // 8

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2HttpRequestHeaders() = default;
};
__CRT_UUID_DECL(ICoreWebView2HttpRequestHeaders, 0xe86cac0e, 0x5523, 0x465c, 0xb5, 0x36, 0x8f, 0xb9, 0xfc, 0x8c, 0x8c, 0x60)
inline constexpr IID IID_ICoreWebView2HttpRequestHeaders = __uuidof(ICoreWebView2HttpRequestHeaders);

// {03c5ff5a-9b45-4a88-881c-89a9f328619c}
struct ICoreWebView2HttpResponseHeaders : public IUnknown {
  // Appends a value and keeps the ones already there, which suits headers like Set-Cookie. There
  // is no set or remove here, unlike for requests. The order of the slots differs too: Contains is
  // 4 here and 5 for request headers, so the two interfaces cannot stand in for each other.
  virtual HRESULT STDMETHODCALLTYPE AppendHeader(LPCWSTR name, LPCWSTR value) = 0;  // 3
  virtual HRESULT STDMETHODCALLTYPE Contains(LPCWSTR name, BOOL *value) = 0;  // 4
  virtual HRESULT STDMETHODCALLTYPE GetHeader(LPCWSTR name, LPWSTR *value) = 0;  // 5
  virtual HRESULT STDMETHODCALLTYPE GetHeaders(LPCWSTR name, ICoreWebView2HttpHeadersCollectionIterator **value) = 0;  // 6
  virtual HRESULT STDMETHODCALLTYPE GetIterator(ICoreWebView2HttpHeadersCollectionIterator **value) = 0;  // 7

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2HttpResponseHeaders() = default;
};
__CRT_UUID_DECL(ICoreWebView2HttpResponseHeaders, 0x03c5ff5a, 0x9b45, 0x4a88, 0x88, 0x1c, 0x89, 0xa9, 0xf3, 0x28, 0x61, 0x9c)
inline constexpr IID IID_ICoreWebView2HttpResponseHeaders = __uuidof(ICoreWebView2HttpResponseHeaders);

// {3117da26-ae13-438d-bd46-edbeb2c4ce81}
struct ICoreWebView2IsDefaultDownloadDialogOpenChangedEventHandler : public IUnknown {
  // Tells that the dialog has opened or closed; which of the two is read from
  // get_IsDefaultDownloadDialogOpen. The user can cause either, so do not assume it follows a call
  // by the host.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2 *sender, IUnknown *args) = 0;  // 3

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2IsDefaultDownloadDialogOpenChangedEventHandler() = default;
};
__CRT_UUID_DECL(ICoreWebView2IsDefaultDownloadDialogOpenChangedEventHandler, 0x3117da26, 0xae13, 0x438d, 0xbd, 0x46, 0xed, 0xbe, 0xb2, 0xc4, 0xce, 0x81)
inline constexpr IID IID_ICoreWebView2IsDefaultDownloadDialogOpenChangedEventHandler = __uuidof(ICoreWebView2IsDefaultDownloadDialogOpenChangedEventHandler);

// {5def109a-2f4b-49fa-b7f6-11c39e513328}
struct ICoreWebView2IsDocumentPlayingAudioChangedEventHandler : public IUnknown {
  // Use the sender's slot 87 for the present state. It says whether audio is being played, which
  // can be TRUE while the view is muted.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2 *sender, IUnknown *args) = 0;  // 3

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2IsDocumentPlayingAudioChangedEventHandler() = default;
};
__CRT_UUID_DECL(ICoreWebView2IsDocumentPlayingAudioChangedEventHandler, 0x5def109a, 0x2f4b, 0x49fa, 0xb7, 0xf6, 0x11, 0xc3, 0x9e, 0x51, 0x33, 0x28)
inline constexpr IID IID_ICoreWebView2IsDocumentPlayingAudioChangedEventHandler = __uuidof(ICoreWebView2IsDocumentPlayingAudioChangedEventHandler);

// {57d90347-cd0e-4952-a4a2-7483a2756f08}
struct ICoreWebView2IsMutedChangedEventHandler : public IUnknown {
  // The mute state is at slot 83 of the sender. The event also follows a change made by the host
  // itself, so a handler should not set the value again without comparing.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2 *sender, IUnknown *args) = 0;  // 3

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2IsMutedChangedEventHandler() = default;
};
__CRT_UUID_DECL(ICoreWebView2IsMutedChangedEventHandler, 0x57d90347, 0xcd0e, 0x4952, 0xa4, 0xa2, 0x74, 0x83, 0xa2, 0x75, 0x6f, 0x08)
inline constexpr IID IID_ICoreWebView2IsMutedChangedEventHandler = __uuidof(ICoreWebView2IsMutedChangedEventHandler);

// {07d1a6c3-7175-4ba1-9306-e593ca07e46c}
struct ICoreWebView2LaunchingExternalUriSchemeEventArgs : public IUnknown {
  // Describes a link that would open another program. The address comes from page content, so a
  // host should judge its scheme before it lets the launch go on.
  virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR *value) = 0;  // 3
  // Gives the origin that asked for the launch. It can be empty when the request did not come from
  // a web origin, so an empty string should not be matched against a list as though it named a
  // site.
  virtual HRESULT STDMETHODCALLTYPE get_InitiatingOrigin(LPWSTR *value) = 0;  // 4
  virtual HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL *value) = 0;  // 5
  virtual HRESULT STDMETHODCALLTYPE get_Cancel(BOOL *value) = 0;  // 6
  // With TRUE neither the browser's question to the user nor the launch takes place. The host can
  // then start the program itself, or not at all.
  virtual HRESULT STDMETHODCALLTYPE put_Cancel(BOOL value) = 0;  // 7
  // Makes it possible to ask the user without blocking the handler. The launch waits until the
  // deferral is completed, and the cancel flag is read at that moment, not when Invoke returns.
  virtual HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral **value) = 0;  // 8

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2LaunchingExternalUriSchemeEventArgs() = default;
};
__CRT_UUID_DECL(ICoreWebView2LaunchingExternalUriSchemeEventArgs, 0x07d1a6c3, 0x7175, 0x4ba1, 0x93, 0x06, 0xe5, 0x93, 0xca, 0x07, 0xe4, 0x6c)
inline constexpr IID IID_ICoreWebView2LaunchingExternalUriSchemeEventArgs = __uuidof(ICoreWebView2LaunchingExternalUriSchemeEventArgs);

// {74f712e0-8165-43a9-a13f-0cce597e75df}
struct ICoreWebView2LaunchingExternalUriSchemeEventHandler : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2 *sender, ICoreWebView2LaunchingExternalUriSchemeEventArgs *args) = 0;  // 3

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2LaunchingExternalUriSchemeEventHandler() = default;
};
__CRT_UUID_DECL(ICoreWebView2LaunchingExternalUriSchemeEventHandler, 0x74f712e0, 0x8165, 0x43a9, 0xa1, 0x3f, 0x0c, 0xce, 0x59, 0x7e, 0x75, 0xdf)
inline constexpr IID IID_ICoreWebView2LaunchingExternalUriSchemeEventHandler = __uuidof(ICoreWebView2LaunchingExternalUriSchemeEventHandler);

// {2d6aa13b-3839-4a15-92fc-d88b3c0d9c9d}
struct ICoreWebView2MoveFocusRequestedEventArgs : public IUnknown {
  // Gives the direction in which focus is leaving, so the host knows whether to go to the control
  // after the view or the one before it.
  virtual HRESULT STDMETHODCALLTYPE get_Reason(COREWEBVIEW2_MOVE_FOCUS_REASON *reason) = 0;  // 3
  virtual HRESULT STDMETHODCALLTYPE get_Handled(BOOL *value) = 0;  // 4
  // Set it to TRUE after moving focus to a host control. If it stays FALSE the browser treats the
  // request as not taken up and wraps around within the page.
  virtual HRESULT STDMETHODCALLTYPE put_Handled(BOOL value) = 0;  // 5

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2MoveFocusRequestedEventArgs() = default;
};
__CRT_UUID_DECL(ICoreWebView2MoveFocusRequestedEventArgs, 0x2d6aa13b, 0x3839, 0x4a15, 0x92, 0xfc, 0xd8, 0x8b, 0x3c, 0x0d, 0x9c, 0x9d)
inline constexpr IID IID_ICoreWebView2MoveFocusRequestedEventArgs = __uuidof(ICoreWebView2MoveFocusRequestedEventArgs);

// {69035451-6dc7-4cb8-9bce-b2bd70ad289f}
struct ICoreWebView2MoveFocusRequestedEventHandler : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2Controller *sender, ICoreWebView2MoveFocusRequestedEventArgs *args) = 0;  // 3

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2MoveFocusRequestedEventHandler() = default;
};
__CRT_UUID_DECL(ICoreWebView2MoveFocusRequestedEventHandler, 0x69035451, 0x6dc7, 0x4cb8, 0x9b, 0xce, 0xb2, 0xbd, 0x70, 0xad, 0x28, 0x9f)
inline constexpr IID IID_ICoreWebView2MoveFocusRequestedEventHandler = __uuidof(ICoreWebView2MoveFocusRequestedEventHandler);

// {30d68b7d-20d9-4752-a9ca-ec8448fbb5c1}
struct ICoreWebView2NavigationCompletedEventArgs : public IUnknown {
  // The answer to whether the page loaded. On FALSE read the error status at slot 4; a cancelled
  // navigation also comes here, with status 14, so not every failure deserves a message to the
  // user.
  virtual HRESULT STDMETHODCALLTYPE get_IsSuccess(BOOL *isSuccess) = 0;  // 3
  virtual HRESULT STDMETHODCALLTYPE get_WebErrorStatus(COREWEBVIEW2_WEB_ERROR_STATUS *webErrorStatus) = 0;  // 4
  // Equals the number given in the matching NavigationStarting event. Navigations can overlap when
  // a new one begins before the old one ends, and comparing the numbers keeps a late result from
  // being taken for the newest page.
  virtual HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64 *navigationId) = 0;  // 5

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2NavigationCompletedEventArgs() = default;
};
__CRT_UUID_DECL(ICoreWebView2NavigationCompletedEventArgs, 0x30d68b7d, 0x20d9, 0x4752, 0xa9, 0xca, 0xec, 0x84, 0x48, 0xfb, 0xb5, 0xc1)
inline constexpr IID IID_ICoreWebView2NavigationCompletedEventArgs = __uuidof(ICoreWebView2NavigationCompletedEventArgs);

// {fdf8b738-ee1e-4db2-a329-8d7d7b74d792}
struct ICoreWebView2NavigationCompletedEventArgs2 : public ICoreWebView2NavigationCompletedEventArgs {
  // The HTTP status of the response, apart from the error status of the base interface. It is 0
  // when the navigation brought no HTTP response, for example when the host could not be reached.
  virtual HRESULT STDMETHODCALLTYPE get_HttpStatusCode(int *value) = 0;  // 6

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2NavigationCompletedEventArgs2() = default;
};
__CRT_UUID_DECL(ICoreWebView2NavigationCompletedEventArgs2, 0xfdf8b738, 0xee1e, 0x4db2, 0xa3, 0x29, 0x8d, 0x7d, 0x7b, 0x74, 0xd7, 0x92)
inline constexpr IID IID_ICoreWebView2NavigationCompletedEventArgs2 = __uuidof(ICoreWebView2NavigationCompletedEventArgs2);

// {d33a35bf-1c49-4f98-93ab-006e0533fe1c}
struct ICoreWebView2NavigationCompletedEventHandler : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2 *sender, ICoreWebView2NavigationCompletedEventArgs *args) = 0;  // 3

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2NavigationCompletedEventHandler() = default;
};
__CRT_UUID_DECL(ICoreWebView2NavigationCompletedEventHandler, 0xd33a35bf, 0x1c49, 0x4f98, 0x93, 0xab, 0x00, 0x6e, 0x05, 0x33, 0xfe, 0x1c)
inline constexpr IID IID_ICoreWebView2NavigationCompletedEventHandler = __uuidof(ICoreWebView2NavigationCompletedEventHandler);

// {5b495469-e119-438a-9b18-7604f25f2e49}
struct ICoreWebView2NavigationStartingEventArgs : public IUnknown {
  // The target of the navigation, known before anything is requested. The string must be freed,
  // also on the path that cancels.
  virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR *uri) = 0;  // 3
  virtual HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL *isUserInitiated) = 0;  // 4
  // A redirect raises the starting event again for the new address with the same navigation
  // number. A host that counts navigations or starts a progress display should skip the events
  // where this is TRUE, while a host that filters addresses must check each one.
  virtual HRESULT STDMETHODCALLTYPE get_IsRedirected(BOOL *isRedirected) = 0;  // 5
  // The headers object can be changed during the event, which alters the request that is about to
  // be sent. Afterwards changes have no effect.
  virtual HRESULT STDMETHODCALLTYPE get_RequestHeaders(ICoreWebView2HttpRequestHeaders **requestHeaders) = 0;  // 6
  virtual HRESULT STDMETHODCALLTYPE get_Cancel(BOOL *cancel) = 0;  // 7
  // Must be set before Invoke returns: this interface offers no GetDeferral, so a decision that
  // needs to wait means cancelling now and navigating again later.
  virtual HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) = 0;  // 8
  virtual HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64 *navigationId) = 0;  // 9

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2NavigationStartingEventArgs() = default;
};
__CRT_UUID_DECL(ICoreWebView2NavigationStartingEventArgs, 0x5b495469, 0xe119, 0x438a, 0x9b, 0x18, 0x76, 0x04, 0xf2, 0x5f, 0x2e, 0x49)
inline constexpr IID IID_ICoreWebView2NavigationStartingEventArgs = __uuidof(ICoreWebView2NavigationStartingEventArgs);

// {9086be93-91aa-472d-a7e0-579f2ba006ad}
struct ICoreWebView2NavigationStartingEventArgs2 : public ICoreWebView2NavigationStartingEventArgs {
  virtual HRESULT STDMETHODCALLTYPE get_AdditionalAllowedFrameAncestors(LPWSTR *value) = 0;  // 10
  // Adds sources that may embed a page in a frame although the page's own policy forbids it. It
  // matters for frame navigations, and it loosens a protection of the embedded site, so the
  // address should be checked before it is set.
  virtual HRESULT STDMETHODCALLTYPE put_AdditionalAllowedFrameAncestors(LPCWSTR value) = 0;  // 11

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2NavigationStartingEventArgs2() = default;
};
__CRT_UUID_DECL(ICoreWebView2NavigationStartingEventArgs2, 0x9086be93, 0x91aa, 0x472d, 0xa7, 0xe0, 0x57, 0x9f, 0x2b, 0xa0, 0x06, 0xad)
inline constexpr IID IID_ICoreWebView2NavigationStartingEventArgs2 = __uuidof(ICoreWebView2NavigationStartingEventArgs2);

// {ddffe494-4942-4bd2-ab73-35b8ff40e19f}
struct ICoreWebView2NavigationStartingEventArgs3 : public ICoreWebView2NavigationStartingEventArgs2 {
  // Separates a reload from going through history and from a new document, which the base
  // interface does not show. Reaching it takes a QueryInterface from the arguments in the handler.
  virtual HRESULT STDMETHODCALLTYPE get_NavigationKind(COREWEBVIEW2_NAVIGATION_KIND *value) = 0;  // 12

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2NavigationStartingEventArgs3() = default;
};
__CRT_UUID_DECL(ICoreWebView2NavigationStartingEventArgs3, 0xddffe494, 0x4942, 0x4bd2, 0xab, 0x73, 0x35, 0xb8, 0xff, 0x40, 0xe1, 0x9f)
inline constexpr IID IID_ICoreWebView2NavigationStartingEventArgs3 = __uuidof(ICoreWebView2NavigationStartingEventArgs3);

// {9adbe429-f36d-432b-9ddc-f8881fbd76e3}
struct ICoreWebView2NavigationStartingEventHandler : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2 *sender, ICoreWebView2NavigationStartingEventArgs *args) = 0;  // 3

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2NavigationStartingEventHandler() = default;
};
__CRT_UUID_DECL(ICoreWebView2NavigationStartingEventHandler, 0x9adbe429, 0xf36d, 0x432b, 0x9d, 0xdc, 0xf8, 0x88, 0x1f, 0xbd, 0x76, 0xe3)
inline constexpr IID IID_ICoreWebView2NavigationStartingEventHandler = __uuidof(ICoreWebView2NavigationStartingEventHandler);

// {f9a2976e-d34e-44fc-adee-81b6b57ca914}
struct ICoreWebView2NewBrowserVersionAvailableEventHandler : public IUnknown {
  // The sender is the environment, as no single view is concerned. A host may note it and restart
  // its views at a quiet moment, since nothing stops working at once.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2Environment *sender, IUnknown *args) = 0;  // 3

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2NewBrowserVersionAvailableEventHandler() = default;
};
__CRT_UUID_DECL(ICoreWebView2NewBrowserVersionAvailableEventHandler, 0xf9a2976e, 0xd34e, 0x44fc, 0xad, 0xee, 0x81, 0xb6, 0xb5, 0x7c, 0xa9, 0x14)
inline constexpr IID IID_ICoreWebView2NewBrowserVersionAvailableEventHandler = __uuidof(ICoreWebView2NewBrowserVersionAvailableEventHandler);

// {34acb11c-fc37-4418-9132-f9c21d1eafb9}
struct ICoreWebView2NewWindowRequestedEventArgs : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR *uri) = 0;  // 3
  // The setter comes before the getter here, and slots 6 and 7 repeat that order, unlike the other
  // argument interfaces in this header. Sorting them into the usual order would swap the calls.
  // The view given must not have been navigated yet, because the browser loads the requested page
  // into it.
  virtual HRESULT STDMETHODCALLTYPE put_NewWindow(ICoreWebView2 *newWindow) = 0;  // 4
  virtual HRESULT STDMETHODCALLTYPE get_NewWindow(ICoreWebView2 **newWindow) = 0;  // 5
  // TRUE says that the host has dealt with the request, so no browser window opens. With TRUE and
  // no new window set, the request is simply dropped from the user's point of view, unless the
  // host opens the address in some way of its own.
  virtual HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) = 0;  // 6
  virtual HRESULT STDMETHODCALLTYPE get_Handled(BOOL *handled) = 0;  // 7
  virtual HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL *isUserInitiated) = 0;  // 8
  // Usually needed when the host supplies a view, since creating a controller is asynchronous.
  // Take the deferral, start the creation, and in its completion handler set the new window, mark
  // the event handled and then complete. If creation fails, complete as well, or the opener keeps
  // waiting.
  virtual HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral **deferral) = 0;  // 9
  virtual HRESULT STDMETHODCALLTYPE get_WindowFeatures(ICoreWebView2WindowFeatures **value) = 0;  // 10

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2NewWindowRequestedEventArgs() = default;
};
__CRT_UUID_DECL(ICoreWebView2NewWindowRequestedEventArgs, 0x34acb11c, 0xfc37, 0x4418, 0x91, 0x32, 0xf9, 0xc2, 0x1d, 0x1e, 0xaf, 0xb9)
inline constexpr IID IID_ICoreWebView2NewWindowRequestedEventArgs = __uuidof(ICoreWebView2NewWindowRequestedEventArgs);

// {bbc7baed-74c6-4c92-b63a-7f5aeae03de3}
struct ICoreWebView2NewWindowRequestedEventArgs2 : public ICoreWebView2NewWindowRequestedEventArgs {
  // The name that script gave the window. It may be empty, and it allows a host to reuse one
  // window for requests with the same name.
  virtual HRESULT STDMETHODCALLTYPE get_Name(LPWSTR *value) = 0;  // 11

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2NewWindowRequestedEventArgs2() = default;
};
__CRT_UUID_DECL(ICoreWebView2NewWindowRequestedEventArgs2, 0xbbc7baed, 0x74c6, 0x4c92, 0xb6, 0x3a, 0x7f, 0x5a, 0xea, 0xe0, 0x3d, 0xe3)
inline constexpr IID IID_ICoreWebView2NewWindowRequestedEventArgs2 = __uuidof(ICoreWebView2NewWindowRequestedEventArgs2);

// {842bed3c-6ad6-4dd9-b938-28c96667ad66}
struct ICoreWebView2NewWindowRequestedEventArgs3 : public ICoreWebView2NewWindowRequestedEventArgs2 {
  // Tells which frame asked for the window, which the sender alone does not show. The object holds
  // the frame's name and source as strings.
  virtual HRESULT STDMETHODCALLTYPE get_OriginalSourceFrameInfo(ICoreWebView2FrameInfo **value) = 0;  // 12

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2NewWindowRequestedEventArgs3() = default;
};
__CRT_UUID_DECL(ICoreWebView2NewWindowRequestedEventArgs3, 0x842bed3c, 0x6ad6, 0x4dd9, 0xb9, 0x38, 0x28, 0xc9, 0x66, 0x67, 0xad, 0x66)
inline constexpr IID IID_ICoreWebView2NewWindowRequestedEventArgs3 = __uuidof(ICoreWebView2NewWindowRequestedEventArgs3);

// {d4c185fe-c81c-4989-97af-2d3fa7ab5651}
struct ICoreWebView2NewWindowRequestedEventHandler : public IUnknown {
  // The view passed as sender is the opener, not the new window. The new one exists only if the
  // host creates it and sets it on the arguments.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2 *sender, ICoreWebView2NewWindowRequestedEventArgs *args) = 0;  // 3

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2NewWindowRequestedEventHandler() = default;
};
__CRT_UUID_DECL(ICoreWebView2NewWindowRequestedEventHandler, 0xd4c185fe, 0xc81c, 0x4989, 0x97, 0xaf, 0x2d, 0x3f, 0xa7, 0xab, 0x56, 0x51)
inline constexpr IID IID_ICoreWebView2NewWindowRequestedEventHandler = __uuidof(ICoreWebView2NewWindowRequestedEventHandler);

// {15e1c6a3-c72a-4df3-91d7-d097fbec6bfd}
struct ICoreWebView2PermissionRequestedEventHandler : public IUnknown {
  // The arguments type is incomplete here, so the answer cannot be set through this header.
  // Without an answer the browser falls back on its default, which can be to ask the user.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2 *sender, ICoreWebView2PermissionRequestedEventArgs *args) = 0;  // 3

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2PermissionRequestedEventHandler() = default;
};
__CRT_UUID_DECL(ICoreWebView2PermissionRequestedEventHandler, 0x15e1c6a3, 0xc72a, 0x4df3, 0x91, 0xd7, 0xd0, 0x97, 0xfb, 0xec, 0x6b, 0xfd)
inline constexpr IID IID_ICoreWebView2PermissionRequestedEventHandler = __uuidof(ICoreWebView2PermissionRequestedEventHandler);

// {8fd80075-ed08-42db-8570-f5d14977461e}
struct ICoreWebView2PrintCompletedHandler : public IUnknown {
  // Check both parameters: the code for the call and the status for the printer. Success means the
  // job was handed to the printing system, not that paper has come out.
  virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT errorCode, COREWEBVIEW2_PRINT_STATUS result) = 0;  // 3

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2PrintCompletedHandler() = default;
};
__CRT_UUID_DECL(ICoreWebView2PrintCompletedHandler, 0x8fd80075, 0xed08, 0x42db, 0x85, 0x70, 0xf5, 0xd1, 0x49, 0x77, 0x46, 0x1e)
inline constexpr IID IID_ICoreWebView2PrintCompletedHandler = __uuidof(ICoreWebView2PrintCompletedHandler);

// {ccf1ef04-fd8e-4d5f-b2de-0983e41b8c36}
struct ICoreWebView2PrintToPdfCompletedHandler : public IUnknown {
  // The BOOL is a second result besides the error code, and the file is complete only when both
  // are good. Reading the file before this call can find it unfinished.
  virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT errorCode, BOOL result) = 0;  // 3

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2PrintToPdfCompletedHandler() = default;
};
__CRT_UUID_DECL(ICoreWebView2PrintToPdfCompletedHandler, 0xccf1ef04, 0xfd8e, 0x4d5f, 0xb2, 0xde, 0x09, 0x83, 0xe4, 0x1b, 0x8c, 0x36)
inline constexpr IID IID_ICoreWebView2PrintToPdfCompletedHandler = __uuidof(ICoreWebView2PrintToPdfCompletedHandler);

// {4c9f8229-8f93-444f-a711-2c0dfd6359d5}
struct ICoreWebView2PrintToPdfStreamCompletedHandler : public IUnknown {
  // The PDF arrives as a stream with no file involved. Take a reference if it is to be read after
  // Invoke returns.
  virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT errorCode, IStream *result) = 0;  // 3

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2PrintToPdfStreamCompletedHandler() = default;
};
__CRT_UUID_DECL(ICoreWebView2PrintToPdfStreamCompletedHandler, 0x4c9f8229, 0x8f93, 0x444f, 0xa7, 0x11, 0x2c, 0x0d, 0xfd, 0x63, 0x59, 0xd5)
inline constexpr IID IID_ICoreWebView2PrintToPdfStreamCompletedHandler = __uuidof(ICoreWebView2PrintToPdfStreamCompletedHandler);

// {8155a9a4-1474-4a86-8cae-151b0fa6b8ca}
struct ICoreWebView2ProcessFailedEventArgs : public IUnknown {
  // All that the first version offers. A handler reads it, then queries for the next versions when
  // it wants the cause, and must still work when those are absent.
  virtual HRESULT STDMETHODCALLTYPE get_ProcessFailedKind(COREWEBVIEW2_PROCESS_FAILED_KIND *value) = 0;  // 3

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2ProcessFailedEventArgs() = default;
};
__CRT_UUID_DECL(ICoreWebView2ProcessFailedEventArgs, 0x8155a9a4, 0x1474, 0x4a86, 0x8c, 0xae, 0x15, 0x1b, 0x0f, 0xa6, 0xb8, 0xca)
inline constexpr IID IID_ICoreWebView2ProcessFailedEventArgs = __uuidof(ICoreWebView2ProcessFailedEventArgs);

// {4dab9422-46fa-4c3e-a5d2-41d2071d3680}
struct ICoreWebView2ProcessFailedEventArgs2 : public ICoreWebView2ProcessFailedEventArgs {
  virtual HRESULT STDMETHODCALLTYPE get_Reason(COREWEBVIEW2_PROCESS_FAILED_REASON *reason) = 0;  // 4
  // For an unresponsive renderer the process has not ended, and the value is 259, the Windows code
  // for a process that is still active. It should not be shown as an exit code in that case.
  virtual HRESULT STDMETHODCALLTYPE get_ExitCode(int *exitCode) = 0;  // 5
  virtual HRESULT STDMETHODCALLTYPE get_ProcessDescription(LPWSTR *processDescription) = 0;  // 6
  // Lists the frames that were in the failed process, which helps to decide whether reloading the
  // page is needed. The collection type is incomplete here.
  virtual HRESULT STDMETHODCALLTYPE get_FrameInfosForFailedProcess(ICoreWebView2FrameInfoCollection **frames) = 0;  // 7

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2ProcessFailedEventArgs2() = default;
};
__CRT_UUID_DECL(ICoreWebView2ProcessFailedEventArgs2, 0x4dab9422, 0x46fa, 0x4c3e, 0xa5, 0xd2, 0x41, 0xd2, 0x07, 0x1d, 0x36, 0x80)
inline constexpr IID IID_ICoreWebView2ProcessFailedEventArgs2 = __uuidof(ICoreWebView2ProcessFailedEventArgs2);

// {ab667428-094d-5fd1-b480-8b4c0fdbdf2f}
struct ICoreWebView2ProcessFailedEventArgs3 : public ICoreWebView2ProcessFailedEventArgs2 {
  // Names the module behind the failure when that is known, for instance a library loaded into the
  // process from outside. It can be empty, so it is extra information and not a condition to rely
  // on.
  virtual HRESULT STDMETHODCALLTYPE get_FailureSourceModulePath(LPWSTR *value) = 0;  // 8

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2ProcessFailedEventArgs3() = default;
};
__CRT_UUID_DECL(ICoreWebView2ProcessFailedEventArgs3, 0xab667428, 0x094d, 0x5fd1, 0xb4, 0x80, 0x8b, 0x4c, 0x0f, 0xdb, 0xdf, 0x2f)
inline constexpr IID IID_ICoreWebView2ProcessFailedEventArgs3 = __uuidof(ICoreWebView2ProcessFailedEventArgs3);

// {79e0aea4-990b-42d9-aa1d-0fcc2e5bc7f1}
struct ICoreWebView2ProcessFailedEventHandler : public IUnknown {
  // Decide by the kind. If the browser process has gone, the sender is closed, so recreate the
  // view rather than call its methods. Creating a new view from inside this callback is better
  // posted to the message loop, because the old one is still on the call stack.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2 *sender, ICoreWebView2ProcessFailedEventArgs *args) = 0;  // 3

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2ProcessFailedEventHandler() = default;
};
__CRT_UUID_DECL(ICoreWebView2ProcessFailedEventHandler, 0x79e0aea4, 0x990b, 0x42d9, 0xaa, 0x1d, 0x0f, 0xcc, 0x2e, 0x5b, 0xc7, 0xf1)
inline constexpr IID IID_ICoreWebView2ProcessFailedEventHandler = __uuidof(ICoreWebView2ProcessFailedEventHandler);

// {f4af0c39-44b9-40e9-8b11-0484cfb9e0a1}
struct ICoreWebView2ProcessInfosChangedEventHandler : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2Environment *sender, IUnknown *args) = 0;  // 3

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2ProcessInfosChangedEventHandler() = default;
};
__CRT_UUID_DECL(ICoreWebView2ProcessInfosChangedEventHandler, 0xf4af0c39, 0x44b9, 0x40e9, 0x8b, 0x11, 0x04, 0x84, 0xcf, 0xb9, 0xe0, 0xa1)
inline constexpr IID IID_ICoreWebView2ProcessInfosChangedEventHandler = __uuidof(ICoreWebView2ProcessInfosChangedEventHandler);

// {79110ad3-cd5d-4373-8bc3-c60658f17a5f}
struct ICoreWebView2Profile : public IUnknown {
  // A profile is shared by the views made with the same name and folder, so a change here is not
  // local to the view it was reached through. The name, the private mode and the path have no
  // setters because they are settled when the controller is created.
  virtual HRESULT STDMETHODCALLTYPE get_ProfileName(LPWSTR *value) = 0;  // 3
  virtual HRESULT STDMETHODCALLTYPE get_IsInPrivateModeEnabled(BOOL *value) = 0;  // 4
  virtual HRESULT STDMETHODCALLTYPE get_ProfilePath(LPWSTR *value) = 0;  // 5
  virtual HRESULT STDMETHODCALLTYPE get_DefaultDownloadFolderPath(LPWSTR *value) = 0;  // 6
  // Sets where files go when no path is chosen in the DownloadStarting event. It persists with the
  // profile, so it also applies the next time the profile is used.
  virtual HRESULT STDMETHODCALLTYPE put_DefaultDownloadFolderPath(LPCWSTR value) = 0;  // 7
  virtual HRESULT STDMETHODCALLTYPE get_PreferredColorScheme(COREWEBVIEW2_PREFERRED_COLOR_SCHEME *value) = 0;  // 8
  // Affects pages through the prefers-color-scheme media query, as well as the browser's own menus
  // and dialogs. Pages that ignore the query look the same.
  virtual HRESULT STDMETHODCALLTYPE put_PreferredColorScheme(COREWEBVIEW2_PREFERRED_COLOR_SCHEME value) = 0;  // 9

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2Profile() = default;
};
__CRT_UUID_DECL(ICoreWebView2Profile, 0x79110ad3, 0xcd5d, 0x4373, 0x8b, 0xc3, 0xc6, 0x06, 0x58, 0xf1, 0x7a, 0x5f)
inline constexpr IID IID_ICoreWebView2Profile = __uuidof(ICoreWebView2Profile);

// {9c98c8b1-ac53-427e-a345-3049b5524bbe}
struct ICoreWebView2RasterizationScaleChangedEventHandler : public IUnknown {
  // The sender is the controller, but as its first version. Query it for ICoreWebView2Controller3
  // to read the new scale at slot 28.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2Controller *sender, IUnknown *args) = 0;  // 3

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2RasterizationScaleChangedEventHandler() = default;
};
__CRT_UUID_DECL(ICoreWebView2RasterizationScaleChangedEventHandler, 0x9c98c8b1, 0xac53, 0x427e, 0xa3, 0x45, 0x30, 0x49, 0xb5, 0x52, 0x4b, 0xbe)
inline constexpr IID IID_ICoreWebView2RasterizationScaleChangedEventHandler = __uuidof(ICoreWebView2RasterizationScaleChangedEventHandler);

// {7390bb70-abe0-4843-9529-f143b31b03d6}
struct ICoreWebView2ScriptDialogOpeningEventArgs : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR *uri) = 0;  // 3
  // Read this first, since it settles which of the other members matter. Default and result text
  // belong to prompts.
  virtual HRESULT STDMETHODCALLTYPE get_Kind(COREWEBVIEW2_SCRIPT_DIALOG_KIND *kind) = 0;  // 4
  virtual HRESULT STDMETHODCALLTYPE get_Message(LPWSTR *message) = 0;  // 5
  // Stands for the OK button. If it is not called, the dialog counts as dismissed: confirm yields
  // false and prompt yields null. For a beforeunload dialog, accepting lets the page go.
  virtual HRESULT STDMETHODCALLTYPE Accept() = 0;  // 6
  virtual HRESULT STDMETHODCALLTYPE get_DefaultText(LPWSTR *defaultText) = 0;  // 7
  virtual HRESULT STDMETHODCALLTYPE get_ResultText(LPWSTR *resultText) = 0;  // 8
  // Supplies what the user typed for a prompt. It takes effect together with Accept, so a text set
  // without accepting is lost.
  virtual HRESULT STDMETHODCALLTYPE put_ResultText(LPCWSTR resultText) = 0;  // 9
  // Page script is blocked while the dialog is open, so a host that shows its own window takes a
  // deferral, returns, and later accepts and completes. Running a modal loop inside the handler
  // instead can lead to reentrant calls or a stall.
  virtual HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral **deferral) = 0;  // 10

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2ScriptDialogOpeningEventArgs() = default;
};
__CRT_UUID_DECL(ICoreWebView2ScriptDialogOpeningEventArgs, 0x7390bb70, 0xabe0, 0x4843, 0x95, 0x29, 0xf1, 0x43, 0xb3, 0x1b, 0x03, 0xd6)
inline constexpr IID IID_ICoreWebView2ScriptDialogOpeningEventArgs = __uuidof(ICoreWebView2ScriptDialogOpeningEventArgs);

// {ef381bf9-afa8-4e37-91c4-8ac48524bdfb}
struct ICoreWebView2ScriptDialogOpeningEventHandler : public IUnknown {
  // Reached only while the default script dialogs are switched off. A handler that returns without
  // accepting dismisses the dialog, so script that relies on confirm takes the negative branch.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2 *sender, ICoreWebView2ScriptDialogOpeningEventArgs *args) = 0;  // 3

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2ScriptDialogOpeningEventHandler() = default;
};
__CRT_UUID_DECL(ICoreWebView2ScriptDialogOpeningEventHandler, 0xef381bf9, 0xafa8, 0x4e37, 0x91, 0xc4, 0x8a, 0xc4, 0x85, 0x24, 0xbd, 0xfb)
inline constexpr IID IID_ICoreWebView2ScriptDialogOpeningEventHandler = __uuidof(ICoreWebView2ScriptDialogOpeningEventHandler);

// {969b3a26-d85e-4795-8199-fef57344da22}
struct ICoreWebView2ServerCertificateErrorDetectedEventHandler : public IUnknown {
  // The arguments type is incomplete in this header, so the handler cannot choose an action. The
  // default then applies and the browser shows its error page.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2 *sender, ICoreWebView2ServerCertificateErrorDetectedEventArgs *args) = 0;  // 3

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2ServerCertificateErrorDetectedEventHandler() = default;
};
__CRT_UUID_DECL(ICoreWebView2ServerCertificateErrorDetectedEventHandler, 0x969b3a26, 0xd85e, 0x4795, 0x81, 0x99, 0xfe, 0xf5, 0x73, 0x44, 0xda, 0x22)
inline constexpr IID IID_ICoreWebView2ServerCertificateErrorDetectedEventHandler = __uuidof(ICoreWebView2ServerCertificateErrorDetectedEventHandler);

// {e562e4f0-d7fa-43ac-8d71-c05150499f00}
struct ICoreWebView2Settings : public IUnknown {
  // Settings belong to one view, and a change generally shows from the next navigation on. Set
  // them before the first Navigate, or the first page still runs with the defaults.
  virtual HRESULT STDMETHODCALLTYPE get_IsScriptEnabled(BOOL *isScriptEnabled) = 0;  // 3
  // Turns off script of the pages. Script that the host runs through ExecuteScript is not stopped
  // by it, so the host can still inspect a page.
  virtual HRESULT STDMETHODCALLTYPE put_IsScriptEnabled(BOOL isScriptEnabled) = 0;  // 4
  virtual HRESULT STDMETHODCALLTYPE get_IsWebMessageEnabled(BOOL *isWebMessageEnabled) = 0;  // 5
  // A single switch for both directions: with FALSE neither the host's post methods nor the page's
  // messages get through, and WebMessageReceived is not raised.
  virtual HRESULT STDMETHODCALLTYPE put_IsWebMessageEnabled(BOOL isWebMessageEnabled) = 0;  // 6
  virtual HRESULT STDMETHODCALLTYPE get_AreDefaultScriptDialogsEnabled(BOOL *areDefaultScriptDialogsEnabled) = 0;  // 7
  // FALSE hands the dialogs to the ScriptDialogOpening event. Doing this without a handler
  // suppresses alert, confirm and prompt, and scripts go on as if the user had dismissed them.
  virtual HRESULT STDMETHODCALLTYPE put_AreDefaultScriptDialogsEnabled(BOOL areDefaultScriptDialogsEnabled) = 0;  // 8
  virtual HRESULT STDMETHODCALLTYPE get_IsStatusBarEnabled(BOOL *isStatusBarEnabled) = 0;  // 9
  virtual HRESULT STDMETHODCALLTYPE put_IsStatusBarEnabled(BOOL isStatusBarEnabled) = 0;  // 10
  virtual HRESULT STDMETHODCALLTYPE get_AreDevToolsEnabled(BOOL *areDevToolsEnabled) = 0;  // 11
  // Covers the user's ways of opening the tools, such as the shortcut and the menu entry. The
  // protocol methods of the view are separate.
  virtual HRESULT STDMETHODCALLTYPE put_AreDevToolsEnabled(BOOL areDevToolsEnabled) = 0;  // 12
  virtual HRESULT STDMETHODCALLTYPE get_AreDefaultContextMenusEnabled(BOOL *enabled) = 0;  // 13
  virtual HRESULT STDMETHODCALLTYPE put_AreDefaultContextMenusEnabled(BOOL enabled) = 0;  // 14
  virtual HRESULT STDMETHODCALLTYPE get_AreHostObjectsAllowed(BOOL *allowed) = 0;  // 15
  // Decides whether objects added by AddHostObjectToScript can be reached from pages. With FALSE
  // such an object may be added but script does not find it.
  virtual HRESULT STDMETHODCALLTYPE put_AreHostObjectsAllowed(BOOL allowed) = 0;  // 16
  virtual HRESULT STDMETHODCALLTYPE get_IsZoomControlEnabled(BOOL *enabled) = 0;  // 17
  // Concerns zooming by the user with keys or the mouse wheel. The host can still set the zoom
  // factor through the controller.
  virtual HRESULT STDMETHODCALLTYPE put_IsZoomControlEnabled(BOOL enabled) = 0;  // 18
  virtual HRESULT STDMETHODCALLTYPE get_IsBuiltInErrorPageEnabled(BOOL *enabled) = 0;  // 19
  // With FALSE a failed navigation leaves a blank page instead of the browser's error page, so the
  // host should then show its own message from NavigationCompleted.
  virtual HRESULT STDMETHODCALLTYPE put_IsBuiltInErrorPageEnabled(BOOL enabled) = 0;  // 20

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2Settings() = default;
};
__CRT_UUID_DECL(ICoreWebView2Settings, 0xe562e4f0, 0xd7fa, 0x43ac, 0x8d, 0x71, 0xc0, 0x51, 0x50, 0x49, 0x9f, 0x00)
inline constexpr IID IID_ICoreWebView2Settings = __uuidof(ICoreWebView2Settings);

// {ee9a0f68-f46c-4e32-ac23-ef8cac224d2a}
struct ICoreWebView2Settings2 : public ICoreWebView2Settings {
  virtual HRESULT STDMETHODCALLTYPE get_UserAgent(LPWSTR *value) = 0;  // 21
  // Replaces the whole text that names the browser, so to add a product name read the present
  // value first and append to it. Sites choose content by this string, so a short invented one can
  // lead to reduced pages.
  virtual HRESULT STDMETHODCALLTYPE put_UserAgent(LPCWSTR value) = 0;  // 22

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2Settings2() = default;
};
__CRT_UUID_DECL(ICoreWebView2Settings2, 0xee9a0f68, 0xf46c, 0x4e32, 0xac, 0x23, 0xef, 0x8c, 0xac, 0x22, 0x4d, 0x2a)
inline constexpr IID IID_ICoreWebView2Settings2 = __uuidof(ICoreWebView2Settings2);

// {fdb5ab74-af33-4854-84f0-0a631deb5eba}
struct ICoreWebView2Settings3 : public ICoreWebView2Settings2 {
  virtual HRESULT STDMETHODCALLTYPE get_AreBrowserAcceleratorKeysEnabled(BOOL *value) = 0;  // 23
  // Concerns shortcuts that belong to a browser, such as those for find, print and reload. Editing
  // keys such as copy and paste go on working. The AcceleratorKeyPressed event is still raised.
  virtual HRESULT STDMETHODCALLTYPE put_AreBrowserAcceleratorKeysEnabled(BOOL value) = 0;  // 24

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2Settings3() = default;
};
__CRT_UUID_DECL(ICoreWebView2Settings3, 0xfdb5ab74, 0xaf33, 0x4854, 0x84, 0xf0, 0x0a, 0x63, 0x1d, 0xeb, 0x5e, 0xba)
inline constexpr IID IID_ICoreWebView2Settings3 = __uuidof(ICoreWebView2Settings3);

// {cb56846c-4168-4d53-b04f-03b6d6796ff2}
struct ICoreWebView2Settings4 : public ICoreWebView2Settings3 {
  virtual HRESULT STDMETHODCALLTYPE get_IsPasswordAutosaveEnabled(BOOL *value) = 0;  // 25
  // Off means that new passwords are not offered for saving. It does not delete what the profile
  // already holds.
  virtual HRESULT STDMETHODCALLTYPE put_IsPasswordAutosaveEnabled(BOOL value) = 0;  // 26
  virtual HRESULT STDMETHODCALLTYPE get_IsGeneralAutofillEnabled(BOOL *value) = 0;  // 27
  // Covers names, addresses and similar form data, apart from passwords, which have their own
  // switch above. A host that wants neither has to turn off both.
  virtual HRESULT STDMETHODCALLTYPE put_IsGeneralAutofillEnabled(BOOL value) = 0;  // 28

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2Settings4() = default;
};
__CRT_UUID_DECL(ICoreWebView2Settings4, 0xcb56846c, 0x4168, 0x4d53, 0xb0, 0x4f, 0x03, 0xb6, 0xd6, 0x79, 0x6f, 0xf2)
inline constexpr IID IID_ICoreWebView2Settings4 = __uuidof(ICoreWebView2Settings4);

// {183e7052-1d03-43a0-ab99-98e043b66b39}
struct ICoreWebView2Settings5 : public ICoreWebView2Settings4 {
  virtual HRESULT STDMETHODCALLTYPE get_IsPinchZoomEnabled(BOOL *value) = 0;  // 29
  // Pinching enlarges the picture of the page without a new layout and is distinct from the zoom
  // factor. Turning off the zoom control in the base settings is therefore not enough to keep the
  // page at its size on a touch screen.
  virtual HRESULT STDMETHODCALLTYPE put_IsPinchZoomEnabled(BOOL value) = 0;  // 30

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2Settings5() = default;
};
__CRT_UUID_DECL(ICoreWebView2Settings5, 0x183e7052, 0x1d03, 0x43a0, 0xab, 0x99, 0x98, 0xe0, 0x43, 0xb6, 0x6b, 0x39)
inline constexpr IID IID_ICoreWebView2Settings5 = __uuidof(ICoreWebView2Settings5);

// {11cb3acd-9bc8-43b8-83bf-f40753714f87}
struct ICoreWebView2Settings6 : public ICoreWebView2Settings5 {
  virtual HRESULT STDMETHODCALLTYPE get_IsSwipeNavigationEnabled(BOOL *value) = 0;  // 31
  // Lets a swipe on a touch device go back or forward in history. Turn it off when the content
  // handles horizontal gestures itself or when going back would leave an application page.
  virtual HRESULT STDMETHODCALLTYPE put_IsSwipeNavigationEnabled(BOOL value) = 0;  // 32

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2Settings6() = default;
};
__CRT_UUID_DECL(ICoreWebView2Settings6, 0x11cb3acd, 0x9bc8, 0x43b8, 0x83, 0xbf, 0xf4, 0x07, 0x53, 0x71, 0x4f, 0x87)
inline constexpr IID IID_ICoreWebView2Settings6 = __uuidof(ICoreWebView2Settings6);

// {488dc902-35ef-42d2-bc7d-94b65c4bc49c}
struct ICoreWebView2Settings7 : public ICoreWebView2Settings6 {
  virtual HRESULT STDMETHODCALLTYPE get_HiddenPdfToolbarItems(COREWEBVIEW2_PDF_TOOLBAR_ITEMS *value) = 0;  // 33
  // The set bits are the buttons to hide, not the ones to show, so 0 shows the full toolbar. The
  // value replaces the earlier set; to hide one more item, read the present mask, add the bit and
  // write the result back.
  virtual HRESULT STDMETHODCALLTYPE put_HiddenPdfToolbarItems(COREWEBVIEW2_PDF_TOOLBAR_ITEMS value) = 0;  // 34

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2Settings7() = default;
};
__CRT_UUID_DECL(ICoreWebView2Settings7, 0x488dc902, 0x35ef, 0x42d2, 0xbc, 0x7d, 0x94, 0xb6, 0x5c, 0x4b, 0xc4, 0x9c)
inline constexpr IID IID_ICoreWebView2Settings7 = __uuidof(ICoreWebView2Settings7);

// {9e6b0e8f-86ad-4e81-8147-a9b5edb68650}
struct ICoreWebView2Settings8 : public ICoreWebView2Settings7 {
  virtual HRESULT STDMETHODCALLTYPE get_IsReputationCheckingRequired(BOOL *value) = 0;  // 35
  // Concerns the SmartScreen check of addresses and downloads. The service is shared by the views
  // on a profile, so it stays active as long as one of them still requires it.
  virtual HRESULT STDMETHODCALLTYPE put_IsReputationCheckingRequired(BOOL value) = 0;  // 36

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2Settings8() = default;
};
__CRT_UUID_DECL(ICoreWebView2Settings8, 0x9e6b0e8f, 0x86ad, 0x4e81, 0x81, 0x47, 0xa9, 0xb5, 0xed, 0xb6, 0x86, 0x50)
inline constexpr IID IID_ICoreWebView2Settings8 = __uuidof(ICoreWebView2Settings8);

// {0528a73b-e92d-49f4-927a-e547dddaa37d}
struct ICoreWebView2Settings9 : public ICoreWebView2Settings8 {
  virtual HRESULT STDMETHODCALLTYPE get_IsNonClientRegionSupportEnabled(BOOL *value) = 0;  // 37
  // TRUE lets a page mark parts of itself as a title bar through the CSS property app-region, so
  // that dragging there moves the host window. It suits windows without a system caption. This is
  // the end of the settings chain, at slot 38.
  virtual HRESULT STDMETHODCALLTYPE put_IsNonClientRegionSupportEnabled(BOOL value) = 0;  // 38

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2Settings9() = default;
};
__CRT_UUID_DECL(ICoreWebView2Settings9, 0x0528a73b, 0xe92d, 0x49f4, 0x92, 0x7a, 0xe5, 0x47, 0xdd, 0xda, 0xa3, 0x7d)
inline constexpr IID IID_ICoreWebView2Settings9 = __uuidof(ICoreWebView2Settings9);

// {3c067f9f-5388-4772-8b48-79f7ef1ab37c}
struct ICoreWebView2SourceChangedEventHandler : public IUnknown {
  // The address is read from the sender at slot 4. It also changes for moves within one document,
  // so it is the right event for an address bar, whereas NavigationStarting is the one for
  // filtering.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2 *sender, ICoreWebView2SourceChangedEventArgs *args) = 0;  // 3

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2SourceChangedEventHandler() = default;
};
__CRT_UUID_DECL(ICoreWebView2SourceChangedEventHandler, 0x3c067f9f, 0x5388, 0x4772, 0x8b, 0x48, 0x79, 0xf7, 0xef, 0x1a, 0xb3, 0x7c)
inline constexpr IID IID_ICoreWebView2SourceChangedEventHandler = __uuidof(ICoreWebView2SourceChangedEventHandler);

// {81336594-7ede-4ba9-bf71-acf0a95b58dd}
struct ICoreWebView2StateChangedEventHandler : public IUnknown {
  // Ask the sender for state and reason. Once the state is completed, the handler can be removed
  // and the stored reference to the operation released.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2DownloadOperation *sender, IUnknown *args) = 0;  // 3

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2StateChangedEventHandler() = default;
};
__CRT_UUID_DECL(ICoreWebView2StateChangedEventHandler, 0x81336594, 0x7ede, 0x4ba9, 0xbf, 0x71, 0xac, 0xf0, 0xa9, 0x5b, 0x58, 0xdd)
inline constexpr IID IID_ICoreWebView2StateChangedEventHandler = __uuidof(ICoreWebView2StateChangedEventHandler);

// {a5e3b0d0-10df-4156-bfad-3b43867acac6}
struct ICoreWebView2StatusBarTextChangedEventHandler : public IUnknown {
  // The text is at slot 104 of ICoreWebView2_12, while the sender is typed as the first version,
  // so it has to be queried. An empty text means that nothing is to be shown.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2 *sender, IUnknown *args) = 0;  // 3

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2StatusBarTextChangedEventHandler() = default;
};
__CRT_UUID_DECL(ICoreWebView2StatusBarTextChangedEventHandler, 0xa5e3b0d0, 0x10df, 0x4156, 0xbf, 0xad, 0x3b, 0x43, 0x86, 0x7a, 0xca, 0xc6)
inline constexpr IID IID_ICoreWebView2StatusBarTextChangedEventHandler = __uuidof(ICoreWebView2StatusBarTextChangedEventHandler);

// {00f206a7-9d17-4605-91f6-4e8e4de192e3}
struct ICoreWebView2TrySuspendCompletedHandler : public IUnknown {
  // The BOOL matters even when the error code reports success: FALSE means that the view was not
  // suspended, which is a normal outcome, for example while it is still busy with something.
  virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT errorCode, BOOL result) = 0;  // 3

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2TrySuspendCompletedHandler() = default;
};
__CRT_UUID_DECL(ICoreWebView2TrySuspendCompletedHandler, 0x00f206a7, 0x9d17, 0x4605, 0x91, 0xf6, 0x4e, 0x8e, 0x4d, 0xe1, 0x92, 0xe3)
inline constexpr IID IID_ICoreWebView2TrySuspendCompletedHandler = __uuidof(ICoreWebView2TrySuspendCompletedHandler);

// {0f99a40c-e962-4207-9e92-e3d542eff849}
struct ICoreWebView2WebMessageReceivedEventArgs : public IUnknown {
  // The address of the document that sent the message. Compare its origin as a whole and not by a
  // leading piece of text, since a longer host name can begin with the same characters.
  virtual HRESULT STDMETHODCALLTYPE get_Source(LPWSTR *value) = 0;  // 3
  // Works for whatever the page posted. A posted string comes with its quotation marks, an object
  // as JSON text, so a handler that expects objects parses this one.
  virtual HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR *value) = 0;  // 4
  // Succeeds only if the page posted a string. Posting hi gives hi without quotation marks, while
  // posting an object makes the call fail, and then slot 4 is the one to use. A failure here is
  // thus an ordinary case to handle.
  virtual HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR *value) = 0;  // 5

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2WebMessageReceivedEventArgs() = default;
};
__CRT_UUID_DECL(ICoreWebView2WebMessageReceivedEventArgs, 0x0f99a40c, 0xe962, 0x4207, 0x9e, 0x92, 0xe3, 0xd5, 0x42, 0xef, 0xf8, 0x49)
inline constexpr IID IID_ICoreWebView2WebMessageReceivedEventArgs = __uuidof(ICoreWebView2WebMessageReceivedEventArgs);

// {06fc7ab7-c90c-4297-9389-33ca01cf6d5e}
struct ICoreWebView2WebMessageReceivedEventArgs2 : public ICoreWebView2WebMessageReceivedEventArgs {
  // Brings objects such as files that script attached to the message, which have no form in JSON.
  // The collection type is incomplete here.
  virtual HRESULT STDMETHODCALLTYPE get_AdditionalObjects(ICoreWebView2ObjectCollectionView **value) = 0;  // 6

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2WebMessageReceivedEventArgs2() = default;
};
__CRT_UUID_DECL(ICoreWebView2WebMessageReceivedEventArgs2, 0x06fc7ab7, 0xc90c, 0x4297, 0x93, 0x89, 0x33, 0xca, 0x01, 0xcf, 0x6d, 0x5e)
inline constexpr IID IID_ICoreWebView2WebMessageReceivedEventArgs2 = __uuidof(ICoreWebView2WebMessageReceivedEventArgs2);

// {57213f19-00e6-49fa-8e07-898ea01ecbd2}
struct ICoreWebView2WebMessageReceivedEventHandler : public IUnknown {
  // Called on the thread that created the view, so it can touch the host's windows directly. Long
  // work belongs elsewhere, as further events wait for this method to return.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2 *sender, ICoreWebView2WebMessageReceivedEventArgs *args) = 0;  // 3

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2WebMessageReceivedEventHandler() = default;
};
__CRT_UUID_DECL(ICoreWebView2WebMessageReceivedEventHandler, 0x57213f19, 0x00e6, 0x49fa, 0x8e, 0x07, 0x89, 0x8e, 0xa0, 0x1e, 0xcb, 0xd2)
inline constexpr IID IID_ICoreWebView2WebMessageReceivedEventHandler = __uuidof(ICoreWebView2WebMessageReceivedEventHandler);

// {97055cd4-512c-4264-8b5f-e3f446cea6a5}
struct ICoreWebView2WebResourceRequest : public IUnknown {
  // The request as it stands before it is sent. Setters on this object work for a request the host
  // builds and for one seen in WebResourceRequested, as long as that event is still open.
  virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR *uri) = 0;  // 3
  virtual HRESULT STDMETHODCALLTYPE put_Uri(LPCWSTR uri) = 0;  // 4
  virtual HRESULT STDMETHODCALLTYPE get_Method(LPWSTR *method) = 0;  // 5
  virtual HRESULT STDMETHODCALLTYPE put_Method(LPCWSTR method) = 0;  // 6
  // The body may be absent, as it is for a normal GET, and then the pointer is null with a success
  // code. Check it before reading. Reading moves the stream's position, so put it back if the
  // request is to go on.
  virtual HRESULT STDMETHODCALLTYPE get_Content(IStream **content) = 0;  // 7
  virtual HRESULT STDMETHODCALLTYPE put_Content(IStream *content) = 0;  // 8
  // There is no setter for the headers as a whole; change them through the returned object.
  virtual HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpRequestHeaders **headers) = 0;  // 9

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2WebResourceRequest() = default;
};
__CRT_UUID_DECL(ICoreWebView2WebResourceRequest, 0x97055cd4, 0x512c, 0x4264, 0x8b, 0x5f, 0xe3, 0xf4, 0x46, 0xce, 0xa6, 0xa5)
inline constexpr IID IID_ICoreWebView2WebResourceRequest = __uuidof(ICoreWebView2WebResourceRequest);

// {453e667f-12c7-49d4-be6d-ddbe7956f57a}
struct ICoreWebView2WebResourceRequestedEventArgs : public IUnknown {
  // Gives the request with a reference to release. The handler may look at it and change it
  // whether or not it supplies a response of its own.
  virtual HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest **request) = 0;  // 3
  virtual HRESULT STDMETHODCALLTYPE get_Response(ICoreWebView2WebResourceResponse **response) = 0;  // 4
  // Supplying a response answers the request without going to the network. Build it with
  // CreateWebResourceResponse of the environment. If none is set, the request continues on its
  // normal way, so a handler that only watches leaves this alone.
  virtual HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse *response) = 0;  // 5
  // Lets the host fetch or compute the content after returning. The page waits for this resource
  // meanwhile, so complete the deferral also when no content could be made.
  virtual HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral **deferral) = 0;  // 6
  // The type of the resource at hand. With filters for several contexts in place, this tells which
  // kind of request has arrived.
  virtual HRESULT STDMETHODCALLTYPE get_ResourceContext(COREWEBVIEW2_WEB_RESOURCE_CONTEXT *context) = 0;  // 7

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2WebResourceRequestedEventArgs() = default;
};
__CRT_UUID_DECL(ICoreWebView2WebResourceRequestedEventArgs, 0x453e667f, 0x12c7, 0x49d4, 0xbe, 0x6d, 0xdd, 0xbe, 0x79, 0x56, 0xf5, 0x7a)
inline constexpr IID IID_ICoreWebView2WebResourceRequestedEventArgs = __uuidof(ICoreWebView2WebResourceRequestedEventArgs);

// {9c562c24-b219-4d7f-92f6-b187fbbadd56}
struct ICoreWebView2WebResourceRequestedEventArgs2 : public ICoreWebView2WebResourceRequestedEventArgs {
  // Tells whether a document, a shared worker or a service worker made the request. It goes with
  // the filters of ICoreWebView2_22, which can ask for requests from workers as well.
  virtual HRESULT STDMETHODCALLTYPE get_RequestedSourceKind(COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS *value) = 0;  // 8

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2WebResourceRequestedEventArgs2() = default;
};
__CRT_UUID_DECL(ICoreWebView2WebResourceRequestedEventArgs2, 0x9c562c24, 0xb219, 0x4d7f, 0x92, 0xf6, 0xb1, 0x87, 0xfb, 0xba, 0xdd, 0x56)
inline constexpr IID IID_ICoreWebView2WebResourceRequestedEventArgs2 = __uuidof(ICoreWebView2WebResourceRequestedEventArgs2);

// {ab00b74c-15f1-4646-80e8-e76341d25d71}
struct ICoreWebView2WebResourceRequestedEventHandler : public IUnknown {
  // Runs for each request that matches a filter, which on a busy page can be hundreds of times, so
  // a broad filter slows loading. Query the second version of the arguments if the source of the
  // request matters.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2 *sender, ICoreWebView2WebResourceRequestedEventArgs *args) = 0;  // 3

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2WebResourceRequestedEventHandler() = default;
};
__CRT_UUID_DECL(ICoreWebView2WebResourceRequestedEventHandler, 0xab00b74c, 0x15f1, 0x4646, 0x80, 0xe8, 0xe7, 0x63, 0x41, 0xd2, 0x5d, 0x71)
inline constexpr IID IID_ICoreWebView2WebResourceRequestedEventHandler = __uuidof(ICoreWebView2WebResourceRequestedEventHandler);

// {aafcc94f-fa27-48fd-97df-830ef75aaec9}
struct ICoreWebView2WebResourceResponse : public IUnknown {
  // The stream can be null when there is no body. The browser reads it after the handler has
  // returned, so a stream over memory must keep that memory alive on its own.
  virtual HRESULT STDMETHODCALLTYPE get_Content(IStream **content) = 0;  // 3
  virtual HRESULT STDMETHODCALLTYPE put_Content(IStream *content) = 0;  // 4
  virtual HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpResponseHeaders **headers) = 0;  // 5
  virtual HRESULT STDMETHODCALLTYPE get_StatusCode(int *statusCode) = 0;  // 6
  // Goes with the reason phrase at slot 9; changing one does not change the other. Setting 404 on
  // a response built as 200 OK therefore leaves the phrase OK in place.
  virtual HRESULT STDMETHODCALLTYPE put_StatusCode(int statusCode) = 0;  // 7
  virtual HRESULT STDMETHODCALLTYPE get_ReasonPhrase(LPWSTR *reasonPhrase) = 0;  // 8
  virtual HRESULT STDMETHODCALLTYPE put_ReasonPhrase(LPCWSTR reasonPhrase) = 0;  // 9

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2WebResourceResponse() = default;
};
__CRT_UUID_DECL(ICoreWebView2WebResourceResponse, 0xaafcc94f, 0xfa27, 0x48fd, 0x97, 0xdf, 0x83, 0x0e, 0xf7, 0x5a, 0xae, 0xc9)
inline constexpr IID IID_ICoreWebView2WebResourceResponse = __uuidof(ICoreWebView2WebResourceResponse);

// {7de9898a-24f5-40c3-a2de-d4f458e69828}
struct ICoreWebView2WebResourceResponseReceivedEventHandler : public IUnknown {
  // Shows responses after they came, while WebResourceRequested acts before. It needs no filter,
  // and the arguments type is incomplete in this header.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2 *sender, ICoreWebView2WebResourceResponseReceivedEventArgs *args) = 0;  // 3

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2WebResourceResponseReceivedEventHandler() = default;
};
__CRT_UUID_DECL(ICoreWebView2WebResourceResponseReceivedEventHandler, 0x7de9898a, 0x24f5, 0x40c3, 0xa2, 0xde, 0xd4, 0xf4, 0x58, 0xe6, 0x98, 0x28)
inline constexpr IID IID_ICoreWebView2WebResourceResponseReceivedEventHandler = __uuidof(ICoreWebView2WebResourceResponseReceivedEventHandler);

// {5c19e9e0-092f-486b-affa-ca8231913039}
struct ICoreWebView2WindowCloseRequestedEventHandler : public IUnknown {
  // The host decides what to do, which is usually to close the window that holds the sender.
  // Destroying the view from inside its own callback is best put off by posting a message.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2 *sender, IUnknown *args) = 0;  // 3

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2WindowCloseRequestedEventHandler() = default;
};
__CRT_UUID_DECL(ICoreWebView2WindowCloseRequestedEventHandler, 0x5c19e9e0, 0x092f, 0x486b, 0xaf, 0xfa, 0xca, 0x82, 0x31, 0x91, 0x30, 0x39)
inline constexpr IID IID_ICoreWebView2WindowCloseRequestedEventHandler = __uuidof(ICoreWebView2WindowCloseRequestedEventHandler);

// {5eaf559f-b46e-4397-8860-e422f287ff1e}
struct ICoreWebView2WindowFeatures : public IUnknown {
  // Says whether the script asked for a position. On FALSE the values at slots 5 and 6 are not a
  // wish for the top left corner, and the host should choose a place itself.
  virtual HRESULT STDMETHODCALLTYPE get_HasPosition(BOOL *value) = 0;  // 3
  // Guards height and width in the same way. Using them without this check would create a window
  // of no size when a page gives none.
  virtual HRESULT STDMETHODCALLTYPE get_HasSize(BOOL *value) = 0;  // 4
  // Unsigned, so a script cannot ask for a place left of the origin. Convert to a signed int
  // before adding a window offset, since mixing the types turns a negative sum into a very large
  // number.
  virtual HRESULT STDMETHODCALLTYPE get_Left(UINT32 *value) = 0;  // 5
  virtual HRESULT STDMETHODCALLTYPE get_Top(UINT32 *value) = 0;  // 6
  // Height comes before width, in slots 7 and 8, against the usual order. Swapping the two lines
  // would compile and silently exchange the values, since both have the same type.
  virtual HRESULT STDMETHODCALLTYPE get_Height(UINT32 *value) = 0;  // 7
  virtual HRESULT STDMETHODCALLTYPE get_Width(UINT32 *value) = 0;  // 8
  // These four flags repeat what the page wished for. The host need not follow them; they matter
  // to one that draws its own bars.
  virtual HRESULT STDMETHODCALLTYPE get_ShouldDisplayMenuBar(BOOL *value) = 0;  // 9
  virtual HRESULT STDMETHODCALLTYPE get_ShouldDisplayStatus(BOOL *value) = 0;  // 10
  virtual HRESULT STDMETHODCALLTYPE get_ShouldDisplayToolbar(BOOL *value) = 0;  // 11
  virtual HRESULT STDMETHODCALLTYPE get_ShouldDisplayScrollBars(BOOL *value) = 0;  // 12

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2WindowFeatures() = default;
};
__CRT_UUID_DECL(ICoreWebView2WindowFeatures, 0x5eaf559f, 0xb46e, 0x4397, 0x88, 0x60, 0xe4, 0x22, 0xf2, 0x87, 0xff, 0x1e)
inline constexpr IID IID_ICoreWebView2WindowFeatures = __uuidof(ICoreWebView2WindowFeatures);

// {b52d71d6-c4df-4543-a90c-64a3e60f38cb}
struct ICoreWebView2ZoomFactorChangedEventHandler : public IUnknown {
  // The sender is the controller, which gives the new factor at slot 7. The event is also raised
  // when the host itself has changed the factor.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2Controller *sender, IUnknown *args) = 0;  // 3

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2ZoomFactorChangedEventHandler() = default;
};
__CRT_UUID_DECL(ICoreWebView2ZoomFactorChangedEventHandler, 0xb52d71d6, 0xc4df, 0x4543, 0xa9, 0x0c, 0x64, 0xa3, 0xe6, 0x0f, 0x38, 0xcb)
inline constexpr IID IID_ICoreWebView2ZoomFactorChangedEventHandler = __uuidof(ICoreWebView2ZoomFactorChangedEventHandler);

// {9e8f0cf8-e670-4b5e-b2bc-73e061e3184c}
struct ICoreWebView2_2 : public ICoreWebView2 {
  // First slot after the 60 of the base. From here to ICoreWebView2_22 the versions form one
  // chain, so a runtime that has a given version has the earlier ones, and querying for the
  // highest one needed is enough. If that fails, fall back to a lower version and leave out the
  // features between.
  virtual HRESULT STDMETHODCALLTYPE add_WebResourceResponseReceived(ICoreWebView2WebResourceResponseReceivedEventHandler *eventHandler, EventRegistrationToken *token) = 0;  // 61
  virtual HRESULT STDMETHODCALLTYPE remove_WebResourceResponseReceived(EventRegistrationToken token) = 0;  // 62
  // Opens a page with a request made by CreateWebResourceRequest, so method, body and headers can
  // be chosen. The request has to be complete when it is passed. As with Navigate, the outcome
  // comes by event.
  virtual HRESULT STDMETHODCALLTYPE NavigateWithWebResourceRequest(ICoreWebView2WebResourceRequest *request) = 0;  // 63
  // Comes before NavigationCompleted in a normal load. It is raised for the main document; frames
  // have their own event in ICoreWebView2Frame2.
  virtual HRESULT STDMETHODCALLTYPE add_DOMContentLoaded(ICoreWebView2DOMContentLoadedEventHandler *eventHandler, EventRegistrationToken *token) = 0;  // 64
  virtual HRESULT STDMETHODCALLTYPE remove_DOMContentLoaded(EventRegistrationToken token) = 0;  // 65
  virtual HRESULT STDMETHODCALLTYPE get_CookieManager(ICoreWebView2CookieManager **cookieManager) = 0;  // 66
  // Leads back from a view to its environment, so code that holds just the view can create
  // responses, requests or further controllers. The pointer is typed as the first version and has
  // to be queried for the later ones.
  virtual HRESULT STDMETHODCALLTYPE get_Environment(ICoreWebView2Environment **environment) = 0;  // 67

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2_2() = default;
};
__CRT_UUID_DECL(ICoreWebView2_2, 0x9e8f0cf8, 0xe670, 0x4b5e, 0xb2, 0xbc, 0x73, 0xe0, 0x61, 0xe3, 0x18, 0x4c)
inline constexpr IID IID_ICoreWebView2_2 = __uuidof(ICoreWebView2_2);

// {a0d6df20-3b92-416d-aa0c-437a9c727857}
struct ICoreWebView2_3 : public ICoreWebView2_2 {
  // Asks to pause the page and free resources. The controller must be invisible first, otherwise
  // the call fails. Success of the call is not yet success of the attempt, which the handler
  // reports.
  virtual HRESULT STDMETHODCALLTYPE TrySuspend(ICoreWebView2TrySuspendCompletedHandler *handler) = 0;  // 68
  // Wakes a suspended view. Making the controller visible does so as well, so an explicit call is
  // for a view that should work while still hidden.
  virtual HRESULT STDMETHODCALLTYPE Resume() = 0;  // 69
  virtual HRESULT STDMETHODCALLTYPE get_IsSuspended(BOOL *isSuspended) = 0;  // 70
  // Serves the files of a folder under an invented host name, so local pages get a proper origin
  // instead of file addresses. Choose a name that cannot belong to a real site. The mapping must
  // exist before a page that uses it is loaded, and the access kind limits use by other origins.
  virtual HRESULT STDMETHODCALLTYPE SetVirtualHostNameToFolderMapping(LPCWSTR hostName, LPCWSTR folderPath, COREWEBVIEW2_HOST_RESOURCE_ACCESS_KIND accessKind) = 0;  // 71
  // Takes the host name alone, as one name has one folder at a time. Pages that are already open
  // keep what they have loaded, but their further requests to the name fail.
  virtual HRESULT STDMETHODCALLTYPE ClearVirtualHostNameToFolderMapping(LPCWSTR hostName) = 0;  // 72

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2_3() = default;
};
__CRT_UUID_DECL(ICoreWebView2_3, 0xa0d6df20, 0x3b92, 0x416d, 0xaa, 0x0c, 0x43, 0x7a, 0x9c, 0x72, 0x78, 0x57)
inline constexpr IID IID_ICoreWebView2_3 = __uuidof(ICoreWebView2_3);

// {20d02d59-6df2-42dc-bd06-f98a694b1302}
struct ICoreWebView2_4 : public ICoreWebView2_3 {
  // Add this before navigating, because frames that already exist are not reported afterwards. The
  // handler is where a host registers for the frame's own events.
  virtual HRESULT STDMETHODCALLTYPE add_FrameCreated(ICoreWebView2FrameCreatedEventHandler *eventHandler, EventRegistrationToken *token) = 0;  // 73
  virtual HRESULT STDMETHODCALLTYPE remove_FrameCreated(EventRegistrationToken token) = 0;  // 74
  // Raised before a download begins, with the chance to cancel it, move it or hide the dialog. It
  // applies to downloads started from this view.
  virtual HRESULT STDMETHODCALLTYPE add_DownloadStarting(ICoreWebView2DownloadStartingEventHandler *eventHandler, EventRegistrationToken *token) = 0;  // 75
  virtual HRESULT STDMETHODCALLTYPE remove_DownloadStarting(EventRegistrationToken token) = 0;  // 76

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2_4() = default;
};
__CRT_UUID_DECL(ICoreWebView2_4, 0x20d02d59, 0x6df2, 0x42dc, 0xbd, 0x06, 0xf9, 0x8a, 0x69, 0x4b, 0x13, 0x02)
inline constexpr IID IID_ICoreWebView2_4 = __uuidof(ICoreWebView2_4);

// {bedb11b8-d63c-11eb-b8bc-0242ac130003}
struct ICoreWebView2_5 : public ICoreWebView2_4 {
  // Raised when a server asks the client for a certificate. The handler's arguments type is
  // incomplete here, so registering gives notice of the request and no more.
  virtual HRESULT STDMETHODCALLTYPE add_ClientCertificateRequested(ICoreWebView2ClientCertificateRequestedEventHandler *eventHandler, EventRegistrationToken *token) = 0;  // 77
  virtual HRESULT STDMETHODCALLTYPE remove_ClientCertificateRequested(EventRegistrationToken token) = 0;  // 78

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2_5() = default;
};
__CRT_UUID_DECL(ICoreWebView2_5, 0xbedb11b8, 0xd63c, 0x11eb, 0xb8, 0xbc, 0x02, 0x42, 0xac, 0x13, 0x00, 0x03)
inline constexpr IID IID_ICoreWebView2_5 = __uuidof(ICoreWebView2_5);

// {499aadac-d92c-4589-8a75-111bfc167795}
struct ICoreWebView2_6 : public ICoreWebView2_5 {
  // Opens the browser's own task manager as a separate window. It lists the processes of the
  // browser, which can include those of other views in the same environment.
  virtual HRESULT STDMETHODCALLTYPE OpenTaskManagerWindow() = 0;  // 79

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2_6() = default;
};
__CRT_UUID_DECL(ICoreWebView2_6, 0x499aadac, 0xd92c, 0x4589, 0x8a, 0x75, 0x11, 0x1b, 0xfc, 0x16, 0x77, 0x95)
inline constexpr IID IID_ICoreWebView2_6 = __uuidof(ICoreWebView2_6);

// {79c24d83-09a3-45ae-9418-487f32a58740}
struct ICoreWebView2_7 : public ICoreWebView2_6 {
  // Writes a PDF to the given path and reports to the handler; null settings mean the defaults.
  // One print operation can run at a time, so a second call before the handler has been invoked
  // fails. Wait for it before closing the view, or the file may stay incomplete.
  virtual HRESULT STDMETHODCALLTYPE PrintToPdf(LPCWSTR ResultFilePath, ICoreWebView2PrintSettings *printSettings, ICoreWebView2PrintToPdfCompletedHandler *handler) = 0;  // 80

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2_7() = default;
};
__CRT_UUID_DECL(ICoreWebView2_7, 0x79c24d83, 0x09a3, 0x45ae, 0x94, 0x18, 0x48, 0x7f, 0x32, 0xa5, 0x87, 0x40)
inline constexpr IID IID_ICoreWebView2_7 = __uuidof(ICoreWebView2_7);

// {e9632730-6e1e-43ab-b7b8-7b2c9e62e094}
struct ICoreWebView2_8 : public ICoreWebView2_7 {
  virtual HRESULT STDMETHODCALLTYPE add_IsMutedChanged(ICoreWebView2IsMutedChangedEventHandler *eventHandler, EventRegistrationToken *token) = 0;  // 81
  virtual HRESULT STDMETHODCALLTYPE remove_IsMutedChanged(EventRegistrationToken token) = 0;  // 82
  // Says whether sound is suppressed, which is independent of slot 87. A view can be muted while
  // silent, or play audio nobody hears.
  virtual HRESULT STDMETHODCALLTYPE get_IsMuted(BOOL *value) = 0;  // 83
  virtual HRESULT STDMETHODCALLTYPE put_IsMuted(BOOL value) = 0;  // 84
  // Tells when a document starts or stops playing audio. The usual use is a speaker symbol on a
  // tab, drawn from this state together with the mute state.
  virtual HRESULT STDMETHODCALLTYPE add_IsDocumentPlayingAudioChanged(ICoreWebView2IsDocumentPlayingAudioChangedEventHandler *eventHandler, EventRegistrationToken *token) = 0;  // 85
  virtual HRESULT STDMETHODCALLTYPE remove_IsDocumentPlayingAudioChanged(EventRegistrationToken token) = 0;  // 86
  virtual HRESULT STDMETHODCALLTYPE get_IsDocumentPlayingAudio(BOOL *value) = 0;  // 87

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2_8() = default;
};
__CRT_UUID_DECL(ICoreWebView2_8, 0xe9632730, 0x6e1e, 0x43ab, 0xb7, 0xb8, 0x7b, 0x2c, 0x9e, 0x62, 0xe0, 0x94)
inline constexpr IID IID_ICoreWebView2_8 = __uuidof(ICoreWebView2_8);

// {4d7b2eab-9fdc-468d-b998-a9260b5ed651}
struct ICoreWebView2_9 : public ICoreWebView2_8 {
  // Covers opening and closing alike. The parameter is named handler here instead of eventHandler,
  // which makes no difference to the slot or the call.
  virtual HRESULT STDMETHODCALLTYPE add_IsDefaultDownloadDialogOpenChanged(ICoreWebView2IsDefaultDownloadDialogOpenChangedEventHandler *handler, EventRegistrationToken *token) = 0;  // 88
  virtual HRESULT STDMETHODCALLTYPE remove_IsDefaultDownloadDialogOpenChanged(EventRegistrationToken token) = 0;  // 89
  virtual HRESULT STDMETHODCALLTYPE get_IsDefaultDownloadDialogOpen(BOOL *value) = 0;  // 90
  // Shows the dialog as if the user had opened it and gives it focus. Opening it when it is
  // already open changes nothing, and the change event is raised only for a real change.
  virtual HRESULT STDMETHODCALLTYPE OpenDefaultDownloadDialog() = 0;  // 91
  virtual HRESULT STDMETHODCALLTYPE CloseDefaultDownloadDialog() = 0;  // 92
  virtual HRESULT STDMETHODCALLTYPE get_DefaultDownloadDialogCornerAlignment(COREWEBVIEW2_DEFAULT_DOWNLOAD_DIALOG_CORNER_ALIGNMENT *value) = 0;  // 93
  virtual HRESULT STDMETHODCALLTYPE put_DefaultDownloadDialogCornerAlignment(COREWEBVIEW2_DEFAULT_DOWNLOAD_DIALOG_CORNER_ALIGNMENT value) = 0;  // 94
  virtual HRESULT STDMETHODCALLTYPE get_DefaultDownloadDialogMargin(POINT *value) = 0;  // 95
  // The point holds two distances, not a position: x and y count from the corner set at slot 94,
  // going inwards. POINT is eight bytes and passed by value, so in 64-bit code it travels in a
  // register, unlike the RECT of the controller.
  virtual HRESULT STDMETHODCALLTYPE put_DefaultDownloadDialogMargin(POINT value) = 0;  // 96

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2_9() = default;
};
__CRT_UUID_DECL(ICoreWebView2_9, 0x4d7b2eab, 0x9fdc, 0x468d, 0xb9, 0x98, 0xa9, 0x26, 0x0b, 0x5e, 0xd6, 0x51)
inline constexpr IID IID_ICoreWebView2_9 = __uuidof(ICoreWebView2_9);

// {b1690564-6f5a-4983-8e48-31d1143fecdb}
struct ICoreWebView2_10 : public ICoreWebView2_9 {
  // Version 10 follows version 9, and so slot 97 follows 96, although the text order of the
  // forward declarations suggests otherwise. Adding a handler gives the host a say when a server
  // asks for a name and password.
  virtual HRESULT STDMETHODCALLTYPE add_BasicAuthenticationRequested(ICoreWebView2BasicAuthenticationRequestedEventHandler *eventHandler, EventRegistrationToken *token) = 0;  // 97
  virtual HRESULT STDMETHODCALLTYPE remove_BasicAuthenticationRequested(EventRegistrationToken token) = 0;  // 98

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2_10() = default;
};
__CRT_UUID_DECL(ICoreWebView2_10, 0xb1690564, 0x6f5a, 0x4983, 0x8e, 0x48, 0x31, 0xd1, 0x14, 0x3f, 0xec, 0xdb)
inline constexpr IID IID_ICoreWebView2_10 = __uuidof(ICoreWebView2_10);

// {0be78e56-c193-4051-b943-23b460c08bdb}
struct ICoreWebView2_11 : public ICoreWebView2_10 {
  // Like slot 36 but aimed at one session, for example a frame or worker the protocol has attached
  // to. It shares the handler type with the plain method; an empty session identifier means the
  // default session of the view.
  virtual HRESULT STDMETHODCALLTYPE CallDevToolsProtocolMethodForSession(LPCWSTR sessionId, LPCWSTR methodName, LPCWSTR parametersAsJson, ICoreWebView2CallDevToolsProtocolMethodCompletedHandler *handler) = 0;  // 99
  // Raised before the context menu is shown, and not at all when the default context menus are
  // turned off in the settings. The items a host adds come from ICoreWebView2Environment9.
  virtual HRESULT STDMETHODCALLTYPE add_ContextMenuRequested(ICoreWebView2ContextMenuRequestedEventHandler *eventHandler, EventRegistrationToken *token) = 0;  // 100
  virtual HRESULT STDMETHODCALLTYPE remove_ContextMenuRequested(EventRegistrationToken token) = 0;  // 101

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2_11() = default;
};
__CRT_UUID_DECL(ICoreWebView2_11, 0x0be78e56, 0xc193, 0x4051, 0xb9, 0x43, 0x23, 0xb4, 0x60, 0xc0, 0x8b, 0xdb)
inline constexpr IID IID_ICoreWebView2_11 = __uuidof(ICoreWebView2_11);

// {35d69927-bcfa-4566-9349-6b3e0d154cac}
struct ICoreWebView2_12 : public ICoreWebView2_11 {
  // Lets a host draw its own status line. The browser's status bar is a separate setting, so turn
  // that off to avoid showing the text twice.
  virtual HRESULT STDMETHODCALLTYPE add_StatusBarTextChanged(ICoreWebView2StatusBarTextChangedEventHandler *eventHandler, EventRegistrationToken *token) = 0;  // 102
  virtual HRESULT STDMETHODCALLTYPE remove_StatusBarTextChanged(EventRegistrationToken token) = 0;  // 103
  virtual HRESULT STDMETHODCALLTYPE get_StatusBarText(LPWSTR *value) = 0;  // 104

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2_12() = default;
};
__CRT_UUID_DECL(ICoreWebView2_12, 0x35d69927, 0xbcfa, 0x4566, 0x93, 0x49, 0x6b, 0x3e, 0x0d, 0x15, 0x4c, 0xac)
inline constexpr IID IID_ICoreWebView2_12 = __uuidof(ICoreWebView2_12);

// {f75f09a8-667e-4983-88d6-c8773f315e84}
struct ICoreWebView2_13 : public ICoreWebView2_12 {
  // Reaches the profile that the controller was created with. Views that share the profile give
  // access to the same settings, so it is enough to set a value through one of them.
  virtual HRESULT STDMETHODCALLTYPE get_Profile(ICoreWebView2Profile **value) = 0;  // 105

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2_13() = default;
};
__CRT_UUID_DECL(ICoreWebView2_13, 0xf75f09a8, 0x667e, 0x4983, 0x88, 0xd6, 0xc8, 0x77, 0x3f, 0x31, 0x5e, 0x84)
inline constexpr IID IID_ICoreWebView2_13 = __uuidof(ICoreWebView2_13);

// {6daa4f10-4a90-4753-8898-77c5df534165}
struct ICoreWebView2_14 : public ICoreWebView2_13 {
  // Raised when a certificate fails its check for a request in this view. Without a decision by
  // the host the browser blocks the page with its warning.
  virtual HRESULT STDMETHODCALLTYPE add_ServerCertificateErrorDetected(ICoreWebView2ServerCertificateErrorDetectedEventHandler *eventHandler, EventRegistrationToken *token) = 0;  // 106
  virtual HRESULT STDMETHODCALLTYPE remove_ServerCertificateErrorDetected(EventRegistrationToken token) = 0;  // 107
  // Forgets earlier choices to accept a certificate, so that the next request raises the event
  // again. It works asynchronously; navigate after the handler has been called to see the effect.
  virtual HRESULT STDMETHODCALLTYPE ClearServerCertificateErrorActions(ICoreWebView2ClearServerCertificateErrorActionsCompletedHandler *handler) = 0;  // 108

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2_14() = default;
};
__CRT_UUID_DECL(ICoreWebView2_14, 0x6daa4f10, 0x4a90, 0x4753, 0x88, 0x98, 0x77, 0xc5, 0xdf, 0x53, 0x41, 0x65)
inline constexpr IID IID_ICoreWebView2_14 = __uuidof(ICoreWebView2_14);

// {517b2d1d-7dae-4a66-a4f4-10352ffb9518}
struct ICoreWebView2_15 : public ICoreWebView2_14 {
  virtual HRESULT STDMETHODCALLTYPE add_FaviconChanged(ICoreWebView2FaviconChangedEventHandler *eventHandler, EventRegistrationToken *token) = 0;  // 109
  virtual HRESULT STDMETHODCALLTYPE remove_FaviconChanged(EventRegistrationToken token) = 0;  // 110
  // Gives the address of the icon as text, empty when the page has none. Fetching that address by
  // hand would miss the session of the view, so slot 112 is the better way to the picture.
  virtual HRESULT STDMETHODCALLTYPE get_FaviconUri(LPWSTR *value) = 0;  // 111
  // Delivers the icon in the chosen format whatever the site used. The parameter is called
  // completedHandler here, but it follows the same pattern as the other completion handlers.
  virtual HRESULT STDMETHODCALLTYPE GetFavicon(COREWEBVIEW2_FAVICON_IMAGE_FORMAT format, ICoreWebView2GetFaviconCompletedHandler *completedHandler) = 0;  // 112

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2_15() = default;
};
__CRT_UUID_DECL(ICoreWebView2_15, 0x517b2d1d, 0x7dae, 0x4a66, 0xa4, 0xf4, 0x10, 0x35, 0x2f, 0xfb, 0x95, 0x18)
inline constexpr IID IID_ICoreWebView2_15 = __uuidof(ICoreWebView2_15);

// {0eb34dc9-9f91-41e1-8639-95cd5943906b}
struct ICoreWebView2_16 : public ICoreWebView2_15 {
  // Prints without a dialog. Null settings mean the default printer and layout. The handler must
  // look at the status as well as the error code.
  virtual HRESULT STDMETHODCALLTYPE Print(ICoreWebView2PrintSettings *printSettings, ICoreWebView2PrintCompletedHandler *handler) = 0;  // 113
  // Has no handler: the call opens the dialog and returns, and what the user then chooses is not
  // reported. Use slot 113 when the host needs to know the outcome.
  virtual HRESULT STDMETHODCALLTYPE ShowPrintUI(COREWEBVIEW2_PRINT_DIALOG_KIND printDialogKind) = 0;  // 114
  // Yields the PDF in memory, which suits uploading it or showing it elsewhere without a temporary
  // file. The parameters match those of Print, but the handler is of another type.
  virtual HRESULT STDMETHODCALLTYPE PrintToPdfStream(ICoreWebView2PrintSettings *printSettings, ICoreWebView2PrintToPdfStreamCompletedHandler *handler) = 0;  // 115

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2_16() = default;
};
__CRT_UUID_DECL(ICoreWebView2_16, 0x0eb34dc9, 0x9f91, 0x41e1, 0x86, 0x39, 0x95, 0xcd, 0x59, 0x43, 0x90, 0x6b)
inline constexpr IID IID_ICoreWebView2_16 = __uuidof(ICoreWebView2_16);

// {702e75d4-fd44-434d-9d70-1a68a6b1192a}
struct ICoreWebView2_17 : public ICoreWebView2_16 {
  // The counterpart of the frame method, for the top-level document. The JSON text travels with
  // the buffer and can tell the script what the bytes mean. The host should wait for word from the
  // page before it closes or reuses the buffer.
  virtual HRESULT STDMETHODCALLTYPE PostSharedBufferToScript(ICoreWebView2SharedBuffer *sharedBuffer, COREWEBVIEW2_SHARED_BUFFER_ACCESS access, LPCWSTR additionalDataAsJson) = 0;  // 116

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2_17() = default;
};
__CRT_UUID_DECL(ICoreWebView2_17, 0x702e75d4, 0xfd44, 0x434d, 0x9d, 0x70, 0x1a, 0x68, 0xa6, 0xb1, 0x19, 0x2a)
inline constexpr IID IID_ICoreWebView2_17 = __uuidof(ICoreWebView2_17);

// {7a626017-28be-49b2-b865-3ba2b3522d90}
struct ICoreWebView2_18 : public ICoreWebView2_17 {
  // Raised before the browser hands a link to another program. It gives the host the address and
  // origin, and the chance to cancel or to wait through a deferral.
  virtual HRESULT STDMETHODCALLTYPE add_LaunchingExternalUriScheme(ICoreWebView2LaunchingExternalUriSchemeEventHandler *eventHandler, EventRegistrationToken *token) = 0;  // 117
  virtual HRESULT STDMETHODCALLTYPE remove_LaunchingExternalUriScheme(EventRegistrationToken token) = 0;  // 118

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2_18() = default;
};
__CRT_UUID_DECL(ICoreWebView2_18, 0x7a626017, 0x28be, 0x49b2, 0xb8, 0x65, 0x3b, 0xa2, 0xb3, 0x52, 0x2d, 0x90)
inline constexpr IID IID_ICoreWebView2_18 = __uuidof(ICoreWebView2_18);

// {6921f954-79b0-437f-a997-c85811897c68}
struct ICoreWebView2_19 : public ICoreWebView2_18 {
  virtual HRESULT STDMETHODCALLTYPE get_MemoryUsageTargetLevel(COREWEBVIEW2_MEMORY_USAGE_TARGET_LEVEL *value) = 0;  // 119
  // The level is a request that stays in place until it is changed. It can be used for a view that
  // has to keep running in the background and therefore cannot be suspended.
  virtual HRESULT STDMETHODCALLTYPE put_MemoryUsageTargetLevel(COREWEBVIEW2_MEMORY_USAGE_TARGET_LEVEL value) = 0;  // 120

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2_19() = default;
};
__CRT_UUID_DECL(ICoreWebView2_19, 0x6921f954, 0x79b0, 0x437f, 0xa9, 0x97, 0xc8, 0x58, 0x11, 0x89, 0x7c, 0x68)
inline constexpr IID IID_ICoreWebView2_19 = __uuidof(ICoreWebView2_19);

// {b4bc1926-7305-11ee-b962-0242ac120002}
struct ICoreWebView2_20 : public ICoreWebView2_19 {
  // The identifier of the top-level frame. It can be compared with the value from
  // ICoreWebView2Frame5, where the same method sits at slot 27 and not 121, since the two chains
  // are separate.
  virtual HRESULT STDMETHODCALLTYPE get_FrameId(UINT32 *value) = 0;  // 121

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2_20() = default;
};
__CRT_UUID_DECL(ICoreWebView2_20, 0xb4bc1926, 0x7305, 0x11ee, 0xb9, 0x62, 0x02, 0x42, 0xac, 0x12, 0x00, 0x02)
inline constexpr IID IID_ICoreWebView2_20 = __uuidof(ICoreWebView2_20);

// {c4980dea-587b-43b9-8143-3ef3bf552d95}
struct ICoreWebView2_21 : public ICoreWebView2_20 {
  // Does what slot 29 does with a richer result, delivered as an object in place of JSON text. The
  // handlers are different types with different signatures, so changing from one method to the
  // other needs a new handler.
  virtual HRESULT STDMETHODCALLTYPE ExecuteScriptWithResult(LPCWSTR javaScript, ICoreWebView2ExecuteScriptWithResultCompletedHandler *handler) = 0;  // 122

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2_21() = default;
};
__CRT_UUID_DECL(ICoreWebView2_21, 0xc4980dea, 0x587b, 0x43b9, 0x81, 0x43, 0x3e, 0xf3, 0xbf, 0x55, 0x2d, 0x95)
inline constexpr IID IID_ICoreWebView2_21 = __uuidof(ICoreWebView2_21);

// {db75dfc7-a857-4632-a398-6969dde26c0a}
struct ICoreWebView2_22 : public ICoreWebView2_21 {
  // Adds the source of the request to the two conditions of slot 57. The kinds are flags, so one
  // call can cover documents and service workers with 1 + 4 = 5, while the context remains a
  // single value. Requests of a worker do not belong to one page, so they can be raised in more
  // than one view that has a matching filter.
  virtual HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilterWithRequestSourceKinds(LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT ResourceContext, COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS requestSourceKinds) = 0;  // 123
  // Takes the same pattern, context and kinds as the add call. Slot 124 is the last of the chain:
  // with the three methods of IUnknown the table has 125 entries, and a test runtime that
  // implements ICoreWebView2_22 has to provide them all, as each method here is pure virtual.
  virtual HRESULT STDMETHODCALLTYPE RemoveWebResourceRequestedFilterWithRequestSourceKinds(LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT ResourceContext, COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS requestSourceKinds) = 0;  // 124

 protected:
  // COM objects end through Release, never through delete.
  ~ICoreWebView2_22() = default;
};
__CRT_UUID_DECL(ICoreWebView2_22, 0xdb75dfc7, 0xa857, 0x4632, 0xa3, 0x98, 0x69, 0x69, 0xdd, 0xe2, 0x6c, 0x0a)
inline constexpr IID IID_ICoreWebView2_22 = __uuidof(ICoreWebView2_22);

#pragma GCC diagnostic pop
