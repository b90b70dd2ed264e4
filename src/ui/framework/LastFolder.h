#pragma once

#include <QString>

// The folder of the file last chosen in any of the program's file dialogs,
// kept in the settings beside the main window's layout, so that each dialog
// starts there, also in the next run; the home folder before the first.
QString LastFolder();
void RememberFolderOf(const QString& file);
