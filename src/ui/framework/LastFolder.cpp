/*
 * Stores one absolute folder path under a single settings key and falls back to the home folder
 * when nothing is stored or the folder has gone.
 */
#include "ui/framework/LastFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

const char* const kKey = "Main Window/Last Folder";

}  // namespace

QString LastFolder()
{
    const QString folder = QSettings().value(QString::fromLatin1(kKey)).toString();
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

void RememberFolderOf(const QString& file)
{
    if (!file.isEmpty())
        QSettings().setValue(QString::fromLatin1(kKey), QFileInfo(file).absolutePath());
}
