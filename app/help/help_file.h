// Where the help file of the user's language lies.
#pragma once

#include <string>

// The program's data folder (<prefix>/share/scandesk), then "ScandeskQX770k"
// and the language's letter and ".hlp". Whether the file exists is the
// viewer's to find out.
std::string HelpFilePath();
