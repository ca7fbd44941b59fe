/*
 * Builds a complete HTML page with a title, a message and a restart button that replaces the page
 * with a given address. Style and script are inline, so the page has nothing else to load.
 * Inserted text is escaped for the place it lands in: entities in the markup, a quoted literal in
 * the script, hex digits for the colours.
 */
#include "cadre/stopped_page.hpp"

#include <cstdio>

namespace cadre {
namespace {

std::string html_escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// A JavaScript string literal that cannot end the script element it sits in.
std::string script_string(std::string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == '<' || c == '>' || c == '&') {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else if (c == 0xe2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
               (static_cast<unsigned char>(text[i + 2]) & 0xfe) == 0xa8) {
      // U+2028 and U+2029 end a line in older script parsers.
      out += (static_cast<unsigned char>(text[i + 2]) == 0xa8) ? "\\u2028" : "\\u2029";
      // The two characters are the bytes E2 80 A8 and E2 80 A9, which is why the mask drops the
      // lowest bit. Two bytes are skipped here and the loop steps over the third.
      i += 2;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string css_color(Rgb color) {
  char text[8];
  // Red 255, green 128, blue 0 gives #ff8000, seven characters plus the terminator.
  std::snprintf(text, sizeof text, "#%02x%02x%02x", color.red, color.green, color.blue);
  return text;
}

}  // namespace

std::string stopped_page_html(const StoppedPage& page, std::string_view restart_address) {
  const std::string title = html_escaped(page.title);
  std::string html;
  html += "<!DOCTYPE html>\n<html lang=\"" + html_escaped(page.language) + "\"><head><meta charset=\"UTF-8\">";
  html += "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">";
  html += "<title>" + title + "</title><style>";
  html += "html,body{height:100%;margin:0}";
  html += "body{display:grid;place-items:center;text-align:center;background:" + css_color(page.background) +
          ";color:" + css_color(page.text) + ";font:15px/1.5 system-ui,\"Segoe UI\",sans-serif}";
  html += "h1{font-size:22px;font-weight:600;margin:0 0 8px}p{margin:0 auto;max-width:420px;opacity:.8}";
  html += "button{margin-top:22px;height:40px;padding:0 26px;border:0;border-radius:999px;background:" +
          css_color(page.accent) + ";color:#fff;font:600 14px/normal system-ui,\"Segoe UI\",sans-serif;cursor:pointer}";
  html += "</style></head><body><main><h1>" + title + "</h1><p>" + html_escaped(page.message) + "</p>";
  html += "<button id=\"restart\" type=\"button\" autofocus>" + html_escaped(page.restart) + "</button></main>";
  // script_string brings its own quotes. replace() leaves this page out of the history, so Back
  // does not return to it.
  html += "<script>document.getElementById(\"restart\").addEventListener(\"click\",()=>location.replace(" +
          script_string(restart_address) + "));</script></body></html>\n";
  return html;
}

}  // namespace cadre
