#pragma once
// The database form manager: made once by the main window at start-up and
// kept to the end of the program; it has no file of its own. An empty
// object until the data forms are built.

class TDBFormManager {
public:
    TDBFormManager() = default;
};
