// The message box with the system's text for the last error.
#pragma once

// Shows the text of GetLastError (at most text_size - 1 characters) in a box
// owned by the main window, captioned with the product title: 1 when shown,
// 0 when the last error is 0.
int ShowLastError(int text_size = 128);
