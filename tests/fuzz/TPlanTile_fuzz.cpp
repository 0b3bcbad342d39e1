// The sheet raster file reader: the input is written to a scratch file and
// every block record of it is turned into a bitmap, through the block cache
// and the file block cache as the drawing does.
#include "foundation/cache/TBlockRastrList.h"
#include "foundation/cache/TFileCacheSystem.h"
#include "foundation/cache/TFileHandleList.h"
#include "mapmodel/raster/TPlan.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

// A plain array: it must outlive the exit handler that removes the file.
char scratchName[] = "/tmp/vorlan-sheet-fuzz-XXXXXX";

const char* ScratchFile()
{
    static bool made = [] {
        int fd = ::mkstemp(scratchName);
        if (fd < 0)
            return false;
        ::close(fd);
        std::atexit([] { std::remove(scratchName); });
        return true;
    }();
    return made ? scratchName : nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return RunFuzzInput(data, size, [&](Stream&) {
        // Each input is a new file: nothing cached for the last one may serve
        // this one.
        BlockRastrList().Clear();
        FileHandleList().Clear();
        FileCacheSystem().Clear();
        const char* name = ScratchFile();
        FILE* f = name ? std::fopen(name, "wb") : nullptr;
        if (!f)
            return;
        if (size > 0)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
        TPlan plan;
        plan.RasterFile = name;
        if (!plan.CheckRasterHeader())
            return;
        for (int i = 0; i < TRastrBlockRec::RECORD_COUNT; ++i) {
            PaletteHandle palette;
            (void)plan.ReadTile(i, plan.Record(i), palette);
        }
    });
}
