// The error box with context: a text (a file name, a folder) above a
// numbered language text.
#pragma once

#include <afx/cstring.h>

// Shows the context, a line feed and language text `text_number` in a message
// box with an OK button, captioned with the application name. Returns 1.
int ShowErrorMessage(CString context, int text_number);
