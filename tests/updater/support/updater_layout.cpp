/*
 * Points the updater's library folder and program folder at a scratch folder for as long as the
 * object lives, with an update subfolder, and sends its message boxes and web pages to the
 * recording interface `ui`. The destructor detaches the interface and clears both folders.
 * WriteLog rebuilds update.log from its arguments each time it is called.
 */
#include "support/updater_layout.h"

#include "updater/update_paths.h"

#include "platform/system/process_info.h"

UpdaterLayout::UpdaterLayout()
{
    std::filesystem::create_directories(Folder() / "update");
    // Both folders get mode 0755 whatever the scratch folder was created with, so the updater sees
    // an ordinary program folder.
    std::filesystem::permissions(Folder(), std::filesystem::perms(0755));
    std::filesystem::permissions(Folder() / "update", std::filesystem::perms(0755));
    SetUpdaterLibraryFolder(Folder());
    SetProgramFolder(Folder());
    SetUpdateUserInterface(&ui);
    SetUpdateErrorsReported(true);
}

UpdaterLayout::~UpdaterLayout()
{
    SetUpdateUserInterface(nullptr);
    SetUpdaterLibraryFolder({});
    SetProgramFolder({});
}

void UpdaterLayout::WriteLog(const std::string& version, int servicePack, int proServicePack,
                             const std::string& client, const std::string& more)
{
    // For example ("1.0", 1, 0, "Daskeno", "") gives
    // "[Files]\nVersion=1.0\nServicePack=1\nServiceProPack=0\nOEMClientName=Daskeno\n". `more` is
    // appended as is, so it must supply its own sections and newlines.
    WriteText(UpdateFile("update.log"), "[Files]\nVersion=" + version + "\nServicePack=" +
                                            std::to_string(servicePack) + "\nServiceProPack=" +
                                            std::to_string(proServicePack) + "\nOEMClientName=" + client +
                                            "\n" + more);
}
