// What a batch to files takes from the driver's image kind and from the name
// the user typed: the settings of the kind, the file type and the name's
// prefix and extension.
#pragma once

#include <afx/cstring.h>

// The kind of image a batch delivers, from the product of the driver's
// samples-per-pixel and bits-per-sample values: 1 bi-level, 24 colour,
// anything else grey.
enum class BatchKind { Bilevel, Grey, Colour };
BatchKind BatchKindOf(int samples, int bits);
// "B_", "G_" or "C_": the start of the kind's "_FILTER" and "_MULTIPAGE" keys.
const char* BatchKindPrefix(BatchKind kind);

// The file type a "_FILTER" text stands for: 1 TIFF, 2 JPEG, 3 BMP; anything
// outside 1..3 reads as 1.
int BatchFilterFromSetting(const char* text);
// The multi-page state a "_MULTIPAGE" text stands for: below 0 reads as 0,
// above 1 as 1.
int BatchMultiPageFromSetting(const char* text);
// The extension of filter index 1, 2 or 3 ("tif", "jpg", "bmp"); "" otherwise.
const char* BatchFilterExtension(int filter_index);

// The output prefix and extension from the typed file name (with its
// extension) and the typed extension: a typed extension equal to the chosen
// type's (ignoring case) is cut off the name; any other stays part of the
// prefix. The extension is always the chosen type's.
void BatchNameParts(const char* file_name, const char* typed_extension, int filter_index, CString* prefix,
                    CString* extension);
