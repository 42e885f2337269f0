// The checks of a name chosen in the save dialogs (Save As and the batch's
// file settings), made before the dialog closes with OK.
#pragma once

#include <afx/cstring.h>
#include <win/base_types.h>

// Checks the name as typed and the full path it gives, in this order: a
// forbidden character (a separator, a colon or any other), 60 characters or
// more, a folder that does not exist, a path of more than 200 characters.
// The first that fails shows its message and gives TRUE (refused); FALSE when
// all pass.
BOOL RefuseSaveName(const CString& typed_name, const CString& path);
