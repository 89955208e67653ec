// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripthost/parameters/ParameterTexts.h"

#include "scripthost/controls/CHtmlMessageBox.h"

namespace scriptel {

namespace {

// The column of a locale: 1 French, 2 Spanish, anything else English.
int column(int32_t locale)
{
    // The result indexes the three-entry text tables below, so it has to stay within 0 to 2:
    // locale 2 gives 2, while 7 and -1 give 0.
    return locale == 1 || locale == 2 ? locale : 0;
}

} // namespace

// The plural flag picks the table and the locale picks the entry, so locale 1 with plural gives
// "Il y a des erreurs".
std::string errorTitle(int32_t locale, bool plural)
{
    static const char* const single[] = {"There is an error", "Il y a une erreur", "Hay un error"};
    static const char* const several[] = {"There are errors", "Il y a des erreurs", "Hay errores"};
    return plural ? several[column(locale)] : single[column(locale)];
}

std::string warningTitle(int32_t locale, bool plural)
{
    static const char* const single[] = {"There is a warning", "Il y a un avertissement", "Hay una advertencia"};
    static const char* const several[] = {"There are warnings", "Il y a des avertissements", "Hay advertencias"};
    return plural ? several[column(locale)] : single[column(locale)];
}

std::string generalSectionName(int32_t locale)
{
    static const char* const names[] = {"General", "Général", "General"};
    return names[column(locale)];
}

std::string errorNotice(int32_t locale)
{
    // No count is passed in, so the plural form stands for one error as well as for several.
    return "<b>" + errorTitle(locale, true) + "</b><br>";
}

std::map<int32_t, std::string> messageBoxCaptions(int32_t locale)
{
    // A negative locale yields an empty map, so a caller that copies the entries over its own
    // captions changes nothing. Unknown positive locales still get the English texts.
    if (locale < 0)
        return {};
    // The texts are indexed by column(), so each row has to list English, French and Spanish in
    // that order.
    struct Row {
        int32_t code;
        const char* text[3];
    };
    // The More button carries code 31 while the details are hidden and 30
    // while they are shown: "More >>" belongs to 31, "<< More" to 30.
    static const Row rows[] = {
        {kButtonOk, {"OK", "OK", "Autorización"}},
        {kButtonCancel, {"Cancel", "Annuler", "Cancelación"}},
        {kButtonAbort, {"Abort", "Arrêt", "Paro"}},
        {kButtonRetry, {"Retry", "Réessayer", "Recomprobación"}},
        {kButtonIgnore, {"Ignore", "Ignorer", "Ignorar"}},
        {kButtonYes, {"Yes", "Oui", "Sí"}},
        {kButtonNo, {"No", "Non", "No"}},
        {kButtonHelp, {"Help", "Aide", "Ayuda"}},
        {kButtonTryAgain, {"Try again", "Essayer encore", "Intentar aún"}},
        {kButtonContinue, {"Continue", "Continuer", "Continúe"}},
        {kButtonSkip, {"Skip", "Sauter", "Salto"}},
        {kButtonSkipAll, {"Skip all", "Sauter tout", "Saltar todo"}},
        {kButtonIgnoreAll, {"Ignore all", "Ignorer tout", "Ignorar todo"}},
        {kButtonYesToAll, {"Yes to all", "Oui pour tous", "Sí para todos"}},
        {kButtonNoToAll, {"No to all", "Non pour tous", "No para todos"}},
        {kButtonReport, {"Report", "Rapport", "Informe"}},
        {kButtonMoreShow, {"More >>", "En detail >>", "Más información >>"}},
        {kButtonMoreHide, {"<< More", "<< En detail", "<< Más información"}},
        {kTextDoNotShowAgain, {"Do not show again", "Ne plus afficher ce message", "No muestre otra vez"}},
    };
    std::map<int32_t, std::string> captions;
    // Each caption is filed under its button code, the key by which translateCaptions overwrites
    // the captions of a box. A second row with the same code would replace the first.
    for (const Row& row : rows)
        captions[row.code] = row.text[column(locale)];
    return captions;
}

} // namespace scriptel
