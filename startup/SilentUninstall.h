// The silent uninstall ("/S"): the session's controller runs the uninstall with no screen at all; the log, the
// reports and the requests are those of an uninstall through the screens.
#pragma once

class CUninstallSession;

void RunSilentUninstall(CUninstallSession& session);
