// The print-screen reminders of the diagram programs, shown once at every
// start-up before the main menu: each entry is printed as its own line (long
// lines wrap at column 80), then an empty line; Esc ends the program, any
// other key goes on.  The other programs have none.  ("??" and "-" stand
// apart so that no compiler reads them as a trigraph.)
#pragma once

#include <string>
#include <vector>

namespace tessera::reminders {

inline const std::vector<std::string> kEarlyLate = {
    "HAVE YOU LOADED AN EGA PRINT SCREEN ROUTINE? IF NOT, DO SO BEFORE PROCEEDING.   HIT ESC TO RETURN TO DOS OR "
    "ANY KEY TO CONTINUE"};
inline const std::vector<std::string> kRareEarthEga = {
    "HAVE YOU LOADED AN EGA PRINT SCREEN ROUTINE ??" "- IF NOT DO SO BEFORE PROCEEDING. HIT ESC TO RETURN TO DOS OR "
    "ANY KEY TO CONTINUE"};
inline const std::vector<std::string> kRareEarthCga = {
    "HAVE YOU LOADED A CGA PRINT SCREEN ROUTINE ??" "- IF NOT, DO SO BEFORE PROCEEDING. HIT ESC TO RETURN TO DOS OR "
    "ANY KEY TO CONTINUE"};
inline const std::vector<std::string> kRegression = {"HAVE YOU LOADED A CGA OR AN EGA PRINT SCREEN ROUTINE?",
                                                     "IF NOT, DO SO BEFORE PROCEEDING",
                                                     "HIT ESC TO RETURN TO DOS OR ANY KEY TO CONTINUE"};
inline const std::vector<std::string> kSpiderEga = {
    "PROGRAM EXPECTS TIO2, P2O5, AND K2O AS WEIGHT PERCENTS (CONVERTS THEM TO PPM);  EXPECTS ALL OTHER ELEMENTS AS "
    "PPM",
    "",
    "HAVE YOU LOADED EGAEPSON.COM? IF NOT, DO SO BEFORE RUNNING PROGRAM TO ENABLE    PRINT SCREEN.       HIT ESC TO "
    "RETURN TO DOS OR ANY KEY TO CONTINUE"};
inline const std::vector<std::string> kSpiderCga = {
    "PROGRAM EXPECTS TIO2, P2O5, AND K2O AS WEIGHT PERCENTS (CONVERTS THEM TO PPM);  EXPECTS ALL OTHER ELEMENTS AS "
    "PPM",
    "",
    "HAVE YOU LOADED GRAPHICS.COM ? IF NOT, DO SO BEFORE RUNNING PROGRAM TO ENABLE   PRINT SCREEN.      HIT ESC TO "
    "RETURN TO DOS OR ANY KEY TO CONTINUE"};
inline const std::vector<std::string> kProjection = {"HAVE YOU LOADED A CGA PRINT SCREEN ROUTINE?",
                                                     "IF NOT, DO SO BEFORE PROCEEDING",
                                                     "HIT Esc TO RETURN TO DOS OR ANY KEY TO CONTINUE"};

}  // namespace tessera::reminders
