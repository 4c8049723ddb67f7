/*
 * Renders the About screen from fixed application info and the issuer identity: title and public
 * version, the purpose text, and an issuer card with slogan, signatory and contact. It keeps no
 * state and handles no messages, so the output depends only on those fixed values.
 */
#include "app/help/help_screen.h"

#include "app/training/title_view.h"
#include "core/app_info.h"

namespace kaldeo::help {

using ui::Html;

void viewAboutScreen(Html& html) {
    const IssuerIdentity& issuer = issuerIdentity();
    const std::string version(app_info::version);
    const auto section = html.scope("section", {{"class", "ecran ecran-apropos"}, ui::testId("ecran-apropos"), {"aria-labelledby", "titre-ecran"}});
    html.open("div", {{"class", "carte carte-apropos"}});
    html.open("div", {{"class", "apropos-entete"}});
    // The application icon has an empty alt, so assistive tools skip it as decorative; the issuer
    // logo below is embedded from its SVG text as a data URL.
    html.single("img", {{"class", "apropos-icone"}, {"src", "/medias/logos/icone-kaldeo.svg"}, {"alt", ""}, {"width", "58"}, {"height", "58"}});
    html.open("span", {{"class", "apropos-logo"}});
    html.single("img", {{"src", svgDataUrl(issuer.logoSvg)}, {"alt", "Logo de l'éditeur KALDEO"}});
    html.close("span");
    html.open("div", {{"class", "apropos-titres"}});
    html.element("h2", {{"id", "titre-ecran"}, {"class", "ecran-titre"}}, "À propos — " + std::string(app_info::nom));
    html.element("p", {{"class", "ecran-sous-titre"}}, "Version publique " + version);
    html.close("div");
    html.close("div");
    html.element("p", {{"class", "apropos-finalite"}}, app_info::finalite);
    // The version appears both in the subtitle and in this paragraph, which carries its own test
    // id.
    html.element("p", {{"class", "apropos-version"}, ui::testId("apropos-version")}, "Version publique : " + version);
    html.single("hr", {{"class", "apropos-filet"}});
    html.open("div", {{"class", "carte-editeur"}, ui::testId("carte-editeur")});
    html.element("span", {{"class", "editeur-legende"}}, "Éditeur officiel");
    html.element("em", {{"class", "editeur-slogan"}}, issuer.slogan);
    html.open("div", {{"class", "editeur-signature"}});
    // The signatory block is drawn by the training title view, with the editeur-trait class.
    training::viewIssuerSignatory(html, issuer, "editeur-trait");
    html.close("div");
    html.element("span", {{"class", "editeur-contact"}}, issuer.contact);
    html.close("div");
    html.close("div");
}

}  // namespace kaldeo::help
