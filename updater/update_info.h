// The two descriptions the update decision compares: the installed program's
// (update.log, local) and the update server's (update.ini, remote).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Update texts keep their line breaks as "+" in the INI files; this turns them
// into CR LF.
std::wstring PlusToLineBreaks(const std::wstring& text);

class CUpdateInfo {
public:
    virtual ~CUpdateInfo() = default;

    const std::filesystem::path& GetFile() const { return m_file; }
    const std::wstring& GetVersion() const { return m_version; }

protected:
    std::filesystem::path m_file;
    std::wstring m_version;
};

class CLocalUpdateInfo : public CUpdateInfo {
public:
    // Reads [Files] of update.log; false when the file does not exist.
    bool Load(const std::filesystem::path& file);

    int GetServicePack() const { return m_servicePack; }
    int GetProServicePack() const { return m_proServicePack; }
    const std::wstring& GetClientName() const { return m_clientName; }
    // A key of update.log, read when asked for.
    std::wstring GetText(const std::wstring& section, const std::wstring& key) const;

private:
    int m_servicePack = 0;
    int m_proServicePack = 0;
    std::wstring m_clientName;
};

class CRemoteUpdateInfo : public CUpdateInfo {
public:
    explicit CRemoteUpdateInfo(const std::filesystem::path& file) { m_file = file; }

    // Reads the section "OEMClient_" + `clientName`.
    void SelectClient(const std::wstring& clientName);

    const std::wstring& GetSection() const { return m_section; }
    int GetServicePack() const { return m_servicePack; }
    int GetProServicePack() const { return m_proServicePack; }
    int GetCanUpdate() const { return m_canUpdate; }
    const std::wstring& GetDownloadUrl() const { return m_downloadUrl; }
    // UpdateInfo with every "+" turned into a line break.
    const std::wstring& GetUpdateText() const { return m_updateText; }
    const std::wstring& GetValidVersion() const { return m_validVersion; }

    // Further keys of the selected section, read when asked for.
    std::wstring GetText(const std::wstring& key) const;
    // A count or size: 0 when missing, negative or too large.
    int GetCount(const std::wstring& key) const;
    // The values of key1..keyN (first = 1) or key0..keyN-1 (first = 0) where N
    // is the count under `countKey`.
    std::vector<std::wstring> GetList(const std::wstring& countKey, const std::wstring& itemKey, int first) const;

private:
    std::wstring m_section;
    int m_servicePack = 0;
    int m_proServicePack = 0;
    int m_canUpdate = 0;
    std::wstring m_downloadUrl;
    std::wstring m_updateText;
    std::wstring m_validVersion;
};
