#pragma once
// A simple style file (*.mst): an owning list of simple styles with the
// file's name, a comment and a modified flag. The program keeps one open
// for its whole run (the DefaultStyle setting); the text layers look their
// styles up in it by code, the style editor changes it.
//
// File (little-endian): u16 magic 0xF001, 4 reserved bytes (written 0,
// ignored), i16 count N, then N entries: i16 kind and, for kinds 1..3 only,
// the style record of that kind (TPolygonStyle, TLineStyle, TTextStyle).
// The comment has no place in the file: it lives in memory only.
//
// Styles are added and taken out with the list operations below; taking one
// out hands it to the caller instead of freeing it.

#include "foundation/styles/TMapStyle.h"

#include "platform/core/TObject.h"
#include "platform/files/FileStream.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Stream;

class TFileStyle : public TObject {
public:
    static constexpr uint16_t MAGIC = 0xF001;
    // Share bits of OpenStream, as the platform numbers them.
    static constexpr uint16_t SHARE_EXCLUSIVE = 0x10;
    static constexpr uint16_t SHARE_DENY_WRITE = 0x20;
    static constexpr uint16_t SHARE_DENY_READ = 0x30;
    static constexpr uint16_t SHARE_DENY_NONE = 0x40;

    TFileStyle() = default;
    ~TFileStyle() override = default;
    TFileStyle(const TFileStyle&) = delete;
    TFileStyle& operator=(const TFileStyle&) = delete;

    int Count() const { return int(FItems.size()); }
    // The style stays owned by the file. Throws EStringListError out of
    // range.
    TMapStyle* Items(int index) const;
    int IndexOf(const TMapStyle* style) const;
    // The file takes ownership; the modified flag is the editor's to set.
    int Add(std::unique_ptr<TMapStyle> style);
    void Insert(int index, std::unique_ptr<TMapStyle> style);
    // Takes the style out without freeing it: ownership passes to the caller
    // (empty when the style is not in the list).
    std::unique_ptr<TMapStyle> Remove(const TMapStyle* style);

    const std::string& FileName() const { return FFileName; }
    // The name the next Save writes to (a "save as"); the kept stream stays
    // on the old file until it is closed.
    void SetFileName(const std::string& value) { FFileName = value; }
    const std::string& Comment() const { return FComment; }
    void SetComment(const std::string& value) { FComment = value; }
    bool Modified() const { return FModified; }
    void SetModified(bool value) { FModified = value; }
    // The share bits the kept stream was opened with; 0 without one.
    uint16_t OpenMode() const { return FOpenMode; }
    bool HasStream() const { return FStream != nullptr; }

    // Closes the kept stream and reads the file (see LoadFromStream). The
    // name is taken as the file's name once the magic has been read, so a
    // file that is no style file changes nothing, and a later Save cannot
    // write over it. EFOpenError when the file cannot be opened.
    void LoadFromFile(const std::string& fileName);
    // Reads the header; a wrong magic raises EFileStyleLoad and leaves the
    // styles as they were. Otherwise frees the styles and reads the entries,
    // skipping kinds other than 1..3 (nothing more is read for them), and
    // clears the modified flag. A short stream raises EReadError from the
    // record being read, with the styles read so far in the list.
    void LoadFromStream(Stream& stream);
    // Nothing without a file name; otherwise writes the whole file through a
    // temporary file renamed over the old one, and clears the modified flag.
    // A failed write leaves the old file as it was.
    void Save();
    // The file form of the list: the count is the low 16 bits of the number
    // of styles; a style of a kind outside 1..3 is written as its kind alone.
    void SaveToStream(Stream& stream) const;
    // LoadFromFile with the current name, when there is one.
    void Reload();
    // A new empty file: closes the kept stream, frees the styles, clears the
    // name and the modified flag.
    void Reset();
    void FreeStyles();

    // Keeps a stream open for writing on the file (in place, never
    // shortened), so that the file stays held while the style editor works
    // on it. When every bit asked for is held already, nothing happens;
    // otherwise the stream is reopened and the asked bits join the open
    // mode. With the exclusive bit the kept descriptor takes a non-blocking
    // exclusive advisory lock: another holder, in this process or another,
    // gets EFOpenError, while plain readers (LoadFromFile) are not held up.
    // The lock lives on the file as it is now: Save puts a new file in its
    // place, so the editor closes the stream before saving and opens it
    // again after. EFOpenError when the file cannot be opened for writing
    // or is held.
    void OpenStream(uint16_t mode);
    // Frees the kept stream (and its lock) and clears the open mode.
    void CloseStream();

    // The first style whose name equals the text exactly (case-sensitive).
    TMapStyle* FindByName(const std::string& name) const;
    TMapStyle* FindByCode(int32_t code) const;
    // One more than the larger of kind × 100000 (kinds 1..5; 0 for others)
    // and the largest code among the styles of the kind. Past the largest
    // code it wraps around, as 32-bit codes do.
    int32_t NextCode(int kind) const;

private:
    std::vector<std::unique_ptr<TMapStyle>> FItems;
    std::string FFileName;
    std::string FComment;
    bool FModified = false;
    std::unique_ptr<FileStream> FStream;
    uint16_t FOpenMode = 0;
};
