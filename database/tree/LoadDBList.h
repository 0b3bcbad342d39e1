#pragma once
// The global older database list of the run (TDBList.h).

#include <string>

// Replaces the global older list: the present one is saved to its file
// (when its name is not blank) and freed; then a new list is read from
// fileName when that file exists, else it only takes the name, so the end of
// the run writes an empty list there. A file that cannot be read (another
// list code: EListStreamLoad "Несовпадение кода списка при чтении"; a
// damaged list: the stream's read error) raises, and no list is left bound
// to it: the end of the run writes nothing over it.
void LoadDBList(const std::string& fileName);
// The end of the run: saves the list to its file when it has a name that is
// not blank (the file is written anew), then frees it. Nothing without a
// list. A failed save still frees the list and passes the error on.
void SaveDBListAtExit();
