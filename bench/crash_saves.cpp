// Kills a saving process at random moments and checks what it leaves.
//
// For each kind of save (map file, style file, users file, settings ini) a
// child process saves two versions of the file in turn without end; the
// parent kills it (SIGKILL) after a random delay and loads the file with the
// program's own loader: it must be the complete old or the complete new
// version, byte for byte. Leftover temporary files are counted right after
// the kill and once more after a final save.
//
// For the object store the child adds outlines (large enough that blocks
// split often) and tells the parent each code once AddObject has returned;
// after the kill the parent opens the store and reads every block: every
// reported object must be there once and intact, and no object twice. The
// store lives on across trials (a fresh one every 50 trials), so every
// trial opens what the last kill left.
//
// Usage: crash_saves [trials per kind = 1000] [folder]

#include "app/users/UsersFile.h"
#include "foundation/styles/TStyleFile.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TViewPointList.h"
#include "mapmodel/store/StoreRecords.h"
#include "mapmodel/store/TAMObject.h"
#include "mapmodel/store/TTalvLayer.h"
#include "platform/core/Exception.h"
#include "platform/files/FileStream.h"
#include "platform/files/IniFile.h"

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const std::string& name)
{
    FILE* f = std::fopen(name.c_str(), "rb");
    if (!f)
        return {};
    std::string bytes;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        bytes.append(buf, n);
    std::fclose(f);
    return bytes;
}

int CountTemporaries(const std::string& folder)
{
    int n = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().find(".tmp~") != std::string::npos)
            ++n;
    return n;
}

// One kind of whole-file save: Save(version) writes the file, Load reads it
// back with the program's loader and returns the version it holds (-1 when
// it cannot be read).
struct WholeFileKind {
    const char* Name;
    std::string File;
    std::function<void(int)> Save;
    std::function<int()> Load;
};

std::string Marker(int version)
{
    return version == 0 ? "версия-A" : "версия-B";
}

int VersionOf(const std::string& text)
{
    return text == Marker(0) ? 0 : text == Marker(1) ? 1 : -1;
}

WholeFileKind MapKind(const std::string& folder)
{
    std::string file = folder + "/survey.map";
    return {"map file", file,
            [file](int version) {
                TMap map;
                map.SetStyleFileName(Marker(version));
                for (int i = 0; i < 200 + version * 50; ++i)
                    map.Views().Add(map.Views().NewItem());
                map.SaveToFile(file);
            },
            [file]() {
                TMap map;
                map.LoadFromFile(file);
                return VersionOf(map.StyleFileName());
            }};
}

WholeFileKind StyleKind(const std::string& folder)
{
    std::string file = folder + "/styles.stm";
    return {"style file", file,
            [file](int version) {
                TStyleFile styles;
                styles.SetRootName(Marker(version));
                for (int i = 0; i < 600 + version * 100; ++i)
                    styles.Notes().Add("Примечание к библиотеке условных знаков, строка " + std::to_string(i));
                styles.SaveToFile(file);
            },
            [file]() {
                TStyleFile styles;
                styles.LoadFromFile(file);
                return VersionOf(styles.Root().Name());
            }};
}

WholeFileKind UsersKind(const std::string& folder)
{
    std::string file = folder + "/users.bin";
    return {"users file", file,
            [file](int version) {
                UsersFile users;
                users.FileName = file;
                users.RightNames = {"Администрировать", "Редактировать"};
                for (int i = 0; i < 400 + version * 100; ++i) {
                    UsersFileUser user;
                    user.Login = "user" + std::to_string(i);
                    user.Surname = i == 0 ? Marker(version) : "Иванов";
                    user.Level = 1;
                    user.Active = true;
                    user.Rights = {"Редактировать"};
                    users.Users.push_back(user);
                }
                SaveUsersFile(users);
            },
            [file]() {
                UsersFile users;
                LoadUsersFile(users, file, 0);
                return users.Users.empty() ? -1 : VersionOf(users.Users[0].Surname);
            }};
}

WholeFileKind SettingsKind(const std::string& folder)
{
    std::string file = folder + "/vorlan.ini";
    return {"settings ini", file,
            [file](int version) {
                IniFile ini(file);
                ini.WriteString("Main", "Version", Marker(version));
                for (int i = 0; i < 400; ++i)
                    ini.WriteString("Layers", "Layer" + std::to_string(i),
                                    "C:\\Карты\\Слой" + std::to_string(i * (version + 1)) + ".map");
                ini.UpdateFile();
            },
            [file]() {
                IniFile ini(file);
                int version = VersionOf(ini.ReadString("Main", "Version", ""));
                if (version >= 0 && ini.ReadString("Layers", "Layer399", "") !=
                                        "C:\\Карты\\Слой" + std::to_string(399 * (version + 1)) + ".map")
                    return -1;
                return version;
            }};
}

// A delay until the kill: up to about two saves' time, so that kills land
// in every part of the save and between saves.
int64_t MeasureMicros(const std::function<void()>& work)
{
    auto t0 = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count();
}

struct Result {
    int Safe = 0;
    int Trials = 0;
    int LeftAfterKill = 0;
    int LeftAtEnd = 0;
};

Result RunWholeFile(WholeFileKind& kind, int trials, std::mt19937& rng)
{
    Result r;
    // The two versions as the program writes them, for the byte comparison.
    kind.Save(0);
    std::string a = ReadAll(kind.File);
    kind.Save(1);
    std::string b = ReadAll(kind.File);
    int64_t span = 2 * (MeasureMicros([&] { kind.Save(0); }) + MeasureMicros([&] { kind.Save(1); }));
    std::uniform_int_distribution<int64_t> delay(0, std::max<int64_t>(span, 1000));
    std::printf("%-13s %zu bytes, kills within %lld us\n", kind.Name, b.size(), (long long)span);
    std::string folder = fs::path(kind.File).parent_path().string();
    for (int t = 0; t < trials; ++t) {
        pid_t child = ::fork();
        if (child == 0) {
            for (int v = t % 2;; v ^= 1) {
                try {
                    kind.Save(v);
                } catch (...) {
                    ::_exit(3);
                }
            }
        }
        ::usleep(useconds_t(delay(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ++r.Trials;
        r.LeftAfterKill += CountTemporaries(folder);
        std::string bytes = ReadAll(kind.File);
        int loaded = -1;
        try {
            loaded = kind.Load();
        } catch (const std::exception& e) {
            std::printf("  %s, trial %d: %s\n", kind.Name, t, e.what());
        }
        bool whole = (bytes == a && loaded == 0) || (bytes == b && loaded == 1);
        if (whole && WIFSIGNALED(status))
            ++r.Safe;
        else
            std::printf("  %s, trial %d: %zu bytes, version %d, child %s\n", kind.Name, t, bytes.size(), loaded,
                        WIFSIGNALED(status) ? "killed" : "failed");
    }
    kind.Save(0);
    r.LeftAtEnd = CountTemporaries(folder);
    return r;
}

// --- object store --------------------------------------------------------

// The outline of a code: 60..400 points around a spot of its own.
TAMObject OutlineOf(int32_t code)
{
    std::mt19937 g(uint32_t(code) * 2654435761u);
    std::uniform_int_distribution<int> count(60, 400);
    std::uniform_real_distribution<double> at(0, 1000000);
    double x = 610000000 + at(g);
    double y = 43000000 + at(g);
    int n = count(g);
    TAMObject object;
    object.SetKind(STORE_OUTLINE);
    object.SetCode(code);
    for (int i = 0; i < n; ++i) {
        TLinePointRec p;
        p.X = std::nearbyint(x + 300 * std::cos(i * 0.1) + i);
        p.Y = std::nearbyint(y + 300 * std::sin(i * 0.1));
        p.Kind = KIND_VERTEX;
        object.AddLinePoint(p);
    }
    return object;
}

std::vector<std::pair<double, double>> PointsOf(const TAMObject& object)
{
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < object.Count(); ++i)
        points.emplace_back(object.GetX(i), object.GetY(i));
    return points;
}

struct StoreResult : Result {
    int64_t Reported = 0;
    int Blocks = 0;
};

StoreResult RunStore(const std::string& folder, int trials, std::mt19937& rng)
{
    StoreResult r;
    std::string name = folder + "/contours.map";
    std::set<int32_t> stored;
    int32_t nextCode = 1;
    int64_t span = MeasureMicros([&] {
        TTalvLayer store;
        store.CreateFiles(name, STORE_OUTLINE);
        store.Open(name);
        for (int i = 0; i < 60; ++i) {
            TAMObject o = OutlineOf(1000000 + i);
            store.AddObject(o, false);
        }
    });
    // The child opens the store first: let it add a few hundred objects.
    span *= 8;
    std::uniform_int_distribution<int64_t> delay(0, std::max<int64_t>(span, 1000));
    std::printf("%-13s kills within %lld us\n", "store appends", (long long)span);
    for (int t = 0; t < trials; ++t) {
        if (t % 50 == 0) {
            TTalvLayer store;
            store.CreateFiles(name, STORE_OUTLINE);
            stored.clear();
        }
        int fds[2];
        if (::pipe(fds) != 0)
            std::abort();
        int32_t first = nextCode;
        pid_t child = ::fork();
        if (child == 0) {
            ::close(fds[0]);
            try {
                TTalvLayer store;
                store.Open(name);
                for (int32_t code = first;; ++code) {
                    TAMObject o = OutlineOf(code);
                    if (store.AddObject(o, false)) {
                        if (::write(fds[1], &code, sizeof code) != sizeof code)
                            ::_exit(4);
                    }
                }
            } catch (const std::exception& e) {
                std::fprintf(stderr, "child: %s\n", e.what());
                ::_exit(3);
            }
        }
        ::close(fds[1]);
        ::usleep(useconds_t(delay(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        int32_t code;
        int32_t last = first - 1;
        while (::read(fds[0], &code, sizeof code) == sizeof code) {
            stored.insert(code);
            ++r.Reported;
            last = code;
        }
        ::close(fds[0]);
        nextCode = last + 2; // the add in flight may have landed unreported
        ++r.Trials;

        bool ok = WIFSIGNALED(status);
        try {
            TTalvLayer store;
            store.Open(name);
            std::map<int32_t, int> seen;
            for (int b = 0; b < store.Count(); ++b) {
                store.SelectBlock(b);
                for (int32_t i = 0; i < store.CurrentCount(); ++i) {
                    auto object = store.ReadObject(b, i);
                    int32_t c = object->GetCode();
                    if (++seen[c] > 1 || PointsOf(*object) != PointsOf(OutlineOf(c))) {
                        std::printf("  store, trial %d: object %d twice or damaged\n", t, c);
                        ok = false;
                    }
                }
            }
            for (int32_t c : stored)
                if (seen[c] != 1) {
                    std::printf("  store, trial %d: reported object %d read %d times\n", t, c, seen[c]);
                    ok = false;
                }
            // An object that landed without being reported is kept too.
            for (auto [c, n] : seen)
                stored.insert(c);
            r.Blocks = std::max(r.Blocks, store.Count());
        } catch (const std::exception& e) {
            std::printf("  store, trial %d: %s\n", t, e.what());
            ok = false;
        }
        if (ok)
            ++r.Safe;
    }
    r.LeftAtEnd = CountTemporaries(folder);
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    int trials = argc > 1 ? std::atoi(argv[1]) : 1000;
    std::string folder;
    if (argc > 2) {
        folder = argv[2];
        fs::create_directories(folder);
    } else {
        std::string tmpl = (fs::temp_directory_path() / "crash-saves-XXXXXX").string();
        if (!::mkdtemp(tmpl.data()))
            return 1;
        folder = tmpl;
    }
    std::printf("folder %s, %d trials per kind\n", folder.c_str(), trials);
    std::mt19937 rng(20261217);
    int failures = 0;
    std::vector<WholeFileKind> kinds{MapKind(folder), StyleKind(folder), UsersKind(folder), SettingsKind(folder)};
    for (auto& kind : kinds) {
        Result r = RunWholeFile(kind, trials, rng);
        std::printf("%-13s %4d/%d safe; temporary files right after the kill: %d, after the next save: %d\n",
                    kind.Name, r.Safe, r.Trials, r.LeftAfterKill, r.LeftAtEnd);
        std::fflush(stdout);
        failures += r.Trials - r.Safe + r.LeftAtEnd;
    }
    StoreResult s = RunStore(folder, trials, rng);
    std::printf("%-13s %4d/%d safe; %lld objects reported stored, stores of up to %d blocks\n", "store appends",
                s.Safe, s.Trials, (long long)s.Reported, s.Blocks);
    failures += s.Trials - s.Safe;
    if (argc <= 2)
        fs::remove_all(folder);
    return failures == 0 ? 0 : 1;
}
