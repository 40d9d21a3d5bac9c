/*
 * Steps shared by installing and uninstalling: getting a running utility to end, removing the
 * simulated adapter and its files, and quoting paths for command lines. Each step reports through
 * job.ui. RemoveSimulator runs nxsim from job.folder before it deletes that program's files.
 */
#include "installer/Steps.h"

#include "installer/Product.h"

bool EndUtilityOrStop(Job& job, const char* stopped, bool& ended) {
    ended = false;
    // Retries until EndUtility reports something other than running or the user cancels; a silent
    // Ask answers IDCANCEL, so a silent run stops after one try.
    for (;;) {
        UtilityEnd end = EndUtility(job.ui);
        if (end != UtilityEnd::kRunning) {
            // Any other outcome lets the job go on, but `ended` is set only for kEnded.
            ended = end == UtilityEnd::kEnded;
            return true;
        }
        job.ui.Detail(Formatted("The running %s did not end", product::kName));
        CString text;
        text.Format("The running %s did not end when asked to. End it (Exit in its menu in the "
                    "notification area, or wavedesk.exe in the Task Manager), then choose "
                    "Retry.\n\nCancel stops %s",
                    product::kName, stopped);
        if (job.ui.Ask(text, MB_RETRYCANCEL | MB_ICONEXCLAMATION, IDCANCEL) == IDCANCEL) {
            job.exitCode = product::kExitUtilityRuns;
            return false;
        }
    }
}

void RemoveSimulatorFiles(Job& job) {
    RemoveFile(job, JoinPath(job.folder, product::kDriver), true);
    RemoveFile(job, JoinPath(job.folder, product::kDriver4), true);
    RemoveFile(job, JoinPath(job.folder, product::kSimulator), true);
}

void RemoveSimulator(Job& job) {
    job.ui.Detail("Removing the simulated adapter");
    DWORD code = 0;
    CString command = Quoted(JoinPath(job.folder, product::kSimulator)) + " remove keep-profiles";
    if (!RunHidden(job, command, code)) {
        job.ui.Detail("The simulated adapter was not removed completely (nxsim remove: error)");
    } else if (code != 0) {
        CString text;
        text.Format("The simulated adapter was not removed completely (nxsim remove: %lu)",
                    static_cast<unsigned long>(code));
        job.ui.Detail(text);
    }
    // The world key and the files go whatever nxsim reported.
    DeleteKeyTree(product::kWorldKey);
    RemoveSimulatorFiles(job);
}

CString Quoted(const char* path) {
    // Quotes inside `path` are not escaped.
    CString text = "\"";
    text += path;
    text += "\"";
    return text;
}
