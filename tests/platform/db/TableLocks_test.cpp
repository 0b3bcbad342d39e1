// Locks between two processes over one table of each engine: an exclusive
// open keeps others out, an edited record refuses edits elsewhere, and
// appends of two processes in turn all land in the table.

#include "platform/db/TableEngines.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A forked process running a script step by step: each side waits for the
// other's byte before its next step.
class Partner {
public:
    explicit Partner(const std::function<void(Partner&)>& script)
    {
        int down[2], up[2];
        if (pipe(down) != 0 || pipe(up) != 0)
            throw std::runtime_error("pipe");
        FPid = fork();
        if (FPid == 0) {
            close(down[1]);
            close(up[0]);
            FIn = down[0];
            FOut = up[1];
            int status = 0;
            try {
                script(*this);
            } catch (...) {
                Send('E');
                status = 1;
            }
            _exit(status);
        }
        close(down[0]);
        close(up[1]);
        FIn = up[0];
        FOut = down[1];
    }
    ~Partner()
    {
        close(FIn);
        close(FOut);
        if (FPid > 0)
            waitpid(FPid, nullptr, 0);
    }
    Partner(const Partner&) = delete;
    Partner& operator=(const Partner&) = delete;

    void Send(char c) { ASSERT_EQ(write(FOut, &c, 1), 1); }
    char Receive()
    {
        char c = 0;
        return read(FIn, &c, 1) == 1 ? c : '\0';
    }
    // The exit status of the partner once it has finished (parent side).
    int Finish()
    {
        int raw = 0;
        waitpid(FPid, &raw, 0);
        FPid = -1;
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }

private:
    pid_t FPid = -1;
    int FIn = -1;
    int FOut = -1;
};

// A table of three records: NAME "r1".."r3", CODE 1..3.
std::string MakeLockTable(const TempDir& dir, const std::string& ext)
{
    std::string name = dir.File("locks" + ext);
    CreateTable(name, {{"NAME", FieldKind::String, 10, 0}, {"CODE", FieldKind::Integer, 6, 0}});
    auto t = MakeTable(name);
    t->Open();
    for (int r = 1; r <= 3; ++r) {
        t->Append();
        t->SetFieldText(0, "r" + std::to_string(r));
        t->SetFieldText(1, std::to_string(r));
        t->Post();
    }
    t->Close();
    return name;
}

// The refusal names the file, in the message and as the error's file.
void ExpectRefused(const std::function<void()>& action, const std::string& name)
{
    try {
        action();
        ADD_FAILURE() << "not refused";
    } catch (const ETableError& e) {
        EXPECT_EQ(e.FileName(), name);
        EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
    }
}

class TableLocks : public ::testing::TestWithParam<std::string> {};

TEST_P(TableLocks, ExclusiveOpenKeepsOtherOpensOut)
{
    TempDir dir;
    std::string name = MakeLockTable(dir, GetParam());
    {
        Partner partner([&](Partner& p) {
            auto t = MakeTable(name);
            t->SetExclusive(true);
            t->Open();
            p.Send('o');
            p.Receive(); // until the parent has tried
            t->Close();
            p.Send('c');
        });
        ASSERT_EQ(partner.Receive(), 'o');
        auto t = MakeTable(name);
        ExpectRefused([&] { t->Open(); }, name);
        EXPECT_FALSE(t->Active());
        partner.Send('g');
        ASSERT_EQ(partner.Receive(), 'c');
        t->Open(); // free again
        EXPECT_EQ(t->RecordCount(), 3);
        EXPECT_EQ(partner.Finish(), 0);
    }
    // Asked exclusively while another process has the table open.
    Partner partner([&](Partner& p) {
        auto t = MakeTable(name);
        t->Open();
        p.Send('o');
        p.Receive();
    });
    ASSERT_EQ(partner.Receive(), 'o');
    auto t = MakeTable(name);
    t->SetExclusive(true);
    ExpectRefused([&] { t->Open(); }, name);
    partner.Send('x');
    EXPECT_EQ(partner.Finish(), 0);
}

TEST_P(TableLocks, RecordEditedElsewhereRefusesEditUntilPosted)
{
    TempDir dir;
    std::string name = MakeLockTable(dir, GetParam());
    Partner partner([&](Partner& p) {
        auto t = MakeTable(name);
        t->Open();
        t->GotoRecord(2);
        t->Edit();
        t->SetFieldText(0, "partner");
        p.Send('e');
        p.Receive();
        t->Post();
        p.Send('p');
        p.Receive();
    });
    ASSERT_EQ(partner.Receive(), 'e');
    auto t = MakeTable(name);
    t->Open();
    t->GotoRecord(2);
    ExpectRefused([&] { t->Edit(); }, name);
    ExpectRefused([&] { t->SetFieldText(1, "20"); }, name);
    EXPECT_FALSE(t->Modified());
    ExpectRefused([&] { t->Delete(); }, name);
    EXPECT_EQ(t->RecordCount(), 3);
    // Other records stay free.
    t->GotoRecord(3);
    t->Edit();
    t->SetFieldText(1, "30");
    t->Post();

    partner.Send('p');
    ASSERT_EQ(partner.Receive(), 'p');
    t->GotoRecord(2);
    t->Edit();
    t->SetFieldText(1, "20");
    t->Post();
    partner.Send('x');
    EXPECT_EQ(partner.Finish(), 0);
    t->Close();
    t->Open();
    t->GotoRecord(2);
    EXPECT_EQ(t->FieldText(0), "partner");
    EXPECT_EQ(t->FieldText(1), "20");
    t->GotoRecord(3);
    EXPECT_EQ(t->FieldText(1), "30");
}

TEST_P(TableLocks, CancelReleasesTheRecordAndTwoOpensOfOneProcessExcludeEachOther)
{
    TempDir dir;
    std::string name = MakeLockTable(dir, GetParam());
    auto a = MakeTable(name);
    auto b = MakeTable(name);
    a->Open();
    b->Open();
    a->Edit();
    ExpectRefused([&] { b->Edit(); }, name);
    a->Cancel();
    b->Edit();
    b->Cancel();
}

TEST_P(TableLocks, AppendsOfTwoProcessesInTurnAreAllKept)
{
    TempDir dir;
    std::string name = MakeLockTable(dir, GetParam());
    const int turns = 40; // Paradox blocks of 2 KiB fill and new ones are chained
    Partner partner([&](Partner& p) {
        auto t = MakeTable(name);
        t->Open();
        for (int i = 0; i < turns; ++i) {
            if (p.Receive() != 't')
                throw std::runtime_error("out of turn");
            t->Append();
            t->SetFieldText(0, "c" + std::to_string(i));
            t->Post();
            p.Send('t');
        }
    });
    auto t = MakeTable(name);
    t->Open();
    for (int i = 0; i < turns; ++i) {
        t->Append();
        t->SetFieldText(0, "p" + std::to_string(i));
        t->Post();
        partner.Send('t');
        ASSERT_EQ(partner.Receive(), 't');
    }
    EXPECT_EQ(partner.Finish(), 0);
    t->Close();
    t->Open();
    ASSERT_EQ(t->RecordCount(), 3 + 2 * turns);
    std::set<std::string> names;
    for (int r = 1; r <= t->RecordCount(); ++r) {
        t->GotoRecord(r);
        names.insert(t->FieldText(0));
    }
    for (int i = 0; i < turns; ++i) {
        EXPECT_TRUE(names.count("p" + std::to_string(i))) << i;
        EXPECT_TRUE(names.count("c" + std::to_string(i))) << i;
    }
}

// A delete here after appends elsewhere leaves their records counted.
TEST_P(TableLocks, DeleteAfterAppendsElsewhereKeepsThem)
{
    TempDir dir;
    std::string name = MakeLockTable(dir, GetParam());
    auto t = MakeTable(name);
    t->Open();
    Partner partner([&](Partner& p) {
        auto other = MakeTable(name);
        other->Open();
        for (int i = 0; i < 3; ++i) {
            other->Append();
            other->SetFieldText(0, "new" + std::to_string(i));
            other->Post();
        }
        p.Send('a');
    });
    ASSERT_EQ(partner.Receive(), 'a');
    EXPECT_EQ(partner.Finish(), 0);
    t->GotoRecord(2);
    t->Delete();
    t->Close();
    t->Open();
    ASSERT_EQ(t->RecordCount(), 5);
    std::string names;
    for (int r = 1; r <= 5; ++r) {
        t->GotoRecord(r);
        names += t->FieldText(0) + " ";
    }
    EXPECT_EQ(names, "r1 r3 new0 new1 new2 ");
}

// Paradox closes the gap a delete leaves, so numbers move: a delete after
// another process has moved them is refused rather than taking the wrong
// record, while records only appended elsewhere leave it free.
TEST(TableLocksParadox, DeleteAfterOthersMovedRecordsIsRefused)
{
    TempDir dir;
    std::string name = MakeLockTable(dir, ".db");
    Partner partner([&](Partner& p) {
        auto t = MakeTable(name);
        t->Open();
        t->Append();
        t->SetFieldText(0, "added");
        t->Post();
        p.Send('a');
        p.Receive();
        // The parent's delete moved records under this open too: it is
        // refused here as well until the table is read again.
        t->GotoRecord(1);
        try {
            t->Delete();
            return;
        } catch (const ETableError&) {
        }
        t->Close();
        t->Open();
        t->GotoRecord(1);
        t->Delete(); // "r1" goes, the rest move up
        p.Send('d');
        p.Receive();
    });
    auto t = MakeTable(name);
    t->Open();
    ASSERT_EQ(partner.Receive(), 'a');
    t->GotoRecord(3);
    t->Delete(); // "r3"; the partner's record only came after it
    EXPECT_EQ(t->FieldText(0), "added");
    partner.Send('n');
    ASSERT_EQ(partner.Receive(), 'd');
    t->GotoRecord(1); // still "r1" to this open
    try {
        t->Delete();
        ADD_FAILURE() << "not refused";
    } catch (const ETableError& e) {
        EXPECT_EQ(e.FileName(), name);
    }
    partner.Send('x');
    EXPECT_EQ(partner.Finish(), 0);
    t->Close();
    t->Open();
    ASSERT_EQ(t->RecordCount(), 2);
    t->GotoRecord(1);
    EXPECT_EQ(t->FieldText(0), "r2");
    t->GotoRecord(2);
    EXPECT_EQ(t->FieldText(0), "added");
}

TEST(TableLocksParadox, EditOfARecordMovedElsewhereIsRefusedNotWrittenOverAnother)
{
    TempDir dir;
    std::string name = MakeLockTable(dir, ".db");
    auto t = MakeTable(name);
    t->Open();
    t->GotoRecord(3);
    t->Edit();
    t->SetFieldText(1, "33");
    Partner partner([&](Partner& p) {
        auto other = MakeTable(name);
        other->Open();
        other->GotoRecord(1);
        other->Delete(); // "r2" and "r3" move up
        p.Send('d');
    });
    ASSERT_EQ(partner.Receive(), 'd');
    EXPECT_EQ(partner.Finish(), 0);
    try {
        t->Post();
        ADD_FAILURE() << "not refused";
    } catch (const ETableError& e) {
        EXPECT_EQ(e.FileName(), name);
    }
    EXPECT_FALSE(t->Modified());
    EXPECT_EQ(t->RecordCount(), 2);
    t->Close();
    t->Open();
    ASSERT_EQ(t->RecordCount(), 2);
    t->GotoRecord(1);
    EXPECT_EQ(t->FieldText(0) + "/" + t->FieldText(1), "r2/2");
    t->GotoRecord(2);
    EXPECT_EQ(t->FieldText(0) + "/" + t->FieldText(1), "r3/3");
}

INSTANTIATE_TEST_SUITE_P(Engines, TableLocks, ::testing::Values(std::string(".dbf"), std::string(".db")),
                         [](const auto& info) { return info.param == ".dbf" ? std::string("Dbase") : std::string("Paradox"); });

} // namespace
