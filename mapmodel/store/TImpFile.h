#pragma once
// The exchange text file of store objects: one object after another, each a
// run of lines that begin with a numeric group code ("255" starts an object,
// "0" ends it). Lines are CP1251 text ended by CR LF; coordinates are map
// units with two decimals (X north, then Y east) and become hundredths of
// the map unit inside the objects. The reader also takes an older variant
// ("254") that carries outlines in hundredths.
//
// A file written by WriteObject reads back with ReadObject to the same
// objects, but for the note angle, which is written with two decimals.

#include <cstdint>
#include <memory>
#include <string>

class Stream;
class TAMObject;

// Open modes of TImpFile::Open.
enum : int { IMP_READ = 0, IMP_WRITE = 1, IMP_APPEND = 2 };

class TImpFile {
public:
    TImpFile();
    // Closes an open file (a file being written is kept).
    ~TImpFile();
    TImpFile(const TImpFile&) = delete;
    TImpFile& operator=(const TImpFile&) = delete;

    // Closes an open file first. Read and append need an existing file
    // (EImpFile "Файл <name> не найден!"); write creates or replaces it,
    // the old file staying untouched until Close. Other modes leave the
    // file closed. The group count starts again at 0.
    void Open(const std::string& name, int mode);
    // Reads from a stream the caller hands over (memory, tests); `name` is
    // used in messages. Rewind starts the stream again from its start.
    void OpenStream(std::unique_ptr<Stream> stream, const std::string& name);
    // Finishes an open file; a written file replaces the old one here.
    void Close();
    // Drops a file being written in mode 1 and leaves the old one as it
    // was (an export that failed); other modes just close.
    void Discard();
    bool IsOpen() const { return FStream != nullptr; }
    int Mode() const { return FMode; }
    const std::string& FileName() const { return FFileName; }
    // Groups and comment lines read since the file was opened or rewound.
    int Count() const { return FCount; }

    // Position and size in units of 128 bytes; -1 when closed. The
    // position of a file being read counts the bytes taken from it.
    int64_t GetPosition() const;
    int64_t GetSize() const;
    // Reads the file again from its start (a file being written is
    // finished and reopened for reading); count 0.
    void Rewind();

    // The next object, owned by the caller, or none at the end of the file
    // (blank and comment lines after the last object included). Raises
    // EImpFile on a structure fault, a file that ends inside an object, a
    // malformed number or a coordinate that does not fit 32-bit hundredths.
    std::unique_ptr<TAMObject> ReadObject();
    // Variant 1 writes the object; any other variant writes nothing. Point
    // objects are never written.
    void WriteObject(const TAMObject& object, int variant);

private:
    struct Group;

    void Reset();
    // Bytes of the file being read, buffered.
    int PeekByte();
    int GetByte();
    bool FillBuffer();
    void SkipBlanks(bool lineBreaks);
    void SkipLine();
    std::string ReadToken();
    bool AtEnd();

    int32_t ReadIntValue();
    double ReadRealValue();
    std::string ReadTextValue();
    // One group: code and values. At the end of the file the code reads as
    // 999 and `AtEof` is set.
    void ReadGroup(Group& group);
    // ReadGroup inside an object: the end of the file is a fault.
    void ReadObjectGroup(Group& group);
    int32_t Hundredths(double value, double scale) const;
    [[noreturn]] void Fail(int code) const;

    void ReadCurrentVariant(TAMObject& object);
    void ReadOlderVariant(TAMObject& object);

    void Put(const std::string& line);
    void Flush();

    std::unique_ptr<Stream> FStream;
    int FMode = -1;
    std::string FFileName;
    int FCount = 0;
    // Read buffer: FBuffer[FBufferPos..] are the bytes from stream offset
    // FBufferStart + FBufferPos on.
    std::string FBuffer;
    size_t FBufferPos = 0;
    int64_t FBufferStart = 0;
    // Write buffer, flushed in chunks and at Close.
    std::string FOut;
    int64_t FWritten = 0;
};
