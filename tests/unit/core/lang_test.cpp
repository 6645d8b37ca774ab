// CLang: the two text tables and the exact-match language choice.
#include "core/CLang.h"

#include "core/CMain.h"
#include "support/HeadlessTest.h"

#include <vector>

namespace {

// Checks the language tables by taking all 29 texts as one list and comparing it with a complete
// expected list for each language. The texts are static and are overwritten by each language
// choice, so the list is built anew, as copies, for each comparison. The comparison goes by
// position: the three lists must keep the same order, and a text added to one needs its
// counterpart in the others. The tests cover the state before any choice, switching in both
// directions, and names that are not recognised.
std::vector<std::string> allTexts() {
    return {CLang::TEXT_CUR_LANGUAGE,
            CLang::TEXT_WARNING,
            CLang::TEXT_OPTIONS,
            CLang::TEXT_MSG_EXIT_FROM_APP,
            CLang::TEXT_MSG_BACK_HOME,
            CLang::TEXT_BACK_TO_HOME,
            CLang::TEXT_CREDITS,
            CLang::TEXT_REMOVE_ALL_FAVOURITES_SAFE,
            CLang::TEXT_REMOVE_ALL_FAVOURITES,
            CLang::TEXT_AUDIO,
            CLang::TEXT_FAVOURITE,
            CLang::TEXT_NOT_FAVOURITE,
            CLang::TEXT_ON,
            CLang::TEXT_OFF,
            CLang::TEXT_LOADING,
            CLang::TEXT_NO_CONNECTION,
            CLang::TEXT_PAGE_STOPPED,
            CLang::FACEBOOK_TEXT_MYHIGHSCORE,
            CLang::FACEBOOK_TEXT_THINKYOU,
            CLang::FACEBOOK_TEXT_SCORE,
            CLang::FACEBOOK_TEXT_COMEPLAY,
            CLang::TEXT_CONFIGMENU_LOGIN,
            CLang::TEXT_CONFIGMENU_FACEBOOK,
            CLang::TEXT_CONFIGMENU_LOG_TO_ACHIEVE,
            CLang::TEXT_CONFIGMENU_LOG_TO_LEADER,
            CLang::TEXT_CONFIGMENU_LOGIN_CONNECTED,
            CLang::TEXT_CONFIGMENU_FACEBOOK_CONNECTED,
            CLang::TEXT_CONFIGMENU_ACHIEVEMENTS,
            CLang::TEXT_CONFIGMENU_LEADERBOARD};
}

// The English texts in the order of allTexts(). The match is exact, so the space that ends "Think
// you can beat my " and the one that begins " points?" are part of the expected value.
const std::vector<std::string> ENGLISH = {"English",
                                          "WARNING",
                                          "OPTIONS",
                                          "DO YOU REALLY WANT TO LEAVE THE APP?",
                                          "BACK TO THE HOME PAGE?",
                                          "BACK TO HOME...",
                                          "Credits",
                                          "DO YOU REALLY WANT TO REMOVE ALL THE GAMES FROM THE FAVOURITE LIST?",
                                          "Remove Favourites",
                                          "Audio",
                                          "Favourite",
                                          "Not Favourite",
                                          "On",
                                          "Off",
                                          "LOADING",
                                          "No internet connection available. Please connect to play!",
                                          "The page stopped working. Press the button to load the home page again.",
                                          "My High Score",
                                          "Think you can beat my ",
                                          " points?",
                                          "Come play this great game!",
                                          "Connect with Google account",
                                          "Connect with Facebook account",
                                          "Login to Google, to get new achievements",
                                          "Login to Google, to see leaderboard",
                                          "Connected with Google as ",
                                          "Connected with Facebook as ",
                                          "Achievements",
                                          "Leaderboard"};

// The Italian texts in the same order. "Audio", "On" and "Off" read the same in both languages, so
// those three positions cannot reveal a switch that did not happen; the other texts differ.
const std::vector<std::string> ITALIAN = {
    "Italiano",
    "ATTENZIONE",
    "OPZIONI",
    "SEI SICURO DI VOLER USCIRE DALL'APP?",
    "RITORNARE ALLA HOME PAGE?",
    "RITORNO ALLA HOME...",
    "Crediti",
    "VUOI DAVVERO RIMUOVERE TUTTI I GIOCHI DAI PREFERITI?",
    "Elimina Preferiti",
    "Audio",
    "Preferito",
    "Non Preferito",
    "On",
    "Off",
    "CARICAMENTO",
    "Nessuna connessione internet presente. Per giocare, connettiti ad internet!",
    "La pagina ha smesso di funzionare. Premi il pulsante per ricaricare la home page.",
    "Il mio punteggio",
    "Pensi di poter battere i miei ",
    " punti?",
    "Prova questo fantastico gioco!",
    "Connettiti col tuo account Google",
    "Connettiti col tuo account Facebook",
    "Loggati su Google, per ricevere nuovi achievement",
    "Loggati su Google, per visionare la classifica",
    "Connesso a Google come ",
    "Connesso a Facebook come ",
    "Achievement",
    "Classifica"};

}  // namespace

// The first test expects empty texts, so a language chosen by an earlier test in the same process
// must not survive into a new one.
class CLangTest : public CHeadlessTest {};

TEST_F(CLangTest, TextsAreEmptyUntilTheFirstChoiceAndLanguagesAreInOrder) {
    // The list is a temporary, but the range loop keeps it alive until the last text was checked.
    for (const std::string& szText : allTexts()) EXPECT_EQ(szText, "");
    // The order counts here, as the vectors are compared element by element.
    EXPECT_EQ(CLang::s_aLanguages, (std::vector<std::string>{"english", "italian"}));
    EXPECT_EQ(CLang::LANGUAGE_0, "english");
    EXPECT_EQ(CLang::LANGUAGE_1, "italian");
}

// Going back to English is a check of its own: a text that the English choice failed to assign
// would still hold its Italian value.
TEST_F(CLangTest, EachLanguageFillsItsExactTextsAndSwitchingBackRestoresEnglish) {
    CLang::setLanguage("english");
    EXPECT_EQ(allTexts(), ENGLISH);
    CLang::setLanguage("italian");
    EXPECT_EQ(CMain::s_szLang, "italian");
    EXPECT_EQ(allTexts(), ITALIAN);
    CLang::setLanguage("english");
    EXPECT_EQ(CMain::s_szLang, "english");
    EXPECT_EQ(allTexts(), ENGLISH);
}

TEST_F(CLangTest, OnlyTheExactNamesAreRecognised) {
    // Covers a different case, a trailing space, an unknown language, an empty name and a mere
    // prefix: names are neither trimmed nor folded to one case.
    for (const char* szName : {"Italian", "ITALIAN", "italian ", "german", "", "it"}) {
        // Starts each round from Italian, so that English afterwards proves a real fallback and
        // not a leftover of the round before.
        CLang::setLanguage("italian");
        CLang::setLanguage(szName);
        // The stored language is the one fallen back to, not the name that was passed in.
        EXPECT_EQ(CMain::s_szLang, "english") << szName;
        // One text is enough to tell the tables apart: Italian would read "OPZIONI".
        EXPECT_EQ(CLang::TEXT_OPTIONS, "OPTIONS") << szName;
    }
}
