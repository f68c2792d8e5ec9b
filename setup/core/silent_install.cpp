/*
 * Runs the installer's steps in order without dialogs. A failed connection does not stop the copy
 * but still gives exit code 1, and finish also runs when a folder or copy step has failed.
 */
#include "setup/core/silent_install.h"

#include "setup/core/installer.h"

namespace setup {

int runSilentInstall(const SilentInstallRequest& request, MessageSink& messages, ProgramManager& programManager)
{
    Installer installer(messages, programManager, request.home);
    if (!installer.takeGroupName(request.group)) return 1;
    installer.connectProgramManager();
    if (installer.createTargetFolders(request.target) && installer.copyFiles(request.source)) {
        installer.createProgramGroup();
        installer.announceCompletion();
    }
    installer.finish();
    return installer.errorFlag() ? 1 : 0;
}

} // namespace setup
