/*
 * Fills one cadre::WindowQuestions with fixed UTF-8 text and returns it by value; setup_hook
 * passes it to the window builder before build().
 */
#pragma once
// What the main window asks its user, in French.
#include "cadre/questions.hpp"

namespace ourdin {

inline cadre::WindowQuestions window_questions() {
  cadre::WindowQuestions questions;
  // The fields are positional: the text, then the label that stays or waits, then the one that
  // goes ahead. Swapping the two labels would still compile. The literal is split after \xA9
  // because a hex escape takes every hex digit that follows: joined to "es", it would swallow the
  // "e".
  questions.leave_page = {
      "Quitter Ourdin ? Les modifications que vous n'avez pas enregistr\xC3\xA9"
      "es seront perdues.",
      "Rester", "Quitter"};
  questions.leave_page_for_another = {
      "Quitter cette page ? Les modifications que vous n'avez pas enregistr\xC3\xA9"
      "es seront perdues.",
      "Rester", "Quitter"};
  questions.download_running = {"Un t\xC3\xA9l\xC3\xA9" "chargement est en cours\xE2\x80\xA6", "Attendre", "Quitter"};
  questions.page_unresponsive = {"La page ne r\xC3\xA9pond pas.", "Attendre", "Recharger"};
  questions.session_end_blocked = "Des modifications ou un t\xC3\xA9l\xC3\xA9" "chargement en cours seraient perdus.";
  questions.web_view_failed =
      "Ourdin ne peut pas afficher sa fen\xC3\xAAtre : le composant WebView2 de Windows ne r\xC3\xA9pond pas. "
      "Red\xC3\xA9marrez l'ordinateur, puis relancez Ourdin.";
  questions.failure_title = "Erreur";
  questions.page_lost_at_session_end =
      "Le composant WebView2 de Windows s'est arr\xC3\xAAt\xC3\xA9 pendant la fermeture de la session : "
      "la page doit \xC3\xAAtre recharg\xC3\xA9" "e. Elle le sera si la session continue.";
  questions.prompt_accept = "OK";
  questions.prompt_cancel = "Annuler";
  return questions;
}

}  // namespace ourdin
