/*
 * Holds the shell's texts and switches them between English and Italian. One table ties each text
 * field to its two wordings, and both the filling in setLanguage and the reset of the statics walk
 * that table, so a field is handled only if it has a row. setLanguage also settles which language
 * name is valid and stores it in CMain::s_szLang, so the stored name and the texts always change
 * together.
 */
#include "core/CLang.h"

#include "core/CMain.h"
#include "platform/Statics.h"

#include <array>
#include <cstddef>

// Literals, not LANGUAGE_0/1: no dependence on initialisation order across files.
const std::vector<std::string> CLang::s_aLanguages = {"english", "italian"};

// A new text needs its declaration, a definition here and a row in textTable(). Without the row it
// would compile but stay empty in both languages.
std::string CLang::TEXT_CUR_LANGUAGE;
std::string CLang::TEXT_WARNING;
std::string CLang::TEXT_OPTIONS;
std::string CLang::TEXT_MSG_EXIT_FROM_APP;
std::string CLang::TEXT_MSG_BACK_HOME;
std::string CLang::TEXT_BACK_TO_HOME;
std::string CLang::TEXT_CREDITS;
std::string CLang::TEXT_REMOVE_ALL_FAVOURITES_SAFE;
std::string CLang::TEXT_REMOVE_ALL_FAVOURITES;
std::string CLang::TEXT_AUDIO;
std::string CLang::TEXT_FAVOURITE;
std::string CLang::TEXT_NOT_FAVOURITE;
std::string CLang::TEXT_ON;
std::string CLang::TEXT_OFF;
std::string CLang::TEXT_LOADING;
std::string CLang::TEXT_NO_CONNECTION;
std::string CLang::TEXT_PAGE_STOPPED;
std::string CLang::FACEBOOK_TEXT_MYHIGHSCORE;
// This text ends in a blank and FACEBOOK_TEXT_SCORE begins with one, so a value of 40 between them
// reads "Think you can beat my 40 points?".
std::string CLang::FACEBOOK_TEXT_THINKYOU;
std::string CLang::FACEBOOK_TEXT_SCORE;
std::string CLang::FACEBOOK_TEXT_COMEPLAY;
std::string CLang::TEXT_CONFIGMENU_LOGIN;
std::string CLang::TEXT_CONFIGMENU_FACEBOOK;
std::string CLang::TEXT_CONFIGMENU_LOG_TO_ACHIEVE;
std::string CLang::TEXT_CONFIGMENU_LOG_TO_LEADER;
std::string CLang::TEXT_CONFIGMENU_LOGIN_CONNECTED;
std::string CLang::TEXT_CONFIGMENU_FACEBOOK_CONNECTED;
std::string CLang::TEXT_CONFIGMENU_ACHIEVEMENTS;
std::string CLang::TEXT_CONFIGMENU_LEADERBOARD;

namespace {

// One row per field: where it lives, its English and its Italian text. Texts
// are exact, blanks included (several end in one on purpose: a value follows).
struct CTextRow {
    // Points at a static member of CLang and owns nothing. It must not be null, since both loops
    // over the table dereference it unchecked.
    std::string* pField;
    const char* szEnglish;
    const char* szItalian;
};

// The row count is part of the type and has to follow the rows. Too many rows do not compile, but
// too few leave the last entries with a null pField, which the loops would then dereference.
const std::array<CTextRow, 29>& textTable() {
    // Built on the first call and constant afterwards. Only the addresses of the fields are
    // stored; their contents change through the pointers.
    static const std::array<CTextRow, 29> s_aRows = {{
        {&CLang::TEXT_CUR_LANGUAGE, "English", "Italiano"},
        {&CLang::TEXT_WARNING, "WARNING", "ATTENZIONE"},
        {&CLang::TEXT_OPTIONS, "OPTIONS", "OPZIONI"},
        {&CLang::TEXT_MSG_EXIT_FROM_APP, "DO YOU REALLY WANT TO LEAVE THE APP?",
         "SEI SICURO DI VOLER USCIRE DALL'APP?"},
        {&CLang::TEXT_MSG_BACK_HOME, "BACK TO THE HOME PAGE?", "RITORNARE ALLA HOME PAGE?"},
        {&CLang::TEXT_BACK_TO_HOME, "BACK TO HOME...", "RITORNO ALLA HOME..."},
        {&CLang::TEXT_CREDITS, "Credits", "Crediti"},
        {&CLang::TEXT_REMOVE_ALL_FAVOURITES_SAFE, "DO YOU REALLY WANT TO REMOVE ALL THE GAMES FROM THE FAVOURITE LIST?",
         "VUOI DAVVERO RIMUOVERE TUTTI I GIOCHI DAI PREFERITI?"},
        {&CLang::TEXT_REMOVE_ALL_FAVOURITES, "Remove Favourites", "Elimina Preferiti"},
        {&CLang::TEXT_AUDIO, "Audio", "Audio"},
        {&CLang::TEXT_FAVOURITE, "Favourite", "Preferito"},
        {&CLang::TEXT_NOT_FAVOURITE, "Not Favourite", "Non Preferito"},
        {&CLang::TEXT_ON, "On", "On"},
        {&CLang::TEXT_OFF, "Off", "Off"},
        {&CLang::TEXT_LOADING, "LOADING", "CARICAMENTO"},
        {&CLang::TEXT_NO_CONNECTION, "No internet connection available. Please connect to play!",
         "Nessuna connessione internet presente. Per giocare, connettiti ad internet!"},
        {&CLang::TEXT_PAGE_STOPPED, "The page stopped working. Press the button to load the home page again.",
         "La pagina ha smesso di funzionare. Premi il pulsante per ricaricare la home page."},
        {&CLang::FACEBOOK_TEXT_MYHIGHSCORE, "My High Score", "Il mio punteggio"},
        {&CLang::FACEBOOK_TEXT_THINKYOU, "Think you can beat my ", "Pensi di poter battere i miei "},
        {&CLang::FACEBOOK_TEXT_SCORE, " points?", " punti?"},
        {&CLang::FACEBOOK_TEXT_COMEPLAY, "Come play this great game!", "Prova questo fantastico gioco!"},
        {&CLang::TEXT_CONFIGMENU_LOGIN, "Connect with Google account", "Connettiti col tuo account Google"},
        {&CLang::TEXT_CONFIGMENU_FACEBOOK, "Connect with Facebook account", "Connettiti col tuo account Facebook"},
        {&CLang::TEXT_CONFIGMENU_LOG_TO_ACHIEVE, "Login to Google, to get new achievements",
         "Loggati su Google, per ricevere nuovi achievement"},
        {&CLang::TEXT_CONFIGMENU_LOG_TO_LEADER, "Login to Google, to see leaderboard",
         "Loggati su Google, per visionare la classifica"},
        {&CLang::TEXT_CONFIGMENU_LOGIN_CONNECTED, "Connected with Google as ", "Connesso a Google come "},
        {&CLang::TEXT_CONFIGMENU_FACEBOOK_CONNECTED, "Connected with Facebook as ", "Connesso a Facebook come "},
        {&CLang::TEXT_CONFIGMENU_ACHIEVEMENTS, "Achievements", "Achievement"},
        {&CLang::TEXT_CONFIGMENU_LEADERBOARD, "Leaderboard", "Classifica"},
    }};
    return s_aRows;
}

// Returns the fields to their state before the first setLanguage call: all empty.
ZUNA_RESET_STATICS([] {
    for (const CTextRow& oRow : textTable()) oRow.pField->clear();
});

}  // namespace

void CLang::setLanguage(const std::string& szName) {
    // Starts from the first supported language, so a name that matches nothing in the loop falls
    // back to it. "italian" is kept, while "Italian" or an empty name gives "english".
    std::string szResult = s_aLanguages.front();
    for (const std::string& szLanguage : s_aLanguages)
        if (szName == szLanguage) szResult = szName;

    // szName may be a reference to this very string, as in the controller's first start. The
    // result is a separate copy and szName is not read after this point.
    CMain::s_szLang = szResult;

    // The table has just two wordings, so whatever is not Italian gets the English one. A third
    // language needs a column and a choice here as well as an entry in s_aLanguages.
    const bool bItalian = szResult == LANGUAGE_1;
    for (const CTextRow& oRow : textTable()) *oRow.pField = bItalian ? oRow.szItalian : oRow.szEnglish;
}
