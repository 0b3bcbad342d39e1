#pragma once
// For readers that open their files by name (the table engines): each input
// is written to a file of this process in /tmp with the reader's extension.

#include "platform/files/FileStream.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unistd.h>

inline std::string FuzzInputFileName(const std::string& extension)
{
    return "/tmp/vorlan-fuzz-" + std::to_string(getpid()) + extension;
}

inline void WriteFuzzInputFile(const std::string& name, const uint8_t* data, size_t size)
{
    FileStream file(name, FileMode::Create);
    file.WriteBuffer(data, size);
}
