/*
 * Turns plain numbers into store objects, file bytes and temporary conditions that the store tests
 * need. The segment, sign and text makers write words straight into the record image, while
 * outlines are built point by point; the byte helpers nest, words into directory entries. PointsOf
 * and SamePoints go the other way, listing an object's points and comparing them after rounding.
 * The two scope guards change a shared setting or a file's permissions in the constructor and put
 * it back in the destructor, so they must outlive the code under test.
 */
#include "tests/mapmodel/store/StoreTestSupport.h"

#include "mapmodel/map/MapSwitches.h"

#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
// <linux/fs.h> defines a BLOCK_SIZE macro of its own (1024) that would hide
// the store's block size below.
#undef BLOCK_SIZE
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

TAMObject MakeOutline(const std::vector<PointSpec>& points, int32_t code)
{
    TAMObject object;
    object.SetKind(STORE_OUTLINE);
    object.SetCode(code);
    for (const PointSpec& p : points) {
        TLinePointRec rec;
        rec.X = p.X;
        rec.Y = p.Y;
        rec.Kind = KIND_VERTEX;
        rec.Value = p.Real;
        object.AddLinePoint(rec);
    }
    return object;
}

TAMObject MakeSegment(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t code)
{
    TAMObject object;
    object.SetKind(STORE_SEGMENT);
    RecordImage& image = object.Image();
    image.SetWord(SEG_Y1, y1);
    image.SetWord(SEG_X1, x1);
    image.SetWord(SEG_Y2, y2);
    image.SetWord(SEG_X2, x2);
    image.SetWord(SEG_CODE, code);
    return object;
}

TAMObject MakeSign(int32_t x, int32_t y, double angle, int32_t number, int32_t code)
{
    TAMObject object;
    object.SetKind(STORE_SIGN);
    RecordImage& image = object.Image();
    image.SetWord(SIGN_Y, y);
    image.SetWord(SIGN_X, x);
    // SetWord counts in words but SetDoubleAt in bytes, hence the factor 4.
    image.SetDoubleAt(SIGN_ANGLE * 4, angle);
    image.SetWord(SIGN_NUMBER, number);
    image.SetWord(SIGN_CODE, code);
    return object;
}

TAMObject MakeText(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const std::string& text, int32_t code)
{
    TAMObject object;
    object.SetKind(STORE_TEXT);
    RecordImage& image = object.Image();
    image.SetWord(TXT_CODE, code);
    image.SetWord(TXT_Y1, y1);
    image.SetWord(TXT_X1, x1);
    image.SetWord(TXT_Y2, y2);
    image.SetWord(TXT_X2, x2);
    object.SetText(text);
    return object;
}

std::string WordBytes(const std::vector<int32_t>& words)
{
    std::string out(words.size() * 4, '\0');
    for (size_t i = 0; i < words.size(); ++i)
        StoreI32(reinterpret_cast<uint8_t*>(out.data()) + 4 * i, words[i]);
    return out;
}

std::string DirectoryBytes(uint16_t kind, const std::vector<DirectoryEntry>& entries)
{
    std::string out;
    // The low byte goes first, so kind 0x0102 becomes 02 01; with two entries of 20 bytes the
    // result is 42 bytes long.
    out += char(kind & 0xFF);
    out += char(kind >> 8);
    for (const DirectoryEntry& e : entries)
        out += WordBytes({e.KeyLow, e.KeyHigh, e.XMin, e.XMax, e.Reserved});
    return out;
}

std::string BlockBytes(const std::string& prefix)
{
    std::string out = prefix;
    // resize cuts as well as pads: a prefix longer than a block loses its tail.
    out.resize(BLOCK_SIZE, '\0');
    return out;
}

std::vector<PointSpec> PointsOf(const TAMObject& object)
{
    std::vector<PointSpec> out;
    for (int i = 0; i < object.Count(); ++i)
        out.push_back({object.GetX(i), object.GetY(i), object.GetReal(i)});
    return out;
}

bool SamePoints(const std::vector<PointSpec>& a, const std::vector<PointSpec>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Coordinates match when they round to the same whole number: 10.4 equals 10, 10.6 does
        // not.
        if (std::nearbyint(a[i].X) != std::nearbyint(b[i].X) || std::nearbyint(a[i].Y) != std::nearbyint(b[i].Y))
            return false;
        // Reals at or below the threshold, negative ones included, count as 0; larger ones must
        // match exactly.
        double ra = a[i].Real > REAL_EPSILON ? a[i].Real : 0;
        double rb = b[i].Real > REAL_EPSILON ? b[i].Real : 0;
        if (ra != rb)
            return false;
    }
    return true;
}

CacheModeScope::CacheModeScope(int mode) : FOld(Switches().ChasheData)
{
    Switches().ChasheData = mode;
}

CacheModeScope::~CacheModeScope()
{
    Switches().ChasheData = FOld;
}

UnwritableFile::UnwritableFile(std::string fileName) : FFileName(std::move(fileName))
{
    // Mode bits stop an ordinary user, but root writes past them and needs the immutable
    // attribute.
    if (::geteuid() != 0) {
        FOk = ::chmod(FFileName.c_str(), 0444) == 0;
        return;
    }
    int fd = ::open(FFileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
        // The flags are read first so that the file's other attributes survive.
        flags |= FS_IMMUTABLE_FL;
        FImmutable = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    FOk = FImmutable;
}

UnwritableFile::~UnwritableFile()
{
    // An immutable file cannot be deleted even by root, so the attribute has to go before a
    // temporary directory can be removed.
    if (FImmutable) {
        int fd = ::open(FFileName.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            int flags = 0;
            if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
                flags &= ~FS_IMMUTABLE_FL;
                ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
            }
            ::close(fd);
        }
    } else if (FOk) {
        ::chmod(FFileName.c_str(), 0644);
    }
}
