#pragma once
// The main window's own words, in French, and the launcher's colours for
// the page it shows when the application keeps failing.
#include "cadre/download_notices.hpp"
#include "cadre/window.hpp"
#include "config.hpp"

namespace ourdin {

inline cadre::StoppedPage stopped_page() {
  cadre::StoppedPage page;
  page.language = "fr";
  page.title = "La page a cess\xC3\xA9 de fonctionner";
  page.message = "Elle s'est arr\xC3\xAAt\xC3\xA9\x65 plusieurs fois de suite. Vous pouvez relancer l'application.";
  page.restart = "Recharger";
  page.background = launcher_background;
  page.text = {0xf2, 0xf2, 0xf3};
  page.accent = {0x26, 0x7a, 0xb2};
  return page;
}

inline cadre::DownloadNoticeTexts download_notice_texts() {
  return {"T\xC3\xA9l\xC3\xA9\x63hargement termin\xC3\xA9", "\xC3\x89\x63hec du t\xC3\xA9l\xC3\xA9\x63hargement",
          "{count} t\xC3\xA9l\xC3\xA9\x63hargements termin\xC3\xA9s",
          "{count} t\xC3\xA9l\xC3\xA9\x63hargements ont \xC3\xA9\x63hou\xC3\xA9", "Afficher dans le dossier"};
}

}  // namespace ourdin
