#pragma once
// Error classes of the platform layer. Messages are UTF-8 and Russian, as
// the user sees them; the system's own exception classes derive from
// Exception so that a command can catch one base and show the text.

#include <cstdint>
#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

// A read from a stream delivered fewer bytes than asked for (truncated or
// damaged file). Carries the stream's name and the offset of the read.
class EReadError : public Exception {
public:
    EReadError(const std::string& streamName, int64_t offset, size_t wanted, size_t got);
    EReadError(const std::string& message) : Exception(message) {}
    const std::string& StreamName() const { return FStreamName; }
    int64_t Offset() const { return FOffset; }

private:
    std::string FStreamName;
    int64_t FOffset = -1;
};

// A write was refused or came short (full disk, read-only file).
class EWriteError : public Exception {
public:
    explicit EWriteError(const std::string& streamName);
    const std::string& StreamName() const { return FStreamName; }

private:
    std::string FStreamName;
};

// A file could not be opened or created.
class EFOpenError : public Exception {
public:
    EFOpenError(const std::string& fileName, const std::string& reason);
    const std::string& FileName() const { return FFileName; }

private:
    std::string FFileName;
};

// A text could not be converted to a number or a date.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A list was used with a wrong index, order or duplicate.
class EStringListError : public Exception {
public:
    using Exception::Exception;
};

// Input/output failure other than opening (used where callers expect the
// platform's I/O error, for instance reading a text file).
class EInOutError : public Exception {
public:
    using Exception::Exception;
};

// A value does not fit the integer it is converted to, or a division by zero.
class ERangeError : public Exception {
public:
    using Exception::Exception;
};

// A fixed-size block was written past its declared size: the declared size of
// the record is wrong. This is a programming error, raised instead of
// overrunning memory.
class EBlockOverflow : public Exception {
public:
    using Exception::Exception;
};

// A picture file of a kind no picture loader knows, by its extension (given
// with the dot, as the file name has it).
class EInvalidGraphic : public Exception {
public:
    explicit EInvalidGraphic(const std::string& extension)
        : Exception("Неизвестное расширение файла изображения (" + extension + ")")
    {
    }
};
