// The operating-system calls of the library's Windows shell, one place for
// every file and heap call: the services its contexts' streams use (Windows
// files, the process heap that memory output is handed out in).
#pragma once

#include "stream.h"

const JbigStreamServices* jbigWindowsStreamServices();
