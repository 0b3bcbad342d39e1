/*
 * Defines LoadDBList with an empty body, so a call loads nothing.
 */
#include "database/LoadDBList.h"

void LoadDBList(const std::string&) {}
