// The group list file. The input is the list; it is read in a scratch
// folder that holds a good group file "good.dbg" and a cut one "cut.dbg",
// which relative lines of the input may name. The list is only read: a
// save would write wherever the input's lines point.

#include "database/tree/TMDBGroup.h"
#include "database/tree/TMDBGroupList.h"
#include "database/tree/TMDatabase.h"
#include "platform/files/FileStream.h"
#include "tests/fuzz/FuzzScratchFolder.h"
#include "tests/fuzz/FuzzSupport.h"

#include <string>
#include <unistd.h>

namespace {

const ScratchFolder& Folder()
{
    static const ScratchFolder folder("vorlan-fuzz-groups");
    return folder;
}

void PrepareFolder()
{
    static bool prepared = false;
    if (prepared || Folder().Path().empty())
        return;
    prepared = true;
    if (::chdir(Folder().Path().c_str()) != 0)
        return;
    TMDBGroup group(nullptr);
    group.AddNewByCode(4100)->SetName("B");
    group.AddNewByCode(4099)->SetName("A");
    group.SaveToFile("good.dbg");
    MemoryStream bytes;
    group.SaveToStream(bytes);
    FileStream cut("cut.dbg", FileMode::Create);
    cut.WriteBuffer(bytes.Data().data(), bytes.Data().size() / 2);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PrepareFolder();
    return RunFuzzInput(data, size, [data, size](Stream&) {
        const std::string list = Folder().Path() + "/input.lsb";
        {
            FileStream file(list, FileMode::Create);
            file.WriteBuffer(data, size);
        }
        TMDBGroupList root(nullptr);
        root.LoadFromFile(list);
        for (int i = 0; i < root.GetCount(); ++i)
            root.GetGroup(i)->FindDatabase("A");
    });
}
