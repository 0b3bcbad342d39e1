#pragma once
// A users file and a scripted log-on dialog for the log-on and password tests.

#include "app/users/MUser.h"
#include "app/users/PasswordDigest.h"
#include "app/users/UsersFile.h"

#include <deque>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// ivanov: active, level 2, password "секрет", own rights Vorlan and "печать",
//         group "Геодезисты" (gives "координаты" and Vorlan);
// petrov: inactive, level 1, password "петя", right Vorlan;
// sidorov: active, level 1, empty password, right "координаты" only;
// abcdefghijkl: active, level 5 (outside 0..3), password "x", right Vorlan.
inline void WriteSampleUsersFile(const std::string& fileName)
{
    UsersFile file;
    file.FileName = fileName;
    file.RightNames = {"Vorlan", "координаты", "печать"};
    file.Groups = {{"Геодезисты", {"координаты", "Vorlan"}}};
    auto user = [](std::string login, bool active, int level, const std::string& password,
                   std::vector<std::string> rights, std::vector<std::string> groups) {
        UsersFileUser u;
        u.Login = std::move(login);
        u.FirstName = "Имя " + u.Login;
        u.Patronymic = "Отчество";
        u.Surname = "Фамилия";
        u.Position = "инженер";
        u.Active = active;
        u.Level = level;
        u.Digest = UserPasswordDigest(password);
        u.Rights = std::move(rights);
        u.Groups = std::move(groups);
        return u;
    };
    file.Users = {
        user("ivanov", true, 2, "секрет", {"Vorlan", "печать"}, {"Геодезисты"}),
        user("petrov", false, 1, "петя", {"Vorlan"}, {}),
        user("sidorov", true, 1, "", {"координаты"}, {}),
        user("abcdefghijkl", true, 5, "x", {"Vorlan"}, {}),
    };
    SaveUsersFile(file);
}

// Answers the log-on dialog from a script; an exhausted script cancels.
class ScriptedLogOn {
public:
    using Answer = std::pair<std::string, std::string>; // name, password
    explicit ScriptedLogOn(std::initializer_list<Answer> answers) : FAnswers(answers)
    {
        FOld = MUser::SetLogOnDialog([this](const std::string& prompt, std::string& name, std::string& password) {
            ++Calls;
            Prompt = prompt;
            ProposedNames.push_back(name);
            if (FAnswers.empty())
                return false;
            name = FAnswers.front().first;
            password = FAnswers.front().second;
            FAnswers.pop_front();
            return true;
        });
    }
    ~ScriptedLogOn() { MUser::SetLogOnDialog(std::move(FOld)); }
    void Append(const std::vector<Answer>& answers) { FAnswers.insert(FAnswers.end(), answers.begin(), answers.end()); }
    ScriptedLogOn(const ScriptedLogOn&) = delete;
    ScriptedLogOn& operator=(const ScriptedLogOn&) = delete;

    int Calls = 0;
    std::string Prompt;
    std::vector<std::string> ProposedNames;

private:
    std::deque<Answer> FAnswers;
    MUser::LogOnDialog FOld;
};
