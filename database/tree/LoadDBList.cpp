/*
 * Supplies a LoadDBList that ignores its argument and changes nothing.
 */
#include "database/tree/LoadDBList.h"

void LoadDBList(const std::string&) {}
