// POSITION: an opaque place in one of the framework's lists (the views of a
// document, the templates of the application, the paths of a file dialog).
#pragma once

struct AfxPositionTag;
using POSITION = AfxPositionTag*;
