#include <gtest/gtest.h>

#include "cadre/url.hpp"

namespace {

using Segments = std::optional<std::vector<std::string>>;
const Segments opaque = std::nullopt;

struct Parsed {
  const char* input;
  const char* scheme;
  const char* serialization;
  Segments segments;
};

TEST(ParseUrl, ParsesAndNormalizes) {
  const Parsed cases[] = {
      // Opaque paths: scheme lower-cased, the rest kept.
      {"MAILTO:x", "mailto", "mailto:x", opaque},
      {"mailto:a@b.c?subject=Bonjour à tous", "mailto", "mailto:a@b.c?subject=Bonjour%20%C3%A0%20tous", opaque},
      {"tel:", "tel", "tel:", opaque},
      {"Tel:+33 0 00 00 00 00", "tel", "tel:+33 0 00 00 00 00", opaque},
      {"telx:1", "telx", "telx:1", opaque},
      {"about:blank", "about", "about:blank", opaque},
      {"javascript:alert(1)", "javascript", "javascript:alert(1)", opaque},
      {"data:text/html,<b>é</b>", "data", "data:text/html,<b>%C3%A9</b>", opaque},
      {"blob:https://example.com/1234", "blob", "blob:https://example.com/1234", opaque},
      {"data:space ?query", "data", "data:space%20?query", opaque},
      {"sc:\\../", "sc", "sc:\\../", opaque},
      {"a+b-c.d9:x", "a+b-c.d9", "a+b-c.d9:x", opaque},

      // Trimming, and tab/newline removal anywhere.
      {" \t https://EXAMPLE.com:443/a/./b/../c?q#f ", "https", "https://example.com/a/c?q#f", Segments{{"a", "c"}}},
      {"\x01ht\ntp://ex\tample.com/a\r\x1f", "http", "http://example.com/a", Segments{{"a"}}},

      // Special schemes: slashes, backslashes, default ports, credentials.
      {"http://example.com", "http", "http://example.com/", Segments{{""}}},
      {"http:example.com/x", "http", "http://example.com/x", Segments{{"x"}}},
      {"https:\\\\\\example.com\\a\\b", "https", "https://example.com/a/b", Segments{{"a", "b"}}},
      {"HTTP://User:Pa ss@EXAMPLE.com:80/", "http", "http://User:Pa%20ss@example.com/", Segments{{""}}},
      {"http://:secret@h/", "http", "http://:secret@h/", Segments{{""}}},
      {"http://a@b@h/", "http", "http://a%40b@h/", Segments{{""}}},
      {"http://:@h/", "http", "http://h/", Segments{{""}}},
      {"http://h:0080/", "http", "http://h/", Segments{{""}}},
      {"http://h:/", "http", "http://h/", Segments{{""}}},
      {"https://h:80/", "https", "https://h:80/", Segments{{""}}},
      {"ws://h:80", "ws", "ws://h/", Segments{{""}}},
      {"wss://h:443/x", "wss", "wss://h/x", Segments{{"x"}}},
      {"ftp://h:21/x", "ftp", "ftp://h/x", Segments{{"x"}}},
      {"http://h?q", "http", "http://h/?q", Segments{{""}}},
      {"http://%45xample.com/", "http", "http://example.com/", Segments{{""}}},

      // Hosts that are addresses.
      {"http://0x7f.1/", "http", "http://127.0.0.1/", Segments{{""}}},
      {"http://192.168.257/", "http", "http://192.168.1.1/", Segments{{""}}},
      {"http://0300.0250.0.1/", "http", "http://192.168.0.1/", Segments{{""}}},
      {"http://1.2.3.4./", "http", "http://1.2.3.4/", Segments{{""}}},
      {"http://[0:0:0:0:0:0:0:1]:8080/", "http", "http://[::1]:8080/", Segments{{""}}},
      {"http://[1:0::]/", "http", "http://[1::]/", Segments{{""}}},
      {"http://[::FFFF:192.168.0.1]/", "http", "http://[::ffff:c0a8:1]/", Segments{{""}}},
      {"http://[1:0:0:2:0:0:0:3]/", "http", "http://[1:0:0:2::3]/", Segments{{""}}},

      // Dot segments, including their percent-encoded forms.
      {"https://x/a/..", "https", "https://x/", Segments{{""}}},
      {"https://x/a/../../b/.", "https", "https://x/b/", Segments{{"b", ""}}},
      {"https://x/%2e%2E/a/.%2e/b/%2E", "https", "https://x/b/", Segments{{"b", ""}}},
      {"https://x/a//b", "https", "https://x/a//b", Segments{{"a", "", "b"}}},
      {"https://x/a/b?c/d#e/f", "https", "https://x/a/b?c/d#e/f", Segments{{"a", "b"}}},

      // Encode sets of path, query (special and not) and fragment.
      {"https://x/a b/c\"d<e>{f}^`é?q 'r\"<#f `g<\"", "https",
       "https://x/a%20b/c%22d%3Ce%3E%7Bf%7D%5E%60%C3%A9?q%20%27r%22%3C#f%20%60g%3C%22",
       Segments{{"a%20b", "c%22d%3Ce%3E%7Bf%7D%5E%60%C3%A9"}}},
      {"sc:/p?a'b#c", "sc", "sc:/p?a'b#c", Segments{{"p"}}},
      {"https://x/%zz%41", "https", "https://x/%zz%41", Segments{{"%zz%41"}}},

      // Other schemes with an authority or a hierarchical path.
      {"sc://EXAMPLE.com/a", "sc", "sc://EXAMPLE.com/a", Segments{{"a"}}},
      {"sc://h", "sc", "sc://h", Segments{std::vector<std::string>{}}},
      {"sc://", "sc", "sc://", Segments{std::vector<std::string>{}}},
      {"sc:///x", "sc", "sc:///x", Segments{{"x"}}},
      {"sc://h:0099?q", "sc", "sc://h:99?q", Segments{std::vector<std::string>{}}},
      {"sc://%C3%A9/", "sc", "sc://%C3%A9/", Segments{{""}}},
      {"sc:/a/../b", "sc", "sc:/b", Segments{{"b"}}},
      {"sc:/.//p", "sc", "sc:/.//p", Segments{{"", "p"}}},
      {"sc:\\a", "sc", "sc:\\a", opaque},

      // file: hosts and drive letters.
      {"file:", "file", "file:///", Segments{{""}}},
      {"file:x", "file", "file:///x", Segments{{"x"}}},
      {"FILE://Host/x", "file", "file://host/x", Segments{{"x"}}},
      {"file://LOCALHOST/x", "file", "file:///x", Segments{{"x"}}},
      {"file:///C|/a/../..", "file", "file:///C:/", Segments{{"C:", ""}}},
      {"file://C:/x", "file", "file:///C:/x", Segments{{"C:", "x"}}},
      {"file:\\\\h\\x", "file", "file://h/x", Segments{{"x"}}},
  };
  for (const auto& c : cases) {
    auto url = cadre::parse_url(c.input);
    if (!url) {
      ADD_FAILURE() << "did not parse: " << c.input;
      continue;
    }
    EXPECT_EQ(url->scheme, c.scheme) << c.input;
    EXPECT_EQ(url->serialization, c.serialization) << c.input;
    EXPECT_EQ(url->path_segments, c.segments) << c.input;
  }
}

TEST(ParseUrl, RejectsWhatDoesNotParse) {
  const char* const cases[] = {
      "", " \t\n", "x", "mailto", "/relative", "//host/x", "?q", "#f", ":x",
      "1http://x", "ht tp://x", "ht_tp://x", "é:x",
      // Special schemes need a host.
      "http:", "http://", "https:///", "http://?q", "http://user@/", "http://:80/",
      // Ports.
      "http://h:65536/", "http://h:8a/", "http://h:-1/", "sc://:80/",
      // Forbidden host characters.
      "http://exa mple.com/", "http://a<b/", "http://a%25b/", "http://a%20b/", "http://a^b/", "sc://a b/",
      "sc://a|b/",
      // Addresses.
      "http://1.2.3.4.5/", "http://192.168.0.257/", "http://0x100000000/", "http://256.1.1.1/", "http://1.09/",
      "http://[::1/", "http://[1:2:3]/", "http://[1::2::3]/", "http://[::1.2.3]/", "http://[::01.2.3.4]/",
      "http://[1:2:3:4:5:6:7:8:9]/", "http://[:1]/",
      // file: takes neither credentials nor a port.
      "file://user@host/", "file://host:80/",
  };
  for (const char* input : cases) {
    auto url = cadre::parse_url(input);
    EXPECT_FALSE(url) << input << " -> " << (url ? url->serialization : "");
  }
}

}  // namespace
