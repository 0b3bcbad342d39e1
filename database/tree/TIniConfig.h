#pragma once
// Settings kept in one ini file. A descendant names its file, gives its
// defaults and reads and writes its keys; Create makes the object, gives the
// defaults and reads the file (the virtual steps cannot run from the base
// constructor, so creation goes through Create).
//
// TDBConfig is the database configuration, "databases.ini", section
// "DBSystem": UseBDE (kept and written back) and DatabaseList (the group
// list file read when the tree is loaded without a file name).

#include <memory>
#include <string>

class IniFile;

class TIniConfig {
public:
    virtual ~TIniConfig() = default;
    TIniConfig(const TIniConfig&) = delete;
    TIniConfig& operator=(const TIniConfig&) = delete;

    // The file is in `folder`, or in the executable's folder when it is empty.
    template <class T>
    static std::unique_ptr<T> Create(const std::string& folder)
    {
        std::unique_ptr<T> config(new T());
        config->Setup(folder);
        return config;
    }

    const std::string& FileName() const { return FFileName; }
    const std::string& ExeFolder() const { return FExeFolder; }

    // A missing file reads as the defaults.
    void Load();
    // Raises EFOpenError / EWriteError when the file cannot be written.
    void Save();

protected:
    TIniConfig() = default;

    // The executable's name with the extension ".ini".
    virtual std::string IniFileName() const;
    virtual void SetDefaults() {}
    virtual void ReadSettings(IniFile&) {}
    virtual void WriteSettings(IniFile&) {}

private:
    void Setup(const std::string& folder);

    std::string FFileName;
    std::string FExeFolder;
};

class TDBConfig : public TIniConfig {
public:
    static constexpr const char* SECTION = "DBSystem";

    bool UseBDE = false;
    std::string DatabaseList = "Database.lsb";

protected:
    friend class TIniConfig;
    TDBConfig() = default;

    std::string IniFileName() const override { return "databases.ini"; }
    void SetDefaults() override;
    void ReadSettings(IniFile& ini) override;
    void WriteSettings(IniFile& ini) override;
};
